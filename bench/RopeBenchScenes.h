// The stages the rope benchmarks (and the rope soak test) measure: a dense weave of long thin
// ropes lying on a board, scaled up by repeating the weave side by side; and a level's own rope
// set, built as the game builds it.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/RopeSolver.h"
#include "level/LevelFile.h"
#include "ropes/RopeController.h"

namespace ropebench {

struct Stage {
    engine::PhysicsWorld world;
    engine::RopeSolver solver{world};
};

// `tiles` weaves of 6 + 6 ropes of 61 particles side by side, settled for `settleSteps`: far
// more particles and crossings than any level's stage (12 x 61 = 732 particles a weave).
inline std::unique_ptr<Stage> Weave(int tiles, int settleSteps = 150) {
    using namespace engine;
    auto stage = std::make_unique<Stage>();
    // The weave measures the solver at work: settled, it would fall asleep and cost nothing.
    stage->solver.sleepEnabled = false;
    ColliderDesc board;
    board.shape = Shape::Plane();
    stage->world.CreateCollider(board);
    const float half = 1.5f;
    for (int t = 0; t < tiles; ++t) {
        const glm::vec3 origin(static_cast<float>(t % 8) * 4.0f, 0.0f,
                               static_cast<float>(t / 8) * 4.0f);
        for (int dir = 0; dir < 2; ++dir) {
            for (int k = 0; k < 6; ++k) {
                const float across = -1.25f + 0.5f * static_cast<float>(k);
                RopeDesc desc;
                desc.radius = 0.03f;
                desc.particleMass = 0.02f;
                desc.stretchCompliance = 1e-6f;
                desc.bendCompliance = 0.01f;
                desc.damping = 0.5f;
                desc.tearingEnabled = true;
                desc.tensionLimit = 50.0f;
                desc.restLength = 3.3f;
                for (int i = 0; i < 61; ++i) {
                    const float along = -half + 2.0f * half * static_cast<float>(i) / 60.0f;
                    // Over and under: every other crossing a little higher.
                    const float y = 0.1f + 0.08f * static_cast<float>((i / 10 + k + dir) % 2);
                    desc.points.push_back(origin + (dir == 0
                                                        ? glm::vec3(along, y, across)
                                                        : glm::vec3(across, y + 0.04f, along)));
                }
                SolverRope& rope = stage->solver.AddRope(desc);
                for (int end = 0; end < 2; ++end) {
                    BodyDesc b;
                    b.position = rope.ParticlePosition(end == 0 ? 0 : 60);
                    b.kinematic = true;
                    const BodyId h = stage->world.CreateBody(b);
                    ColliderDesc c;
                    c.shape = Shape::Sphere(0.12f);
                    c.body = h;
                    stage->world.CreateCollider(c);
                    rope.AddAttachment(end == 0 ? 0 : 60, h, AttachmentMode::Static);
                }
            }
        }
    }
    for (int i = 0; i < settleSteps; ++i) stage->world.Step();
    return stage;
}

// The first stage of a level file: its board, a handle body on each rope end's socket and the
// ropes laid between them with the settings and the lift of their layer, as RopeController and
// the level builder make them. `radius` > 0 overrides the ropes' radius.
struct RopeSet {
    engine::PhysicsWorld world;
    engine::RopeSolver solver{world};
    Game::Level::StageData stage;
    std::vector<engine::BodyId> handles;  // two per rope, rope after rope
    std::vector<int> socketOf;            // the socket each handle sits on
    // The height above a socket where a handle rests, and of the drag plane.
    static constexpr float kRestHeight = 0.25f;
    static constexpr float kDragHeight = 1.0f;
};

// The first stage of a level file by path: a test that must keep playing one stage whatever the
// campaign becomes reads a frozen copy of it.
inline std::unique_ptr<RopeSet> LevelFileRopes(const std::filesystem::path& path,
                                               float radius = 0.0f) {
    using namespace engine;
    auto file = Game::Level::ReadLevelFile(path.string());
    if (!file.ok()) throw std::runtime_error(file.error());
    auto set = std::make_unique<RopeSet>();
    set->stage = file.value().stages.at(0);
    const Game::Level::StageData& stage = set->stage;
    ColliderDesc board;
    board.shape = Shape::Plane();
    board.pose.position = stage.boardPosition;
    set->world.CreateCollider(board);
    for (const Game::Level::RopeData& r : stage.ropes) {
        glm::vec3 ends[2];
        for (int e = 0; e < 2; ++e) {
            ends[e] = stage.SocketPosition(r.ends[e]) + glm::vec3(0, RopeSet::kRestHeight, 0);
            BodyDesc b;
            b.position = ends[e];
            b.kinematic = true;
            set->handles.push_back(set->world.CreateBody(b));
            set->socketOf.push_back(r.ends[e]);
        }
        RopeDesc desc;
        const int n = std::max(4, r.settings.particles);
        const float lift = 0.16f * static_cast<float>(r.layer + 1);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const float bump = std::min(1.0f, 3.0f * std::sin(3.14159265f * t));
            desc.points.push_back(glm::mix(ends[0], ends[1], t) + glm::vec3(0, lift * bump, 0));
        }
        desc.restLength = r.settings.length;
        desc.radius = radius > 0.0f ? radius : r.settings.radius;
        desc.stretchCompliance = Game::RopeSystem::Scripts::RopeController::kStretchCompliance;
        desc.tearingEnabled = r.settings.tearing;
        desc.tensionLimit = r.settings.tensionLimit;
        desc.damping = 2.0f;
        SolverRope& rope = set->solver.AddRope(desc);
        const std::size_t h = set->handles.size() - 2;
        rope.AddAttachment(0, set->handles[h], AttachmentMode::Static);
        rope.AddAttachment(n - 1, set->handles[h + 1], AttachmentMode::Static);
        rope.UpdateStretchingScale(rope.CurrentLength());
    }
    return set;
}

inline std::unique_ptr<RopeSet> LevelRopes(const std::string& level, float radius = 0.0f) {
    return LevelFileRopes(std::filesystem::path(TW_ASSETS_DIR) / "Levels" / (level + ".json"),
                          radius);
}

// What the game does to its ropes every frame while the puzzle runs.
inline void FollowStretching(engine::RopeSolver& solver) {
    for (const auto& rope : solver.Ropes()) rope->UpdateStretchingScale(rope->CurrentLength());
}

}  // namespace ropebench
