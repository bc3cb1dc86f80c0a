#pragma once

// What both gameplay courses share around their buildings: the sky and sun, the playable runners
// at the start, the camera behind the one in play, the in-game screen and its operations, the hub,
// the stamina binding and the time-scale guard, the missions with their levels and cut-scene, the
// pickups and switches in the world, the minimap's markers and, where the course has one, the crowd.

#include "content/scenes/course.h"
#include "content/scenes/mission_kit.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>
#include <vector>

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
struct PlaySceneSetup
{
    Engine::Environment Air;
    Engine::Vec3 Start{0.0f}; // the player's place, on a roof
    float StartYaw = 0.0f;    // degrees
    int CrowdSize = 0;        // passers-by, when the course has a crowd
    int OtherCourse = 0;      // the environment switch's target: 0 "GamePlay", else "SecoundMode"
    std::string Welcome;      // the objective panel's text
    CourseMissions Missions;
    PickupSpots Pickups;
};

// Call after laying out the course and before CourseBuilder::Finish.
void BuildPlayScene(CourseBuilder& a_course, const PlaySceneSetup& a_setup);

// Keeps the main camera and the markers on the hub's runner in play, which a switch replaces.
class FollowCurrentPlayer : public Engine::Component
{
public:
    static constexpr int k_executionOrder = 9999; // before the camera moves

    void LateUpdate() override;
};

// Turns the orbit camera on its object to face its target from the front whenever it is shown.
class FrontView : public Engine::Component
{
public:
    void OnEnable() override;
};

// Shows the near label of a passer-by within NearDistance of the main camera and the far one
// beyond it, up to FarDistance; each faces the camera. Where a pack stands together, only the
// labels not covered by a nearer one are shown.
class NameLabels : public Engine::Component
{
public:
    static constexpr int k_executionOrder = 10001; // after the camera has moved

    Engine::Ref<Engine::Object> Near;
    Engine::Ref<Engine::Object> Far;
    float NearDistance = 22.0f; // metres
    float FarDistance = 45.0f;
    float Spacing = 0.8f; // metres at its depth: a label closer than this behind a nearer one is hidden

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Whether the label of a passer-by nearer to the eye covers this one's.
    bool Covered(const Engine::Vec3& a_eye, const Engine::Vec3& a_at) const;

    static inline std::vector<NameLabels*> s_shown; // every enabled set of labels, so that a pack reads
};

// A tree's crown, which the camera's view of the runner passes through rather than stopping at:
// while the main camera sits inside the crown, or the line from it to the runner it follows
// crosses the crown, the crown is drawn see-through.
class SeeThroughCrown : public Engine::Component
{
public:
    static constexpr int k_executionOrder = 10001; // after the camera has moved

    float Radius = 1.0f;       // metres around the object's position
    float AimHeight = 1.5f;    // metres above the runner's feet that the camera looks at
    Engine::MaterialPtr Solid; // drawn when the view is clear
    Engine::MaterialPtr Faded; // drawn while the crown stands in the way

    // Whether a crown of a_radius at a_centre stands between a_eye and a_aim (or holds a_eye).
    static bool InTheWay(const Engine::Vec3& a_centre, float a_radius, const Engine::Vec3& a_eye,
                         const Engine::Vec3& a_aim);

    void LateUpdate() override;
};

// The device's back key over the in-game screen on its object: in free play it opens the pause
// menu, and on the pause menu it resumes. While any other panel or pop-up holds the game (the
// objective, the settings, a mission's offer or result, a switch, the health pop-up) it does nothing.
class BackKeyPause : public Engine::Component
{
public:
    void Update() override;
};

// Places a runner button of the phone's list in its cell of two columns by its runner's number.
class RunnerSlot : public Engine::Component
{
public:
    void Update() override;
};

// Ends the money animation (MoneyAnimOff) a moment after its object is shown.
class MoneyAnimTimer : public Engine::Component
{
public:
    float Seconds = 1.2f; // real time

    void OnEnable() override;
};
} // namespace Content
