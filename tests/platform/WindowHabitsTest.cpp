// The window's desktop habits: which keys do what, full screen on F11 and Alt+Enter, Escape
// closing the settings popup and leaving a level, a window the player left sleeping (no frames,
// no drawing, no sound, next to no CPU) until the player is back, and the debug console asking
// before a destructive option runs. Events are pushed into SDL's queue as the system would send
// them. CTest's window.habits runs the window tests under a virtual display with a window
// manager; without a display they are skipped, or stand in with the offscreen driver where that
// shows the same thing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TempDir.h"
#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/debug/DebugOptions.h"
#include "engine/input/TextInput.h"
#include "platform/openal/AudioDevice.h"
#include "platform/sdl/DebugConsole.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/GlWindow.h"
#include "platform/sdl/Windowed.h"
#include "ui/TalUIManager.h"

namespace {

using platform::WindowKey;

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

TEST(WindowKeys, FullScreenBackAndConsoleKeys) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        WindowKey action;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, WindowKey::ToggleFullscreen},
        {SDLK_F11, KMOD_LALT, WindowKey::ToggleFullscreen},
        {SDLK_RETURN, KMOD_LALT, WindowKey::ToggleFullscreen},
        {SDLK_RETURN, KMOD_RALT, WindowKey::ToggleFullscreen},
        {SDLK_KP_ENTER, KMOD_LALT, WindowKey::ToggleFullscreen},
        {SDLK_RETURN, KMOD_NONE, WindowKey::None},
        {SDLK_RETURN, KMOD_LCTRL, WindowKey::None},
        {SDLK_ESCAPE, KMOD_NONE, WindowKey::Back},
        {SDLK_AC_BACK, KMOD_NONE, WindowKey::Back},
        {SDLK_F1, KMOD_NONE, WindowKey::Console},
        {SDLK_SPACE, KMOD_NONE, WindowKey::None},
        {SDLK_BACKSPACE, KMOD_NONE, WindowKey::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::KeyAction(c.key, c.mod), c.action)
            << SDL_GetKeyName(c.key) << " mod " << c.mod;
    }
}

// The console's question stands between a click and a destructive option: only a yes runs it
// (a Window test: the console needs a GL context).
TEST(Window, ConsoleRunsADestructiveOptionOnlyAfterAYes) {
    auto window = platform::sdl::GlWindow::Create(platform::sdl::WindowSettings::ContextOnly());
    if (!window) GTEST_SKIP() << "no OpenGL context: " << window.error();
    auto console = platform::sdl::DebugConsole::Create(
        window.value()->Handle(), window.value()->Context(), window.value()->IsEs());
    ASSERT_TRUE(console);
    int harmless = 0, wiped = 0;
    const platform::sdl::ConsoleOption look{"Designer", "Look", [&] { ++harmless; }, {}, {}};
    const platform::sdl::ConsoleOption wipe{
        "GameCycle", "Wipe", [&] { ++wiped; }, {}, "Delete everything?"};

    console->Choose(look);
    EXPECT_EQ(harmless, 1) << "an option that asks nothing runs at once";
    EXPECT_TRUE(console->PendingQuestion().empty());

    console->Choose(wipe);
    EXPECT_EQ(wiped, 0);
    EXPECT_EQ(console->PendingQuestion(), "Delete everything?");
    console->Answer(false);
    EXPECT_EQ(wiped, 0);
    EXPECT_TRUE(console->PendingQuestion().empty());

    console->Choose(wipe);
    console->Answer(true);
    EXPECT_EQ(wiped, 1);
    console->Answer(true);
    EXPECT_EQ(wiped, 1) << "one yes runs it once";
}

// Every option that destroys saved progress or a designer's file asks first.
TEST(DebugConsole, TheGamesDestructiveOptionsAsk) {
    for (const char* name : {"ResetPreferencesAndQuit", "PlayerData SaveAndClear",
                             "FillLevelOrdersFromLevelNameSuffixes"}) {
        const engine::DebugOption* found = nullptr;
        for (const engine::DebugOption& o : engine::DebugOptions::All()) {
            if (o.name == name) found = &o;
        }
        ASSERT_NE(found, nullptr) << name;
        EXPECT_FALSE(found->confirm.empty()) << name << " runs without asking";
    }
}

