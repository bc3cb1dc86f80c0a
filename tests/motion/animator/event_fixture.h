#pragma once

// Two stages for the animator's events. The vault stage bakes a walk and a vault with two contacts
// with the real bake; the hop stage adds hand-made event records to the walk-and-turn database,
// where every time and offset is known.

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/bake/pre_processor.h"
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include <functional>
#include <string>

namespace Kiv::Testing
{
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
// vault's marker puts its contacts on the root itself, at a_contactTimes of the clip (1.0 s and
// 1.5 s unless given), the first after a 0.3 s action that follows a 0.2 s windup; a
// follow-through of 0.2 s and a recovery of 0.3 s end it.
inline std::shared_ptr<KivAnimData> BakeWalkAndVault(const std::vector<float>& a_contactTimes = {1.0f, 1.5f})
{
    using namespace KivEditor::Testing;
    std::shared_ptr<KivEditor::KivPreProcessData> settings = Settings();
    settings->m_eventNames = {"Vault"};
    Add(*settings, Composite(LineClip("Walk", 1.2f, 1.0f, true), true));
    auto vault = Composite(LineClip("Vault", 2.0f, 1.0f));
    std::vector<EventContact> contacts;
    std::vector<float> actions;
    for (const float time : a_contactTimes)
    {
        actions.push_back(contacts.empty() ? 0.3f : time - contacts.back().Position.z);
        contacts.push_back({{0, 0, time}, 0.0f});
    }
    KivEditor::EventMarker marker(0, a_contactTimes.front(), std::move(contacts), std::move(actions), 0.2f, 0.2f, 0.3f);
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
        Vault->Id = 0;
        Vault->EventName = "Vault";
        Vault->Priority = 1;
    }

    // A runner at the origin facing +z, whose root motion goes where a_mode says.
    void AddRunner(EKivRootMotion a_mode)
    {
        Engine::Object& object = TheWorld.CreateObject("Runner");
        object.AddComponent<Engine::Animator>(KivEditor::Testing::Body());
        Goal = &object.AddComponent<PausingGoal>();
        Animator = &object.AddComponent<KivAnimator>();
        Animator->m_animData = {Database};
        Animator->m_rootMotionMode = a_mode;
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

// A hop on the turn's clip (poses 6 to 11): a 0.1 s windup over a_windups poses, a_contacts
// contacts 0.1 s apart, then 0.1 s each of follow-through and recovery. Contact 0 lies 0.2 m
// ahead of the first windup pose and each later one 0.1 m beyond the one before; the root
// meets each contact exactly.
inline EventData Hop(int a_windups = 1, int a_contacts = 1, int a_startPose = 6)
{
    std::vector<EventContact> windups;
    for (int i = 0; i < a_windups; ++i)
        windups.push_back({Engine::Vec3{0, 0, 0.2f - 0.1f * float(i)}, 0.0f});
    const std::vector<EventContact> subEvents(std::size_t(std::max(a_contacts - 1, 0)),
                                              {Engine::Vec3{0, 0, 0.1f}, 0.0f});
    return EventData(0, 0.1f, std::vector<float>(std::size_t(a_contacts), 0.1f), 0.1f, 0.1f, a_startPose,
                     std::vector<EventContact>(std::size_t(a_contacts)), windups, {}, subEvents);
}

struct HopStage : AnimatorStage
{
    std::shared_ptr<KivEventDefinition> Definition = Engine::Asset::Create<KivEventDefinition>("Hop");

    HopStage()
    {
        Database->EventNames = {"Hop"};
        Definition->EventName = "Hop";
        Definition->ExitWithMotion = false;
    }

    struct Hopper
    {
        KivAnimator* Animator = nullptr;
        PausingGoal* Goal = nullptr;
    };
    // A character standing at the origin, its animator started by a first frame.
    template <class Setup>
    Hopper AddHopper(Setup&& a_setup)
    {
        Engine::Object& object = TheWorld.CreateObject("Hopper");
        object.AddComponent<Engine::Animator>(Body);
        Hopper hopper;
        hopper.Goal = &object.AddComponent<PausingGoal>();
        hopper.Goal->Goal = Path(false);
        hopper.Animator = &object.AddComponent<KivAnimator>();
        hopper.Animator->m_animData = {Database};
        a_setup(*hopper.Animator);
        TheRuntime.RunFrame();
        return hopper;
    }
    Hopper AddHopper()
    {
        return AddHopper([](KivAnimator&) {});
    }
    // Frames until the event is over, at most a_limit.
    int PlayOut(KivAnimator& a_animator, int a_limit = 200)
    {
        int frames = 0;
        while (a_animator.IsEventPlaying() && frames < a_limit)
        {
            TheRuntime.RunFrame();
            ++frames;
        }
        return frames;
    }
};

// What an event reports, in order: "A" and the like for phases, digits for contacts.
struct Reports
{
    std::string Log;
    int Completed = 0;

    void Listen(KivAnimator& a_animator)
    {
        a_animator.OnEventStateChanged().Add([this](EEventState a_state) { Log += "WAFR"[int(a_state)]; });
        a_animator.OnEventContactReached().Add([this](int a_index) { Log += char('0' + a_index); });
        a_animator.OnEventComplete().Add([this] { ++Completed; });
    }
};

inline float Yaw(const Engine::Transform& a_transform) { return Engine::WrapAngle(a_transform.EulerAngles().y); }
} // namespace Kiv::Testing
