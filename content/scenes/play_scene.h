#pragma once

// What both gameplay courses share around their buildings: the sky and sun, the playable runners
// at the start, the camera behind the one in play, the in-game screen and its operations, the hub,
// the stamina binding and the time-scale guard, the missions with their levels and cut-scene, the
// pickups and switches in the world, the minimap's markers and, where the course has one, the crowd.

#include "content/scenes/course.h"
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
struct CheckpointRoute
{
    std::string Objective;
    Engine::Vec3 Start{0.0f};
    float StartYaw = 0.0f;           // degrees
    std::vector<Engine::Vec3> Gates; // in order; the crowd runs to the last
    int Seconds = 120;
};

struct QuestSpot
{
    std::string Objective;
    Engine::Vec3 Start{0.0f};
    float StartYaw = 0.0f;
    Engine::Vec3 Box{0.0f}; // the package, resting there
    int Seconds = 120;
    // A cut-scene before the clock starts: a view of the package, shaded while the story is typed
    // out under it.
    bool CutScene = false;
    std::string Story;
    Engine::Vec3 CameraAt{0.0f}; // where the cut-scene's camera stands, looking at the package
};

struct PickupSpots
{
    std::vector<Engine::Vec3> Coins;   // collectibles that come back
    std::vector<Engine::Vec3> Money;   // cash: coins and the double-reward offer
    std::vector<Engine::Vec3> Stamina; // full energy
    std::vector<Engine::Vec3> Health;
    std::vector<Engine::Vec3> Boost;   // pads that start the sprint boost
    std::vector<Engine::Vec3> Runners; // another runner to switch to, one per character after the first
    Engine::Vec3 Portal{0.0f};         // to the other course
    float PortalYaw = 0.0f;
};

struct PlaySceneSetup
{
    Engine::Environment Air;
    Engine::Vec3 Start{0.0f}; // the player's place, on a roof
    float StartYaw = 0.0f;    // degrees
    int CrowdSize = 0;        // passers-by, when the course has a crowd
    int OtherCourse = 0;      // the environment switch's target: 0 "GamePlay", else "SecoundMode"
    std::string Welcome;      // the objective panel's text
    std::vector<CheckpointRoute> Routes;
    std::vector<QuestSpot> Quests;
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

// Ends the money animation (MoneyAnimOff) a moment after its object is shown.
class MoneyAnimTimer : public Engine::Component
{
public:
    float Seconds = 1.2f; // real time

    void OnEnable() override;
};
} // namespace Content
