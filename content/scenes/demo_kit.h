#pragma once

// What the demonstration scenes share: the runner as a model a constructor or a spawner builds,
// the demo's database baked once while any scene uses it, the camera on a character, and the
// line of help along the top of the screen.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "motion/animator/kiv_animator.h"
#include "motion/database/anim_data.h"

#include <memory>
#include <string>

namespace Content
{
// The skeleton's bones, the skinned mesh of look a_look and the host animator, on one object.
Engine::Prefab DemoFigure(int a_look = 0);

// Baked from DemoMotion() and calibrated; baked again once every holder has let go.
std::shared_ptr<Kiv::KivAnimData> DemoDatabase();

// The scene's free-look camera follows a_target from now on; returns the camera's object.
Engine::Object* FollowWithCamera(Engine::World& a_world, Engine::Object& a_target);

// Input-driven trajectory generators read their axes from the current input state.
void ReadTrajectoryAxesFromInput();

// A rounded bar across the top of the screen with a_text in it, above the touch controls.
Engine::Object& AddHelpLine(Engine::World& a_world, const std::string& a_text);
// Logs what the animator below its object is doing whenever that changes, with where the object
// stands: "Player Event Slide at (0.0, 0.0, 3.2)", "Player Matching at ...", "Player LoopBlend at ...".
// A way to follow the demonstration from its log.
class AnimatorReadout : public Engine::Component
{
public:
    void Update() override;

private:
    Engine::Ref<Kiv::KivAnimator> m_animator;
    std::string m_shown;
};

// Logs "Characters N" whenever the number of active motion-matching animators in the scene has
// settled at a new value (held for half a second), so that a grid spawned one a frame is one line.
class CrowdReadout : public Engine::Component
{
public:
    static constexpr int k_steadyFrames = 30;

    void Update() override;

private:
    std::size_t m_counted = 0;
    std::size_t m_shown = 0;
    int m_steadyFrames = 0;
};
} // namespace Content
