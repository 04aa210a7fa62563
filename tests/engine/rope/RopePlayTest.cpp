// The rope solver as play uses it: rope ends pinned next to each other (picture nodes, sockets
// side by side), the stretching rule followed every step, and long random drags of a level's
// rope set with the game's send-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bench/RopeBenchScenes.h"
#include "engine/core/Random.h"
#include "tests/engine/rope/RopeTestScenes.h"

using namespace engine;
using namespace ropetest;

namespace {

float FastestParticle(const RopeSolver& solver) {
    float best = 0.0f;
    for (const glm::vec3& v : solver.Velocities()) best = std::max(best, glm::length(v));
    return best;
}

// No particle may move faster than the solver allows a rope of this radius: its speed limit, and
// half a radius per substep.
float SpeedLimit(const RopeSolver& solver, float radius) {
    const float h = PhysicsWorld::kFixedStep / 20.0f;
    return std::min(solver.maxSpeed, 0.5f * radius / h);
}

glm::vec3 RandomDirection(Random& random) {
    for (;;) {
        // One draw per statement: the order of a call's arguments is the compiler's choice, and
        // the play must be the same whichever builds it (these are the draws in GCC's order).
        const float z = random.Range(-1.0f, 1.0f);
        const float y = random.Range(-1.0f, 1.0f);
        const float x = random.Range(-1.0f, 1.0f);
        const glm::vec3 d(x, y, z);
        const float len = glm::length(d);
        if (len > 0.1f && len <= 1.0f) return d / len;
    }
}

#ifdef TW_SANITIZE
constexpr int kPinnedTrials = 100;  // the sanitizers make a step some thirty times slower
#else
constexpr int kPinnedTrials = 500;
#endif

// Two short ropes whose pinned ends lie closer than their two radii: the contacts near the pins
// have almost nothing movable, and must not throw the free particles next to the pins. Each trial
// places the ends at random, then drags one of them 0.1 at a random speed.
TEST(RopePinnedEnds, ContactsNextToPinsNeverThrowParticles) {
    constexpr float kRadius = 0.06f;
    Random random(9001);
    float worst = 0.0f, limit = 0.0f;
    int worstTrial = -1;
    for (int trial = 0; trial < kPinnedTrials; ++trial) {
        PhysicsWorld world;
        world.gravity = glm::vec3(0.0f);
        RopeSolver solver(world);
        RopeDesc desc;
        desc.radius = kRadius;
        desc.stretchCompliance = 2e-5f;
        desc.damping = 2.0f;
        std::vector<BodyId> starts;
        const glm::vec3 near = RandomDirection(random) * random.Range(0.0f, 0.075f);
        for (int r = 0; r < 2; ++r) {
            const glm::vec3 a = near * (r == 0 ? 1.0f : -1.0f);
            const glm::vec3 b = a + RandomDirection(random) * random.Range(0.3f, 0.6f);
            desc.points = Line(a, b, 8);
            desc.restLength = glm::length(b - a) * random.Range(0.9f, 1.2f);
            SolverRope& rope = solver.AddRope(desc);
            starts.push_back(Anchor(world, a));
            rope.AddAttachment(0, starts.back(), AttachmentMode::Static);
            rope.AddAttachment(7, Anchor(world, b), AttachmentMode::Static);
        }
        limit = SpeedLimit(solver, kRadius);
        const BodyId moved = starts[static_cast<std::size_t>(random.Range(0, 2))];
        const glm::vec3 from = world.Position(moved);
        const glm::vec3 to = from + RandomDirection(random) * 0.1f;
        const float perStep = random.Range(0.5f, 10.0f) * PhysicsWorld::kFixedStep;
        const int steps = static_cast<int>(std::ceil(0.1f / perStep));
        for (int i = 1; i <= steps + 25; ++i) {
            world.MovePosition(moved, glm::mix(from, to, std::min(1.0f, i * perStep / 0.1f)));
            world.Step();
            const float fastest = FastestParticle(solver);
            if (fastest > worst) {
                worst = fastest;
                worstTrial = trial;
            }
            for (const glm::vec3& p : solver.Positions()) ASSERT_TRUE(Finite(p)) << trial;
        }
    }
    std::printf("worst particle speed %.3f (limit %.1f)\n", worst, limit);
    EXPECT_LE(worst, limit) << "trial " << worstTrial;
}

// A rope of the levels' blueprint length (3.6) pulled far past the reach, then left to the
// stretching rule between handles 2 apart: it must shrink back, not keep growing.
TEST(RopeStretching, ARopePulledPastTheReachShrinksBack) {
    PhysicsWorld world;
    RopeSolver solver(world);
    RopeDesc desc;
    const glm::vec3 a(-1.0f, 0.5f, 0.0f), b(1.0f, 0.5f, 0.0f);
    // Up and down a peak: 9.2 long.
    desc.points = Bent(a, {0.0f, 0.5f + std::sqrt(4.6f * 4.6f - 1.0f), 0.0f}, b, 25);
    desc.restLength = 3.6f;
    desc.radius = 0.06f;
    desc.stretchCompliance = 2e-5f;
    desc.damping = 2.0f;
    SolverRope& rope = solver.AddRope(desc);
    rope.AddAttachment(0, Anchor(world, a), AttachmentMode::Static);
    rope.AddAttachment(24, Anchor(world, b), AttachmentMode::Static);
    ASSERT_NEAR(rope.CurrentLength(), 9.2f, 0.01f);
    float longest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        rope.UpdateStretchingScale(rope.CurrentLength());
        world.Step();
        longest = std::max(longest, rope.CurrentLength());
        ASSERT_LE(rope.EffectiveRestLength(), 0.8f * 3.6f + 1e-4f) << "step " << i;
    }
    EXPECT_LE(longest, 9.21f);
    // Pulled towards its rest length, held 2 apart: taut between the handles.
    EXPECT_LT(rope.CurrentLength(), 2.1f);
}

