#pragma once
// A scratch folder that belongs to this test process alone. Test runs of several checkouts share
// /tmp, and so do the processes of one `ctest -j`: under a fixed name one run removes another's
// files in the middle of its test (seen as "cannot remove: Directory not empty").
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tests {

inline std::filesystem::path TempDir(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("tw_" + name + "_" + std::to_string(::getpid()));
}

}  // namespace tests
