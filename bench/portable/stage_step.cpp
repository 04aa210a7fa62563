// The physics of Level021's largest stage (eight ropes) while a finger carries a rope end in
// a loop, timed with the standard clock only, so that the same program runs natively and as
// WebAssembly under node: the two figures side by side are the cost of the browser build. The
// solver's state hash at the end must be the same in both.
//
// Two figures, because WebAssembly is compiled twice: the browser starts a page on quickly
// compiled baseline code and swaps in optimised code for the functions that run hot, a few
// seconds in. The first FRAMES frames (10 s of game time by default) are what a player meets on
// the first drag after loading; the FRAMES after them are the steady state of the rest of the
// play. Natively the two are the same code, so there they differ only by cache warmth.
//   stage_step [ASSETS] [FRAMES]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "level/LevelAsset.h"
#include "level/LevelStage.h"
#include "level/TanglewireLevelBehaviour.h"
#include "ropes/RopeController.h"
#include "ropes/RopeHandle.h"

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    engine::Runtime rt;
    if (argc > 1) engine::Resources::Get().SetRoot(argv[1]);
    const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    auto asset = engine::Resources::Get().TryLoad<Game::Level::LevelAsset>("Levels/Level021");
    if (!asset.ok() || !asset.value()) {
        std::fprintf(stderr, "stage_step: Levels/Level021 cannot be loaded\n");
        return 1;
    }
    engine::SceneObject* root = asset.value()->objectTemplate->Instantiate();
    auto* level = root->GetComponent<Game::Level::Scripts::TanglewireLevelBehaviour>();
    for (auto* r : rt.FindAll<Game::RopeSystem::Scripts::RopeController>(true))
        r->Initialize({0, 0, 0, 1});
    level->Initialize();
    for (int i = 0; i < 60; ++i) rt.Frame(1.0f / 60.0f);
    auto ropes = rt.FindAll<Game::RopeSystem::Scripts::RopeController>(true);
    auto* handle = ropes.front()->Handle1();
    const glm::vec3 centre = handle->GetTransform().Position();

    const auto drag = [&](int frame) {
        // A diamond rather than a circle: the C libraries' sine and cosine differ in the last
        // bit between the two builds, and the path must be the same bits in both.
        const float t = static_cast<float>(frame % 96) / 24.0f;  // 0..4, one corner a unit
        const float x = t < 2.0f ? 1.0f - t : t - 3.0f;
        const float z = t < 1.0f ? t : t < 3.0f ? 2.0f - t : t - 4.0f;
        handle->MoveTo({centre.x + 0.5f * x, 1.0f, centre.z + 0.5f * z});
        rt.Frame(1.0f / 60.0f);
    };
    double us[2] = {0, 0};  // first seconds, then warm
    for (int phase = 0; phase < 2; ++phase) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = phase * frames; frame < (phase + 1) * frames; ++frame) drag(frame);
        us[phase] =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count() /
            frames;
    }
    // Both builds must step the same bits: the solver's state hash after the run.
    unsigned long long hash = 0;
    if (Game::Level::Scripts::LevelStage* stage = level->CurrentStage())
        hash = stage->Solver().StateHash();
    std::printf(
        "Level021 stage, dragging: %.1f us per frame warm (frames %d-%d), %.1f us in the first %d "
        "frames; solver state %llu\n",
        us[1], frames, 2 * frames, us[0], frames, hash);
    return 0;
}
