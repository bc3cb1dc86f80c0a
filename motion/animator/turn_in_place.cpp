/*
 * Decides on each update whether a standing character should start, continue or leave a turn
 * event. Initialize finds the animator and the trajectory generator, prepares one event definition
 * and must succeed before turns can run. UpdatePhase1 then either watches the running turn or,
 * when the animator idles, hands over to DetectAndTurn, which picks a profile by angle and begins
 * its event. CurrentTurnProfileId carries the state between updates, with -1 meaning that no turn
 * runs.
 */
#include "motion/animator/turn_in_place.h"

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/event_data.h"

#include <algorithm>
#include <cmath>

namespace Kiv
{
namespace
{
constexpr float k_inputDeadZone = 0.0001f; // squared length of movement input that ends a turn
constexpr float k_shortest = 1e-6f;        // squared length of a direction too short to face
} // namespace

void TurnInPlaceProfile::FetchEventHandles(const KivAnimator* a_animator)
{
    const KivAnimData* data = a_animator ? a_animator->CurrentAnimData() : nullptr;
    // Without an animator or its data the handles keep their former values.
    if (!data)
        return;
    LeftEventHandle = data->EventIdFromName(EventName + "_Left");
    RightEventHandle = data->EventIdFromName(EventName + "_Right");
}

void KivTIPExtension::Initialize()
{
    CurrentTurnProfileId = -1;
    m_kivAnimator = GetObject().GetComponent<KivAnimator>();
    KivAnimator* animator = m_kivAnimator.Get();
    if (!animator)
    {
        Engine::Log::Error("Could not find KivAnimator component, Kiv TIP Extensioncomponent disabled.");
        SetEnabled(false);
        return;
    }
    // Read once, before a turn can change it. EndTurn puts this value back, so a blend time set on
    // the animator later is overwritten when a turn ends.
    m_kivBlendTime = animator->BlendTime();
    m_trajectoryGenerator = GetObject().GetComponent<KivTrajectoryGenerator>();
    if (!m_trajectoryGenerator)
    {
        Engine::Log::Error("Could not find KivTrajectoryGeneratorBase component, Kiv TIP Extension component disabled");
        SetEnabled(false);
        return;
    }
    if (m_turnInPlaceProfiles.empty())
    {
        Engine::Log::Error(
            "There are no turn in place profiles specified in the Kiv TIP Extension. Component Disabled");
        SetEnabled(false);
        return;
    }
    // One definition serves all turns: DetectAndTurn rewrites its id, warp type and contact before
    // each start, while the settings below stay.
    m_eventDef = Engine::Asset::Create<KivEventDefinition>(GetObject().Name() + "_TurnInPlace");
    KivEventDefinition& definition = *m_eventDef;
    definition.MatchPose = true;
    definition.MatchTrajectory = false;
    definition.MatchPosition = false;
    definition.MatchTiming = false;
    definition.MatchRotation = false;
    definition.ExitWithMotion = true;
    definition.PostEventTrajectoryMode = EPostEventTrajectoryMode::Reset;
    definition.EventType = EKivEventType::Standard;
    definition.Priority = -1;
    definition.ContactCountToMatch = 0;
    definition.ContactCountToWarp = 1;
    definition.RotationWeight = 10.0f;
    definition.RotationWarpType = EEventWarpType::Linear;
    // The list is known not to be empty here, so its first entry can seed the minimum.
    m_minAngleToTriggerTIP = m_turnInPlaceProfiles.front().TriggerRange.x;
    for (TurnInPlaceProfile& profile : m_turnInPlaceProfiles)
    {
        m_minAngleToTriggerTIP = std::min(m_minAngleToTriggerTIP, profile.TriggerRange.x);
        profile.FetchEventHandles(animator);
    }
}

bool KivTIPExtension::Collaborators(KivAnimator*& a_animator, KivTrajectoryGenerator*& a_generator)
{
    a_animator = m_kivAnimator.Get();
    a_generator = m_trajectoryGenerator.Get();
    // The event definition is missing when Initialize returned early, so that case is refused
    // together with a lost component.
    if (a_animator && a_generator && m_eventDef)
        return true;
    Engine::Log::Error("KivTIPExtension: The KivAnimator or the KivTrajectoryGenerator is gone, Kiv TIP Extension "
                       "component disabled");
    SetEnabled(false);
    return false;
}

void KivTIPExtension::EndTurn(KivAnimator& a_animator)
{
    // The event handle is left as it was; the profile id alone tells whether a turn runs.
    CurrentTurnProfileId = -1;
    a_animator.SetBlendTime(m_kivBlendTime);
}

void KivTIPExtension::UpdatePhase1()
{
    KivAnimator* animator = nullptr;
    KivTrajectoryGenerator* generator = nullptr;
    if (!Collaborators(animator, generator))
        return;
    generator->ExtractGoal();
    if (CurrentTurnProfileId >= 0)
    {
        const Engine::Vec3& input = generator->InputVector;
        // The limit applies to the squared length, so input longer than 0.01 ends the turn.
        if (glm::dot(input, input) > k_inputDeadZone)
        {
            animator->ForceExitEvent();
            EndTurn(*animator);
            // Returning here keeps a new turn from starting in the same update as the movement.
            return;
        }
        // Also covers a turn that finished or was replaced by another event: the blend time is
        // restored and later updates take the idle path.
        if (!animator->CheckEventPlaying(CurrentTurnEventHandle))
            EndTurn(*animator);
        // From the follow-through a turn may chain into the next.
        if (animator->CurrentEventState() == EEventState::FollowThrough)
            DetectAndTurn();
        return;
    }
    if (animator->IsIdle())
        DetectAndTurn();
}

void KivTIPExtension::DetectAndTurn()
{
    KivAnimator* animator = nullptr;
    KivTrajectoryGenerator* generator = nullptr;
    if (!Collaborators(animator, generator))
        return;
    const Engine::Transform& transform = GetTransform();
    const float current = Engine::WrapAngle(Engine::EulerAngles(transform.Rotation()).y);
    float desired = generator->m_lastDesiredOrientation;
    if (m_useCustomTIPVector)
    {
        // A vector too short to point anywhere asks for no turn.
        const Engine::Vec3 flat{TIPVector.x, 0.0f, TIPVector.z};
        desired =
            glm::dot(flat, flat) > k_shortest ? Engine::SignedAngle(Engine::k_forward, flat, Engine::k_up) : current;
    }
    float angle = Engine::WrapAngle(desired - current);
    // The wrapped difference becomes a signed one, taking the shorter way. From 350 to 20 gives
    // 30, a right turn; from 20 to 350 gives 330 and then -30, a left turn.
    if (angle > 180.0f)
        angle -= 360.0f;
    const float size = std::abs(angle);
    if (size < m_minAngleToTriggerTIP)
        return;
    // Both bounds are exclusive and the first match wins, so where ranges overlap the order of the
    // profiles decides. A size in no range starts nothing.
    const auto profile = std::find_if(m_turnInPlaceProfiles.begin(), m_turnInPlaceProfiles.end(),
                                      [size](const TurnInPlaceProfile& a_profile)
                                      { return a_profile.TriggerRange.x < size && size < a_profile.TriggerRange.y; });
    if (profile == m_turnInPlaceProfiles.end())
        return;

    CurrentTurnProfileId = static_cast<int>(profile - m_turnInPlaceProfiles.begin());
    CurrentTurnEventHandle = angle < 0.0f ? profile->LeftEventHandle : profile->RightEventHandle;
    m_eventDef->Id = CurrentTurnEventHandle;
    // Replaces the warp type from Initialize or from the previous turn, since profiles may differ
    // in it.
    m_eventDef->RotationWarpType = profile->Warp ? EEventWarpType::Linear : EEventWarpType::None;
    animator->SetBlendTime(m_blendTime);
    // The contact of the previous turn has to go, as the definition is reused.
    m_eventDef->ClearContacts();
    // The facing is deliberately built from the signed angle and may leave the 0 to 360 range: 350
    // plus 30 gives 380, the same direction as 20.
    m_eventDef->AddEventContact(transform.Position(), current + angle);
    animator->BeginEvent(m_eventDef.get());
}
} // namespace Kiv
