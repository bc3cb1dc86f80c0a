#pragma once

// What both gameplay courses share around their buildings: the sky and sun, the player at the
// start facing along the course, the camera behind the player, the touch controls, the minimap's
// marker layer, the crowd and the in-game screen.

#include "content/scenes/course.h"
#include "engine/render/environment.h"

#include <string>
#include <vector>

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
struct PlaySceneSpec
{
    Engine::Environment Air;
    Engine::Vec3 Start{0.0f}; // the player's place, on a roof
    float StartYaw = 0.0f;    // degrees
    int CrowdSize = 0;        // passers-by, when the course has a crowd
};

// The parts other things refer to.
struct PlayScene
{
    Engine::Object* Player = nullptr;
    Engine::Object* Camera = nullptr;
    Engine::Object* Markers = nullptr; // carries the MarkerLayer
};

// Call after laying out the course and before CourseBuilder::Finish.
PlayScene BuildPlayScene(CourseBuilder& a_course, const PlaySceneSpec& a_spec);
} // namespace Content
