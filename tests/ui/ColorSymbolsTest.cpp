// The colour symbols must tell the pairs apart by shape alone: every two pairs' symbols differ
// over a good share of their area (the pairs closest in hue under colour-vision deficiency,
// Green and Yellow, Orange and Red, included).
#include <gtest/gtest.h>

#include "engine/ui/UiIcons.h"
#include "ui/screens/ColorSymbols.h"

namespace {

using Game::RopeSystem::Scripts::RopeColors;
using Game::UISystem::Scripts::ColorSymbols;

double Difference(const std::string& a, const std::string& b) {
    int differ = 0, covered = 0;
    constexpr int n = 64;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f) / n * 2.0f - 1.0f, v = (y + 0.5f) / n * 2.0f - 1.0f;
            const bool ca = engine::ui::IconCovers(a, u, v), cb = engine::ui::IconCovers(b, u, v);
            differ += ca != cb ? 1 : 0;
            covered += ca || cb ? 1 : 0;
        }
    }
    return covered ? static_cast<double>(differ) / covered : 0.0;
}

TEST(ColorSymbols, EveryPairHasAShapeOfItsOwn) {
    for (int p = 0; p < 8; ++p) {
        const std::string a = ColorSymbols::IconOf(static_cast<RopeColors>(2 * p));
        EXPECT_EQ(a, ColorSymbols::IconOf(static_cast<RopeColors>(2 * p + 1)));
        for (int q = p + 1; q < 8; ++q) {
            const std::string b = ColorSymbols::IconOf(static_cast<RopeColors>(2 * q));
            EXPECT_GT(Difference(a, b), 0.2) << a << " and " << b;
        }
    }
}

}  // namespace
