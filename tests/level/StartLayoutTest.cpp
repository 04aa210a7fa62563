// Where a stage's ropes start: at every crossing the higher layer a clear gap over the lower, also
// right next to a plug (where the upper rope cannot rise), never into the board, and a rope
// passing beside another rope's plug pushed clear of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/StartLayout.h"

namespace {

using namespace Game::Level;

constexpr int kParticles = 41;

RopeData Rope(int a, int b, int layer) {
    RopeData r;
    r.ends[0] = a;
    r.ends[1] = b;
    r.layer = layer;
    return r;
}

// The offset at t along a rope, between its particles.
glm::vec3 At(const std::vector<glm::vec3>& offsets, float t) {
    const float x = t * static_cast<float>(offsets.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(x), offsets.size() - 2);
    return glm::mix(offsets[i], offsets[i + 1], x - static_cast<float>(i));
}

std::vector<std::vector<glm::vec3>> Layout(const StageData& stage) {
    return StartOffsets(stage, std::vector<int>(stage.ropes.size(), kParticles));
}

struct CrossingCase {
    const char* what;
    float along;  // where rope 0 (from socket 0 to 1, length 2) is crossed
    int layer0, layer1;
};

TEST(StartLayout, TheHigherLayerStartsClearlyOverTheLowerAtEveryCrossing) {
    const CrossingCase cases[] = {
        {"mid-rope, rope 0 on top", 1.0f, 1, 0},
        {"mid-rope, rope 1 on top", 1.0f, 0, 1},
        {"next to the upper rope's plug", 0.06f, 1, 0},
        {"next to the lower rope's plug", 0.06f, 0, 1},
    };
    const StartLayoutRules rules;
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rope 0 along x from 0 to 2; rope 1 across it at x = along.
        StageData stage;
        stage.sockets = {{0, 0}, {2, 0}, {c.along, -1}, {c.along, 1}};
        stage.ropes = {Rope(0, 1, c.layer0), Rope(2, 3, c.layer1)};
        const auto offsets = Layout(stage);
        const float h0 = At(offsets[0], c.along / 2.0f).y;
        const float h1 = At(offsets[1], 0.5f).y;
        const float upperOverLower = c.layer0 > c.layer1 ? h0 - h1 : h1 - h0;
        // The particles sample the bend: between two of them the gap may come up a little short.
        EXPECT_GE(upperOverLower, rules.crossingGap - 0.005f);
        for (const auto& rope : offsets) {
            // Plugs stay where their handles hold them; nothing is pressed into the board.
            EXPECT_EQ(rope.front(), glm::vec3(0.0f));
            EXPECT_EQ(rope.back(), glm::vec3(0.0f));
            for (const glm::vec3& o : rope)
                EXPECT_GE(o.y, rules.floorHeight - rules.handleHeight - 1e-4f);
        }
    }
}

TEST(StartLayout, AStackOfThreeCrossingsKeepsItsOrder) {
    // Three ropes through one point, layers 0, 1, 2 from the bottom.
    StageData stage;
    stage.sockets = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.8f, -0.8f}, {0.8f, 0.8f}};
    stage.ropes = {Rope(0, 1, 0), Rope(2, 3, 1), Rope(4, 5, 2)};
    const auto offsets = Layout(stage);
    const float h0 = At(offsets[0], 0.5f).y, h1 = At(offsets[1], 0.5f).y;
    const float h2 = At(offsets[2], 0.5f).y;
    const float gap = StartLayoutRules{}.crossingGap - 1e-3f;
    EXPECT_GE(h1 - h0, gap);
    EXPECT_GE(h2 - h1, gap);
}

TEST(StartLayout, ARopeBesideAPlugItDoesNotCrossStartsPushedClear) {
    // Rope 1 ends 0.05 short of rope 0's line, its body going away from it (+z): rope 0 is
    // pushed to -z, away from rope 1, until it passes the plug at the clearance.
    StageData stage;
    stage.sockets = {{-1, 0}, {1, 0}, {0.2f, 0.05f}, {0.2f, 1.5f}};
    stage.ropes = {Rope(0, 1, 0), Rope(2, 3, 1)};
    const StartLayoutRules rules;
    const auto offsets = Layout(stage);
    const glm::vec3 shift = At(offsets[0], 0.6f);
    EXPECT_LT(shift.z, 0.0f);
    EXPECT_NEAR(0.05f - shift.z, rules.plugClearance, 1e-3f);
    for (const glm::vec3& o : offsets[1]) EXPECT_EQ(o, glm::vec3(0.0f));  // nothing to yield to
}

}  // namespace
