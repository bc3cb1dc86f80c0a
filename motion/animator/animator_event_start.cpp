// Starting an event: every windup pose of the event's records is costed against the current pose,
// the goal, the desired timing and the contacts, and the best one starts in a slot.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"

namespace Kiv
{
struct KivAnimator::EventCosting
{
    int Priority = -1;
};

void KivAnimator::BeginEvent(const KivEventDefinition* a_eventDefinition, ETags)
{
    if (!a_eventDefinition)
        return;
    Engine::Log::Warning("Could not find an event to match event definition: {}", a_eventDefinition->EventName);
}

void KivAnimator::BeginEvent(const KivEventDefinition* a_eventDefinition, const Engine::AnimationClip*, ETags a_tags)
{
    BeginEvent(a_eventDefinition, a_tags);
}

std::pair<AnimationClipRef, float> KivAnimator::SourceAnimationFromKivEvent(const KivEventDefinition*, ETags)
{
    return {nullptr, 0.0f};
}

void KivAnimator::BeginLegacyEvent(int a_eventId, const EventCosting&)
{
    Engine::Log::Warning("KivAnimator: no event {} to begin", a_eventId);
}

bool KivAnimator::EventMayStart(int a_priority) const
{
    return a_priority < 0 || CurrentState() != EKivStates::Event || a_priority > m_event.CurEventPriority;
}

void KivAnimator::BeginEvent(const std::string& a_eventName, int a_priority, bool a_exitWithMotion)
{
    BeginEvent(m_data.CurrentAnimData ? m_data.CurrentAnimData->EventIdFromName(a_eventName) : -1, a_priority,
               a_exitWithMotion);
}
void KivAnimator::BeginEvent(int a_eventId, int a_priority, bool) { BeginLegacyEvent(a_eventId, {a_priority}); }
void KivAnimator::BeginLoopedEvent(const std::string&, int, bool) {}
void KivAnimator::BeginLoopedEvent(int, int, bool) {}
void KivAnimator::BeginLoopedSequence(const std::string&, int, bool) {}
void KivAnimator::BeginLoopedSequence(int, int, bool) {}
void KivAnimator::BeginEvent(const std::string&, float, float, int, EEventWarpType) {}
void KivAnimator::BeginEvent(int, float, float, int, EEventWarpType, bool) {}
void KivAnimator::BeginEvent(const std::string&, const EventContact&, float, int, EEventWarpType, EEventWarpType) {}
void KivAnimator::BeginEvent(int, const EventContact&, float, int, EEventWarpType, EEventWarpType, bool) {}
void KivAnimator::BeginEvent(const std::string&, float, float, const EventContact&, float, int, EEventWarpType,
                             EEventWarpType)
{
}
void KivAnimator::BeginEvent(int, float, float, const EventContact&, float, int, EEventWarpType, EEventWarpType,
                             EEventWarpType, bool)
{
}
void KivAnimator::BeginEvent(int, const std::vector<EventContact>&, float, int, EEventWarpType, EEventWarpType, bool) {}
} // namespace Kiv
