// The animator's frame phases and its four states.

#include "engine/core/clock.h"
#include "motion/animator/extension.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory.h"

#include <cmath>

namespace Kiv
{
// Drives the animator through one frame and defines what each state does on entry, update and
// exit. Phase one stores the delta time, advances the motion timers and updates the current state;
// phase two updates the state again and then the blends, speed, layers and extensions; the late
// update collects a pose search and raises footsteps. The state classes mostly forward to the
// animator, but their entry and exit code sets the timers and warps that the following updates
// start from. The phases must run in that order, because the later ones use the delta time stored
// by the first.
class KivAnimator::StateMatching : public FsmState
{
public:
    explicit StateMatching(KivAnimator& a_animator) : m_animator(a_animator) {}
    // The small excess puts the timer strictly past the interval, so a comparison with it holds
    // even if the first frame adds no time.
    void DoEnter() override { m_animator.m_timing.TimeSinceMotionUpdate = m_animator.m_updateInterval + 0.0001f; }
    void Update_Phase1() override { m_animator.UpdateMatching_Phase1(); }
    void Update_Phase2() override { m_animator.UpdateMatching_Phase2(); }

private:
    KivAnimator& m_animator;
};

// Entry and exit form a pair: the generator paused in one is resumed in the other. Exit also
// resets the event's type and warp modes, so they do not carry over into the next event, and only
// then performs a queued database swap.
class KivAnimator::StateEvent : public FsmState
{
public:
    explicit StateEvent(KivAnimator& a_animator) : m_animator(a_animator) {}
    void DoEnter() override
    {
        m_animator.m_warp.LongErrorWarpScale = 1.0f;
        m_animator.m_warp.LatErrorWarpAngle = 0.0f;
        m_animator.PauseGeneratorForEvent();
        m_animator.m_timing.TimeSinceMotionUpdate = m_animator.m_updateInterval;
    }
    // Speed is smoothed here as well as in the phase itself: an event follows speed changes at
    // twice the rate.
    void Update_Phase2() override
    {
        m_animator.UpdateEvent();
        m_animator.SmoothPlaybackSpeed();
    }
    void DoExit() override
    {
        EventRun& event = m_animator.m_event;
        event.EventType = EKivEventType::Standard;
        event.WarpType = event.RotWarpType = event.TimeWarpType = EEventWarpType::None;
        // However the event ends, the generator it paused moves again.
        m_animator.ResumeGeneratorAfterEvent();
        m_animator.PerformQueuedSwap();
    }

private:
    KivAnimator& m_animator;
};

class KivAnimator::StateIdle : public FsmState
{
public:
    explicit StateIdle(KivAnimator& a_animator) : m_animator(a_animator) {}
    void DoEnter() override
    {
        m_animator.m_warp.LongErrorWarpScale = 1.0f;
        m_animator.m_warp.LatErrorWarpAngle = 0.0f;
        m_animator.m_timing.TimeSinceMotionUpdate = m_animator.m_updateInterval;
    }
    void Update_Phase2() override { m_animator.UpdateIdle(); }
    void DoExit() override
    {
        // The next matching phase may search at once.
        m_animator.m_timing.TimeSinceMotionChosen = m_animator.m_updateInterval + 0.00001f;
        m_animator.m_onIdleEnd.Raise();
    }

private:
    KivAnimator& m_animator;
};

class KivAnimator::StateLoopBlend : public FsmState
{
public:
    explicit StateLoopBlend(KivAnimator& a_animator) : m_animator(a_animator) {}
    void DoEnter() override
    {
        // Unlike the event and idle states, this one leaves LongErrorWarpScale as it was.
        m_animator.m_warp.LatErrorWarpAngle = 0.0f;
        m_animator.m_timing.TimeSinceMotionUpdate = m_animator.m_updateInterval;
    }
    void Update_Phase2() override { m_animator.UpdateLoopBlend(); }

private:
    KivAnimator& m_animator;
};

void KivAnimator::SetupStates()
{
    // A fresh machine drops the earlier states. Each new state holds a reference to this animator,
    // so the animator must stay at its address for as long as the machine is used.
    m_fsm = FSM{};
    m_fsm.AddState(std::make_unique<StateIdle>(*this), static_cast<std::uint32_t>(EKivStates::Idle), false);
    m_fsm.AddState(std::make_unique<StateMatching>(*this), static_cast<std::uint32_t>(EKivStates::Matching), true);
    m_fsm.AddState(std::make_unique<StateEvent>(*this), static_cast<std::uint32_t>(EKivStates::Event), false);
    m_fsm.AddState(std::make_unique<StateLoopBlend>(*this), static_cast<std::uint32_t>(EKivStates::LoopBlend), false);
}

void KivAnimator::GoToState(EKivStates a_state) { m_fsm.GoToState(static_cast<std::uint32_t>(a_state), true); }

void KivAnimator::KivUpdate_Phase1(float a_deltaTime)
{
    m_timing.CurrentDeltaTime = a_deltaTime;
    RunPhase1Extensions();
    // Required tags are taken over after the extensions and before the state's update. A tag an
    // extension asks for in this phase therefore counts in the same frame, and the state sees the
    // data, or the idle, that the change led to.
    UpdateRequireTags();
    // The motion timers count playback time: at speed 1.5 a frame of 0.02 s adds 0.03 s.
    // CurrentDeltaTime itself stays unscaled, since later steps multiply it by the speed
    // themselves and speed smoothing needs it raw.
    const float step = a_deltaTime * m_playbackSpeed;
    m_timing.TimeSinceMotionUpdate += step;
    m_timing.TimeSinceMotionChosen += step;
    m_fsm.Update_Phase1();
}

void KivAnimator::KivUpdate_Phase2()
{
    m_fsm.Update_Phase2();
    if (m_transitionMethod == ETransitionMethod::Inertialization)
        m_graph.InertializationAnimState.Age += m_timing.CurrentDeltaTime * m_playbackSpeed;
    else if (m_transitionMethod == ETransitionMethod::Blend)
        UpdateSlotBlend();
    if (m_transitionMethod != ETransitionMethod::Inertialization)
        SwitchCompositeClips();
    SmoothPlaybackSpeed();
    UpdateLayerTransitions();
    RunExtensions(m_extensions.Phase2, &IKivExtension::UpdatePhase2);
}

void KivAnimator::KivLateUpdate()
{
    if (!m_data.CurrentAnimData)
        return;
    // The state is tested again because the animator may have left matching since the search was
    // scheduled, and its result must not start a pose over another state's motion. The chosen id
    // may be read only once the minima job is complete.
    if (CurrentState() == EKivStates::Matching && m_timing.PoseSearchThisFrame)
    {
        Engine::Jobs::Complete(m_search.MinimaJob);
        m_timing.PoseSearchThisFrame = false;
        if (m_search.ChosenPoseIdBuffer.Size() > 0)
            FinalizePoseSearch(m_search.ChosenPoseIdBuffer[0]);
    }
    // The scan takes its age from the mixer slots, while inertialization keeps its age in
    // InertializationAnimState.
    if (m_transitionMethod != ETransitionMethod::Inertialization)
        FootstepScan();
    RunExtensions(m_extensions.Post, &IKivExtension::UpdatePost);
}

void KivAnimator::UpdateRequireTags()
{
    // Requests collect in DesireRequiredTags and are taken over here once a frame, so several
    // changes between two frames raise one event, and changes that cancel out raise none.
    if (m_tags.DesireRequiredTags == m_tags.RequiredTags)
        return;
    m_tags.RequiredTags = m_tags.DesireRequiredTags;
    m_onRequireTagsChanged.Raise(m_tags.RequiredTags);
    if (!FetchNativeAnimData())
        BeginIdle();
    CheckIdleSuitability();
}

// Moves the speed linearly by at most the rate times the frame time. With a rate of 2 and frames
// of 0.02 s the step is 0.04, so going from 1.0 to 1.1 passes 1.04 and 1.08 and then lands on 1.1.
// Snapping when the rest fits in one step keeps the speed from swinging around the target.
void KivAnimator::SmoothPlaybackSpeed()
{
    const float target = DesiredPlaybackSpeed * UserPlaybackSpeedMultiplier;
    const float difference = target - m_playbackSpeed;
    if (std::abs(difference) <= 0.001f)
        return;
    const float step = m_playbackSpeedSmoothRate * m_timing.CurrentDeltaTime;
    if (std::abs(difference) <= step)
        m_playbackSpeed = target;
    else
        m_playbackSpeed += difference > 0.0f ? step : -step;
}

// Null stands for no database, a negative track and a track past the end alike, so callers need
// one test. The pointer leads into the current database and must not be kept across a swap.
const FootstepTagTrackData* KivAnimator::FootTrack(bool a_left, int a_track) const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data || a_track < 0)
        return nullptr;
    const auto& tracks = a_left ? data->LeftFootSteps : data->RightFootSteps;
    return a_track < static_cast<int>(tracks.size()) ? &tracks[std::size_t(a_track)] : nullptr;
}

