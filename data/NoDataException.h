// The error of a configuration look-up that finds no entry for a key.
#pragma once

#include <stdexcept>
#include <string>

namespace Talwick::TalwickData {

class NoDataException : public std::runtime_error {
public:
    NoDataException(const std::string& key, const std::string& collectionName)
        : std::runtime_error("No entry found for " + key + " in " + collectionName) {}
};

}  // namespace Talwick::TalwickData
