#pragma once

// What the demonstration scenes share: the runner as a model a constructor or a spawner builds,
// the demo's database baked once while any scene uses it, the camera on a character, and the
// line of help along the top of the screen.

#include "engine/scene/world.h"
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
} // namespace Content
