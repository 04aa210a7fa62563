// A long session in one process: the headless game loads level after level (every level of the
// catalogue in turn, the game scene restarted for each, as the player's "next level" does) and
// plays a second of each. What one load leaves behind would grow the world's slots, the scene
// objects and the memory; a level seen again must cost what it cost the first time.
//
//   tw_soak [--loads N] [--frames F]     (CTest runs 60 loads; TW_SOAK_LOADS overrides N)
//
// It fails (status 1) when a level's object count after the first two rounds of levels exceeds
// what it was in them, when the physics slots grow after the first round, or when the resident
// memory after the last load is more than 4 MB above what it was after the first round of levels
// (not judged under the address sanitizer, whose quarantine keeps freed memory resident). Frame
// cost is measured and printed, never judged: CPU time depends on the machine.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/HeadlessGame.h"
#include "data/LevelId.h"
#include "data/PlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsService.h"
#include "framework/CustomSceneManager.h"
#include "gamecycle/LevelManager.h"
#include "level/TanglewireLevelBehaviour.h"

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Footprint {
    std::size_t bodies = 0, colliders = 0, objects = 0;
    bool operator==(const Footprint&) const = default;
};

}  // namespace

int main(int argc, char** argv) {
    long loads = 60, frames = 60;
    if (const char* env = std::getenv("TW_SOAK_LOADS"); env && *env) loads = std::atol(env);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--loads") loads = std::atol(argv[i + 1]);
        if (key == "--frames") frames = std::atol(argv[i + 1]);
    }
    if (loads < 1 || frames < 1) {
        std::fprintf(stderr, "tw_soak: expected --loads N and --frames F of at least 1\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("tw_soak_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);

    tanglewire::RunOptions options;
    options.dataDir = data.string();
    tanglewire::HeadlessGame game(options);
    std::string error;
    if (!game.Boot(error)) {
        std::fprintf(stderr, "tw_soak: start-up failed: %s\n", error.c_str());
        return 1;
    }
    engine::Runtime& rt = game.Runtime();
    auto waitFor = [&](auto condition) {
        for (int i = 0; i < 600 && !condition(); ++i) game.Frame();
        return condition();
    };
    using Talwick::TalwickData::LevelId;
    const auto& levels = LevelId::All();
    std::map<std::string, Footprint> objectsSeen;
    Footprint firstRoundMax;
    double rssAfterFirstRound = 0.0, firstRoundCost = 0.0, lastRoundCost = 0.0;
    int failures = 0;
    const double rssStart = ResidentMegabytes();

    for (long load = 0; load < loads; ++load) {
        const LevelId& level = *levels[static_cast<std::size_t>(load) % levels.size()];
        // The first start plays Level000 by itself; every later level restarts the game scene.
        if (load > 0) {
            Talwick::TalwickData::PlayerDataController::Instance()->SetSelectedLevelToPlay(level);
            Talwick::CustomSceneManager::RestartScene();
        }
        const bool loaded = waitFor([&] {
            auto* manager = Game::LevelSystem::LevelManager::Instance();
            auto* playing = manager ? manager->GameSpecificLevel() : nullptr;
            return playing && playing->Owner().Name() == level.Value();
        });
        if (!loaded) {
            std::fprintf(stderr, "tw_soak: load %ld: %s did not load\n", load,
                         level.Value().c_str());
            return 1;
        }
        const double start = CpuSeconds();
        for (long f = 0; f < frames; ++f) game.Frame();
        const double perFrame = (CpuSeconds() - start) / static_cast<double>(frames);

        engine::PhysicsWorld& world = rt.GetService<engine::PhysicsService>().World();
        const Footprint now{world.BodySlotCount(), world.ColliderSlotCount(), rt.ObjectCount()};
        // The first two rounds fix each level's object count (pools of effects warm up over the
        // first round: a pooled object made in one level stays for the next); the slots grow to
        // the largest level's during the first round (they are reused, not returned). After
        // that nothing may grow.
        const bool warming = load < 2 * static_cast<long>(levels.size());
        Footprint& seen = objectsSeen[level.Value()];
        if (warming) seen.objects = std::max(seen.objects, now.objects);
        const bool grew =
            now.bodies > firstRoundMax.bodies || now.colliders > firstRoundMax.colliders;
        if (!warming && (now.objects > seen.objects || grew)) {
            std::fprintf(stderr,
                         "tw_soak: load %ld (%s): %zu body slots, %zu collider slots, %zu objects; "
                         "at most %zu and %zu slots after the first round, %zu objects in the "
                         "first two rounds\n",
                         load, level.Value().c_str(), now.bodies, now.colliders, now.objects,
                         firstRoundMax.bodies, firstRoundMax.colliders, seen.objects);
            ++failures;
        }
        const bool firstRound = load < static_cast<long>(levels.size());
        if (firstRound) {
            firstRoundCost += perFrame;
            firstRoundMax.bodies = std::max(firstRoundMax.bodies, now.bodies);
            firstRoundMax.colliders = std::max(firstRoundMax.colliders, now.colliders);
        }
        if (load == static_cast<long>(levels.size()) - 1) rssAfterFirstRound = ResidentMegabytes();
        if (load >= loads - static_cast<long>(levels.size())) lastRoundCost += perFrame;
    }
    const double rssEnd = ResidentMegabytes();
    const long round = std::min<long>(loads, static_cast<long>(levels.size()));
    std::printf(
        "tw_soak: %ld loads of %ld frames; CPU per frame %.0f us over the first %ld loads, "
        "%.0f us over the last %ld; RSS %.1f MB at start, %.1f MB after the first round, "
        "%.1f MB at the end\n",
        loads, frames, firstRoundCost / static_cast<double>(round) * 1e6, round,
        lastRoundCost / static_cast<double>(round) * 1e6, round, rssStart,
        rssAfterFirstRound > 0 ? rssAfterFirstRound : rssEnd, rssEnd);
#ifndef TW_SANITIZE
    if (rssAfterFirstRound > 0 && rssEnd > rssAfterFirstRound + 4.0) {
        std::fprintf(stderr, "tw_soak: resident memory grew from %.1f MB to %.1f MB\n",
                     rssAfterFirstRound, rssEnd);
        ++failures;
    }
#endif
    std::filesystem::remove_all(data);
    return failures == 0 ? 0 : 1;
}
