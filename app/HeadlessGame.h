// One run of the real game without a window: a fixed frame time, a seed, the game booted as on a
// device, and the finger driven by a script. It is what the driver, the autoplayer and the
// end-to-end tests play.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Runtime.h"
#include "engine/frontend/Frontend.h"

namespace tanglewire {

struct RunOptions {
    std::string dataDir;
    std::string assetsDir;
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    int fps = 60;
    long frames = -1;  // -1: until the script ends, or the default length of a plain run
    std::string script;
    std::string dump;
    // --autoplay: "selected", "all" or a level identifier; empty without the option.
    std::string autoplay;
    // --render: draw offscreen so that the script command `screenshot` can write PNGs.
    bool render = false;
    // Seconds of real time to wait for another game that holds the data folder before playing on
    // without saving: a window says so at once, a headless run (a script, a tool) waits its turn.
    double lockWaitSeconds = 0.0;
};

// How long a headless run waits for the data folder.
inline constexpr double kHeadlessLockWaitSeconds = 120.0;
// The exit status of a run whose last changes did not reach prefs.json.
inline constexpr int kNotSavedStatus = 3;

// One named piece of the game's start; false, with the error set, when start-up cannot go on.
struct BootStep {
    std::string name;
    std::function<bool(std::string& error)> run;
};

class HeadlessGame {
public:
    explicit HeadlessGame(RunOptions options);
    ~HeadlessGame();

    // Boots the game; false (with `error` set) when start-up cannot go on.
    bool Boot(std::string& error);
    // The same start as named steps, for a caller that runs them one at a time (a browser page
    // keeps itself free between them); Boot runs them in turn.
    std::vector<BootStep> BootSteps();
    void Frame();
    float FrameTime() const { return 1.0f / static_cast<float>(options_.fps); }

    void Press(glm::vec2 viewport);
    void Move(glm::vec2 viewport);
    void Release();

    nlohmann::json StateDump() const;
    bool WriteDump(const std::string& path, std::string& error) const;

    engine::Runtime& Runtime() { return *runtime_; }
    const RunOptions& Options() const { return options_; }

private:
    glm::vec2 ToScreen(glm::vec2 viewport) const;
    // The steps of the boot.
    bool CheckSystemList(std::string& error);
    bool OpenSaves();
    bool BootGame(std::string& error);

    RunOptions options_;
    std::unique_ptr<engine::Runtime> runtime_;
};

// Runs the whole headless session the command line asked for; returns the exit status.
int RunHeadless(const RunOptions& options);

// The game in the front-end's window, in real time; returns the exit status.
int RunWindowedGame(const RunOptions& options, engine::Frontend& frontend,
                    const engine::WindowRequest& window);

}  // namespace tanglewire
