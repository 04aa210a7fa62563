// Long random drags of a small stage: the solver stays finite and inside the world, and the same
// inputs give the same state bit for bit (pinned by a golden hash).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/rope/SpatialHash.h"
#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace {

// Four ropes between eight handles over a board; the finger picks a handle and drags it towards a
// random point, now and then at full speed, now and then into the board or another handle.
struct DragStage {
    PhysicsWorld world;
    RopeSolver solver{world};
    std::vector<BodyId> handles;
    Random random{1234};
    int held = 0;
    glm::vec3 goal{0.0f};

    DragStage() {
        ColliderDesc board;
        board.shape = Shape::Plane();
        world.CreateCollider(board);
        for (int r = 0; r < 4; ++r) {
            const float z = -1.5f + static_cast<float>(r);
            const glm::vec3 a(-1.5f, 0.3f, z);
            const glm::vec3 b(1.5f, 0.3f, -z * 0.5f);
            RopeDesc desc;
            desc.points = Line(a, b, 41);
            desc.restLength = 3.0f;
            desc.stretchCompliance = 1e-5f;
            desc.damping = 0.5f;
            desc.tearingEnabled = true;
            desc.tensionLimit = 5.0f;
            SolverRope& rope = solver.AddRope(desc);
            for (int end = 0; end < 2; ++end) {
                const BodyId h = Anchor(world, end == 0 ? a : b);
                ColliderDesc c;
                c.shape = Shape::Sphere(0.12f);
                c.body = h;
                c.layer = Layers::kRopeHandle;
                world.CreateCollider(c);
                rope.AddAttachment(end == 0 ? 0 : 40, h, AttachmentMode::Static);
                handles.push_back(h);
            }
        }
    }

    void Step(int i) {
        if (i % 60 == 0) {
            held = random.Range(0, static_cast<int>(handles.size()));
            goal = {random.Range(-2.5f, 2.5f), random.Range(-0.2f, 1.5f),
                    random.Range(-2.5f, 2.5f)};
            // Sometimes a rope's stretching follows its length, as during play.
            for (const auto& rope : solver.Ropes())
                rope->UpdateStretchingScale(rope->CurrentLength());
        }
        const glm::vec3 at = world.Position(handles[static_cast<std::size_t>(held)]);
        const glm::vec3 d = goal - at;
        const float speed = (i / 60) % 3 == 0 ? 0.5f : 0.15f;  // units per step
        const float len = glm::length(d);
        world.MovePosition(handles[static_cast<std::size_t>(held)],
                           len > speed ? at + d * (speed / len) : goal);
        world.Step();
    }
};

#ifdef TW_SANITIZE
constexpr int kLongRun = 200;  // the sanitizers make a step some thirty times slower
#else
constexpr int kLongRun = 10000;
#endif

TEST(RopeStress, RandomDragsStayFiniteAndInsideTheWorld) {
    DragStage stage;
    const Aabb bounds{glm::vec3(-10.0f, -1.0f, -10.0f), glm::vec3(10.0f, 10.0f, 10.0f)};
    for (int i = 0; i < kLongRun; ++i) {
        stage.Step(i);
        for (const glm::vec3& p : stage.solver.Positions()) {
            ASSERT_TRUE(Finite(p)) << "step " << i;
            ASSERT_TRUE(bounds.Contains(p))
                << "step " << i << " at " << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST(RopeStress, SameInputsGiveTheSameState) {
    DragStage first;
    DragStage second;
    for (int i = 0; i < 120; ++i) {
        first.Step(i);
        second.Step(i);
    }
    EXPECT_EQ(first.solver.StateHash(), second.solver.StateHash());
    // Pinned: update deliberately (and say why in the commit) whenever the solver's arithmetic
    // changes; an unexplained change means the step is no longer what it was.
    EXPECT_EQ(first.solver.StateHash(), 10761968171357861797ull);
}

// A broken state's NaN box takes a cell of its own (the lowest) instead of becoming an index;
// the finite boxes still find each other.
TEST(RopeStress, NanBoxesInTheBroadPhaseLeaveTheOthersAlone) {
    const float nan = std::nanf("");
    const std::vector<Aabb> boxes{{glm::vec3(0.0f), glm::vec3(1.0f)},
                                  {glm::vec3(nan), glm::vec3(nan)},
                                  {glm::vec3(0.5f), glm::vec3(1.5f)},
                                  {glm::vec3(-1e30f), glm::vec3(nan)}};
    SpatialHash hash;
    hash.Build(boxes, 1.0f);
    std::vector<std::pair<int, int>> pairs;
    hash.ForEachPair([&](std::int32_t a, std::int32_t b) { pairs.emplace_back(a, b); });
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(std::minmax(pairs[0].first, pairs[0].second), std::minmax(0, 2));
}

}  // namespace
