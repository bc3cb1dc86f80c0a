#pragma once

// The lit stage that the menu screens stand a character on: sky, sun, the ground with its grid,
// a round platform at the origin and a camera looking at it from the front.

#include "engine/scene/world.h"

namespace Content
{
struct StageView
{
    float Distance = 4.2f;    // metres from the platform's centre to the camera, level
    float Height = 1.35f;     // metres of the camera above the ground
    float LookHeight = 0.95f; // metres above the platform that the camera looks at
    float SideShift = 0.0f;   // metres the camera stands to the right of the platform's front
};

// Returns the camera's object.
Engine::Object& BuildStage(Engine::World& a_world, const StageView& a_view = {});
} // namespace Content
