#pragma once

// Move logic for a decoupled character: the body heads for where the trajectory prediction puts
// the character a short time ahead, falls under the decoupler's gravity while airborne, and leaves
// the model to follow. Bind UpdateMovementLogic (also callable by name) to the decoupler's
// move-logic listeners.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/decoupler.h"
#include "motion/animator/trajectory_generator.h"

namespace KivExamples
{
class ExampleDecoupleMovementControl : public Engine::Component
{
public:
    static constexpr float k_lookAhead = 0.3f; // seconds of prediction the body heads for

    Engine::Ref<Kiv::KivTrajectoryGenerator> m_trajectoryGenerator;
    Engine::Ref<Kiv::KivAnimationDecoupler> m_animDecoupler;
    Engine::Ref<KivGameplay::GenericControllerWrapper> m_charController;

    ExampleDecoupleMovementControl();

    // One step of a_deltaTime seconds.
    void UpdateMovementLogic(float a_deltaTime);

    void Awake() override;
};
} // namespace KivExamples
