// Fuzz target: the share code reader. Any text either fails with one message or gives a level
// that keeps the file format's rules and whose own code reads back to the same code; a level
// that reads then goes through the checker, as a pasted code does, with the search kept short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/LevelChecker.h"
#include "level/LevelCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Game::Level;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto level = DecodeLevelCode(text);
    if (!level) {
        if (level.error().empty() || level.error().find('\n') != std::string::npos) std::abort();
        return 0;
    }
    auto code = EncodeLevelCode(level.value());
    if (!code) std::abort();
    auto again = DecodeLevelCode(code.value());
    if (!again) std::abort();
    auto twice = EncodeLevelCode(again.value());
    if (!twice || twice.value() != code.value()) std::abort();
    CheckOptions options;
    options.solve.maxExpanded = 2000;
    (void)CheckLevel(level.value(), "", options);
    return 0;
}
