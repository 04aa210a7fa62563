/*
 * Turns the command line into one of three runs: the level tool, the game in a window, or the game
 * headless. RunApp hands `levels` over before CLI11 sees the arguments, lets CLI11 fill a
 * RunOptions, then checks the two WxH sizes, which CLI11 takes as plain text. The window is tried
 * first unless --headless is given; when no front-end loads or no display answers, control falls
 * through to RunHeadless with the same options. The value returned is the exit status, 2 for a
 * command line that cannot be used.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Frontends.h"
#include "app/HeadlessGame.h"
#include "app/LevelsCommand.h"

namespace tanglewire {
namespace {

// A developer's build offers the debug console without being asked; a player's only with --debug.
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// A variable that is set but empty counts as unset. With neither variable the folder is relative,
// so runs started from different working folders keep separate data.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/tanglewire";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/tanglewire";
    }
    return ".tanglewire";
}

// "WxH", each side in min..16384.
bool ParseSize(const std::string& text, int min, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        // stoi throws on text without a number and on overflow, hence the catch. It also writes w
        // and h before the checks below, so after a false return they may already be changed.
        w = std::stoi(text.substr(0, x), &a);
        h = std::stoi(text.substr(x + 1), &b);
        // a and b are the characters stoi consumed, so trailing text is refused: "1080x1920" needs
        // 4 and 4, while "1080x1920px" gives b = 4 with 6 characters after the x.
        return a == x && b == text.size() - x - 1 && w >= min && h >= min && w <= 16384 &&
               h <= 16384;
    } catch (...) {
        return false;
    }
}

// Digits only, checked on the text before it is converted: a sign or an exponent would otherwise
// wrap around (a seed of -1) or overflow the integer it is read into.
CLI::Validator WholeNumber(std::uint64_t max) {
    // max is captured by value because the validator is kept by the option and runs after this
    // call has returned.
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            // from_chars stops at the first character that is no digit and reports overflow in ec,
            // so "12a" leaves stop short of end and is refused.
            const auto [stop, ec] = std::from_chars(text.data(), end, value);
            const bool ok = !text.empty() && text[0] != '-' && text[0] != '+' &&
                            ec == std::errc() && stop == end && value <= max;
            // CLI11 takes an empty string as acceptance and any other as the error message.
            return ok ? std::string()
                      : "expected a whole number from 0 to " + std::to_string(max) + ", found " +
                            text;
        },
        "WHOLE NUMBER");
}

// The modes, for --help: each is a way to start the one program.
constexpr const char* kModes =
    "\nModes:\n"
    "  tanglewire [--window WxH] [--fullscreen] [--debug]   the game in a window (without a\n"
    "                                 display it says so and the autoplayer plays headless)\n"
    "  tanglewire --headless ...      the game without a window: scripts, autoplay, state dumps,\n"
    "                                 offscreen screenshots (docs/scripting.md)\n"
    "  tanglewire levels check|generate|gallery ...\n"
    "                                 the level designer's tool (tanglewire levels --help)\n"
    "\nIn the window: F11 or Alt+Enter full screen, Escape goes back one screen or closes a\n"
    "popup. The player's data lives in --data-dir.\n";

}  // namespace

int RunApp(int argc, char** argv) {
    CLI::App app{"Tanglewire: untangle the ropes, light up the picture.", "tanglewire"};
    app.footer(kModes);
    app.set_version_flag("--version", std::string("tanglewire ") + TW_VERSION);
    RunOptions options;
    // Set before the option is added, because capture_default_str copies the value at that moment
    // into the --help text.
    options.dataDir = DefaultDataDir();
    bool headless = false;
    std::string screen = "1080x1920";

    app.add_flag("--headless", headless, "Run without a window or sound device");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the player's data (preferences, analytics)")
        ->capture_default_str();
    app.add_option("--assets", options.assetsDir, "Folder of the game's assets");
    app.add_option("--seed", options.seed, "Seed of all randomness")
        ->check(WholeNumber(UINT64_MAX))
        ->capture_default_str();
    app.add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    app.add_option("--fps", options.fps, "Frames per second of the fixed frame time")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    // The check also refuses a typed -1; leaving the option out is the way to keep that default.
    app.add_option("--frames", options.frames, "Run this many frames, then quit")
        ->check(WholeNumber(100000000));
    app.add_option("--script", options.script, "Play a driver script (see docs/scripting.md)");
    app.add_option("--dump", options.dump, "Write the state as JSON to this file at the end");
    app.add_flag("--render", options.render,
                 "Headless: draw offscreen, so that scripts can take screenshots");
    std::string window;
    bool fullscreen = false;
    app.add_option("--window", window, "Window size in pixels, WxH (portrait 9:16 by default)");
    app.add_flag("--fullscreen", fullscreen, "Open the window full screen");
    bool debug = false;
    app.add_flag("--debug", debug,
                 "Offer the debug console in the window (F1, or a three-finger tap)");
    app.add_option("--autoplay", options.autoplay,
                   "Let the autoplayer play: the selected level (no value), all, or LevelNNN")
        ->expected(0, 1);

    // `tanglewire levels ...`: the level designer's tool, no game start-up.
    if (argc > 1 && std::string(argv[1]) == "levels") {
        // Dropping the program name and `levels` makes the subcommand args[0]. Only the first
        // argument is looked at, so `levels` after another option goes to CLI11 instead.
        return RunLevelsCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                std::cerr);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as ParseErrors too. exit prints their text and returns
        // 0; its other codes are folded into 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Checked whichever run follows, since the windowed and the headless run both build their
    // HeadlessGame with this size.
    if (!ParseSize(screen, 16, options.screenWidth, options.screenHeight)) {
        std::fprintf(stderr, "tanglewire: --screen: expected WxH such as 1080x1920, found %s\n",
                     screen.c_str());
        return 2;
    }
    // A bare --autoplay leaves the string empty, the same as no option at all; only count tells
    // the two apart.
    if (app.count("--autoplay") > 0 && options.autoplay.empty()) options.autoplay = "selected";
    engine::WindowRequest windowRequest;
    windowRequest.fullscreen = fullscreen;
    windowRequest.debugConsole = debug || kDebugBuild;
    windowRequest.maxFrames = options.frames;
    // Without --window the request keeps its own width and height.
    if (!window.empty() && !ParseSize(window, 64, windowRequest.width, windowRequest.height)) {
        std::fprintf(stderr, "tanglewire: --window: expected WxH such as 540x960, found %s\n",
                     window.c_str());
        return 2;
    }
    if (!headless) {
        std::string why;
        const engine::Result<engine::Frontend*> frontend = LoadFrontend();
        if (frontend) {
            // Asked before RunWindowedGame boots a game, so that a missing display can still turn
            // into a headless run instead of an error.
            const engine::Status display = frontend.value()->CanOpenWindow();
            if (display) return RunWindowedGame(options, *frontend.value(), windowRequest);
            why = "no display (" + display.error() + ")";
        } else {
            why = "no window (" + frontend.error() + ")";
        }
        // Without a window the game still plays: the autoplayer takes the selected level.
        std::fprintf(stderr, "tanglewire: %s; playing the selected level headless\n", why.c_str());
        // A script or an --autoplay value already given decides what is played. With neither,
        // RunHeadless would only step frames with nobody playing.
        if (options.script.empty() && options.autoplay.empty()) options.autoplay = "selected";
    }
    return RunHeadless(options);
}

}  // namespace tanglewire
