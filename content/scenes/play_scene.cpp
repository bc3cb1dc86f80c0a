#include "content/scenes/play_scene.h"

#include "content/body/figure.h"
#include "content/motion/crowd_moves.h"
#include "content/scenes/flat.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/widget.h"
#include "game/game_manager.h"

#include <algorithm>

namespace Content
{
namespace
{
Engine::Object& AddPlayer(Engine::World& a_world, const PlaySceneSpec& a_spec)
{
    const auto looks = Characters();
    const int chosen = GameManager::Instance ? GameManager::Instance->carToSpawn : 0;
    const int index = std::clamp(chosen, 0, static_cast<int>(looks.size()) - 1);
    Engine::Object& player =
        a_world.Instantiate(CharacterFigure(looks[static_cast<std::size_t>(index)], GameplayEmoteController()),
                            a_spec.Start, Engine::Euler({0.0f, a_spec.StartYaw, 0.0f}));
    player.SetName("Player");
    player.SetTag("Player");
    return player;
}

Engine::Object& AddCamera(Engine::World& a_world, Engine::Object& a_target, float a_yaw)
{
    Engine::Object& camera = a_world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Engine::Camera>();
    auto& freeLook = camera.AddComponent<Engine::FreeLookCamera>();
    freeLook.Follow = &a_target;
    freeLook.Orbit.SetObstructionQuery(
        [&a_world](const Engine::Vec3& a_from, const Engine::Vec3& a_direction, float a_distance,
                   float a_radius) -> std::optional<float>
        {
            Engine::PhysicsScene* physics = Engine::PhysicsScene::For(a_world);
            if (!physics)
                return {};
            const std::optional<Engine::PhysicsHit> hit =
                physics->SphereCast(a_from, a_radius, a_direction, a_distance);
            if (!hit)
                return {};
            return hit->Distance;
        });
    freeLook.Orbit.SetHorizontalValue(a_yaw / 360.0f);
    freeLook.Orbit.Update(a_target.GetTransform().Position(), 0.0f);
    camera.GetTransform().SetPositionAndRotation(freeLook.Orbit.Position(), freeLook.Orbit.Rotation());
    camera.AddComponent<CameraLook>();
    return camera;
}
} // namespace

PlayScene BuildPlayScene(CourseBuilder& a_course, const PlaySceneSpec& a_spec)
{
    Engine::World& world = a_course.World();
    world.CreateObject("Lighting").AddComponent<Engine::SceneLighting>().Settings = a_spec.Air;
    PlayScene scene;
    scene.Player = &AddPlayer(world, a_spec);
    scene.Camera = &AddCamera(world, *scene.Player, a_spec.StartYaw);

    Engine::Object& navigation = world.CreateObject("Navigation");
    auto& course = navigation.AddComponent<CourseNavigation>();
    course.Links = a_course.Links();
    course.Settings.AgentRadius = 0.4f;
    course.Settings.AgentHeight = 1.8f;
    course.Settings.CellSize = 0.25f;
    course.Settings.CellHeight = 0.1f;
    return scene;
}
} // namespace Content
