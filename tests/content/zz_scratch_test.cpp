/*
 * Times the building of the demo motion and its bake into animation data, and prints both
 * durations with the sizes of the result. It checks only that the bake returns data.
 */
#include "content/motion/demo_motion.h"
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
TEST(Scratch, Bake)
{
    auto t0 = std::chrono::steady_clock::now();
    const auto& m = Content::DemoMotion();
    auto t1 = std::chrono::steady_clock::now();
    // Creating and filling the settings falls between t1 and t2, so it counts towards the bake
    // time.
    auto settings = Engine::Asset::Create<KivEditor::KivPreProcessData>("s");
    settings->m_overrideConfigModule = m.Config;
    settings->m_overrideTagModule = m.Tags;
    settings->m_overrideEventModule = m.Events;
    settings->m_targetPrefab = m.Model;
    settings->AddAnimationModules(m.Animation);
    auto data = settings->PreProcessAnimationDataRuntime();
    auto t2 = std::chrono::steady_clock::now();
    ASSERT_TRUE(data);
    std::printf("make %.0f ms bake %.0f ms poses %zu events %zu bs %zu\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count(), data->Poses.size(), data->Events.size(),
                data->BlendSpaces.size());
}
