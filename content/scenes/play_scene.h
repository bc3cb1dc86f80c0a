#pragma once

// What both gameplay courses share around their buildings: the sky and sun, the playable runners
// at the start, the camera behind the one in play, the in-game screen and its operations, the hub,
// the stamina binding and the time-scale guard, the missions with their levels and cut-scene, the
// pickups and switches in the world, the minimap's markers and, where the course has one, the crowd.

#include "content/scenes/course.h"
#include "content/scenes/mission_kit.h"
#include "engine/render/environment.h"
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
// beyond it, up to FarDistance; each faces the camera.
class NameLabels : public Engine::Component
{
public:
    static constexpr int k_executionOrder = 10001; // after the camera has moved

    Engine::Ref<Engine::Object> Near;
    Engine::Ref<Engine::Object> Far;
    float NearDistance = 22.0f; // metres
    float FarDistance = 45.0f;

    void LateUpdate() override;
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