// Which foot was on the ground in the old dominant motion, asked before the change is recorded.
KivAnimator::FeetOnGround KivAnimator::FeetAtDominanceChange(float a_oldSlotTime)
{
    FeetOnGround feet;
    const int track = m_poses.DominantPose.TracksId;
    const FootstepTagTrackData* left = FootTrack(true, track);
    const FootstepTagTrackData* right = FootTrack(false, track);
    if (left && right)
    {
        feet.Left = left->IsGrounded(a_oldSlotTime, m_footsteps.CachedLastLeftFootstepId);
        feet.Right = right->IsGrounded(a_oldSlotTime, m_footsteps.CachedLastRightFootstepId);
    }
    // The cached ids index the steps of the old track and mean nothing in the new one, which may
    // hold fewer steps.
    m_footsteps.CachedLastLeftFootstepId = 0;
    m_footsteps.CachedLastRightFootstepId = 0;
    return feet;
}

// A foot that was down in the old motion and is down in the new one lands anew.
void KivAnimator::RaiseFootstepsAfterDominanceChange(const FeetOnGround& a_before, float a_newSlotTime)
{
    const int track = m_poses.DominantPose.TracksId;
    // A step is raised only if the foot was down before, is down now and its timer has reached the
    // minimum interval. Zeroing the timer also stops FootstepScan from raising the same landing
    // again within that interval.
    const auto raise = [&](bool a_left, int a_old, int& a_hint, float& a_timer, FootStepEvent& a_event)
    {
        const FootstepTagTrackData* steps = FootTrack(a_left, track);
        if (!steps || a_old < 0 || a_timer < m_minFootstepInterval)
            return;
        const int step = steps->IsGrounded(a_newSlotTime, a_hint);
        if (step < 0 || step >= static_cast<int>(steps->FootSteps.size()))
            return;
        a_event.Raise(steps->FootSteps[std::size_t(step)]);
        a_timer = 0.0f;
    };
    raise(true, a_before.Left, m_footsteps.CachedLastLeftFootstepId, m_footsteps.TimeSinceLastLeftFootstep,
          m_onLeftFootStepStart);
    raise(false, a_before.Right, m_footsteps.CachedLastRightFootstepId, m_footsteps.TimeSinceLastRightFootstep,
          m_onRightFootStepStart);
}

