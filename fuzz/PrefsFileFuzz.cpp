// Fuzz target: the reader of prefs.json. Any text must parse without crashing, and the entries and
// the save generation it yields must be written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::PreferenceStore;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const PreferenceStore::Parsed parsed = PreferenceStore::Parse(text);
    if (!parsed.error.empty()) return 0;
    const std::string written = PreferenceStore::Format(parsed.entries, parsed.generation);
    const PreferenceStore::Parsed again = PreferenceStore::Parse(written);
    if (!again.error.empty() || !again.badKeys.empty() || !again.duplicateKeys.empty())
        std::abort();
    if (again.generation != parsed.generation) std::abort();
    if (PreferenceStore::Format(again.entries, again.generation) != written) std::abort();
    return 0;
}
