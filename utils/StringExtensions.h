// Text helpers.
#pragma once

#include <string>
#include <string_view>

namespace Talwick::TalwickUtils {

class StringExtensions {
public:
    // Each word (split at every single space) with its first letter upper-case and the rest
    // lower-case; runs of spaces stay as they were. Letters outside ASCII are left alone.
    static std::string ToFirstLettersUpper(std::string_view targetString);
};

}  // namespace Talwick::TalwickUtils