void KivAnimator::FootstepScan()
{
    // These timers take the engine's frame time without the playback speed, so the minimum spacing
    // does not shrink when the motion plays faster. They advance before the early return and so
    // keep growing while there is no usable track.
    const float frame = Engine::Time::DeltaTime();
    m_footsteps.TimeSinceLastLeftFootstep += frame;
    m_footsteps.TimeSinceLastRightFootstep += frame;
    const KivAnimData& data = *m_data.CurrentAnimData;
    const int track = m_poses.DominantPose.TracksId;
    if (track < 0 || track >= static_cast<int>(data.LeftFootSteps.size()) ||
        track >= static_cast<int>(data.RightFootSteps.size()))
        return;
    const int dominant = m_graph.DominantBlendChannel;
    const float age = dominant >= 0 && dominant < static_cast<int>(m_graph.AnimationStates.size())
                          ? m_graph.AnimationStates[std::size_t(dominant)].Age
                          : 0.0f;
    // Clip time is the start time of the pose plus the age of its slot. For a looping clip of 1.0
    // s, a start of 0.5 and an age of 1.75 give 2.25, which wraps to 0.25.
    float time = m_poses.DominantPose.Time + age;
    const int clip = m_poses.DominantPose.PrimaryClipId;
    if (clip >= 0 && clip < static_cast<int>(data.Clips.size()) && data.Clips[clip].IsLooping &&
        data.Clips[clip].Length > 0.0f && time > data.Clips[clip].Length)
    {
        m_footsteps.CachedLastLeftFootstepId = 0;
        m_footsteps.CachedLastRightFootstepId = 0;
        time = std::fmod(time, data.Clips[clip].Length);
    }
    // The window covers the playback time passed in this frame: at time 0.5, speed 1 and a frame
    // of 0.02 s it runs from 0.48 to 0.5. Just after a wrap its lower end can lie below zero.
    const Engine::Vec2 window{time - m_timing.CurrentDeltaTime * m_playbackSpeed, time};
    const auto scan = [&](const FootstepTagTrackData& a_track, int& a_hint, float& a_timer, FootStepEvent& a_event)
    {
        if (a_timer < m_minFootstepInterval)
            return;
        const int step = a_track.GetStepStart(window, a_hint);
        if (step < 0 || step >= static_cast<int>(a_track.FootSteps.size()))
            return;
        a_event.Raise(a_track.FootSteps[std::size_t(step)]);
        a_timer = 0.0f;
    };
    scan(data.LeftFootSteps[std::size_t(track)], m_footsteps.CachedLastLeftFootstepId,
         m_footsteps.TimeSinceLastLeftFootstep, m_onLeftFootStepStart);
    scan(data.RightFootSteps[std::size_t(track)], m_footsteps.CachedLastRightFootstepId,
         m_footsteps.TimeSinceLastRightFootstep, m_onRightFootStepStart);
}
} // namespace Kiv
