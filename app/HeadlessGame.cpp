/*
 * Carries one run of the game from its options to its exit status. The constructor prepares a
 * Runtime and the asset root, which must be in place before Boot, whose first step loads from it.
 * RunHeadless and RunWindowedGame both go through StartGame, which makes the data folder and
 * boots; the first then steps frames from a script or a plain loop, the second gives the Runtime
 * to the front-end. Both end by flushing the player's changes, and a failed flush shows in the
 * exit status.
 */
#include "app/HeadlessGame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Frontends.h"
#include "app/driver/DriverExtensions.h"
#include "app/driver/ScreenshotDriver.h"
#include "app/driver/ScriptRunner.h"
#include "data/GameConfiguration.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/PointerDevice.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/AssetFolder.h"
#include "framework/GameBoot.h"
#include "framework/GameSystemManager.h"
#include "framework/LoopHelper.h"

namespace tanglewire {

HeadlessGame::HeadlessGame(RunOptions options)
    : options_(std::move(options)), runtime_(std::make_unique<engine::Runtime>()) {
    // From here on read options_, not the parameter `options`, which has been moved from.
    engine::Runtime& rt = *runtime_;
    rt.screen.width = options_.screenWidth;
    rt.screen.height = options_.screenHeight;
    rt.screen.refreshRate = options_.fps;
    rt.random.Seed(options_.seed);
    rt.dataFolder = options_.dataDir;
    engine::Resources::Get().SetRoot(options_.assetsDir.empty()
                                         ? Talwick::AssetFolder::Find()
                                         : std::filesystem::path(options_.assetsDir));
}

HeadlessGame::~HeadlessGame() = default;

// Stops at the first step that fails, so a bad system list leaves the saves unopened and the game
// unbooted.
bool HeadlessGame::Boot(std::string& error) {
    for (BootStep& step : BootSteps()) {
        if (!step.run(error)) return false;
    }
    return true;
}

// The steps capture `this`, so the list must not outlive the game. A caller that runs them itself
// has to keep their order and stop at the first false, as Boot does.
std::vector<BootStep> HeadlessGame::BootSteps() {
    // The system list is checked before the player's store is opened: a broken build must not
    // touch saved data.
    std::vector<BootStep> steps = {
        {"system list", [this](std::string& error) { return CheckSystemList(error); }},
        {"saves", [this](std::string&) { return OpenSaves(); }}};
    // The configuration the game's systems read as they start, read ahead a piece a step.
    const char* parts[Talwick::TalwickData::GameConfiguration::kReadAheadParts] = {
        "levels", "resources", "ui", "items"};
    // Names and parts are paired by index: part 2 is the step "ui" and calls ReadAhead(2). part is
    // captured by value because the steps run after the loop is over. When kReadAheadParts grows,
    // add a name above, or a null pointer would be turned into a std::string.
    for (int part = 0; part < Talwick::TalwickData::GameConfiguration::kReadAheadParts; ++part) {
        steps.push_back({parts[part], [part](std::string&) {
                             Talwick::TalwickData::GameConfiguration::ReadAhead(part);
                             return true;
                         }});
    }
    steps.push_back({"game", [this](std::string& error) { return BootGame(error); }});
    return steps;
}

// A load that fails stops the start, but a load that succeeds with a null configuration passes
// without a field check. CheckSystemFields answers with the problem's text, empty when there is
// none.
bool HeadlessGame::CheckSystemList(std::string& error) {
    auto config =
        engine::Resources::Get().TryLoad<Talwick::GameSystemConfiguration>("GameSystemsConfig");
    if (!config) {
        error = config.error();
        return false;
    }
    if (config.value()) {
        error = config.value()->CheckSystemFields();
        if (!error.empty()) return false;
    }
    return true;
}

// With no data folder the store is left without one, which LastStateSaved later reads as nothing
// to save. The step itself does not fail the boot.
bool HeadlessGame::OpenSaves() {
    if (!options_.dataDir.empty()) {
        engine::PreferenceStore& store = runtime_->GetService<engine::PreferenceStore>();
        store.SetFolder(options_.dataDir, options_.lockWaitSeconds);
    }
    return true;
}

// Turns an exception into the false and error text that a boot step must give; something thrown
// that is not a std::exception passes through.
bool HeadlessGame::BootGame(std::string& error) {
    try {
        Talwick::GameBoot::Boot(*runtime_);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The step is 1/fps whatever the clock on the wall says: at 60 fps, 600 frames hand the game 10
// seconds however quickly they run.
void HeadlessGame::Frame() {
    runtime_->Frame(FrameTime());
}

// Viewport coordinates are fractions of the screen: (0.5, 0.25) on 1080x1920 becomes the pixel
// (540, 480). The size is the Runtime's current one, not the one in the options.
glm::vec2 HeadlessGame::ToScreen(glm::vec2 viewport) const {
    return {viewport.x * static_cast<float>(runtime_->screen.width),
            viewport.y * static_cast<float>(runtime_->screen.height)};
}

// Press, Move and Release share contact 0, so they act as a single finger and belong in that
// order.
void HeadlessGame::Press(glm::vec2 viewport) {
    engine::PointerDevice::Get().SetContact(0, true, ToScreen(viewport));
}
void HeadlessGame::Move(glm::vec2 viewport) {
    engine::PointerDevice::Get().MoveContact(0, ToScreen(viewport));
}
void HeadlessGame::Release() {
    auto& device = engine::PointerDevice::Get();
    // Lifts the finger where it already is, so that letting go does not move it as well.
    device.SetContact(0, false, device.Current(0).position);
}

// Goes from the Runtime's time and scenes through the framework's loops and systems to the
// driver's sections. The sections come last, so one that reuses an earlier key replaces that
// entry.
nlohmann::json HeadlessGame::StateDump() const {
    engine::Runtime& rt = *runtime_;
    nlohmann::json dump;
    dump["frame"] = rt.time.frameCount;
    dump["gameTime"] = rt.time.time;
    dump["unscaledTime"] = rt.time.unscaledTime;
    dump["timeScale"] = rt.time.timeScale;
    engine::Scene* active = rt.Scenes().ActiveScene();
    dump["activeScene"] = active ? active->Name() : "";
    nlohmann::json loaded = nlohmann::json::array();
    for (engine::Scene* s : rt.Scenes().LoadedScenes()) loaded.push_back(s->Name());
    dump["loadedScenes"] = loaded;

    auto names = [](const std::vector<Talwick::LoopHelper::UpdateCallback>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& c : list) out.push_back(c.SystemName);
        return out;
    };
    // The three lists exist from the start, so a dump taken without a loop helper still has each
    // key, with an empty array.
    nlohmann::json loops = {{"update", nlohmann::json::array()},
                            {"fixedUpdate", nlohmann::json::array()},
                            {"lateUpdate", nlohmann::json::array()}};
    if (const Talwick::LoopHelper* helper = Talwick::Loop::Helper()) {
        loops["update"] = names(helper->UpdateCallbacks());
        loops["fixedUpdate"] = names(helper->FixedUpdateCallbacks());
        loops["lateUpdate"] = names(helper->LateUpdateCallbacks());
    }
    dump["loops"] = loops;

    auto systems = [](const Talwick::GameSystemManager::Systems& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& s : list) {
            // Entries that no longer lead to a system are skipped, so the list can be shorter than
            // the manager's.
            if (const Talwick::AnyGameSystem* system = s.Get()) out.push_back(system->Name());
        }
        return out;
    };
    dump["systems"] = {{"alwaysOn", systems(Talwick::GameSystemManager::AlwaysOnSystems())},
                       {"scene", systems(Talwick::GameSystemManager::SceneSystems())}};

    nlohmann::json log = nlohmann::json::array();
    for (const engine::LogLine& line : engine::Log::Lines()) {
        log.push_back({{"level", engine::Log::LevelName(line.level)}, {"text", line.text}});
    }
    dump["log"] = log;

    for (const auto& [key, section] : driver::DumpSections()) {
        // A section that throws leaves its message under its own key, and the sections after it
        // are still written.
        try {
            dump[key] = section();
        } catch (const std::exception& e) {
            dump[key] = {{"error", e.what()}};
        }
    }
    return dump;
}

bool HeadlessGame::WriteDump(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    // Log lines quote what the player's files held, which need not be UTF-8: such bytes are
    // written as U+FFFD rather than ending the dump.
    out << StateDump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

namespace {
// The data folder and a booted game, or null after one line on stderr saying why not.
std::unique_ptr<HeadlessGame> StartGame(const RunOptions& options) {
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "tanglewire: data folder %s cannot be created: %s\n",
                     options.dataDir.c_str(), ec.message().c_str());
        return nullptr;
    }
    auto game = std::make_unique<HeadlessGame>(options);
    std::string error;
    if (!game->Boot(error)) {
        std::fprintf(stderr, "tanglewire: start-up failed: %s\n", error.c_str());
        return nullptr;
    }
    return game;
}

// True when the player's last changes are on disk (or there is no data folder to keep them in);
// otherwise says on stderr what was not saved and why.
bool LastStateSaved(HeadlessGame& game) {
    engine::PreferenceStore& store = game.Runtime().GetService<engine::PreferenceStore>();
    // The empty path is tested first, so Flush is called only on a store that has a file.
    if (store.FilePath().empty() || store.Flush()) return true;
    std::fprintf(stderr, "tanglewire: the last changes were not saved: %s\n",
                 store.SaveProblemDetail().empty() ? store.FilePath().c_str()
                                                   : store.SaveProblemDetail().c_str());
    return false;
}
}  // namespace

