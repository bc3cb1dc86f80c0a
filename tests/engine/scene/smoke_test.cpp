/*
 * Checks that a fixed-frame runtime links, starts and completes one frame.
 */
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds)
{
    Engine::Runtime runtime{{true}};
    runtime.RunFrame();
}