// The finger of a player who drags handles about at random, by the game's rules: pick a handle,
// carry it on the drag plane towards a point of the board (never further than the reach from
// the rope's other end) at up to 10 units a second, and drop it on a free socket under the
// finger within reach, or let it snap back. While carried, a rope over its tension limit sends
// the handle back, as the rope manager does.
struct RandomFinger {
    static constexpr float kReach = 3.0f;
    static constexpr int kSnapSteps = 5;  // 0.1 s
    ropebench::RopeSet& set;
    Random random;
    enum class State { Idle, Carrying, Snapping } state = State::Idle;
    int wait = 0, handle = 0, snapLeft = 0, from = 0, to = 0;
    glm::vec3 goal{0.0f}, snapFrom{0.0f}, snapTo{0.0f};
    float perStep = 0.0f;
    int sendBacks = 0, drops = 0;

    RandomFinger(ropebench::RopeSet& s, std::uint64_t seed) : set(s), random(seed) {}

    glm::vec3 At(int h) const {
        return set.world.Position(set.handles[static_cast<std::size_t>(h)]);
    }
    int Other(int h) const { return h ^ 1; }
    glm::vec3 Rest(int socket) const {
        return set.stage.SocketPosition(socket) + glm::vec3(0, ropebench::RopeSet::kRestHeight, 0);
    }
    void SnapTo(const glm::vec3& p, int socket) {
        state = State::Snapping;
        snapFrom = At(handle);
        snapTo = p;
        to = socket;
        snapLeft = kSnapSteps;
    }
    bool AllCanMove() const {
        for (const auto& rope : set.solver.Ropes())
            if (!rope->CanMove()) return false;
        return true;
    }

    void Step() {
        const engine::BodyId body = set.handles[static_cast<std::size_t>(handle)];
        switch (state) {
            case State::Idle:
                if (wait-- > 0) break;
                handle = random.Range(0, static_cast<int>(set.handles.size()));
                from = set.socketOf[static_cast<std::size_t>(handle)];
                {
                    // Half the time towards a socket, else anywhere over the board.
                    const glm::vec2 half = set.stage.boardSize * 0.5f;
                    const int aim = random.Range(0, 2 * static_cast<int>(set.stage.sockets.size()));
                    const bool onSocket = aim < static_cast<int>(set.stage.sockets.size());
                    const glm::vec2 spread = onSocket ? glm::vec2(0.2f) : half;
                    const float dz = random.Range(-spread.y, spread.y);
                    const float dx = random.Range(-spread.x, spread.x);
                    glm::vec3 p =
                        (onSocket ? set.stage.SocketPosition(aim) : set.stage.boardPosition) +
                        glm::vec3(dx, 0.0f, dz);
                    p.y = set.stage.boardPosition.y + ropebench::RopeSet::kDragHeight;
                    const glm::vec3 k = At(Other(handle));
                    if (glm::length(p - k) >= kReach) p = k + kReach * glm::normalize(p - k);
                    goal = p;
                }
                perStep = random.Range(0.5f, 10.0f) * PhysicsWorld::kFixedStep;
                state = State::Carrying;
                break;
            case State::Carrying: {
                if (!AllCanMove()) {
                    ++sendBacks;
                    SnapTo(Rest(from), from);
                    break;
                }
                const glm::vec3 at = At(handle);
                const glm::vec3 d = goal - at;
                const float len = glm::length(d);
                if (len > perStep) {
                    set.world.MovePosition(body, at + d * (perStep / len));
                    break;
                }
                set.world.MovePosition(body, goal);
                // The drop: a free socket under the finger, within reach of the other end.
                int socket = from;
                for (int s = 0; s < static_cast<int>(set.stage.sockets.size()); ++s) {
                    const glm::vec3 p = set.stage.SocketPosition(s);
                    const bool taken = std::find(set.socketOf.begin(), set.socketOf.end(), s) !=
                                       set.socketOf.end();
                    if (!taken && glm::length(glm::vec2(p.x - goal.x, p.z - goal.z)) < 0.35f &&
                        glm::length(p - At(Other(handle))) < kReach) {
                        socket = s;
                        ++drops;
                    }
                }
                SnapTo(Rest(socket), socket);
                break;
            }
            case State::Snapping:
                set.world.MovePosition(
                    body, glm::mix(snapFrom, snapTo,
                                   static_cast<float>(kSnapSteps - snapLeft + 1) / kSnapSteps));
                if (--snapLeft == 0) {
                    set.socketOf[static_cast<std::size_t>(handle)] = to;
                    state = State::Idle;
                    wait = random.Range(0, 40);
                }
                break;
        }
    }
};

