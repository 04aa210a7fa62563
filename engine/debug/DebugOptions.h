// The model of the in-game debug console: operations listed by category, each run by a click.
// Game code adds its options from static initialisers; a backend shows them (Dear ImGui on the
// desktop) and the headless driver can run one by category and name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DebugOption {
    std::string category;
    std::string name;
    std::function<void()> run;
    // For an option that destroys what cannot be had back (the player's progress, a designer's
    // file): the question the console asks before it runs; empty runs at once.
    std::string confirm;
};

class DebugOptions {
public:
    // True, for use in a static initialiser. A second option of the same category and name
    // replaces the first.
    static bool Add(std::string category, std::string name, std::function<void()> run,
                    std::string confirm = {});
    static const std::vector<DebugOption>& All();
    // Categories in the order their first option was added.
    static std::vector<std::string> Categories();
    static std::vector<const DebugOption*> InCategory(std::string_view category);
    // False when there is no such option.
    static bool Run(std::string_view category, std::string_view name);
};

}  // namespace engine
