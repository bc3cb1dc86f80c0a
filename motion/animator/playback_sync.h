#pragma once

// Keeps the motion-matching playback speed equal to the host animator's speed, so that whatever
// changes one changes the other.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/extension.h"
#include "motion/animator/kiv_animator.h"

class KivAnimatorPlaybackSync : public Engine::Component, public Kiv::IKivExtension
{
public:
    Engine::Ref<Kiv::KivAnimator> m_kivAnimator;
    Engine::Ref<Engine::Animator> m_animator;

    bool IsEnabled() const override { return Enabled(); }
    bool DoUpdatePhase1() const override { return true; }
    bool DoUpdatePhase2() const override { return false; }
    bool DoUpdatePost() const override { return false; }
    void Initialize() override;
    void UpdatePhase1() override;
    void UpdatePhase2() override {}
    void UpdatePost() override {}
    void Terminate() override {}
};
