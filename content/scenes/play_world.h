#pragma once

// The gameplay scene's things in the world and their wiring: the mission levels (checkpoint gates,
// quest packages, the cut-scene), the pickups, the runner and course switches, and the phone.

#include "content/scenes/play_scene.h"
#include "content/scenes/play_screen.h"
#include "engine/scene/component.h"

namespace Engine
{
class MarkerLayer;
}

class MissionsManager;
class MobilePanel;
class ParkourManager;

namespace Content
{
struct WorldParts
{
    Engine::Object* HealthEffect = nullptr;
    Engine::Object* QuestCam = nullptr;
    Engine::Object* HealthProp = nullptr;
    Engine::Object* BoostProp = nullptr;
};

WorldParts AddWorldParts(CourseBuilder& a_course, const PlaySceneSpec& a_spec, const PlayScreen& a_screen,
                         ParkourManager& a_hub, MissionsManager& a_missions, Engine::MarkerLayer& a_markers);

// The phone's panel and its list of runners, one button per character.
MobilePanel& AddPhone(Engine::World& a_world, const PlayScreen& a_screen);

// Places a runner button of the phone's list in its cell of two columns by its runner's number.
class RunnerSlot : public Engine::Component
{
public:
    void Update() override;
};
} // namespace Content
