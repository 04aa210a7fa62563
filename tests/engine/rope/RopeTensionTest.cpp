// The tension check: the force a stretched elastic rope reads, CanMove, the tension colour, the
// colour sink and ColorUpdated, the stretching scale rules.
#include <gtest/gtest.h>

#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace {

// A rope of rest length 2.9 held straight between anchors 3 apart, without gravity: each of its
// 60 segments is stretched by (3 - 2.9) / 60, so it pulls with stretch / compliance.
struct StretchedRope {
    PhysicsWorld world;
    RopeSolver solver{world};
    SolverRope* rope = nullptr;
    static constexpr float kCompliance = 1e-4f;
    static constexpr float kForce = (0.1f / 60.0f) / kCompliance;

    explicit StretchedRope(float compliance = kCompliance) {
        // At rest from the start: asleep, it would not read its tension every substep.
        solver.sleepEnabled = false;
        world.gravity = glm::vec3(0.0f);
        RopeDesc desc;
        desc.points = Line({-1.5f, 0, 0}, {1.5f, 0, 0}, 61);
        desc.restLength = 2.9f;
        desc.stretchCompliance = compliance;
        desc.damping = 2.0f;
        rope = &solver.AddRope(desc);
        rope->AddAttachment(0, Anchor(world, {-1.5f, 0, 0}), AttachmentMode::Static);
        rope->AddAttachment(60, Anchor(world, {1.5f, 0, 0}), AttachmentMode::Static);
    }
};

// Also at a compliance below what the solver needs for a rope pulled far past its length (2e-5
// with particles of 0.05): held taut but a few per cent long, a rope gets what it asks for.
TEST(RopeTension, StretchedRopeReadsStretchOverCompliance) {
    for (const float compliance : {StretchedRope::kCompliance, 2e-5f}) {
        StretchedRope s(compliance);
        s.rope->SetTearingEnabled(true);
        for (int i = 0; i < 100; ++i) s.world.Step();
        const float force = (0.1f / 60.0f) / compliance;
        for (int j = 0; j < 60; ++j)
            EXPECT_NEAR(s.rope->SegmentForce(j), force, 0.01f * force) << compliance;
    }
}

struct LimitCase {
    const char* name;
    float limit;
    bool canMove;
    float red;  // the tension colour's red; the stored colour's is 0.2
};

class TensionLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TensionLimit, SetsCanMoveAndColour) {
    const LimitCase c = GetParam();
    StretchedRope s;
    const glm::vec4 stored(0.2f, 0.3f, 0.4f, 1.0f);
    glm::vec4 sunk(0.0f);
    int sinks = 0;
    s.rope->InitializeTension(stored, [&](const glm::vec4& color) {
        sunk = color;
        ++sinks;
    });
    int raised = 0;
    glm::vec4 last(0.0f);
    s.rope->ColorUpdated.Subscribe([&](const glm::vec4& color) {
        last = color;
        ++raised;
    });
    s.rope->SetTensionLimit(c.limit);
    EXPECT_FALSE(s.rope->CanMove());  // until the first check
    // Off: no check, no colour.
    s.world.Step();
    EXPECT_EQ(sinks, 0);
    s.rope->SetTearingEnabled(true);
    for (int i = 0; i < 100; ++i) s.world.Step();
    EXPECT_EQ(s.rope->CanMove(), c.canMove);
    EXPECT_NEAR(last.r, c.red, 0.01f);
    EXPECT_EQ(glm::vec3(last.g, last.b, last.a), glm::vec3(stored.g, stored.b, stored.a));
    EXPECT_EQ(sunk, last);
    EXPECT_EQ(raised, 100 * 20);  // once per substep
    // With colour changes off the material still gets the colour, but nobody is told.
    s.rope->SetChangeColorEnabled(false);
    s.world.Step();
    EXPECT_EQ(raised, 100 * 20);
    EXPECT_EQ(sinks, 101 * 20);
}

constexpr float kF = StretchedRope::kForce;  // about 16.7
INSTANTIATE_TEST_SUITE_P(Limits, TensionLimit,
                         ::testing::Values(LimitCase{"WellBelowLimit", 2.0f * kF, true, 0.2f},
                                           LimitCase{"NearLimit", 1.2f * kF, true, 1.0f / 1.2f},
                                           LimitCase{"OverLimit", 0.5f * kF, false, 2.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RopeTension, StretchingScaleRules) {
    PhysicsWorld world;
    RopeSolver solver(world);
    RopeDesc desc;
    desc.points = Line({0, 0, 0}, {2, 0, 0}, 11);
    SolverRope& rope = solver.AddRope(desc);
    struct Case {
        float distance;
        float scale;
    };
    for (const Case c :
         {Case{0.2f, 0.0005f}, Case{3.0f, 0.8f}, Case{0.0f, 0.0566071f}, Case{1.6f, 0.40025f},
          // Past the reach the scale stays at the reach's.
          Case{9.2f, 0.8f}, Case{1e6f, 0.8f}}) {
        rope.UpdateStretchingScale(c.distance);
        EXPECT_NEAR(rope.StretchingScale(), c.scale, 1e-5f) << c.distance;
    }
    rope.UpdateStretchingScaleExactValue(0.1f);
    EXPECT_FLOAT_EQ(rope.StretchingScale(), 0.1f);
    EXPECT_NEAR(rope.EffectiveRestLength(), 0.2f, 1e-6f);
    // Negative: kept as given, but the rope cannot be shorter than nothing.
    rope.UpdateStretchingScaleExactValue(-0.35f);
    EXPECT_FLOAT_EQ(rope.StretchingScale(), -0.35f);
    EXPECT_EQ(rope.EffectiveRestLength(), 0.0f);
    // Pinned at both ends, a rope of zero rest length pulls itself straight and stays finite.
    rope.AddAttachment(0, Anchor(world, {0, 0, 0}), AttachmentMode::Static);
    rope.AddAttachment(10, Anchor(world, {2, 0, 0}), AttachmentMode::Static);
    for (int i = 0; i < 100; ++i) world.Step();
    for (const glm::vec3& p : solver.Positions()) {
        ASSERT_TRUE(Finite(p));
        EXPECT_NEAR(p.y, 0.0f, 0.01f);
    }
    EXPECT_NEAR(rope.CurrentLength(), 2.0f, 0.01f);
}

TEST(RopeTension, BadBlueprintsAreRefused) {
    PhysicsWorld world;
    RopeSolver solver(world);
    RopeDesc one;
    one.points = {{0, 0, 0}};
    EXPECT_THROW(solver.AddRope(one), std::invalid_argument);
    RopeDesc thin;
    thin.points = Line({0, 0, 0}, {1, 0, 0}, 3);
    thin.radius = 0.0f;
    EXPECT_THROW(solver.AddRope(thin), std::invalid_argument);
    EXPECT_EQ(solver.ParticleCount(), 0);
}

}  // namespace
