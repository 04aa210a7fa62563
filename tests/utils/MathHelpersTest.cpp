// Layer masks, the material glow switch, the rotation limits and the small vector and string
// helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/Layers.h"
#include "utils/LayerConstants.h"
#include "utils/MaterialExtensions.h"
#include "utils/RotationConstraintHelper.h"
#include "utils/StringExtensions.h"
#include "utils/Vector3Utils.h"
#include "utils/VeryAdvancedMath.h"

namespace {

using namespace Talwick::TalwickUtils;

// Checks small helpers mostly by exact comparison, since their inputs give exactly representable
// results; the composed rotation needs a tolerance because its quaternion arithmetic rounds. The
// layer test needs a live engine runtime and calls Initialize before it expects masks from the
// layer table, and again after it changes that table. The other helpers are called directly on
// values or on a material made in the test.
TEST(LayerConstantsTest, MasksAreZeroUntilInitialisedAndFollowTheTable) {
    {
        // The inner scope ends this runtime before the final check, which therefore reads the mask
        // after the runtime is gone.
        engine::Runtime rt;
        EXPECT_EQ(LayerConstants::RopeHandleMask(), 0u);
        LayerConstants::Initialize();
        EXPECT_EQ(LayerConstants::RopeHandleMask(),
                  1u << engine::Layers::NameToLayer("RopeHandle"));
        EXPECT_EQ(LayerConstants::RopeHandleTargetMask(),
                  1u << engine::Layers::NameToLayer("RopeHandleTarget"));
        EXPECT_NE(LayerConstants::RopeHandleMask(), LayerConstants::RopeHandleTargetMask());
        EXPECT_EQ(engine::Layers::NameToLayer("Ignore Raycast"), 2);
        EXPECT_EQ(engine::Layers::NameToLayer("UI"), 5);

        // With the name of layer 9 emptied, the lookup for RopeHandleTarget finds no layer. The
        // mask must then be 0, which selects nothing, and not a bit shifted by a failed lookup.
        engine::Layers::SetName(9, "");  // a project without the layer
        LayerConstants::Initialize();
        EXPECT_EQ(LayerConstants::RopeHandleTargetMask(), 0u);
        engine::Layers::Reset();
    }
    EXPECT_EQ(LayerConstants::RopeHandleMask(), 0u);  // a new runtime starts clean
}

TEST(MaterialExtensionsTest, GlowOffKeepsItsColourForNextTime) {
    engine::render::Material m("Rope");
    MaterialExtensions::SetEmissionColor(m, {1, 0.5f, 0, 1});
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    // Switching off clears the keyword but not the stored colour, so the getter still returns it
    // while the surface reports zero emission.
    MaterialExtensions::ToggleEmission(m, false);
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(MaterialExtensions::GetEmissionColor(m), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(m.Surface().emission, glm::vec3(0.0f));  // nothing glows while it is off
    MaterialExtensions::ToggleEmission(m, true);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
}

TEST(RotationConstraintHelperTest, ClampsEachAxisAroundTheRest) {
    // A rest of 10 with a limit of 30 lets X range from -20 to 40, while Y and Z range from -30 to
    // 30.
    RotationConstraintHelper h({10, 0, 0}, {30, 30, 30});
    h.Rotate({50, 0, 0});
    EXPECT_EQ(h.CurrentEulerAngles(), glm::vec3(40, 0, 0));
    h.Rotate({5, 0, 0});
    EXPECT_EQ(h.CurrentEulerAngles(), glm::vec3(40, 0, 0));
    h.Rotate({-100, -10, 0});
    EXPECT_EQ(h.CurrentEulerAngles(), glm::vec3(-20, -10, 0));
    // NaN compares false with every number, so the result of a clamp depends on how its
    // comparisons are written; this check pins it to a finite bound.
    h.Rotate({0, std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_EQ(h.CurrentEulerAngles().y, 30.0f);  // a non-number ends at the upper bound

    // Applied about Z, then X, then Y: forward after (pitch 90, yaw 90, roll 90).
    RotationConstraintHelper r({0, 0, 0}, {180, 180, 180});
    const glm::quat q = r.Rotate({90, 90, 90});
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    // Roll turns up to -X, pitch leaves it, yaw turns -X to +Z.
    EXPECT_NEAR(up.x, 0.0f, 1e-5f);
    EXPECT_NEAR(up.y, 0.0f, 1e-5f);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
}

TEST(SmallHelpersTest, VectorsAndStrings) {
    EXPECT_FLOAT_EQ(VeryAdvancedMath::GetHypotenuse(3, 4), 5.0f);
    // The first argument becomes Z and the second becomes X, so (2, 1) gives (1, 0, 2).
    EXPECT_EQ(VeryAdvancedMath::GetXZPlaneDirectionVector(2, 1), glm::vec3(1, 0, 2));
    // The height difference of 5 is dropped and the result is not normalised.
    EXPECT_EQ(VeryAdvancedMath::GetXZPlaneProjectedDirectionTo({0, 0, 0}, {1, 5, 2}),
              glm::vec3(1, 0, 2));
    EXPECT_EQ(VeryAdvancedMath::GetXYPlaneProjectedDirectionTo({1, 1, 1}, {2, 5, 9}),
              glm::vec3(1, 4, 0));
    // These points differ only in height, so the flattened direction has no length and must come
    // out as zero instead of being divided by that length. The next case flattens (0, 3, 4) to (0,
    // 0, 4) and normalises it to (0, 0, 1).
    EXPECT_EQ(Vector3Utils::LookDirectionXZ({1, 0, 1}, {1, 7, 1}), glm::vec3(0.0f));
    EXPECT_EQ(Vector3Utils::LookDirectionXZ({0, 0, 0}, {0, 3, 4}), glm::vec3(0, 0, 1));

    struct Case {
        const char* in;
        const char* out;
    };
    // A letter is raised only at the start or after a space, and later letters are lowered.
    // Repeated spaces survive, and a digit does not start a new word: x1y becomes X1y.
    for (const Case& c : {Case{"hELLO  wORLD", "Hello  World"}, Case{" a", " A"}, Case{"", ""},
                          Case{"x1y Z", "X1y Z"}, Case{"tail ", "Tail "}}) {
        EXPECT_EQ(StringExtensions::ToFirstLettersUpper(c.in), c.out) << c.in;
    }
}

}  // namespace
