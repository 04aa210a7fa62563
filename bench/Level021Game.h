// The game booted as a player would find it with Level021 selected (four ropes on its first stage),
// played until that stage's ropes have settled: what the rendering benchmarks draw.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace renderbench {

struct Level021 {
    std::filesystem::path dir;
    std::unique_ptr<tanglewire::HeadlessGame> game;

    bool Start(std::string& error, int width = 1080, int height = 1920,
               const std::string& folder = "tw_bench_render_frame") {
        engine::Log::SetEcho(false);
        dir = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "prefs.json")
            << R"({"IsFreshSave": {"int": 0}, "PlayerData": {"string":)"
            << R"( "{\"backpack\":{\"_currencies\":{\"Coin\":0},)"
            << R"(\"_items\":[],\"_currentInstanceId\":0,)"
            << R"(\"currencies\":{\"Coin\":0}},\"levelProgresses\":[],)"
            << R"(\"selectedLevelToPlay\":{\"value\":\"Level021\"},)"
            << R"(\"collectedRopes\":[]}"}})";
        tanglewire::RunOptions o;
        o.dataDir = dir.string();
        o.screenWidth = width;
        o.screenHeight = height;
        game = std::make_unique<tanglewire::HeadlessGame>(o);
        if (!game->Boot(error)) return false;
        // Into the game scene and past the ropes' first settling (as the README's screenshot).
        auto& world = game->Runtime().GetService<engine::render::RenderWorld>();
        engine::render::DrawList probe;
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        for (int i = 0; i < 600; ++i) {
            game->Frame();
            if (i % 30 == 29) {
                world.Build(probe, aspect);
                if (probe.tubes.size() >= 8) {
                    for (int k = 0; k < 120; ++k) game->Frame();
                    return true;
                }
            }
        }
        error = "Level021's stage never appeared";
        return false;
    }
    void SetBloom(bool on) {
        if (engine::Camera* c = engine::Camera::Main()) c->renderPostProcessing = on;
    }
};

}  // namespace renderbench
