#include "engine/core/clock.h"
#include "tests/motion/animator/event_fixture.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

// Contacts moved off the clip's path, sideways and turned, are reached within 2 cm and 2 degrees
// at their contact times, whichever warp rule brings the root there.
TEST_F(VaultStage, DisplacedContactsAreReachedAtTheirContactTimes)
{
    ASSERT_TRUE(Database);
    ASSERT_EQ(Database->Events.size(), 1u);
    const struct
    {
        EEventWarpType Warp;
        EKivRootMotion Mode;
    } rows[] = {{EEventWarpType::Linear, EKivRootMotion::On},
                {EEventWarpType::Dynamic, EKivRootMotion::On},
                {EEventWarpType::Linear, EKivRootMotion::RootMotionApplicator}};
    for (const auto& row : rows)
    {
        const EEventWarpType warp = row.Warp;
        SCOPED_TRACE(testing::Message() << "warp " << int(warp) << ", root motion " << int(row.Mode));
        Engine::LogCapture log; // the applicator added at start-up is reported
        AddRunner(row.Mode);
        WalkAhead();
        ASSERT_EQ(Animator->CurrentState(), EKivStates::Matching);
        const Vec3 start = Root().Position();
        ASSERT_NEAR(Yaw(Root()), 0.0f, 0.5f);
        const EventContact first{start + Vec3{0.3f, 0.0f, 0.9f}, 20.0f};
        const EventContact second{first.Position + Engine::YawRotation(20.0f) * Vec3{0, 0, 0.5f} + Vec3{0.15f, 0, 0.1f},
                                  35.0f};
        Vault->ClearContacts();
        Vault->AddEventContact(first);
        Vault->AddEventContact(second);
        Vault->MotionWarpType = warp;
        Vault->RotationWarpType = warp;
        Vault->ContactCountToWarp = 2;

        std::vector<int> reached;
        std::vector<EEventState> states;
        int completed = 0;
        Animator->OnEventContactReached().Add([&](int a_index) { reached.push_back(a_index); });
        Animator->OnEventStateChanged().Add([&](EEventState a_state) { states.push_back(a_state); });
        Animator->OnEventComplete().Add([&] { ++completed; });
        Animator->BeginEvent(Vault.get());
        ASSERT_EQ(Animator->CurrentState(), EKivStates::Event);
        EXPECT_TRUE(states.empty());
        // Contacts at 1.0 s and 1.5 s of the clip; the windup began at 0.5 s, less what was skipped.
        const float contactTimes[] = {0.5f - Animator->EventStartTimeOffset(), 1.0f - Animator->EventStartTimeOffset()};
        const EventContact* contacts[] = {&first, &second};

        struct Sample
        {
            float Clock;
            Vec3 Position;
            float Yaw;
            std::size_t Reached;
        };
        std::vector<Sample> samples{{0.0f, Root().Position(), Yaw(Root()), 0}};
        for (int frame = 0; frame < 120 && Animator->IsEventPlaying(); ++frame)
        {
            TheRuntime.RunFrame();
            samples.push_back({Animator->TimeSinceEventTriggered(), Root().Position(), Yaw(Root()), reached.size()});
        }
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k);
            // The root at the contact time, between the frames on either side, before any snap.
            std::size_t after = 1;
            while (after < samples.size() && samples[after].Clock < contactTimes[k])
                ++after;
            ASSERT_LT(after, samples.size());
            const Sample& a = samples[after - 1];
            const Sample& b = samples[after];
            ASSERT_EQ(b.Reached, std::size_t(k));
            const float f = (contactTimes[k] - a.Clock) / (b.Clock - a.Clock);
            const Vec3 at = glm::mix(a.Position, b.Position, f);
            const float yaw = a.Yaw + f * Engine::DeltaAngle(a.Yaw, b.Yaw);
            EXPECT_LT(glm::distance(Vec3{at.x, 0, at.z}, Vec3{contacts[k]->Position.x, 0, contacts[k]->Position.z}),
                      0.02f);
            EXPECT_LT(std::abs(Engine::DeltaAngle(yaw, contacts[k]->RotationY)), 2.0f);
        }
        EXPECT_EQ(reached, (std::vector<int>{1, 0}));
        EXPECT_EQ(states,
                  (std::vector<EEventState>{EEventState::Action, EEventState::FollowThrough, EEventState::Recovery}));
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(Animator->CurrentState(), EKivStates::Matching);
        EXPECT_EQ(Animator->WarpType(), EEventWarpType::None);
        EXPECT_EQ(Animator->RootMotionSink() != nullptr, row.Mode == EKivRootMotion::RootMotionApplicator);
        TheWorld.Destroy(Animator->GetObject());
        TheRuntime.RunFrame();
    }
}

