#pragma once

// The gameplay scene's things in the world, placed through the mission kit and wired to the
// screen: the mission levels with their beacons and markers (and the cut-scene's camera), the
// pickups, the runner and course switches, the quest reward's props, and the phone.

#include "content/scenes/play_scene.h"
#include "content/scenes/play_screen.h"
#include "engine/scene/component.h"

namespace Engine
{
class MarkerLayer;
}

class MissionsManager;
class MobilePanel;

namespace Content
{
struct WorldParts
{
    Engine::Object* HealthEffect = nullptr;
    Engine::Object* QuestCam = nullptr;
    Engine::Object* HealthProp = nullptr;
    Engine::Object* BoostProp = nullptr;
};

WorldParts AddWorldParts(CourseBuilder& a_course, const PlaySceneSetup& a_setup, const PlayScreen& a_screen,
                         MissionsManager& a_missions, Engine::MarkerLayer& a_markers);

// The phone's panel and its list of runners, one button per character.
MobilePanel& AddPhone(Engine::World& a_world, const PlayScreen& a_screen);

// Places a runner button of the phone's list in its cell of two columns by its runner's number.
class RunnerSlot : public Engine::Component
{
public:
    void Update() override;
};
} // namespace Content
