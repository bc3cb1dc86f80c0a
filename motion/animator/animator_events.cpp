// A playing event: its phases on the event's own clock, the contacts, loops and sequences, the
// way out into matching or idle, and the controls and queries gameplay uses.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory.h"

namespace Kiv
{
void KivAnimator::UpdateEvent() {}
void KivAnimator::ReachContact() {}
void KivAnimator::SnapToContact() {}
void KivAnimator::PostEventTrajectoryHandling() {}
void KivAnimator::ExitEvent() { LeaveEvent(false); }
void KivAnimator::ResetEventData() {}
void KivAnimator::LeaveEvent(bool a_toIdle)
{
    ResetEventData();
    GoToState(EKivStates::Matching);
    if (a_toIdle)
        BeginIdle();
}
void KivAnimator::PauseGeneratorForEvent() {}
void KivAnimator::ResumeGeneratorAfterEvent() {}
float KivAnimator::EventClockRate() const { return 1.0f; }

void KivAnimator::ForceExitEvent()
{
    if (CurrentState() == EKivStates::Event)
        ExitEvent();
}
void KivAnimator::ForceExitEventToIdle()
{
    if (CurrentState() == EKivStates::Event)
        LeaveEvent(true);
}
void KivAnimator::ModifyDesiredEventContact(const EventContact&) {}
void KivAnimator::ModifyDesiredEventContactPosition(const Engine::Vec3&) {}
void KivAnimator::ModifyDesiredEventContactRotation(float) {}
bool KivAnimator::CheckEventPlaying(int a_eventId) const
{
    return CurrentState() == EKivStates::Event && m_event.CurEvent.EventId == a_eventId;
}
bool KivAnimator::CheckEventPlaying(const std::string& a_eventName) const
{
    return m_data.CurrentAnimData && CheckEventPlaying(m_data.CurrentAnimData->EventIdFromName(a_eventName));
}
EventData KivAnimator::GetEventData(int) const { return {}; }
EventData KivAnimator::GetEventData(const std::string&) const { return {}; }
Engine::Vec3 KivAnimator::SampleEventContactPoint(int) const { return Engine::Vec3{0.0f}; }
Engine::Vec3 KivAnimator::SampleEventContactPoint(const std::string&) const { return Engine::Vec3{0.0f}; }
float KivAnimator::CurrentEventDuration() const { return 0.0f; }
float KivAnimator::CurrentEventRecovery() const { return 0.0f; }
float KivAnimator::TimeToLastContact() const { return 0.0f; }

void KivAnimator::FetchEventLookupData(EventFrameData& a_lookup) const { a_lookup = EventFrameData{}; }
void KivAnimator::UpdateEventWarping(Engine::Vec3& a_warp, const EventFrameData&) { a_warp = Engine::Vec3{0.0f}; }
void KivAnimator::UpdateEventRotWarping(Engine::Quat& a_warp, const EventFrameData&)
{
    a_warp = Engine::QuatIdentity();
}
Engine::Vec3 KivAnimator::ComputeLinearEventWarping(float) { return Engine::Vec3{0.0f}; }
Engine::Vec3 KivAnimator::ComputeSimpleDynamicEventWarping(float) { return Engine::Vec3{0.0f}; }
Engine::Quat KivAnimator::ComputeLinearEventRotationWarping(float) { return Engine::QuatIdentity(); }
Engine::Quat KivAnimator::ComputeSimpleDynamicEventRotationWarping(float) { return Engine::QuatIdentity(); }
} // namespace Kiv
