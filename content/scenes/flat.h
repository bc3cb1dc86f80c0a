#pragma once

// Flat: endless level ground under the sky, the player's place at the origin facing +z, and a
// camera behind it that keeps its heading until the player drags the view. Its touch controls are
// the movement stick and the look area; whatever stands on the ground comes from scripts or from
// the scenes that build on this one.

#include "engine/physics/physics_types.h"
#include "engine/render/orbit_camera.h"
#include "engine/scene/component.h"

#include <string>

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
void BuildFlat(Engine::World& a_world);
// Flat without its runner: the sky, the ground, the camera (returned, following a target at the
// origin) and the touch controls, for scenes that stand their own characters on it.
Engine::Object& BuildOpenGround(Engine::World& a_world);

// Flat without its player: the light, the endless ground, the touch controls and the main camera,
// which it returns with nothing to follow yet.
Engine::Object& BuildOpenGround(Engine::World& a_world);

// What stops a free-look camera in a_world: a sphere cast against the solid colliders of a_layers.
// Trigger volumes (pickups, gates, switches) never pull the camera in.
Engine::OrbitCamera::ObstructionQuery SolidObstruction(Engine::World& a_world,
                                                       Engine::LayerMask a_layers = Engine::k_defaultRaycastLayers);

// Keeps its object under the main camera, moved in whole repeats of the ground's picture so that
// the grid seems to stand still while the ground never ends.
class EndlessGround : public Engine::Component
{
public:
    // After the camera has moved for the frame.
    static constexpr int k_executionOrder = 10001;

    void LateUpdate() override;
};

// Turns the free-look camera on its object by the look area's axes: dragging right turns the view
// right, dragging up lowers the camera to look up.
class CameraLook : public Engine::Component
{
public:
    std::string HorizontalAxis = "Look X";
    std::string VerticalAxis = "Look Y";
    float TurnsPerPixel = 1.0f / 3000.0f; // of the orbit, per reference pixel dragged across
    float HeightPerPixel = 1.0f / 700.0f; // of the orbit's vertical value, per reference pixel up

    void Update() override;
};
} // namespace Content
