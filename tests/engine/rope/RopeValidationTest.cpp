// The rope solver against physics: catenary, stretch under load, pendulum period, tension
// readings, contacts between crossed ropes and a dragged rope that must not pass through another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/rope/SegmentDistance.h"
#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace ropetest {
float CentreLineDistance(const SolverRope& a, const SolverRope& b) {
    float best = 1e9f;
    for (int i = 0; i + 1 < a.ParticleCount(); ++i) {
        for (int j = 0; j + 1 < b.ParticleCount(); ++j) {
            best = std::min(
                best, SegmentSegmentDistance(a.ParticlePosition(i), a.ParticlePosition(i + 1),
                                             b.ParticlePosition(j), b.ParticlePosition(j + 1)));
        }
    }
    return best;
}
}  // namespace ropetest

namespace {

constexpr float kG = 9.81f;

void Steps(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Step(PhysicsWorld::kFixedStep);
}

float MaxSpeed(const RopeSolver& solver) {
    float best = 0.0f;
    for (const glm::vec3& v : solver.Velocities()) best = std::max(best, glm::length(v));
    return best;
}

// Solves L = 2 a sinh(D / 2a) for a by bisection (the left side falls as a grows).
double CatenaryParameter(double span, double length) {
    double lo = 1e-3, hi = 1e3;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (2.0 * mid * std::sinh(span / (2.0 * mid)) > length)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

TEST(RopePhysics, HangingRopeSettlesToTheCatenary) {
    PhysicsWorld world;
    RopeSolver solver(world);
    const float span = 2.0f;
    RopeDesc desc;
    // Start from a V deeper than the catenary, so the rope has to find its shape.
    desc.points = Bent({-1, 0, 0}, {0, -0.75f, 0}, {1, 0, 0}, 61);
    desc.restLength = 2.5f;
    desc.bendCompliance = -1.0f;  // a catenary has no bending stiffness
    desc.damping = 2.0f;
    SolverRope& rope = solver.AddRope(desc);
    rope.AddAttachment(0, Anchor(world, {-1, 0, 0}), AttachmentMode::Static);
    rope.AddAttachment(60, Anchor(world, {1, 0, 0}), AttachmentMode::Static);
    Steps(world, 400);
    ASSERT_LT(MaxSpeed(solver), 1e-3f);

    float lowest = 0.0f;
    for (int i = 0; i < rope.ParticleCount(); ++i)
        lowest = std::min(lowest, rope.ParticlePosition(i).y);
    const double length = rope.CurrentLength();
    const double a = CatenaryParameter(span, length);
    const double sag = a * (std::cosh(span / (2.0 * a)) - 1.0);
    EXPECT_NEAR(-lowest, sag, 0.01 * sag) << "length " << length;
}

// The sag of a chain of `links` equal rigid links of total length `length` between fixed points
// `span` apart, with equal masses at its inner joints: each link's slope is V / H, with V falling
// by one joint's weight per link and H the horizontal tension, found by shooting on H until the
// links span the distance (a larger H flattens the chain and widens it).
double DiscreteChainSag(double span, double length, int links) {
    const double l = length / links;
    auto shape = [&](double h, double& width, double& sag) {
        width = 0.0;
        sag = 0.0;
        double depth = 0.0;
        for (int k = 0; k < links; ++k) {
            // Weights in units of one joint's: the ends carry half of the inner joints each.
            const double v = 0.5 * (links - 1) - k;
            const double c = 1.0 / std::sqrt(1.0 + (v / h) * (v / h));
            width += l * c;
            depth += l * (v / h) * c;
            sag = std::max(sag, depth);
        }
    };
    double lo = 1e-9, hi = 1e9, width = 0.0, sag = 0.0;
    for (int i = 0; i < 300; ++i) {
        const double mid = std::sqrt(lo * hi);
        shape(mid, width, sag);
        (width < span ? lo : hi) = mid;
    }
    shape(std::sqrt(lo * hi), width, sag);
    return sag;
}

struct SagCase {
    float slack;  // length over span
    int particles;
};

// A rope held at both ends settles to the discrete chain's sag, also when nearly taut and finely
// divided (the case where a solver that is softer than asked sags most).
TEST(RopePhysics, HeldRopeSagsAsTheDiscreteChain) {
    const float span = 2.0f;
    for (const SagCase c :
         {SagCase{1.05f, 61}, SagCase{1.05f, 41}, SagCase{1.05f, 21}, SagCase{1.2f, 61},
          SagCase{1.2f, 21}, SagCase{1.5f, 61}, SagCase{1.5f, 21}}) {
        PhysicsWorld world;
        RopeSolver solver(world);
        const float length = c.slack * span;
        RopeDesc desc;
        desc.points = Bent({-1, 0, 0}, {0, -std::sqrt(0.25f * length * length - 1.0f), 0},
                           {1, 0, 0}, c.particles);
        desc.restLength = length;
        desc.bendCompliance = -1.0f;
        desc.damping = 2.0f;
        SolverRope& rope = solver.AddRope(desc);
        rope.AddAttachment(0, Anchor(world, {-1, 0, 0}), AttachmentMode::Static);
        rope.AddAttachment(c.particles - 1, Anchor(world, {1, 0, 0}), AttachmentMode::Static);
        Steps(world, 800);
        ASSERT_LT(MaxSpeed(solver), 2e-3f) << c.slack << " " << c.particles;
        float lowest = 0.0f;
        for (int i = 0; i < rope.ParticleCount(); ++i)
            lowest = std::min(lowest, rope.ParticlePosition(i).y);
        const double sag = DiscreteChainSag(span, length, c.particles - 1);
        std::printf("sag L/D %.2f, %d particles: %.4f, chain %.4f (%+.2f %%)\n", c.slack,
                    c.particles, -lowest, sag, 100.0 * (-lowest / sag - 1.0));
        EXPECT_NEAR(-lowest, sag, 0.02 * sag) << c.slack << " " << c.particles;
    }
}

struct HangCase {
    const char* name;
    float handleMassRatio;  // 0: no handle
    float stretchLimit;
};

class HangingRope : public ::testing::TestWithParam<HangCase> {};

TEST_P(HangingRope, StretchesLittleAndReadsItsLoad) {
    const HangCase c = GetParam();
    PhysicsWorld world;
    RopeSolver solver(world);
    RopeDesc desc;
    desc.points = Line({0, 3, 0}, {0, 0, 0}, 61);
    desc.particleMass = 0.05f;
    desc.damping = 1.0f;
    SolverRope& rope = solver.AddRope(desc);
    rope.SetTearingEnabled(true);
    rope.AddAttachment(0, Anchor(world, {0, 3, 0}), AttachmentMode::Static);
    float handleMass = 0.0f;
    BodyId handle = kNoId;
    if (c.handleMassRatio > 0.0f) {
        handleMass = c.handleMassRatio * desc.particleMass;
        BodyDesc b;
        b.position = {0, 0, 0};
        b.mass = handleMass;
        handle = world.CreateBody(b);
        rope.AddAttachment(60, handle, AttachmentMode::Dynamic);
    }
    Steps(world, 300);
    ASSERT_LT(MaxSpeed(solver), 1e-2f);
    const float stretch = rope.CurrentLength() / rope.BlueprintRestLength() - 1.0f;
    EXPECT_LT(std::abs(stretch), c.stretchLimit);
    if (handle != kNoId) {
        EXPECT_NEAR(world.Position(handle).y, rope.ParticlePosition(60).y, 1e-4f);
    }
    // The top segment carries everything below its upper particle.
    const float below = 60.0f * desc.particleMass + handleMass;
    EXPECT_NEAR(rope.SegmentForce(0), below * kG, 0.02f * below * kG);
    // ... and the bottom one only the handle and the last particle.
    const float last = desc.particleMass + handleMass;
    EXPECT_NEAR(rope.SegmentForce(59), last * kG, 0.02f * below * kG);
}

INSTANTIATE_TEST_SUITE_P(Loads, HangingRope,
                         ::testing::Values(HangCase{"Unloaded", 0.0f, 0.005f},
                                           HangCase{"HeavyHandle", 100.0f, 0.02f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RopePhysics, HandleSwingingOnARopeKeepsThePendulumPeriod) {
    PhysicsWorld world;
    RopeSolver solver(world);
    const float length = 1.0f;
    const float theta0 = 0.2f;
    const glm::vec3 top(0, 2, 0);
    const glm::vec3 bottom = top + length * glm::vec3(std::sin(theta0), -std::cos(theta0), 0);
    RopeDesc desc;
    desc.points = Line(top, bottom, 21);
    desc.particleMass = 0.001f;
    desc.bendCompliance = -1.0f;
    SolverRope& rope = solver.AddRope(desc);
    rope.AddAttachment(0, Anchor(world, top), AttachmentMode::Static);
    BodyDesc b;
    b.position = bottom;
    b.mass = 1.0f;
    const BodyId bob = world.CreateBody(b);
    rope.AddAttachment(20, bob, AttachmentMode::Dynamic);

    // Upward zero crossings of x, interpolated within the step.
    std::vector<double> crossings;
    float prevX = world.Position(bob).x;
    for (int step = 1; step <= 400; ++step) {
        world.Step(PhysicsWorld::kFixedStep);
        const float x = world.Position(bob).x;
        if (prevX < 0.0f && x >= 0.0f) {
            crossings.push_back((step - 1 + prevX / (prevX - x)) * PhysicsWorld::kFixedStep);
        }
        prevX = x;
    }
    ASSERT_GE(crossings.size(), 3u);
    const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);

    // A rigid pendulum of the bob and the rope's particles (the first one sits on the pivot).
    double inertia = b.mass * length * length;
    double moment = b.mass * length;
    for (int i = 1; i < 20; ++i) {
        const double r = length * i / 20.0;
        inertia += desc.particleMass * r * r;
        moment += desc.particleMass * r;
    }
    const double t0 = 2.0 * std::numbers::pi * std::sqrt(inertia / (kG * moment));
    const double th2 = theta0 * theta0;
    const double expected = t0 * (1.0 + th2 / 16.0 + 11.0 * th2 * th2 / 3072.0);
    EXPECT_NEAR(period, expected, 0.01 * expected);
}

// Contacts of the report between two different ropes, below a distance.
int CountContacts(const RopeSolver& solver, const SolverRope& a, const SolverRope& b, float below) {
    int n = 0;
    for (const ParticleContact& c : solver.Contacts()) {
        if (c.distance >= below) continue;
        int sa, na, sb, nb;
        solver.SimplexRange(c.bodyA, sa, na);
        solver.SimplexRange(c.bodyB, sb, nb);
        const SolverRope* ra = solver.ParticleActor(solver.Simplices()[sa]);
        const SolverRope* rb = solver.ParticleActor(solver.Simplices()[sb]);
        if ((ra == &a && rb == &b) || (ra == &b && rb == &a)) ++n;
    }
    return n;
}

// Rope A held taut across the x axis; rope B across it, a little above it, held at its ends with
// slack, so that it drapes over A once its ends come down.
struct CrossedRopes {
    PhysicsWorld world;
    RopeSolver solver{world};
    SolverRope* a = nullptr;
    SolverRope* b = nullptr;
    BodyId b0, b1;

    CrossedRopes() {
        RopeDesc desc;
        desc.radius = 0.05f;
        desc.damping = 1.0f;
        a = &HeldRope(world, solver, desc, {-1, 0.2f, 0}, {1, 0.2f, 0}, 41);
        desc.points = Line({0, 0.32f, -1}, {0, 0.32f, 1}, 41);
        desc.restLength = 2.2f;
        b = &solver.AddRope(desc);
        b0 = Anchor(world, {0, 0.32f, -1});
        b1 = Anchor(world, {0, 0.32f, 1});
        b->AddAttachment(0, b0, AttachmentMode::Static);
        b->AddAttachment(40, b1, AttachmentMode::Static);
    }
    void MoveBEnds(glm::vec3 by, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.MovePosition(b0, world.Position(b0) + by);
            world.MovePosition(b1, world.Position(b1) + by);
            world.Step();
        }
    }
};

TEST(RopePhysics, CrossedRopesReportContactsUntilPulledApart) {
    CrossedRopes r;
    int reports = 0;
    r.solver.ParticleContacts.Subscribe(
        [&](RopeSolver&, const std::vector<ParticleContact>&) { ++reports; });
    r.MoveBEnds({0, -0.02f, 0}, 10);
    Steps(r.world, 100);
    EXPECT_EQ(reports, 110);
    EXPECT_GT(CountContacts(r.solver, *r.a, *r.b, 0.01f), 0);
    EXPECT_GT(CentreLineDistance(*r.a, *r.b), 0.09f);

    r.MoveBEnds({0, 0.04f, 0}, 25);
    Steps(r.world, 50);
    EXPECT_EQ(CountContacts(r.solver, *r.a, *r.b, 0.01f), 0);
}

// A rope taken off the board (a collected puzzle rope collapsing out of sight) must not hold up,
// snag or be reported against the ropes still in play.
TEST(RopePhysics, ARopeOutOfPlayMeetsNoRope) {
    CrossedRopes r;
    Steps(r.world, 100);
    ASSERT_GT(CountContacts(r.solver, *r.a, *r.b, 0.01f), 0);

    r.a->SetCollidesWithRopes(false);
    Steps(r.world, 100);
    EXPECT_TRUE(r.solver.Contacts().empty());
    // Nothing holds B up any more: its middle hangs below A.
    EXPECT_LT(r.b->ParticlePosition(20).y, r.a->ParticlePosition(20).y - 0.1f);
}

// Forty thin ropes held across one segment of a taut rope, packed closer than their own
// thickness: far more contacts on the same particles than a batch colouring can keep apart, so
// many pairs are solved one by one, in every step. The taut rope is still pushed off them all.
TEST(RopePhysics, ManyRopesHeldAcrossOneSegmentArePushedOffIt) {
    PhysicsWorld world;
    world.gravity = glm::vec3(0.0f);
    RopeSolver solver(world);
    RopeDesc desc;
    desc.radius = 0.02f;
    desc.damping = 2.0f;
    const SolverRope& taut = HeldRope(world, solver, desc, {-1, 0, 0}, {1, 0, 0}, 21);
    desc.radius = 0.005f;
    std::vector<const SolverRope*> thin;
    for (int k = 0; k < 40; ++k) {
        // Across the segment from x = 0 to 0.1, centre lines through the taut rope's.
        const float x = 0.01f + 0.002f * static_cast<float>(k);
        thin.push_back(&HeldRope(world, solver, desc, {x, 0, -0.15f}, {x, 0, 0.15f}, 4));
    }
    Steps(world, 100);
    for (const SolverRope* rope : thin) {
        for (int i = 0; i < rope->ParticleCount(); ++i) {
            ASSERT_TRUE(Finite(rope->ParticlePosition(i)));
        }
        EXPECT_GT(CentreLineDistance(taut, *rope), 0.9f * 0.025f);
    }
}

TEST(RopePhysics, RopeDraggedOntoATautRopeNeverPassesThroughIt) {
    PhysicsWorld world;
    RopeSolver solver(world);
    const float radius = 0.05f;
    RopeDesc desc;
    desc.radius = radius;
    desc.damping = 1.0f;
    desc.stretchCompliance = 1e-4f;
    desc.points = Line({-1.5f, 0, 0}, {1.5f, 0, 0}, 61);
    desc.restLength = 2.9f;  // taut
    SolverRope& taut = solver.AddRope(desc);
    taut.AddAttachment(0, Anchor(world, {-1.5f, 0, 0}), AttachmentMode::Static);
    taut.AddAttachment(60, Anchor(world, {1.5f, 0, 0}), AttachmentMode::Static);

    // The dragged rope runs from a fixed end to a handle carried by the finger.
    const glm::vec3 fixedEnd(0, -0.3f, -2.0f);
    glm::vec3 finger(0, 0.6f, -1.0f);
    desc.points = Line(fixedEnd, finger, 61);
    desc.restLength = 4.0f;
    desc.stretchCompliance = 0.0f;
    SolverRope& dragged = solver.AddRope(desc);
    dragged.AddAttachment(0, Anchor(world, fixedEnd), AttachmentMode::Static);
    const BodyId handle = Anchor(world, finger);
    ColliderDesc box;
    box.shape = Shape::Box({0.1f, 0.1f, 0.1f});
    box.body = handle;
    box.layer = Layers::kRopeHandle;
    world.CreateCollider(box);
    dragged.AddAttachment(60, handle, AttachmentMode::Static);
    Steps(world, 50);

    // 0.2 units per 1/60 s frame, as a quick finger: 0.24 per physics step.
    const float perStep = 0.2f * 60.0f * PhysicsWorld::kFixedStep;
    const glm::vec3 path[] = {{0, 0.6f, 1.0f}, {0, -0.6f, 1.0f}};
    float closest = 1e9f;
    for (const glm::vec3& goal : path) {
        while (glm::length(goal - finger) > 1e-5f) {
            const glm::vec3 d = goal - finger;
            finger += glm::length(d) > perStep ? d * (perStep / glm::length(d)) : d;
            world.MovePosition(handle, finger);
            world.Step();
            closest = std::min(closest, CentreLineDistance(taut, dragged));
        }
    }
    for (int i = 0; i < 50; ++i) {
        world.Step();
        closest = std::min(closest, CentreLineDistance(taut, dragged));
    }
    EXPECT_GE(closest, radius);
    // ... and the dragged rope really was pressed onto the taut one.
    EXPECT_LT(closest, 2.0f * radius + 0.01f);
}

}  // namespace
