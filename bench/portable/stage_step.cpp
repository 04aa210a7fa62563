// The physics of Level021's largest stage (eight ropes) while a finger carries a rope end in
// circles, timed with the standard clock only, so that the same program runs natively and as
// WebAssembly under node: the two figures side by side are the cost of the browser build.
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

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        const float angle = static_cast<float>(frame) * (5.0f / 60.0f);
        handle->MoveTo(
            {centre.x + 0.5f * std::cos(angle), 1.0f, centre.z + 0.5f * std::sin(angle)});
        rt.Frame(1.0f / 60.0f);
    }
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("Level021 stage, dragging: %.1f us per frame over %d frames\n", us / frames,
                frames);
    return 0;
}
