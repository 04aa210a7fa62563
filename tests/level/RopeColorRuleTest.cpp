// The one plugging rule against the two encodings it replaced: the colours' RGBA (the drop's old
// test) and the key's pair, key / 2 (the hint's and the autoplayer's). Over every pair of the
// sixteen colours they must all say the same, or a hint could point at a node the drop refuses.
#include <gtest/gtest.h>

#include "ropes/RopeColorConfig.h"

namespace {

using Game::RopeSystem::Scripts::RopeColorConfig;
using Game::RopeSystem::Scripts::RopeColors;

TEST(RopeColorRule, OneRuleAgreesWithColoursAndPairsOverAllSixteen) {
    int plugging = 0;
    for (int a = 0; a < RopeColorConfig::kCount; ++a) {
        for (int b = 0; b < RopeColorConfig::kCount; ++b) {
            const auto ca = static_cast<RopeColors>(a);
            const auto cb = static_cast<RopeColors>(b);
            const bool byRgba = RopeColorConfig::SameColor(RopeColorConfig::GetColorOf(ca),
                                                           RopeColorConfig::GetColorOf(cb));
            const bool byPair = a / 2 == b / 2;
            const bool rule = RopeColorConfig::PlugsInto(ca, cb);
            EXPECT_EQ(byRgba, byPair)
                << RopeColorConfig::NameOf(ca) << " / " << RopeColorConfig::NameOf(cb);
            EXPECT_EQ(rule, byPair)
                << RopeColorConfig::NameOf(ca) << " / " << RopeColorConfig::NameOf(cb);
            plugging += rule ? 1 : 0;
        }
    }
    // Eight colours of two names each: every name plugs into itself and its twin, and no other.
    EXPECT_EQ(plugging, 8 * 2 * 2);
    EXPECT_TRUE(RopeColorConfig::PlugsInto(RopeColors::Purple, RopeColors::Purple2));
    EXPECT_TRUE(RopeColorConfig::PlugsInto(RopeColors::Red2, RopeColors::Red));
    EXPECT_FALSE(RopeColorConfig::PlugsInto(RopeColors::Purple2, RopeColors::Pink));
}

}  // namespace
