// The debug console: a Dear ImGui window over the game (F1, or a three-finger tap) that lists the
// debug options by category and runs one when it is clicked. The options come from whoever owns
// them (the engine's debug-option model) through `ConsoleOption`, so the console knows nothing
// of the game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace platform::sdl {

struct ConsoleOption {
    std::string category;  // "GameCycle"
    std::string name;      // "ResetPreferencesAndQuit"
    std::function<void()> run;
    // For switches (slow motion): the current state, shown as a check box; empty for actions.
    std::function<bool()> isOn;
};

using ConsoleOptionSource = std::function<std::vector<ConsoleOption>()>;

class DebugConsole {
public:
    // Needs the window's OpenGL context current. Null when ImGui cannot start.
    static std::unique_ptr<DebugConsole> Create(SDL_Window* window, void* glContext, bool es);
    ~DebugConsole();

    bool Visible() const { return visible_; }
    void Toggle() { visible_ = !visible_; }
    // True when the console took the event (the game must not see it).
    bool HandleEvent(const SDL_Event& event);
    void Draw(const std::vector<ConsoleOption>& options);

private:
    DebugConsole() = default;
    bool visible_ = false;
};

}  // namespace platform::sdl
