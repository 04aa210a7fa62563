// The hint from boards it did not plan: level after level in one process, the first stage is
// played off the plan by a few random drags (any plug to any free socket within reach, under-rope
// ones included, through the real finger), and then a player who only does what the hint shows
// (the driver's `follow_hints`) must finish the level within par + 2 x the random drags, with no
// restart. What the hint costs is counted in the player's actions: drags the hand showed and taps
// of the undo button it pointed at.
//
//   tw_hint_recovery [--trials N] [--seed S] [--first T] [--limit SECONDS]
//
// (CTest runs a few trials; the full proof, 200, carries the label "recovery"). SECONDS is the
// game time a trial's hint-following may take (600 unless given).
//
// Prints one line per trial and a summary; fails (status 1) when a trial misses its bound, needs
// a restart or does not finish. TW_RECOVERY_TRACE=1 prints each drag and the first hints followed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/driver/DriverExtensions.h"
#include "data/LevelId.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "framework/CustomSceneManager.h"
#include "gamecycle/LevelManager.h"
#include "gamecycle/PlayerAids.h"
#include "level/LevelAsset.h"
#include "level/LevelStage.h"
#include "level/PuzzleModel.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"

namespace {

using tanglewire::driver::Args;
using tanglewire::driver::CommandOutcome;

class Context : public tanglewire::driver::DriverContext {
public:
    explicit Context(tanglewire::HeadlessGame& game) : game_(game) {}
    void Frame() override { game_.Frame(); }
    void Press(glm::vec2 v) override { game_.Press(v); }
    void Move(glm::vec2 v) override { game_.Move(v); }
    void Release() override { game_.Release(); }
    bool QuitRequested() const override { return game_.Runtime().QuitRequested(); }
    void Print(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;

private:
    tanglewire::HeadlessGame& game_;
};

CommandOutcome Run(Context& context, const std::string& name, const Args& args) {
    for (const auto& c : tanglewire::driver::Commands()) {
        if (c.name == name) return c.run(context, args);
    }
    return {false, "no command " + name};
}

Game::Level::Scripts::TanglewireLevelBehaviour* Playing() {
    auto* manager = Game::LevelSystem::LevelManager::Instance();
    return manager ? manager->GameSpecificLevel() : nullptr;
}

double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A number after `key` in a follow_hints line ("... hints 7 ..."), or 0.
int Figure(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size() + 2);
}

struct Trial {
    std::string level;
    int drags = 0, actions = 0, par = 0, undos = 0, restarts = 0;
    bool finished = false;
};

}  // namespace

