// The stages the rope benchmarks measure: a woven tangle of ropes lying on a board, as in the
// game's largest stage, scaled up by repeating the weave side by side.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/rope/RopeSolver.h"

namespace ropebench {

struct Stage {
    engine::PhysicsWorld world;
    engine::RopeSolver solver{world};
};

// `tiles` weaves of 6 + 6 ropes of 61 particles side by side, settled for `settleSteps`.
inline std::unique_ptr<Stage> Weave(int tiles, int settleSteps = 150) {
    using namespace engine;
    auto stage = std::make_unique<Stage>();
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

}  // namespace ropebench
