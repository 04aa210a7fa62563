// Sleep: a solver whose ropes have come to rest stops simulating them, keeps raising its last
// contact report, and wakes for whatever would move them.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace {

// Two slack ropes held at both ends, one lying across the other, left to settle.
struct RestingPair {
    PhysicsWorld world;
    RopeSolver solver{world};
    SolverRope* lower = nullptr;
    SolverRope* upper = nullptr;
    BodyId upperEnd = kNoId;
    int reports = 0;

    RestingPair() {
        RopeDesc desc;
        desc.restLength = 2.2f;
        desc.damping = 2.0f;
        lower = &HeldRope(world, solver, desc, {-1, 0.0f, 0}, {1, 0.0f, 0}, 21);
        desc.points = Line({0, 0.12f, -1}, {0, 0.12f, 1}, 21);
        upper = &solver.AddRope(desc);
        upper->AddAttachment(0, Anchor(world, {0, 0.12f, -1}), AttachmentMode::Static);
        upperEnd = Anchor(world, {0, 0.12f, 1});
        upper->AddAttachment(20, upperEnd, AttachmentMode::Static);
        solver.ParticleContacts.Subscribe(
            [this](RopeSolver&, const std::vector<ParticleContact>&) { ++reports; });
    }
    // Steps until asleep; the steps taken, or -1 after `most`.
    int StepUntilAsleep(int most) {
        for (int i = 0; i < most; ++i) {
            world.Step();
            if (solver.IsAsleep()) return i + 1;
        }
        return -1;
    }
};

TEST(RopeSleep, RopesAtRestSleepAndKeepTheirReport) {
    RestingPair s;
    ASSERT_GT(s.StepUntilAsleep(600), RopeSolver::kStepsBeforeSleep) << "never slept";
    const std::uint64_t hash = s.solver.StateHash();
    const std::size_t contacts = s.solver.Contacts().size();
    EXPECT_GT(contacts, 0u);  // the upper rope lies on the lower
    s.reports = 0;
    for (int i = 0; i < 50; ++i) s.world.Step();
    EXPECT_TRUE(s.solver.IsAsleep());
    EXPECT_EQ(s.solver.StateHash(), hash);
    EXPECT_EQ(s.solver.Contacts().size(), contacts);
    EXPECT_EQ(s.reports, 50);  // a stage asleep still hears which ropes touch
}

TEST(RopeSleep, WhatWouldMoveTheRopesWakesThem) {
    struct Case {
        const char* what;
        std::function<void(RestingPair&)> act;
        bool wakes;
    };
    const Case cases[] = {
        {"an attached body carried",
         [](RestingPair& s) {
             s.world.MovePosition(s.upperEnd, {0.3f, 0.5f, 1.0f});
         },
         true},
        {"a particle placed",
         [](RestingPair& s) {
             s.lower->SetParticlePosition(10, {0, 1, 0});
         },
         true},
        {"the stretching scale changed",
         [](RestingPair& s) {
             s.upper->UpdateStretchingScaleExactValue(s.upper->StretchingScale() * 0.9f);
         },
         true},
        {"the same stretching scale again",
         [](RestingPair& s) {
             s.upper->UpdateStretchingScaleExactValue(s.upper->StretchingScale() + 1e-6f);
         },
         false},
        {"a rope taken out of the contacts",
         [](RestingPair& s) { s.upper->SetCollidesWithRopes(false); }, true},
        {"nothing", [](RestingPair&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestingPair s;
        ASSERT_GT(s.StepUntilAsleep(600), 0);
        const std::uint64_t hash = s.solver.StateHash();
        c.act(s);
        s.world.Step();
        EXPECT_EQ(!s.solver.IsAsleep(), c.wakes);
        if (c.wakes) {
            EXPECT_NE(s.solver.StateHash(), hash);  // it moved the ropes, and falls asleep again
            EXPECT_GT(s.StepUntilAsleep(1200), 0);
        }
    }
}

TEST(RopeSleep, SwitchedOffTheSolverNeverSleeps) {
    RestingPair s;
    s.solver.sleepEnabled = false;
    EXPECT_EQ(s.StepUntilAsleep(600), -1);
}

}  // namespace
