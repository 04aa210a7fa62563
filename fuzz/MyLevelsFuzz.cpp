// Fuzz target: the My levels file reader. Any text either is refused as a whole with one message,
// or gives the levels it could read and one message for each entry it left out; what it gives
// written out and read again is the same levels, with nothing left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/MyLevels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Talwick::TalwickData::MyLevels;
    if (size > MyLevels::kFileLimit) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const MyLevels::Parsed parsed = MyLevels::Parse(text);
    if (!parsed.fatal.empty()) {
        if (!parsed.levels.empty() || parsed.fatal.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    for (const std::string& problem : parsed.problems) {
        if (problem.empty() || problem.find('\n') != std::string::npos) std::abort();
    }
    if (parsed.levels.size() > MyLevels::kMaxLevels) std::abort();
    const MyLevels::Parsed again = MyLevels::Parse(MyLevels::Format(parsed.levels));
    if (!again.fatal.empty() || !again.problems.empty()) std::abort();
    if (again.levels.size() != parsed.levels.size()) std::abort();
    for (std::size_t i = 0; i < again.levels.size(); ++i) {
        if (again.levels[i].code != parsed.levels[i].code) std::abort();
    }
    return 0;
}
