/*
 * Runs the program's Google tests with the engine log's echo off.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