#ifdef TW_SANITIZE
constexpr int kSoakSteps = 300;  // the sanitizers make a step some thirty times slower
#else
constexpr int kSoakSteps = 10000;
#endif

struct SoakCase {
    float radius;
    std::uint64_t seed;
};

// The largest level's rope set played at random for minutes, the stretching rule followed every
// step: every particle stays finite, over the board (within a tenth of its radius of its
// surface) and within its bounds, and no rope grows.
TEST(RopeSoak, RandomPlayOfTheLargestStageStaysOnTheBoard) {
    for (const SoakCase c : {SoakCase{0.06f, 1}, SoakCase{0.06f, 2}, SoakCase{0.06f, 3},
                             SoakCase{0.03f, 4}, SoakCase{0.03f, 5}}) {
        // The old Cottage's first stage, four ropes of one length on a diamond with one free
        // socket, from a frozen copy: the stage this soak has always played, and one whose ropes
        // all have the reach the random finger assumes (the campaign's now have lengths of their
        // own, and a long rope rightly rests longer than that reach).
        auto set = ropebench::LevelFileRopes(
            std::filesystem::path(TW_TEST_DATA_DIR) / "levels" / "CottageLevel022.json", c.radius);
        RandomFinger finger(*set, c.seed);
        const glm::vec2 half = set->stage.boardSize * 0.5f + glm::vec2(0.5f);
        const glm::vec3 centre = set->stage.boardPosition;
        float longest = 0.0f, lowest = 1e9f;
        for (int i = 0; i < kSoakSteps; ++i) {
            finger.Step();
            ropebench::FollowStretching(set->solver);
            set->world.Step();
            for (const glm::vec3& p : set->solver.Positions()) {
                ASSERT_TRUE(Finite(p)) << "seed " << c.seed << " step " << i;
                ASSERT_TRUE(std::abs(p.x - centre.x) <= half.x &&
                            std::abs(p.z - centre.z) <= half.y && p.y < centre.y + 3.0f)
                    << "seed " << c.seed << " step " << i << " at " << p.x << " " << p.y << " "
                    << p.z;
                lowest = std::min(lowest, p.y - centre.y);
            }
            for (const auto& rope : set->solver.Ropes())
                longest = std::max(longest, rope->CurrentLength());
        }
        // Let go: once the handles rest, every rope lies within the reach of its ends again.
        while (finger.state != RandomFinger::State::Idle) {
            finger.Step();
            ropebench::FollowStretching(set->solver);
            set->world.Step();
        }
        for (int i = 0; i < 100; ++i) {
            ropebench::FollowStretching(set->solver);
            set->world.Step();
        }
        float settled = 0.0f;
        for (const auto& rope : set->solver.Ropes())
            settled = std::max(settled, rope->CurrentLength());
        std::printf(
            "radius %.2f seed %d: longest rope %.3f (%.3f at rest), lowest particle "
            "%.4f, %d drops, %d sent back\n",
            c.radius, static_cast<int>(c.seed), longest, settled, lowest, finger.drops,
            finger.sendBacks);
        EXPECT_GE(lowest, 0.9f * c.radius) << "seed " << c.seed;
        // A handle snapping back through a tangle drags its rope long for a few steps, but
        // nothing like a rope that keeps growing.
        EXPECT_LT(longest, 3.0f * RandomFinger::kReach) << "seed " << c.seed;
        EXPECT_LT(settled, 1.1f * RandomFinger::kReach) << "seed " << c.seed;
    }
}

}  // namespace
