#pragma once

// The rest of what the gameplay courses author around the hub, the screen and the missions:
// the runners' parkour ability and sprint dust, the camera that swings back behind the runner
// after a respawn, the red flash of a fall, the delayed give-up button of the dead panel, the
// double-coin offer that runs out and the glints of picked-up cash, the cut-scene's package and its
// skip button, the map that opens while it is held, the free-run stopwatch, a developer's test key,
// and, per course, its hazard, its hidden stash and the pack that chases the plaza run.

#include "content/scenes/course.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace Engine
{
class Object;
} // namespace Engine

namespace Content
{
struct PlayScreen;

// Call at the end of BuildPlayScene, with its screen and main camera.
void AddPlayExtras(CourseBuilder& a_course, const PlayScreen& a_screen, Engine::Object& a_camera);
// Call after BuildPlayScene, in the district and in the harbour.
void AddDistrictExtras(CourseBuilder& a_course);
void AddHarbourExtras(CourseBuilder& a_course);

// On a fall floor: the screen flashes red when the runner lands on it, until its respawn ends.
class FallFlash : public Engine::Component
{
public:
    void OnCollisionEnter(const Engine::Collision& a_collision) override;
    void OnTriggerEnter(Engine::Collider& a_other) override;
};

// A trigger round a live electrical box: touching it throws sparks, flashes the screen red and
// puts the runner back where it respawns a moment later.
class LiveWire : public Engine::Component
{
public:
    static constexpr float k_shockSeconds = 0.6f; // seconds of game time from the shock to the respawn
    static constexpr float k_rearm = 1.5f;        // seconds of game time between two shocks

    Engine::Ref<Engine::Object> Sparks; // shown by a shock; they switch themselves off

    void OnTriggerEnter(Engine::Collider& a_other) override;

private:
    double m_rearmAt = 0.0;
};

// A stash hidden on the course: found in free play, it plays the hub's reward animation (coins,
// health and a boost, then an ad) and is gone until the course is loaded again.
class RooftopStash : public Engine::Component
{
public:
    void OnTriggerEnter(Engine::Collider& a_other) override;
};
} // namespace Content
