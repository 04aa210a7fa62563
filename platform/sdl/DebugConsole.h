// The debug console: a Dear ImGui window over the game (F1, or a three-finger tap) that lists the
// debug options by category and runs one when it is clicked; an option that destroys what cannot
// be had back asks first, and runs only on a yes. The options come from whoever owns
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
    // The question asked before the option runs; empty runs at once.
    std::string confirm;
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

    // A click on an option: it runs, or, when it asks to be confirmed, waits for an answer.
    void Choose(const ConsoleOption& option);
    // The question of the option waiting for an answer; empty when none waits.
    const std::string& PendingQuestion() const { return pending_.confirm; }
    // Yes runs the waiting option, no forgets it.
    void Answer(bool yes);

private:
    DebugConsole() = default;
    void DrawQuestion();
    bool visible_ = false;
    ConsoleOption pending_;
};

}  // namespace platform::sdl