// A text field that wants the keyboard gets its characters, Backspace, Enter and Ctrl+V (the
// clipboard's text as a paste); one that does not want it gets nothing, and Copy fills the
// clipboard.
TEST(Window, TextFieldKeysAndTheClipboard) {
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    platform::BuildDemoScene(rt, 2, 8);
    auto& text = rt.GetService<engine::input::TextInput>();
    std::string typed, pasted;
    int erased = 0, submitted = 0;
    // Taken inside the frame, as a field does: what nobody takes is dropped at its end.
    rt.AddHook(engine::Phase::Tweens, [&] {
        typed += text.TakeTyped();
        erased += text.TakeErases();
        submitted += text.TakeSubmit() ? 1 : 0;
        if (text.HasPaste()) pasted = text.TakePaste();
    });
    platform::WindowedOptions o;
    o.window.offscreen = true;
    o.window.width = 90;
    o.window.height = 160;
    o.renderer.shadowMapSize = 256;
    o.maxFrames = 8;
    int frames = 0;
    o.onFrame = [&](platform::WindowedContext&) {
        ++frames;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        if (frames == 2) {
            std::snprintf(e.text.text, sizeof e.text.text, "ignored");
            Push(e);
        } else if (frames == 3) {
            text.SetWanted(true);
            text.CopyToClipboard("AQQ-code");
            std::snprintf(e.text.text, sizeof e.text.text, "AQ");
            Push(e);
            Push(KeyDown(SDLK_BACKSPACE));
            Push(KeyDown(SDLK_RETURN));
            Push(KeyDown(SDLK_v, KMOD_LCTRL));
        }
    };
    const engine::Status run = platform::RunWindowed(rt, o);
    if (!run) GTEST_SKIP() << "no OpenGL context: " << run.error();
    EXPECT_EQ(typed, "AQ");
    EXPECT_EQ(erased, 1);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(pasted, "AQQ-code");
    EXPECT_FALSE(text.requestClipboard) << "the window's clipboard outlived the window";
}

// A player's window offers no console: F1 opens nothing.
TEST(Window, ConsoleOnlyWhenOffered) {
    for (const bool offered : {false, true}) {
        engine::Runtime rt;
        engine::Log::SetEcho(false);
        platform::BuildDemoScene(rt, 2, 8);
        platform::WindowedOptions o;
        o.window.offscreen = true;
        o.window.width = 90;
        o.window.height = 160;
        o.renderer.shadowMapSize = 256;
        o.debugConsole = offered;
        o.maxFrames = 6;
        bool hadConsole = false, shown = false;
        int frames = 0;
        o.onFrame = [&](platform::WindowedContext& ctx) {
            if (++frames == 2) Push(KeyDown(SDLK_F1));
            hadConsole = ctx.console != nullptr;
            shown = shown || (ctx.console && ctx.console->Visible());
        };
        const engine::Status run = platform::RunWindowed(rt, o);
        if (!run) GTEST_SKIP() << "no OpenGL context: " << run.error();
        EXPECT_EQ(hadConsole, offered);
        EXPECT_EQ(shown, offered);
    }
}

// F11 fills the screen, Alt+Enter gives the window its size back. Full screen is the window
// manager's to grant: the test runs where tests/platform/WithWindowManager.sh started one.
TEST(Window, F11AndAltEnterSwitchFullScreen) {
    if (!platform::DisplayAvailable()) GTEST_SKIP() << "no display";
    if (!std::getenv("TW_WINDOW_MANAGER")) GTEST_SKIP() << "no window manager (TW_WINDOW_MANAGER)";
    engine::Runtime rt;
    engine::Log::SetEcho(false);
    platform::BuildDemoScene(rt, 2, 8);
    platform::WindowedOptions o;
    o.window.width = 180;
    o.window.height = 320;
    o.renderer.shadowMapSize = 256;
    o.maxFrames = 60 * 20;  // a safety net
    int phase = 0, frames = 0, waited = 0;
    SDL_Rect screen{};
    int windowedW = 0, windowedH = 0, fullW = 0, fullH = 0, backW = 0, backH = 0;
    bool fullFlag = false, backFlag = true;
    o.onFrame = [&](platform::WindowedContext& ctx) {
        ++frames;
        SDL_Window* w = ctx.window.Handle();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        const bool full = ctx.window.IsFullscreen();
        // The window manager takes a few frames to answer; each step waits for its answer.
        if (phase == 0 && frames > 10) {
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &screen);
            windowedW = ww;
            windowedH = wh;
            Push(KeyDown(SDLK_F11));
            phase = 1;
        } else if (phase == 1 && ((full && ww == screen.w && wh == screen.h) || ++waited > 300)) {
            fullW = ww;
            fullH = wh;
            fullFlag = full;
            Push(KeyDown(SDLK_RETURN, KMOD_LALT));
            phase = 2;
            waited = 0;
        } else if (phase == 2 &&
                   ((!full && ww == windowedW && wh == windowedH) || ++waited > 300)) {
            backW = ww;
            backH = wh;
            backFlag = full;
            phase = 3;
            PushQuit();
        }
    };
    const engine::Status run = platform::RunWindowed(rt, o);
    if (!run) GTEST_SKIP() << "no window: " << run.error();
    ASSERT_EQ(phase, 3);
    EXPECT_TRUE(fullFlag);
    EXPECT_EQ(fullW, screen.w);
    EXPECT_EQ(fullH, screen.h);
    EXPECT_FALSE(backFlag);
    EXPECT_EQ(backW, windowedW);
    EXPECT_EQ(backH, windowedH);
    EXPECT_GT(rt.screen.width, 0);
}

