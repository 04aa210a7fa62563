// The table of debug options.
#include "engine/debug/DebugOptions.h"

#include <algorithm>

namespace engine {
namespace {
// A function's static is built on first use, so options added from other files' static
// initialisers find the table ready.
std::vector<DebugOption>& Table() {
    static std::vector<DebugOption> table;
    return table;
}
}  // namespace

bool DebugOptions::Add(std::string category, std::string name, std::function<void()> run,
                       std::string confirm) {
    // A replacement keeps its place in the table, so the listing order stays the same.
    for (DebugOption& o : Table()) {
        if (o.category == category && o.name == name) {
            o.run = std::move(run);
            o.confirm = std::move(confirm);
            return true;
        }
    }
    Table().push_back({std::move(category), std::move(name), std::move(run), std::move(confirm)});
    return true;
}

const std::vector<DebugOption>& DebugOptions::All() {
    return Table();
}

std::vector<std::string> DebugOptions::Categories() {
    std::vector<std::string> out;
    for (const DebugOption& o : Table()) {
        // Options in categories A, B, A give A, B.
        if (std::find(out.begin(), out.end(), o.category) == out.end()) out.push_back(o.category);
    }
    return out;
}

// The pointers lead into the table itself: an Add that appends may move its elements, so fetch
// them again afterwards.
std::vector<const DebugOption*> DebugOptions::InCategory(std::string_view category) {
    std::vector<const DebugOption*> out;
    for (const DebugOption& o : Table()) {
        if (o.category == category) out.push_back(&o);
    }
    return out;
}

bool DebugOptions::Run(std::string_view category, std::string_view name) {
    for (const DebugOption& o : Table()) {
        if (o.category == category && o.name == name) {
            // An option with an empty function still counts as found; `confirm` is left to the
            // caller to ask.
            if (o.run) o.run();
            return true;
        }
    }
    return false;
}

}  // namespace engine
