// Fuzz target: the level file reader. Any text either fails with a message or gives a level
// whose written form reads back to the same level and writes the same text again (the writer
// rounds to thousandths, so the comparison is of the second writing with the first). A level
// that reads then goes through the checker, with the puzzle search kept short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "level/LevelChecker.h"
#include "level/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Game::Level;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto level = ParseLevelText(text, "fuzz.json");
    if (!level) return 0;
    const std::string written = FormatLevelText(WriteLevel(level.value()));
    auto again = ParseLevelText(written, "written.json");
    if (!again) std::abort();
    if (FormatLevelText(WriteLevel(again.value())) != written) std::abort();
    // The difficulty figures included: they search once per first move, each within the budget.
    CheckOptions options;
    options.solve.maxExpanded = 2000;
    (void)CheckLevel(level.value(), "", options);
    return 0;
}
