// The web build's entry point: the game booted as on a phone, with its saves in the folder the
// page mounted on browser storage (shell/pre.js), then handed to the browser's frames.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "platform/web/BrowserLoop.h"
#include "platform/web/WebText.h"
#include "ui/ReducedMotion.h"
#include "ui/screens/MyLevelsPanel.h"

// What the page says about its storage before the game starts: empty when saves persist.
EM_JS(char*, tw_web_storage_problem, (), {
    const text = Module.twStorageProblem || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// The system's "reduce motion" accessibility setting, as the page's media query reads it.
EM_JS(int, tw_web_prefers_reduced_motion, (), {
    const query = window.matchMedia && matchMedia("(prefers-reduced-motion: reduce)");
    return query && query.matches ? 1 : 0;
});
// Once the game runs: the page's news from before it (records of storage it skipped), and whether
// another tab keeps the saves (then this one plays without saving and says so).
// clang-format off
EM_JS(void, tw_web_started, (), {
    if (Module.twFlushEarlyLog) Module.twFlushEarlyLog();
    if (Module.twWriter === false) Module._tw_web_read_only(0);
});
// clang-format on
EM_JS(void, tw_web_fail, (const char* text), {
    if (Module.twFail) Module.twFail(UTF8ToString(text));
});

int main() {
    tanglewire::RunOptions options;
    options.dataDir = "/save";
    Talwick::TalwickUi::ReducedMotion::SetSystemWish(tw_web_prefers_reduced_motion() != 0);
    // The game is never destroyed: the browser keeps calling into it after main returns.
    auto* game = new tanglewire::HeadlessGame(options);
    if (char* problem = tw_web_storage_problem()) {
        if (*problem) {
            engine::Log::Warning(std::string("web: saves stay in memory for this visit (") +
                                 problem + ")");
        }
        std::free(problem);
    }
    platform::web::BrowserOptions browser;
    browser.renderer.fontFile = "/fonts/DejaVuSans.ttf";
    browser.renderer.boldFontFile = "/fonts/DejaVuSans-Bold.ttf";
    // The game's start in the steps the desktop runs in one go.
    // A `#level=CODE` address, read once the saves and the assets are there and before the game
    // starts: a first run plays that level instead of the first one.
    const std::string link = platform::web::LocationHash();
    for (tanglewire::BootStep& step : game->BootSteps()) {
        if (step.name == "game" && !link.empty()) {
            browser.boot.push_back({"level link", [link](std::string&) {
                                        Game::UISystem::Scripts::MyLevelsPanel::OpenLinkBeforeStart(
                                            link);
                                        return true;
                                    }});
        }
        browser.boot.push_back({step.name, std::move(step.run)});
    }
    // Then the address's level link, and the page's keys and clipboard for the paste field.
    browser.started = [game] {
        tw_web_started();
        platform::web::InstallWebText(game->Runtime());
        Game::UISystem::Scripts::MyLevelsPanel::OpenLinkAfterStart();
    };
    browser.failed = [](const std::string& error) {
        std::fprintf(stderr, "tanglewire: start-up failed: %s\n", error.c_str());
        tw_web_fail(("The game could not start: " + error).c_str());
    };
    browser.stateJson = [game] { return game->StateDump().dump(); };
    platform::web::RunInBrowser(game->Runtime(), std::move(browser));
    return 0;
}

// The system's setting changed while the game runs (shell/pre.js listens for it).
extern "C" EMSCRIPTEN_KEEPALIVE void tw_web_set_reduced_motion(int reduced) {
    Talwick::TalwickUi::ReducedMotion::SetSystemWish(reduced != 0);
}
