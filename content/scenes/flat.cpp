#include "content/scenes/flat.h"

#include "content/look.h"
#include "content/scenes/player.h"
#include "content/scenes/runner.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/widget.h"

#include <cmath>

namespace Content
{
namespace
{
// Farther than the fog lets anyone see from the camera, which the ground follows.
constexpr float k_groundSize = 520.0f; // metres a side
constexpr float k_groundDepth = 1.0f;  // metres of collider below the surface

void AddLighting(Engine::World& a_world)
{
    Engine::Environment& air = a_world.CreateObject("Lighting").AddComponent<Engine::SceneLighting>().Settings;
    // A late-morning sun over the camera's right shoulder: lit faces toward the view and long
    // shadows across the grid.
    air.SunDirection = Engine::SafeNormalize(Engine::Vec3{-0.75f, -0.6f, 0.12f});
    // The ground melts into the sky well before its edge, wherever the camera stands.
    air.FogStart = 25.0f;
    air.FogEnd = 180.0f;
}

void AddGround(Engine::World& a_world)
{
    Engine::Object& ground = a_world.CreateObject("Ground");
    Engine::MeshData plane = Engine::Primitives::Plane(Engine::Vec2{k_groundSize});
    for (Engine::Vec2& uv : plane.Uvs)
        uv *= k_groundSize / GroundTileMetres();
    auto& renderer = ground.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(std::move(plane));
    renderer.SetSharedMaterial(Materials().Find(k_groundMaterial));
    auto& collider = ground.AddComponent<Engine::BoxCollider>();
    collider.SetSize({k_groundSize, k_groundDepth, k_groundSize});
    collider.SetCenter({0.0f, -k_groundDepth * 0.5f, 0.0f});
    ground.AddComponent<EndlessGround>();
}

Engine::Object& AddCamera(Engine::World& a_world, Engine::Object& a_target)
{
    Engine::Object& camera = a_world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Engine::Camera>();
    auto& freeLook = camera.AddComponent<Engine::FreeLookCamera>();
    freeLook.Follow = &a_target;
    freeLook.Orbit.SetObstructionQuery(SolidObstruction(a_world));
    freeLook.Orbit.Update(a_target.GetTransform().Position(), 0.0f);
    camera.GetTransform().SetPositionAndRotation(freeLook.Orbit.Position(), freeLook.Orbit.Rotation());
    camera.AddComponent<CameraLook>();
    return camera;
}

} // namespace

Engine::OrbitCamera::ObstructionQuery SolidObstruction(Engine::World& a_world, Engine::LayerMask a_layers)
{
    return [&a_world, a_layers](const Engine::Vec3& a_from, const Engine::Vec3& a_direction, float a_distance,
                                float a_radius) -> std::optional<float>
    {
        Engine::PhysicsScene* physics = Engine::PhysicsScene::For(a_world);
        const std::optional<Engine::PhysicsHit> hit =
            physics ? physics->SphereCast(a_from, a_radius, a_direction, a_distance, a_layers,
                                          Engine::QueryTriggers::Ignore)
                    : std::nullopt;
        return hit ? std::optional<float>(hit->Distance) : std::nullopt;
    };
}

namespace
{
void AddTouchControls(Engine::World& a_world)
{
    Engine::Object& canvas = a_world.CreateObject("Touch Controls");
    canvas.AddComponent<Engine::Canvas>();
    // Below the stick, so that a finger on the stick stays on it.
    Engine::Object& look = a_world.CreateObject("Look", &canvas.GetTransform());
    Engine::RectTransform::Of(look).Stretch();
    look.AddComponent<Engine::TouchDragArea>();
    Engine::Object& stick = a_world.CreateObject("Stick", &canvas.GetTransform());
    Engine::RectTransform::Of(stick).Anchor({0.0f, 1.0f}, {340.0f, 340.0f}, {90.0f, 70.0f});
    stick.AddComponent<Engine::TouchStick>();
    AddMoveButtons(canvas);
}
} // namespace

Engine::Object& BuildOpenGround(Engine::World& a_world)
{
    AddLighting(a_world);
    AddGround(a_world);
    Engine::Object& target = a_world.CreateObject("Camera Target");
    Engine::Object& camera = AddCamera(a_world, target);
    AddTouchControls(a_world);
    return camera;
}

void BuildFlat(Engine::World& a_world)
{
    // The player at the origin, facing +z; the camera circles it and the stick is read against the
    // camera's heading, so the runner comes after the camera.
    Engine::Object& camera = BuildOpenGround(a_world);
    Engine::Object& runner = AddRunner(a_world, Engine::Vec3{0.0f}, 0.0f, &camera);
    camera.GetComponent<Engine::FreeLookCamera>()->Follow = &runner;
}

void EndlessGround::LateUpdate()
{
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return;
    const float step = GroundTileMetres();
    const Engine::Vec3 eye = camera->GetTransform().Position();
    GetTransform().SetPosition({std::round(eye.x / step) * step, 0.0f, std::round(eye.z / step) * step});
}

void CameraLook::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    auto* freeLook = GetObject().GetComponent<Engine::FreeLookCamera>();
    if (!input || !freeLook)
        return;
    Engine::OrbitCamera& orbit = freeLook->Orbit;
    orbit.SetHorizontalValue(orbit.HorizontalValue() + input->Axis(HorizontalAxis) * TurnsPerPixel);
    orbit.SetVerticalValue(orbit.VerticalValue() - input->Axis(VerticalAxis) * HeightPerPixel);
}
} // namespace Content
