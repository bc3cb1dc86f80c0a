#pragma once

// AnimatorDemo: the motion-matching animator used directly, on level ground. The player's runner
// is assembled by a runtime constructor that bakes the demo's database as the scene starts and is
// played from keys by the demo input (sprint, strafe, slide, jump, dance and a looped blend
// space), turning on the spot through the turn-in-place extension. Beside it a decoupled runner
// strolls in a circle, its body led by its trajectory prediction, and a third patrols the ground
// around the origin by its navigation agent, heading for the marker it moves.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/runtime_kiv_constructor.h"
#include "motion/animator/trajectory_generator.h"

namespace Engine
{
class World;
}

namespace Content
{
inline constexpr const char* k_animatorDemoHelp = "WASD move   Shift sprint   Right mouse strafe   Ctrl slide   Space "
                                                  "jump   K dance   L blend: J / H steer, Ctrl leaves";

void BuildAnimatorDemo(Engine::World& a_world);

// The player's constructor: the capsule stands on this object's feet (its centre half its height
// up), so the model is put there too; a fresh bake gets the demo's calibration sets; the animator
// turns on the spot and keeps its playback speed with the host animator's; and the stick is read
// against m_camera.
class DemoCharacterConstructor : public RuntimeKivConstructor
{
public:
    Engine::Ref<Engine::Object> m_camera;

    bool SetupCharacter() override;
    void SetupKivAnimator(Engine::Object* a_object) override;
    void SetupTrajectoryGenerator(Engine::Object* a_object) override;
};

// Walks its generator's input round a circle: full stick turning a_turnRate degrees a second.
class CircleStroll : public Engine::Component
{
public:
    Engine::Ref<Kiv::KivTrajectoryGenerator> Generator;
    float TurnRate = 30.0f; // degrees per second
    float Push = 0.5f;      // of full stick

    void Update() override;

private:
    float m_heading = 0.0f; // degrees
};
} // namespace Content