// Between two contacts the warp table turns from one contact's root to the next. Wherever the
// frames fall against the table's rows (contacts off the sixtieths, a time scale that is not one),
// the root keeps to the clip's pace across each switch: no frame steps back toward the contact
// just passed or jumps to the next.
TEST_F(VaultStage, TheRootKeepsItsPaceAcrossEachContactSwitch)
{
    Database = BakeWalkAndVault({1.01f, 1.33f, 1.72f});
    ASSERT_TRUE(Database);
    ASSERT_EQ(Database->Events.size(), 1u);
    for (const float timeScale : {1.0f, 0.8f, 0.65f})
        for (const EEventWarpType warp : {EEventWarpType::Linear, EEventWarpType::Dynamic})
        {
            SCOPED_TRACE(testing::Message() << "time scale " << timeScale << ", warp " << int(warp));
            AddRunner(EKivRootMotion::On);
            WalkAhead();
            Engine::Time::SetTimeScale(timeScale);
            const Vec3 start = Root().Position();
            // Each contact a little beyond where the clip would put it, so that warping works.
            Vault->ClearContacts();
            for (const float ahead : {0.55f, 0.9f, 1.32f})
                Vault->AddEventContact(start + Vec3{0.0f, 0.0f, ahead}, 0.0f);
            Vault->MotionWarpType = warp;
            Vault->RotationWarpType = warp;
            Vault->ContactCountToWarp = 3;
            std::vector<int> reached;
            Animator->OnEventContactReached().Add([&](int a_index) { reached.push_back(a_index); });
            Animator->BeginEvent(Vault.get());
            ASSERT_EQ(Animator->CurrentState(), EKivStates::Event);
            float fastest = 0.0f;
            float slowest = 1.0f;
            Vec3 last = Root().Position();
            for (int frame = 0; frame < 200 && Animator->IsEventPlaying() && reached.size() < 3; ++frame)
            {
                TheRuntime.RunFrame();
                const float step = (Root().Position() - last).z / timeScale;
                last = Root().Position();
                fastest = std::max(fastest, step);
                slowest = std::min(slowest, step);
            }
            EXPECT_EQ(reached, (std::vector<int>{1, 2, 0}));
            // The clip's 1 m/s is 1.7 cm a frame and warping adds a millimetre or two. Reaching a
            // contact puts the root on it, which takes back the part of that frame past it, but no
            // frame stands still before a switch and catches up after it.
            EXPECT_LT(fastest, 0.021f);
            EXPECT_GT(slowest, 0.002f);
            Engine::Time::SetTimeScale(1.0f);
            TheWorld.Destroy(Animator->GetObject());
            TheRuntime.RunFrame();
        }
}

// Forced out mid-vault, the runner matches again at once: the vault reports no completion, and
// without an idle set to play the way to idle ends in matching as well.
TEST_F(VaultStage, ForcedExitsLeaveTheVaultAtOnce)
{
    for (const bool toIdle : {false, true})
    {
        SCOPED_TRACE(toIdle ? "to idle" : "to matching");
        AddRunner(EKivRootMotion::On);
        WalkAhead(3);
        Vault->ClearContacts();
        Vault->AddEventContact(Root().Position() + Vec3{0.2f, 0, 0.6f}, 10.0f);
        Vault->MotionWarpType = EEventWarpType::Linear;
        Vault->PostEventTrajectoryMode = EPostEventTrajectoryMode::Pause;
        std::string phases;
        int completed = 0;
        Animator->OnEventStateChanged().Add([&](EEventState a_state) { phases += "WAFR"[int(a_state)]; });
        Animator->OnEventComplete().Add([&] { ++completed; });
        Animator->BeginEvent(Vault.get());
        TheRuntime.RunFrames(20);
        ASSERT_TRUE(Animator->IsEventPlaying());
        EXPECT_TRUE(Goal->Paused);
        toIdle ? Animator->ForceExitEventToIdle() : Animator->ForceExitEvent();
        EXPECT_EQ(Animator->CurrentState(), EKivStates::Matching);
        EXPECT_FALSE(Goal->Paused);
        EXPECT_EQ(Animator->WarpType(), EEventWarpType::None);
        EXPECT_EQ(Animator->CurrentEventPriority(), -1);
        TheRuntime.RunFrames(10);
        EXPECT_EQ(phases, "A");
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(Animator->CurrentState(), EKivStates::Matching);
        EXPECT_EQ(Goal->Resets, toIdle ? 1 : 0);
        TheWorld.Destroy(Animator->GetObject());
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Kiv::Testing
