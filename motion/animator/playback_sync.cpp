/*
 * Looks up both animators once in Initialize, then copies the host's Speed into the KivAnimator in
 * each first phase. A failed lookup logs an error and disables the component.
 */
#include "motion/animator/playback_sync.h"

#include "engine/core/log.h"

#include <cmath>
#include <limits>

void KivAnimatorPlaybackSync::Initialize()
{
    m_kivAnimator = GetObject().GetComponent<Kiv::KivAnimator>();
    if (!m_kivAnimator)
    {
        Engine::Log::Error("KivAnimatorPlaybackSync: Trying to initialize Kiv extension but cannot find KivAnimator "
                           "component. Put the KivAnimator on the same object as this extension.");
        SetEnabled(false);
        return;
    }
    m_animator = m_kivAnimator->HostAnimator();
    if (!m_animator)
    {
        Engine::Log::Error("KivAnimatorPlaybackSync: Trying to initialize Kiv extension but cannot find Animator "
                           "component.");
        SetEnabled(false);
    }
}

void KivAnimatorPlaybackSync::UpdatePhase1()
{
    Kiv::KivAnimator* animator = m_kivAnimator.Get();
    const Engine::Animator* host = m_animator.Get();
    if (!animator || !host)
        return;
    // denorm_min is the smallest positive float, so in practice any difference is copied and equal
    // speeds skip the setter.
    if (std::abs(animator->PlaybackSpeed() - host->Speed) > std::numeric_limits<float>::denorm_min())
        animator->SetPlaybackSpeed(host->Speed);
}