// Status 2 means an unusable script, 1 a failed start, canvas or dump, and kNotSavedStatus unsaved
// changes. A status the script run returned is not replaced by a later failure.
int RunHeadless(const RunOptions& given) {
    RunOptions options = given;
    // The default of 0 becomes 120 seconds here; RunWindowedGame passes its value on unchanged.
    if (options.lockWaitSeconds <= 0.0) options.lockWaitSeconds = kHeadlessLockWaitSeconds;
    // The script is read whole first: a malformed line must stop the run before it touches
    // anything the player owns.
    driver::Script script;
    // When both are given the script file wins and the autoplay value is not played. "all" becomes
    // the one-line script "autoplay all".
    if (!options.autoplay.empty() && options.script.empty()) {
        // --autoplay is the script command of the same name, played from the start.
        auto parsed = driver::ParseScript("--autoplay", "autoplay " + options.autoplay + "\n");
        if (!parsed) {
            std::fprintf(stderr, "%s\n", parsed.error().c_str());
            return 2;
        }
        script = parsed.take();
    } else if (!options.script.empty()) {
        auto read = driver::ReadScript(options.script);
        if (!read) {
            std::fprintf(stderr, "%s\n", read.error().c_str());
            return 2;
        }
        script = read.take();
    }
    std::unique_ptr<HeadlessGame> started = StartGame(options);
    if (!started) return 1;
    HeadlessGame& game = *started;
    // Declared after the game, so the canvas is destroyed before it. Without --render it stays
    // null, and the screenshot view is made with that null.
    std::unique_ptr<engine::OffscreenCanvas> canvas;
    if (options.render) {
        engine::Result<engine::Frontend*> frontend = LoadFrontend();
        if (!frontend) {
            std::fprintf(stderr, "tanglewire: --render: %s\n", frontend.error().c_str());
            return 1;
        }
        auto opened = frontend.value()->OpenOffscreen(options.screenWidth, options.screenHeight);
        if (!opened) {
            std::fprintf(stderr, "tanglewire: --render: no OpenGL context: %s\n",
                         opened.error().c_str());
            return 1;
        }
        canvas = opened.take();
    }
    driver::ScreenshotView screenshots(canvas.get());

    int status = 0;
    if (!options.script.empty() || !options.autoplay.empty()) {
        driver::ScriptRunner runner(game, script);
        status = runner.Run(options.frames);
    } else {
        // A negative count, the default, becomes 600 frames, while an explicit 0 is kept and runs
        // none. The loop also ends early when the game asks to quit.
        const long frames = options.frames >= 0 ? options.frames : 600;
        for (long i = 0; i < frames && !game.Runtime().QuitRequested(); ++i) game.Frame();
    }

    // Written after a failed script too, so that the state it stopped in can be examined.
    if (!options.dump.empty()) {
        std::string error;
        if (!game.WriteDump(options.dump, error)) {
            std::fprintf(stderr, "tanglewire: %s\n", error.c_str());
            if (status == 0) status = 1;
        }
    }
    // LastStateSaved has to stay on the left: it does the flush, and with the operands swapped a
    // run that had already failed would skip it.
    if (!LastStateSaved(game) && status == 0) status = kNotSavedStatus;
    return status;
}

// Works on the same booted game as a headless run, but the front-end does the stepping. The frame
// limit travels in the request's maxFrames, not in options.frames.
int RunWindowedGame(const RunOptions& options, engine::Frontend& frontend,
                    const engine::WindowRequest& window) {
    std::unique_ptr<HeadlessGame> game = StartGame(options);
    if (!game) return 1;
    const engine::Status run = frontend.RunWindow(game->Runtime(), window);
    if (!run) {
        std::fprintf(stderr, "tanglewire: %s\n", run.error().c_str());
        return 1;
    }
    return LastStateSaved(*game) ? 0 : kNotSavedStatus;
}

}  // namespace tanglewire