int main(int argc, char** argv) {
    long trials = 200, first = 0;
    std::string limit = "600";
    unsigned long seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--trials") trials = std::atol(argv[i + 1]);
        if (key == "--seed") seed = std::strtoul(argv[i + 1], nullptr, 10);
        if (key == "--first") first = std::atol(argv[i + 1]);
        if (key == "--limit") limit = argv[i + 1];
    }
    if (trials < 1 || first < 0) {
        std::fprintf(stderr, "tw_hint_recovery: expected --trials N of at least 1\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tw_recovery_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    tanglewire::RunOptions options;
    options.dataDir = data.string();
    tanglewire::HeadlessGame game(options);
    std::string error;
    if (!game.Boot(error)) {
        std::fprintf(stderr, "tw_hint_recovery: start-up failed: %s\n", error.c_str());
        return 1;
    }
    Context context(game);
    auto holds = [](const std::string& keyword, const Args& args) {
        for (const auto& c : tanglewire::driver::Conditions()) {
            if (c.keyword == keyword) return c.evaluate(args).holds;
        }
        return false;
    };
    auto waitFor = [&](const std::function<bool()>& done, int frames) {
        for (int f = 0; f < frames && !done(); ++f) game.Frame();
        return done();
    };
    auto inMenu = [&] {
        return !Talwick::CustomSceneManager::IsChangingScene() &&
               holds("interactable", {"MainMenuPanel/PlayButton"});
    };
    // A first run goes straight into Level000; the level bar's back button leads to the map,
    // from which every trial starts its level as a player does.
    waitFor([&] { return holds("interactable", {"LevelPanel/BackButton"}); }, 1200);
    Run(context, "click", {"LevelPanel/BackButton"});
    if (!waitFor(inMenu, 1200)) {
        std::fprintf(stderr, "tw_hint_recovery: expected the main menu\n");
        return 1;
    }
    using Talwick::TalwickData::LevelId;
    const auto& levels = LevelId::All();
    int failures = 0, totalDrags = 0, totalActions = 0, totalPar = 0, totalUndos = 0;
    const double cpuStart = CpuSeconds();
    for (long t = first; t < first + trials; ++t) {
        std::mt19937 random(static_cast<std::uint32_t>(seed * 1000003u + static_cast<unsigned>(t)));
        const LevelId& level = *levels[static_cast<std::size_t>(t) % levels.size()];
        Talwick::TalwickData::PlayerDataController::Instance()->SetSelectedLevelToPlay(level);
        // A finger waits for the map to settle, and taps again if the first tap went unheard.
        for (int attempt = 0;
             attempt < 5 && !Talwick::CustomSceneManager::IsChangingScene() && !Playing();
             ++attempt) {
            for (int f = 0; f < 30; ++f) game.Frame();
            Run(context, "click", {"MainMenuPanel/PlayButton"});
            waitFor([] { return Talwick::CustomSceneManager::IsChangingScene() || Playing(); },
                    120);
        }
        auto aids = [] { return Game::LevelSystem::PlayerAids::Instance(); };
        const bool ready = waitFor(
            [&] {
                auto* playing = Playing();
                return playing && playing->Owner().Name() == level.Value() &&
                       !Talwick::CustomSceneManager::IsChangingScene() && aids() &&
                       playing->CurrentStage() && aids()->StageNumber() == 1;
            },
            1200);
        // The stage's first check for free ropes comes 2 s in.
        for (int f = 0; f < 180; ++f) game.Frame();
        Trial trial;
        trial.level = level.Value();
        auto asset =
            engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/" + level.Value());
        if (!ready || !asset || !asset.value()) {
            std::fprintf(stderr, "tw_hint_recovery: %s did not load%s (%s, %d)\n",
                         level.Value().c_str(), ready ? " its file" : "",
                         Playing() ? Playing()->Owner().Name().c_str() : "none",
                         aids() ? aids()->StageNumber() : -1);
            return 1;
        }
        const Game::Level::StageData& stage = asset.value()->data.stages.front();
        const Game::Level::PuzzleBoard board = Game::Level::PuzzleBoard::FromStage(stage);
        const int drags = 2 + static_cast<int>(random() % 3);
        for (int d = 0; d < drags; ++d) {
            auto* playing = Playing();
            if (!playing || playing->IsInPictureState() || !playing->CurrentStage() ||
                playing->CurrentStageIndex() != 0)
                break;
            const auto ropes = playing->CurrentStage()->Ropes();
            const auto seen = aids()->ObserveBoard();
            std::vector<Args> choices;
            for (std::size_t r = 0; r < seen.size() && r < ropes.size(); ++r) {
                if (seen[r].collected || ropes[r]->IsCollectionStarted()) continue;
                for (int e = 0; e < 2; ++e) {
                    const int other = seen[r].ends[1 - e];
                    if (other < 0) continue;
                    for (int s = 0; s < board.SocketCount(); ++s) {
                        bool taken = false;
                        for (const auto& o : seen)
                            taken = taken || (!o.collected && (o.ends[0] == s || o.ends[1] == s));
                        if (taken || !board.InReach(s, other)) continue;
                        choices.push_back({ropes[r]->RopeId(), e == 0 ? "1" : "2",
                                           "socket:" + std::to_string(s)});
                    }
                }
            }
            if (choices.empty()) break;
            const Args pick = choices[random() % choices.size()];
            Run(context, "drag", pick);
            if (std::getenv("TW_RECOVERY_TRACE"))
                std::printf("  drag %s %s %s\n", pick[0].c_str(), pick[1].c_str(), pick[2].c_str());
            ++trial.drags;
            // Let the board rest and be checked, as a player looks before the next move.
            for (int f = 0; f < 150; ++f) game.Frame();
        }
        if (std::getenv("TW_RECOVERY_TRACE")) {
            for (int k = 0; k < 12 && !holds("picture", {"==", "on"}); ++k) {
                const CommandOutcome o = Run(context, "follow_hint", {});
                const auto dump = game.StateDump()["aids"];
                std::printf("  hint %s: %s board %s undo %zu moves %d can %d%d\n",
                            o.ok ? "ok" : o.message.c_str(), dump["hint"].dump().c_str(),
                            dump["board"].dump().c_str(), dump["undo"].size(),
                            dump["moves"].get<int>(), dump["canHint"].get<bool>(),
                            dump["canUndo"].get<bool>());
                if (!o.ok) {
                    std::printf("%s\n", game.StateDump()["level"]["ropes"].dump().c_str());
                    break;
                }
            }
        }
        context.lines.clear();
        const CommandOutcome played = Run(context, "follow_hints", {limit});
        const std::string line = context.lines.empty() ? std::string() : context.lines.back();
        trial.finished = played.ok;
        trial.par = Figure(line, "par");
        trial.undos = Figure(line, "undo");
        trial.restarts = Figure(line, "restart");
        trial.actions = Figure(line, "hints") - Figure(line, "cables") + trial.undos;
        const bool within = trial.actions <= trial.par + 2 * trial.drags;
        const bool ok = trial.finished && within && trial.restarts == 0;
        failures += ok ? 0 : 1;
        totalDrags += trial.drags;
        totalActions += trial.actions;
        totalPar += trial.par;
        totalUndos += trial.undos;
        std::printf(
            "trial %ld %s drags %d par %d actions %d undo %d restart %d%s%s\n", t,
            trial.level.c_str(), trial.drags, trial.par, trial.actions, trial.undos, trial.restarts,
            ok ? "" : "  FAILED: ", ok ? "" : (played.ok ? line.c_str() : played.message.c_str()));
        std::fflush(stdout);
        // Through the victory popup into a level, from which the next trial restarts the scene.
        // Back to the map: through the victory popup, or the level bar's back button.
        const char* leave = played.ok ? "VictoryPopup/NextLevelButton" : "LevelPanel/BackButton";
        for (int attempt = 0; attempt < 5 && !inMenu(); ++attempt) {
            waitFor([&] { return holds("interactable", {leave}); }, 1200);
            Run(context, "click", {leave});
            waitFor(inMenu, 600);
        }
        if (!inMenu()) {
            std::fprintf(stderr, "tw_hint_recovery: expected the main menu after %s\n",
                         level.Value().c_str());
            return 1;
        }
    }
    std::printf(
        "tw_hint_recovery: %ld trials, %d failed; random drags %d, par %d, actions %d (%d undo); "
        "%.1f s of CPU\n",
        trials, failures, totalDrags, totalPar, totalActions, totalUndos, CpuSeconds() - cpuStart);
    std::filesystem::remove_all(data);
    return failures == 0 ? 0 : 1;
}
