// Event warping: each frame of an event the root is moved and turned a little, so that it reaches
// the next contact where and facing how the caller asked rather than where the clip would put it.
// The amounts come from the event's warp table, one frame per 1/60 s of the event.

#include "engine/animation/animator.h"
#include "engine/scene/transform.h"
#include "motion/animator/event_geometry.h"
#include "motion/animator/kiv_animator.h"

#include <cmath>
#include <limits>

namespace Kiv
{
using namespace EventGeometry;

namespace
{
constexpr float k_tableStep = 0.016666668f; // seconds between two warp-table frames

} // namespace

void KivAnimator::FetchEventLookupData(EventFrameData& a_lookup) const
{
    a_lookup = EventFrameData{};
    const EventRun& event = m_event;
    const std::vector<EventFrameData>& table = event.CurEvent.WarpingLookupTable;
    if (table.empty())
        return;
    // The event update has already advanced the clock by this frame's step: warp from where the
    // step began.
    const float t = (event.EventStartTimeOffset + event.TimeSinceEventTriggered - event.LastClockStep) / k_tableStep;
    const int last = static_cast<int>(table.size()) - 1;
    const int i = std::isfinite(t) ? static_cast<int>(std::floor(std::clamp(t, 0.0f, float(last)))) : 0;
    a_lookup = table[std::size_t(i)];
    if (i >= last)
        return;
    // Each row holds the root of the contact it leads to. Rows on either side of a contact lead to
    // different contacts, so a lookup blends only rows of the contact the root is now warped
    // toward: past that contact's row the root stands at the contact itself (no offset, no time
    // left); before its first row the first row stands for it.
    const std::vector<float>& actions = event.CurEvent.Actions;
    const std::size_t k = std::size_t(std::max(event.CurEventContactIndex, 0));
    const float contact = (event.EventStartTimeOffset + event.CurEventContactTime) / k_tableStep;
    const float previous =
        k >= 1 && k < actions.size() ? contact - actions[k] / k_tableStep : -std::numeric_limits<float>::infinity();
    constexpr float k_sameRow = 0.01f; // of a row: a contact this close to a row's time falls on it
    const float next = float(i + 1);
    if (std::isfinite(contact) && next >= contact - k_sameRow && t < contact)
    {
        EventFrameData at = table[std::size_t(i)];
        at.relativeContactRoot = Engine::Vec3{0.0f};
        at.relativeContactRootRotY = 0.0f;
        at.RemainingWarpTime = at.RemainingRotWarpTime = 0.0f;
        const float span = contact - float(i);
        a_lookup = EventFrameData(table[std::size_t(i)], at, span > k_epsilon ? (t - float(i)) / span : 1.0f);
        return;
    }
    if (float(i) <= previous + k_sameRow)
    {
        a_lookup = table[std::size_t(i) + 1];
        return;
    }
    a_lookup = EventFrameData(table[std::size_t(i)], table[std::size_t(i) + 1], t - float(i));
}

namespace
{
// Seconds of real time for a span of event time; a clock that stands still never gets there.
float RealTime(float a_eventSeconds, float a_rate)
{
    return a_rate > k_epsilon ? a_eventSeconds / a_rate : std::numeric_limits<float>::max();
}
} // namespace

void KivAnimator::UpdateEventWarping(Engine::Vec3& a_warp, const EventFrameData& a_lookup)
{
    a_warp = Engine::Vec3{0.0f};
    m_event.CurrentEventRootWorld.Position = RootTransform().TransformPoint(a_lookup.relativeContactRoot);
    if (!a_lookup.WarpPosThisFrame)
        return;
    const float remaining = RealTime(a_lookup.RemainingWarpTime, m_playbackSpeed * m_event.EventSpeedMod);
    a_warp = m_event.WarpType == EEventWarpType::Dynamic ? ComputeSimpleDynamicEventWarping(remaining)
                                                         : ComputeLinearEventWarping(remaining);
}

void KivAnimator::UpdateEventRotWarping(Engine::Quat& a_warp, const EventFrameData& a_lookup)
{
    a_warp = Engine::QuatIdentity();
    m_event.CurrentEventRootWorld.RotationY = EulerYaw(RootTransform().Rotation()) + a_lookup.relativeContactRootRotY;
    if (!a_lookup.WarpRotThisFrame)
        return;
    const float remaining = RealTime(a_lookup.RemainingRotWarpTime, m_playbackSpeed * m_event.EventSpeedMod);
    a_warp = m_event.RotWarpType == EEventWarpType::Dynamic ? ComputeSimpleDynamicEventRotationWarping(remaining)
                                                            : ComputeLinearEventRotationWarping(remaining);
}

Engine::Vec3 KivAnimator::ComputeLinearEventWarping(float a_remainingTime)
{
    EventContact& actual = m_event.CurrentEventRootWorld;
    const Engine::Vec3 error = m_event.DesiredEventRootWorld.Position - actual.Position;
    Engine::Vec3 step = error;
    if (a_remainingTime > k_epsilon)
    {
        m_event.LinearWarpRate = error / a_remainingTime;
        step = m_event.LinearWarpRate * m_timing.CurrentDeltaTime;
        if (glm::dot(step, step) > glm::dot(error, error))
            step = error;
    }
    actual.Position += step;
    return step;
}

Engine::Vec3 KivAnimator::ComputeSimpleDynamicEventWarping(float a_remainingTime)
{
    EventContact& actual = m_event.CurrentEventRootWorld;
    const Engine::Vec3 desired = m_event.DesiredEventRootWorld.Position;
    Engine::Vec3 warp = desired - actual.Position;
    if (a_remainingTime > k_epsilon)
    {
        const Engine::Vec3 here = RootTransform().Position();
        const Engine::Animator* host = p_animator.Get();
        const Engine::Vec3 moved = host ? host->DeltaPosition() : Engine::Vec3{0.0f};
        Engine::Vec3 gain{0.0f};
        for (int a = 0; a < 3; ++a)
        {
            const float left = actual.Position[a] - here[a];
            // The desired remaining displacement scaled by the share of the clip's remaining
            // displacement done this frame, less what the clip already moved.
            gain[a] = std::abs(left) > 0.01f ? (desired[a] - here[a]) * (moved[a] / left) - moved[a]
                                             : (desired[a] - here[a]) / a_remainingTime * m_timing.CurrentDeltaTime;
        }
        const Engine::Vec3 toward = desired - actual.Position;
        const float length = glm::length(toward);
        const Engine::Vec3 direction = length > 1e-5f ? toward / length : Engine::Vec3{0.0f};
        warp = glm::abs(gain) * direction;
        // Never past the desired root: a remaining time just above zero would fling it far.
        if (glm::length(warp) > length)
            warp = toward;
    }
    actual.Position += warp;
    return warp;
}

Engine::Quat KivAnimator::ComputeLinearEventRotationWarping(float a_remainingTime)
{
    EventContact& actual = m_event.CurrentEventRootWorld;
    float angle = Norm(m_event.DesiredEventRootWorld.RotationY - actual.RotationY);
    if (a_remainingTime > k_epsilon)
    {
        m_event.LinearWarpRotRate = angle / a_remainingTime;
        const float step = m_event.LinearWarpRotRate * m_timing.CurrentDeltaTime;
        if (std::abs(step) <= std::abs(angle))
            angle = step;
    }
    actual.RotationY += angle;
    return Engine::AngleAxis(angle, Engine::k_up);
}

Engine::Quat KivAnimator::ComputeSimpleDynamicEventRotationWarping(float a_remainingTime)
{
    const Engine::Animator* host = p_animator.Get();
    const float rootYaw = EulerYaw(RootTransform().Rotation());
    const float hostYaw = host ? EulerYaw(host->RootRotation()) : rootYaw;
    const float desired = m_event.DesiredEventRootWorld.RotationY;
    const float actual = m_event.CurrentEventRootWorld.RotationY;
    if (!(a_remainingTime > k_epsilon))
        return Engine::AngleAxis(desired - actual, Engine::k_up);
    const float left = Norm(actual - rootYaw);
    const float wanted = Norm(desired - rootYaw);
    float turn = 0.0f;
    if (std::abs(left) > 0.0001f)
    {
        // As the position rule: the wanted turn scaled by the share of the clip's own remaining
        // turn done this frame, less what the clip turned.
        const float own = Norm(hostYaw - rootYaw);
        turn = wanted * own / left - own;
    }
    else
    {
        turn = wanted / a_remainingTime * m_timing.CurrentDeltaTime;
    }
    const float error = Norm(desired - actual);
    if (std::abs(Norm(desired - (actual + turn))) > std::abs(error))
        turn = -turn;
    // Never past the desired yaw: a remaining time just above zero would spin the root.
    if (std::abs(turn) > std::abs(error))
        turn = error;
    return Engine::AngleAxis(turn, Engine::k_up);
}

// This frame's event warps, in world metres and as a turn about up; none without a desired root.
void KivAnimator::EventWarpsThisFrame(Engine::Vec3& a_warp, Engine::Quat& a_rotation)
{
    a_warp = Engine::Vec3{0.0f};
    a_rotation = Engine::QuatIdentity();
    const auto warps = [](EEventWarpType a_type)
    { return a_type == EEventWarpType::Linear || a_type == EEventWarpType::Dynamic; };
    EventFrameData lookup;
    FetchEventLookupData(lookup);
    const bool toward = m_event.DesiredRootSet;
    if (toward && warps(m_event.WarpType))
        UpdateEventWarping(a_warp, lookup);
    m_warp.PositionWarpThisFrame = a_warp;
    if (toward && warps(m_event.RotWarpType))
    {
        UpdateEventRotWarping(a_rotation, lookup);
        m_event.RotWarpThisFrame = EulerYaw(a_rotation);
    }
    else
    {
        m_event.RotWarpThisFrame = 0.0f;
    }
}
} // namespace Kiv
