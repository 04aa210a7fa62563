/*
 * Steps an empty runtime once and checks that frameCount is one.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

TEST(Runtime, RunsAFrame) {
    engine::Runtime rt;
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(rt.time.frameCount, 1);
}
