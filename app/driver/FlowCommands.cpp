// Levels played through: `autoplay` (the autoplayer finishes levels through the finger), the ways
// between the main menu and a level (`next_level`), and `date`, the day the game takes for today.
#include <cstdio>

#include "app/driver/LevelDriverShared.h"
#include "app/driver/ScriptCommands.h"
#include "data/GameConfiguration.h"
#include "engine/core/Runtime.h"
#include "framework/CustomSceneManager.h"
#include "level/EndlessLevels.h"
#include "level/PictureView.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ui/TalUIManager.h"

namespace tanglewire::driver::level {

namespace {

constexpr const char* kContinue = "VictoryPopup/NextLevelButton";
constexpr const char* kPlay = "MainMenuPanel/PlayButton";
constexpr const char* kEndless = "MainMenuPanel/EndlessButton";
constexpr const char* kDaily = "MainMenuPanel/DailyButton";

}  // namespace

bool InMainMenu() {
    return Talwick::CustomSceneManager::CurrentSceneName() ==
               Talwick::CustomSceneManager::MainMenuSceneName &&
           !Talwick::CustomSceneManager::IsChangingScene() && Holds("interactable", {kPlay});
}

namespace {

// Plays the level being played to the victory request and prints its line.
CommandOutcome PlayCurrent(DriverContext& context, double limit, std::string* played) {
    TanglewireLevelBehaviour* level = Level();
    if (!level) return {false, "expected a level being played, found none"};
    const std::string name = LevelName();
    if (played) *played = name;
    Game::Level::LevelData data;
    if (std::string error = LevelDataOf(name, data); !error.empty()) return {false, error};
    ContextFinger finger(context);
    Game::Level::Autoplayer player(*level, data, finger, [] {
        TanglewireLevelBehaviour* l = Level();
        return l && l->Picture() && l->Picture()->VictoryWasRequested();
    });
    Game::Level::AutoplayResult r = player.Play(limit);
    char line[160];
    std::snprintf(line, sizeof line, "%s moves %d par %d cables %d game %.1f s%s", name.c_str(),
                  r.moves, r.par, r.cableMoves, r.gameSeconds, r.finished ? "" : " NOT FINISHED");
    context.Print(line);
    if (r.finished) CountAgainstPar(r.moves, r.par);
    if (!r.finished) return {false, "expected " + name + " finished, found it " + r.failure};
    OverPar() += r.moves > r.par ? 1 : 0;
    return {};
}

}  // namespace

// From the victory popup through its button back to the main menu.
CommandOutcome Continue(DriverContext& context) {
    if (!WaitFor(
            context, [] { return Holds("interactable", {kContinue}); }, 10.0)) {
        return {false, "expected the victory popup's button, found it missing"};
    }
    for (int attempt = 0; attempt < 5 && Holds("interactable", {kContinue}); ++attempt) {
        WaitFor(
            context, [] { return false; }, 0.3);
        Run(context, "click", {kContinue});
        WaitFor(
            context, [] { return Talwick::CustomSceneManager::IsChangingScene(); }, 2.0);
    }
    if (!WaitFor(context, InMainMenu, 20.0))
        return {false, "expected the main menu after the victory popup"};
    return {};
}

namespace {

// Taps a main-menu button until the level it opens has loaded. A finger waits for the menu to
// settle, and taps again if the first tap went unheard.
CommandOutcome TapIntoLevel(DriverContext& context, const char* button,
                            const std::string& missing) {
    for (int attempt = 0;
         attempt < 5 && !Talwick::CustomSceneManager::IsChangingScene() && !Level(); ++attempt) {
        WaitFor(
            context, [] { return false; }, 0.5);
        if (Holds("interactable", {button})) Run(context, "click", {button});
        WaitFor(
            context,
            [] { return Talwick::CustomSceneManager::IsChangingScene() || Level() != nullptr; },
            2.0);
    }
    if (!WaitFor(
            context,
            [] { return Level() != nullptr && !Talwick::CustomSceneManager::IsChangingScene(); },
            20.0)) {
        return {false, missing};
    }
    return {};
}

}  // namespace

// From the main menu into the selected level.
CommandOutcome StartSelected(DriverContext& context) {
    return TapIntoLevel(context, kPlay, "expected a level after the play button, found none");
}

// From the main menu into the next endless level, through the menu's endless button.
CommandOutcome StartEndless(DriverContext& context) {
    if (!WaitFor(
            context, [] { return InMainMenu() && Holds("interactable", {kEndless}); }, 20.0)) {
        return {false, "expected the main menu's endless button (it opens once Level025 is won)"};
    }
    return TapIntoLevel(context, kEndless,
                        "expected an endless level after the endless button, found none");
}

namespace {

// From the main menu into the day's puzzle, through the menu's daily button.
CommandOutcome StartDaily(DriverContext& context) {
    if (!WaitFor(
            context, [] { return InMainMenu() && Holds("interactable", {kDaily}); }, 20.0)) {
        return {false, "expected the main menu's daily button"};
    }
    return TapIntoLevel(context, kDaily,
                        "expected the daily puzzle after the daily button, found none");
}

bool InCatalogue(const std::string& level) {
    const auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration()) return false;
    for (const auto& entry : config->LevelConfiguration()->AllLevels()) {
        if (entry.LevelName().HasValue() && entry.LevelName().Value() == level) return true;
    }
    return false;
}

std::string CatalogueRange() {
    const auto* config = Talwick::TalwickData::GameConfiguration::Instance();
    if (!config || !config->LevelConfiguration() ||
        config->LevelConfiguration()->AllLevels().empty()) {
        return "none loaded";
    }
    const auto& all = config->LevelConfiguration()->AllLevels();
    return all.front().LevelName().Value() + " ... " + all.back().LevelName().Value();
}

}  // namespace