// The real game in the window: Escape leaves the first level for the level map, then closes the
// settings popup opened there.
TEST(Window, EscapeLeavesTheLevelAndClosesTheSettingsPopup) {
    const std::filesystem::path data = tests::TempDir("window_escape");
    std::filesystem::remove_all(data);
    engine::Log::SetEcho(false);
    tanglewire::RunOptions ro;
    ro.dataDir = data.string();
    tanglewire::HeadlessGame game(ro);
    std::string error;
    ASSERT_TRUE(game.Boot(error)) << error;
    engine::Runtime& rt = game.Runtime();

    platform::WindowedOptions o;
    o.window.offscreen = !platform::DisplayAvailable();
    o.window.width = 180;
    o.window.height = 320;
    o.renderer.shadowMapSize = 256;
    o.maxFrames = 60 * 60;  // a safety net
    auto scene = [&] {
        engine::Scene* s = rt.Scenes().ActiveScene();
        return s ? s->Name() : std::string();
    };
    auto ui = [] { return Talwick::TalwickUi::TalUIManager::Instance(); };
    auto panel = [&] {
        return ui() && ui()->CurrentPanel() ? ui()->CurrentPanel()->ContextKey() : std::string();
    };
    auto popup = [&] {
        return ui() && ui()->CurrentPopup() ? ui()->CurrentPopup()->ContextKey() : std::string();
    };
    int phase = 0;
    long settleFrom = 0;
    std::string leftTo, popupAfter = "?";
    o.onFrame = [&](platform::WindowedContext&) {
        const long frame = rt.time.frameCount;
        switch (phase) {
            case 0:  // a first run starts in the first level
                if (scene() == "GameScene" && panel() == "LevelPanel") {
                    settleFrom = frame;
                    phase = 1;
                }
                break;
            case 1:  // the level's start has played
                if (frame > settleFrom + 150) {
                    Push(KeyDown(SDLK_ESCAPE));
                    phase = 2;
                    settleFrom = frame;
                }
                break;
            case 2:
                if (scene() == "MainMenuScene" && panel() == "MainMenuPanel") {
                    leftTo = scene() + "/" + panel();
                    ui()->OpenPopupWithName("SettingsPopup");
                    phase = 3;
                    settleFrom = frame;
                } else if (frame > settleFrom + 600) {
                    phase = 9;
                }
                break;
            case 3:
                if (popup() == "SettingsPopup" && frame > settleFrom + 60) {
                    Push(KeyDown(SDLK_ESCAPE));
                    phase = 4;
                    settleFrom = frame;
                }
                break;
            case 4:
                if (popup().empty() || frame > settleFrom + 300) {
                    popupAfter = popup();
                    phase = 5;
                }
                break;
            default:
                PushQuit();
                break;
        }
    };
    const engine::Status run = platform::RunWindowed(rt, o);
    std::filesystem::remove_all(data);
    if (!run) GTEST_SKIP() << "no window: " << run.error();
    EXPECT_EQ(leftTo, "MainMenuScene/MainMenuPanel") << "reached phase " << phase;
    EXPECT_EQ(popupAfter, "") << "the settings popup is still open";
    EXPECT_EQ(scene(), "MainMenuScene");
}

