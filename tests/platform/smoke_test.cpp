/*
 * Checks that a bare engine, with no backend installed, counts one step as one frame.
 */
#include <gtest/gtest.h>
#include "platform/engine.h"
TEST(Smoke, Builds) { platform::Engine e; e.step(1.0f/60); EXPECT_EQ(e.clock().frame_count(), 1); }