CommandDef AutoplayCommand() {
    return {"autoplay", "autoplay [all|selected|LevelNNN|endless N|daily] [SECONDS]",
            [](const Args& args) -> std::string {
                std::size_t i = 0;
                if (i < args.size() && args[i] == "endless") {
                    ++i;
                    try {
                        if (i >= args.size() || std::stoi(args[i]) <= 0)
                            return "expected \"autoplay endless N\" with N of 1 or more";
                    } catch (...) {
                        return "expected \"autoplay endless N\", found " + args[i];
                    }
                    ++i;
                }
                if (i < args.size() &&
                    (args[i] == "all" || args[i] == "selected" || args[i] == "daily" ||
                     (args[i].rfind("Level", 0) == 0 && args[i].size() == 8))) {
                    ++i;
                }
                if (i < args.size()) {
                    double seconds = 0;
                    if (!ParseNumber(args[i], seconds)) {
                        return "expected \"autoplay [all|LevelNNN] [SECONDS]\", found " + args[i];
                    }
                    if (!(seconds > 0 && seconds <= kMaxScriptSeconds)) {
                        return "expected a positive number of seconds, at most 10000000";
                    }
                    ++i;
                }
                return i == args.size()
                           ? std::string()
                           : std::string("expected \"autoplay [all|LevelNNN] [SECONDS]\"");
            },
            [](DriverContext& context, const Args& args) -> CommandOutcome {
                std::string which;
                double limit = 600.0;
                int endless = 0;
                for (std::size_t k = 0; k < args.size(); ++k) {
                    const std::string& a = args[k];
                    if (a == "endless") {
                        which = a;
                        endless = std::stoi(args[++k]);
                    } else if (a == "all" || a == "selected" || a == "daily" ||
                               a.rfind("Level", 0) == 0) {
                        which = a;
                    } else {
                        ParseNumber(a, limit);
                    }
                }
                const bool hasUi = Talwick::TalwickUi::TalUIManager::Instance() != nullptr;
                if (which.empty()) return PlayCurrent(context, limit, nullptr);
                auto ensurePlaying = [&]() -> CommandOutcome {
                    if (Level()) return {};
                    if (!hasUi) return {false, "expected a level being played, found none"};
                    WaitFor(
                        context, [] { return Level() != nullptr || InMainMenu(); }, 20.0);
                    if (Level()) return {};
                    if (!InMainMenu()) return {false, "expected a level or the main menu"};
                    return StartSelected(context);
                };
                if (which == "selected") {
                    // The level the game starts (straight away on a first run, else from the menu).
                    if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
                    if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
                    return hasUi ? Continue(context) : CommandOutcome{};
                }
                if (which == "endless") {
                    // The next N endless levels, each started from the main menu's endless button.
                    if (!hasUi) return {false, "expected the main menu for endless levels"};
                    for (int played = 0; played < endless; ++played) {
                        if (!Level()) {
                            if (CommandOutcome o = StartEndless(context); !o.ok) return o;
                        }
                        if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok)
                            return o;
                        if (CommandOutcome o = Continue(context); !o.ok) return o;
                    }
                    return {};
                }
                if (which == "daily") {
                    // The day's puzzle (the day the `date` command set, else the device's), from
                    // the main menu's daily button.
                    if (!hasUi) return {false, "expected the main menu for the daily puzzle"};
                    if (!Level()) {
                        if (CommandOutcome o = StartDaily(context); !o.ok) return o;
                    }
                    if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok) return o;
                    return Continue(context);
                }
                if (which == "all") {
                    // Every level once, in the catalogue's order: the main menu always offers the
                    // next.
                    for (int played = 0; played < 26; ++played) {
                        if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
                        if (CommandOutcome o = PlayCurrent(context, limit, nullptr); !o.ok)
                            return o;
                        if (!hasUi) return {};
                        if (CommandOutcome o = Continue(context); !o.ok) return o;
                    }
                    return {};
                }
                // One level: play on until that one is won. A level the catalogue lacks is refused
                // before anything is played, as playing on would win (and record) every other
                // level.
                if (!InCatalogue(which)) {
                    return {false, "expected a level of the catalogue (" + CatalogueRange() +
                                       "), found " + which};
                }
                for (int guard = 0; guard < 27; ++guard) {
                    if (CommandOutcome o = ensurePlaying(); !o.ok) return o;
                    std::string played;
                    if (CommandOutcome o = PlayCurrent(context, limit, &played); !o.ok) return o;
                    if (!hasUi) return {};
                    if (CommandOutcome o = Continue(context); !o.ok) return o;
                    if (played == which) return {};
                }
                return {false, "expected to reach " + which + ", found it never selected"};
            }};
}

// The calendar day the game takes for today, so that a script plays the daily puzzle and its
// streak of a date of its choosing, the same on every run.
CommandDef DateCommand() {
    return {"date", "date YYYY-MM-DD",
            [](const Args& args) -> std::string {
                if (args.size() != 1 || Game::Level::DayFromDate(args[0]) < 0)
                    return "expected \"date YYYY-MM-DD\" with a calendar date from 1970 on";
                return {};
            },
            [](DriverContext&, const Args& args) -> CommandOutcome {
                Game::Level::SetTodayOverride(Game::Level::DayFromDate(args[0]));
                return {};
            }};
}

// From the victory popup through its button and the main menu's play button into the next level.
CommandDef NextLevelCommand() {
    return {"next_level", "next_level",
            [](const Args& args) -> std::string { return ExpectArgs(args, 0, "next_level"); },
            [](DriverContext& context, const Args&) -> CommandOutcome {
                if (CommandOutcome o = Continue(context); !o.ok) return o;
                return StartSelected(context);
            }};
}

}  // namespace tanglewire::driver::level
