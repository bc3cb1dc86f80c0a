#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
using Engine::Vec3;

// A generator that says whether it is paused.
class PausingGoal : public FixedGoal
{
public:
    bool Paused = false;
    int Resets = 0;
    void Pause() override { Paused = true; }
    void UnPause() override { Paused = false; }
    void ResetMotion(float) override { ++Resets; }
};

// A looping 1.2 s walk and a 2 s vault, both straight ahead at 1 m/s, baked every 0.1 s. The
// vault's marker puts its contacts on the root itself, at 1.0 s and 1.5 s of the clip, after a
// 0.2 s windup; a follow-through of 0.2 s and a recovery of 0.3 s end it.
std::shared_ptr<KivAnimData> BakeWalkAndVault()
{
    using namespace KivEditor::Testing;
    std::shared_ptr<KivEditor::KivPreProcessData> settings = Settings();
    settings->m_eventNames = {"Vault"};
    Add(*settings, Composite(LineClip("Walk", 1.2f, 1.0f, true), true));
    auto vault = Composite(LineClip("Vault", 2.0f, 1.0f));
    KivEditor::EventMarker marker(0, 1.0f, {EventContact{{0, 0, 1.0f}, 0.0f}, EventContact{{0, 0, 1.5f}, 0.0f}},
                                  {0.3f, 0.5f}, 0.2f, 0.2f, 0.3f);
    marker.EventName = "Vault";
    vault->Events.push_back(marker);
    Add(*settings, vault);
    return settings->PreProcessAnimationDataRuntime();
}

struct VaultStage : ::testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    std::shared_ptr<KivAnimData> Database = BakeWalkAndVault();
    std::shared_ptr<KivEventDefinition> Vault = Engine::Asset::Create<KivEventDefinition>("Vault");
    KivAnimator* Animator = nullptr;
    PausingGoal* Goal = nullptr;

    VaultStage()
    {
        Engine::InstallAnimation(TheRuntime);
        TheWorld.CreateObject("Search").AddComponent<KivSearchManager>();
        Engine::Object& object = TheWorld.CreateObject("Runner");
        object.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
        Goal = &object.AddComponent<PausingGoal>();
        Animator = &object.AddComponent<KivAnimator>();
        Animator->m_animData = {Database};
        Vault->Id = 0;
        Vault->EventName = "Vault";
        Vault->Priority = 1;
    }

    Engine::Transform& Root() { return Animator->GetTransform(); }
    // Walks ahead for a few frames, so that the event starts from motion.
    void WalkAhead(int a_frames = 10)
    {
        TheRuntime.RunFrame();
        Goal->Goal = {{{0, 0, -0.2f}, 0.0f}, {{0, 0, 0.2f}, 0.0f}, {{0, 0, 0.4f}, 0.0f}};
        TheRuntime.RunFrames(a_frames);
    }
};

float Yaw(const Engine::Transform& a_transform) { return Engine::WrapAngle(a_transform.EulerAngles().y); }

// Contacts moved off the clip's path, sideways and turned, are reached within 2 cm and 2 degrees
// at their contact times, whichever warp rule brings the root there.
TEST_F(VaultStage, DisplacedContactsAreReachedAtTheirContactTimes)
{
    ASSERT_TRUE(Database);
    ASSERT_EQ(Database->Events.size(), 1u);
    for (const EEventWarpType warp : {EEventWarpType::Linear, EEventWarpType::Dynamic})
    {
        SCOPED_TRACE(static_cast<int>(warp));
        Root().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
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
        const auto reachedToken =
            Animator->OnEventContactReached().Add([&](int a_index) { reached.push_back(a_index); });
        const auto stateToken =
            Animator->OnEventStateChanged().Add([&](EEventState a_state) { states.push_back(a_state); });
        const auto completeToken = Animator->OnEventComplete().Add([&] { ++completed; });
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
        Animator->OnEventContactReached().Remove(reachedToken);
        Animator->OnEventStateChanged().Remove(stateToken);
        Animator->OnEventComplete().Remove(completeToken);
    }
}
} // namespace
} // namespace Kiv::Testing
