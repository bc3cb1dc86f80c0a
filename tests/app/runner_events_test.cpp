#include "app/host.h"
#include "app/layers.h"
#include "content/scenes.h"
#include "content/scenes/runner.h"
#include "engine/scene/runtime.h"
#include "motion/animator/kiv_animator.h"

#include <gtest/gtest.h>

namespace App
{
namespace
{
// The runner standing in Flat, headless, as the program runs it.
class RunnerEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        Content::RegisterScenes(m_runtime.GetWorld().Scenes());
        BindLayers(m_host, m_runtime, Options{.Headless = true});
        ASSERT_TRUE(m_runtime.StartIn("Flat"));
        m_runtime.RunFrames(30);
        Engine::Object* runner = m_runtime.GetWorld().Find(Content::k_runnerName);
        ASSERT_TRUE(runner);
        m_animator = runner->GetComponent<Kiv::KivAnimator>();
        ASSERT_TRUE(m_animator);
        ASSERT_TRUE(m_animator->IsIdle());
    }

    Engine::Runtime m_runtime{{.FixedFrames = true}};
    Host m_host;
    Kiv::KivAnimator* m_animator = nullptr;
};

// Every event the character starts plays from the runner's database: it begins in its wind-up,
// passes its contact and ends back in locomotion or idle.
TEST_F(RunnerEvents, EveryAuthoredEventStartsPlaysThroughAndEnds)
{
    for (const char* name :
         {"Turn90_Left", "Turn90_Right", "Turn180_Left", "Turn180_Right", "Jump", "Land", "LandHeavy", "LandRoll"})
    {
        SCOPED_TRACE(name);
        m_animator->BeginEvent(std::string(name), 1, true);
        m_runtime.RunFrames(1);
        ASSERT_EQ(m_animator->CurrentState(), Kiv::EKivStates::Event);
        EXPECT_TRUE(m_animator->CheckEventPlaying(std::string(name)));
        bool followedThrough = false;
        for (int frame = 0; frame < 180 && m_animator->CurrentState() == Kiv::EKivStates::Event; ++frame)
        {
            followedThrough = followedThrough || m_animator->CurrentEventState() == Kiv::EEventState::FollowThrough;
            m_runtime.RunFrames(1);
        }
        EXPECT_TRUE(followedThrough);
        EXPECT_NE(m_animator->CurrentState(), Kiv::EKivStates::Event);
        m_runtime.RunFrames(30);
    }
}

// The fall is a loop blend of its own, steered by forward and downward speed.
TEST_F(RunnerEvents, TheFallLoopsUntilEnded)
{
    ASSERT_TRUE(m_animator->BeginLoopBlend(std::string("Falling"), 0.5f, 0.0f));
    m_runtime.RunFrames(90);
    EXPECT_EQ(m_animator->CurrentState(), Kiv::EKivStates::LoopBlend);
    m_animator->EndLoopBlend();
    m_runtime.RunFrames(30);
    EXPECT_NE(m_animator->CurrentState(), Kiv::EKivStates::LoopBlend);
}
} // namespace
} // namespace App
