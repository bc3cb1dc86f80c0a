/*
 * Builds a small display stage: lighting with fog, a tiled ground, a round platform at the origin
 * and a camera looking at it. Shape turns each mesh and material into a placed object. StageView
 * affects the camera alone, and BuildStage returns that camera's object so that the caller can go
 * on to work with it.
 */
#include "content/scenes/stage.h"

#include "content/body/palette.h"
#include "content/look.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace Content
{
namespace
{
constexpr float k_groundSize = 160.0f;   // metres a side
constexpr float k_platformRadius = 0.9f; // metres
constexpr float k_platformHeight = 0.12f;

Engine::MeshRenderer& Shape(Engine::World& a_world, const char* a_name, Engine::MeshData a_mesh,
                            Engine::MaterialPtr a_material, const Engine::Vec3& a_position)
{
    Engine::Object& object = a_world.CreateObject(a_name);
    object.GetTransform().SetPosition(a_position);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(std::move(a_mesh));
    renderer.SetSharedMaterial(std::move(a_material));
    return renderer;
}
} // namespace

Engine::Object& BuildStage(Engine::World& a_world, const StageView& a_view)
{
    // A reference into the component, so the lines below change the scene's own settings; a copy
    // would lose them.
    Engine::Environment& air = a_world.CreateObject("Lighting").AddComponent<Engine::SceneLighting>().Settings;
    air.SunDirection = Engine::SafeNormalize(Engine::Vec3{-0.5f, -0.75f, -0.45f});
    air.FogStart = 12.0f;
    air.FogEnd = 70.0f;

    Engine::MeshData plane = Engine::Primitives::Plane(Engine::Vec2{k_groundSize});
    // Scales the texture by tiles per side, so a tile of 4 metres would repeat 160 / 4 = 40 times.
    // It has to happen before the mesh is moved into Shape.
    for (Engine::Vec2& uv : plane.Uvs)
        uv *= k_groundSize / GroundTileMetres();
    Shape(a_world, "Ground", std::move(plane), Materials().Find(k_groundMaterial), Engine::Vec3{0.0f});
    Shape(a_world, "Platform", Engine::Primitives::Cylinder(k_platformRadius, k_platformHeight, 48),
          Engine::MakeMaterial("Platform", PaletteColour(PaletteColor::Slate)),
          {0.0f, -k_platformHeight * 0.5f + 0.02f, 0.0f});
    Shape(a_world, "PlatformRim", Engine::Primitives::Cylinder(k_platformRadius + 0.08f, k_platformHeight * 0.5f, 48),
          Engine::MakeMaterial("PlatformRim", PaletteColour(PaletteColor::Navy)), {0.0f, 0.0f, 0.0f});

    Engine::Object& camera = a_world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Engine::Camera>();
    // The eye and the target share SideShift, so the camera slides sideways without turning and
    // tilts only by the difference between Height and LookHeight.
    const Engine::Vec3 eye{a_view.SideShift, a_view.Height, a_view.Distance};
    camera.GetTransform().SetPosition(eye);
    camera.GetTransform().LookAt(Engine::Vec3{a_view.SideShift, a_view.LookHeight, 0.0f});
    return camera;
}
} // namespace Content