// Unfocused or minimised, the game stands still: no frame runs, nothing is drawn, the sound is
// muted, and the process sleeps; when the player is back it goes on. The system's events come
// in as a window manager sends them; a timer brings the player back.
TEST(Window, AwayPausesMutesAndSleepsUntilThePlayerIsBack) {
    struct Case {
        const char* name;
        Uint8 leave, back;
    };
    const Case cases[] = {
        {"unfocused", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime rt;
        engine::Log::SetEcho(false);
        platform::BuildDemoScene(rt, 3, 12);
        platform::WindowedOptions o;
        // SDL's offscreen driver has no way to sleep in its queue (it looks every millisecond):
        // only a real window shows what the player's machine spends.
        const bool realWindow = static_cast<bool>(platform::DisplayAvailable());
        o.window.offscreen = !realWindow;
        o.window.width = 180;
        o.window.height = 320;
        o.renderer.shadowMapSize = 256;
        o.maxFrames = 60 * 12;  // a safety net
        // The player is away for two seconds of real time: being idle is about wall time.
        constexpr Uint32 kAwayMs = 2000;
        int frames = 0, phase = 0;
        long gameFrameAway = -1, gameFrameBack = -1;
        int drawnAway = -1, drawnBack = -1;
        double cpuAway = 0, cpuSpent = -1, wallAway = 0;
        bool mutedAway = false, mutedBack = true;
        Uint64 awayAt = 0;
        o.onFrame = [&](platform::WindowedContext& ctx) {
            ++frames;
            // A window manager gives a new window the focus: the player leaves only after it
            // has, so that its late focus event cannot end the time away early.
            const bool focused =
                (SDL_GetWindowFlags(ctx.window.Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0;
            if (phase == 0 && frames >= 20 && (focused || !realWindow || frames >= 120)) {
                gameFrameAway = rt.time.frameCount;
                drawnAway = ctx.framesDrawn;
                PushWindowEvent(c.leave);
                SDL_AddTimer(
                    kAwayMs,
                    [](Uint32, void* event) -> Uint32 {
                        PushWindowEvent(
                            static_cast<Uint8>(reinterpret_cast<std::uintptr_t>(event)));
                        return 0;
                    },
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.back)));
                phase = 1;
            } else if (phase == 1) {
                // The first frame after coming back.
                cpuSpent = ProcessCpuSeconds() - cpuAway;
                wallAway = static_cast<double>(SDL_GetTicks64() - awayAt) / 1000.0;
                gameFrameBack = rt.time.frameCount;
                drawnBack = ctx.framesDrawn;
                mutedBack = ctx.audio.Muted();
                phase = 2;
            } else if (phase == 2 && frames > 40) {
                PushQuit();
                phase = 3;
            }
        };
        int wakes = 0;
        // From the first look at the queue while away, the process only sleeps.
        o.onAway = [&](platform::WindowedContext& ctx) {
            if (wakes++ == 0) {
                cpuAway = ProcessCpuSeconds();
                awayAt = SDL_GetTicks64();
            }
            mutedAway = ctx.audio.Muted();
        };
        const engine::Status run = platform::RunWindowed(rt, o);
        if (!run) GTEST_SKIP() << "no window: " << run.error();
        ASSERT_GE(phase, 2);
        EXPECT_GE(wakes, 1);
        EXPECT_TRUE(mutedAway);
        // The frame that saw the leave event ran; none after it until the player was back.
        EXPECT_EQ(gameFrameBack, gameFrameAway + 1);
        EXPECT_LE(drawnBack, drawnAway + 1);
        EXPECT_FALSE(mutedBack);
        EXPECT_GE(wallAway, kAwayMs / 1000.0 * 0.5);
#ifndef TW_SANITIZE
        // At most 1 % of a core while away (the sanitizers make the wakes dearer; there the
        // frame count above shows the sleep).
        if (realWindow) {
            EXPECT_LT(cpuSpent, 0.01 * wallAway) << cpuSpent << " CPU s in " << wallAway << " s";
        }
#else
        (void)cpuSpent;
#endif
    }
}

// Muting silences what sounds and what is played meanwhile, keeping the master level for later.
TEST(Audio, MutedDeviceIsSilentAndKeepsItsLevel) {
    auto opened = platform::openal::AudioDevice::OpenLoopback(44100);
    if (!opened) GTEST_SKIP() << opened.error();
    platform::openal::AudioDevice& audio = *opened.value();
    platform::openal::ClipData clip;
    clip.samples.assign(44100, 0.0f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = (i / 50) % 2 ? 0.5f : -0.5f;
    const auto buffer = audio.CreateBuffer(clip);
    const auto source = audio.CreateSource();
    audio.SetMasterVolumeDb(-6.0f);
    // The peak of a block mixed after a short one, in which the mixer glides to a new level
    // rather than click.
    auto loudness = [&] {
        std::vector<float> out(2 * 2048);
        audio.Render(out.data(), 1024);
        audio.Render(out.data(), 2048);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::abs(s));
        return peak;
    };
    audio.PlayOneShot(source, buffer);
    EXPECT_GT(loudness(), 0.05f);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.Muted());
    EXPECT_EQ(loudness(), 0.0f);
    audio.SetMasterVolumeDb(0.0f);  // the settings may change meanwhile
    EXPECT_EQ(loudness(), 0.0f);
    audio.SetMuted(false);
    EXPECT_GT(loudness(), 0.05f);
    EXPECT_EQ(audio.MasterVolumeDb(), 0.0f);
}
