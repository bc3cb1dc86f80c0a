#pragma once

// Walk, run and sprint as favour tags: the character runs once the stick is pushed past 0.7 and
// walks again once it has stayed below that for a moment, and sprints while gameplay says so.
// Gameplay calls UpdateSpeedRamp once a frame; the animator then prefers the poses of the pace.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

#include <string>

class LocomotionSpeedRamp : public Engine::Component
{
public:
    static constexpr float k_runThreshold = 0.49f; // squared input magnitude: 0.7 of the stick

    int m_currentSpeed = 0;                        // 0 walk, 1 run, 2 sprint
    float m_speedDowngradeTime = 0.3f;             // seconds below the threshold before a run falls back to walk
    Engine::Ref<Engine::Object> m_playerTransform; // where the animator and the generator are found
    float m_favourMultiplier = 0.6f;
    std::string m_runSpeedTagName = "Run";
    std::string m_sprintSpeedTagName = "Sprint";
    float m_speedTimer = -1.0f; // seconds spent below the threshold while running; -1 when not counting
    Engine::Ref<Kiv::KivAnimator> m_kivAnimator;
    Engine::Ref<Kiv::KivTrajectoryGenerator> m_trajectoryGenerator;
    Kiv::ETags m_runTagHandle = Kiv::ETags::None;
    Kiv::ETags m_sprintTagHandle = Kiv::ETags::None;

    LocomotionSpeedRamp();

    void UpdateSpeedRamp();
    void BeginSprint();
    void ResetFromSprint();

    void Start() override;

private:
    float InputMagnitudeSquared() const;
    void AddFavour(Kiv::ETags a_tags);
    void RemoveFavour(Kiv::ETags a_tags);
};
