#pragma once

// AnimatorDemo: the motion-matching animator used directly, on level ground. The player's runner
// is assembled by a runtime constructor that bakes the demo's database as the scene starts and is
// played from keys by the demo input (sprint, strafe, slide, jump, dance and a looped blend
// space), turning on the spot through the turn-in-place extension. Beside it a decoupled runner
// strolls in a circle, its body led by its trajectory prediction, waving through a blend-space
// layer; and a third patrols the ground around the origin by its navigation agent, heading for the
// marker it moves and dancing with its upper body, an event overlay, each time it arrives.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/runtime_kiv_constructor.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/event_data.h"

#include <memory>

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

// Waves as it walks: the demo's "Wave" blend space on the upper body, through the blend-space
// layers on its object, its position swinging from the idle arm to the full wave and back.
class WaveNowAndThen : public Engine::Component
{
public:
    float Period = 6.0f; // seconds of one swing

    void Update() override;

private:
    float m_time = 0.0f; // seconds
};

// Plays the dance on the upper body, through the event layers on its object, each time the
// navigation agent there arrives where it was sent.
class DanceOnArrival : public Engine::Component
{
public:
    float ArrivedWithin = 0.6f; // metres of path left

    void Update() override;

private:
    bool m_danced = false; // for the destination it is heading for
    Engine::Vec3 m_destination{0.0f};
    std::shared_ptr<Kiv::KivEventDefinition> m_dance;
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
