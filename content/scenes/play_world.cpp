/*
 * Fills the play scene's world from the setup's positions and ties what it makes to the screen's
 * panels and the mission manager. AddWorldParts builds the mission levels first, then the pickups
 * and the portal, then the reward camera with its props, and hands the last group back as
 * pointers. Levels and the portal go into the manager's own lists. AddPhone is a separate step
 * that supplies the recipe for a runner button, and RunnerSlot later moves such a button to its
 * cell. The screen's cut-scene and phone panels are dereferenced here, so the screen has to be
 * built beforehand.
 */
#include "content/scenes/play_world.h"

#include "content/body/characters.h"
#include "content/body/palette.h"
#include "content/scenes/mission_kit.h"
#include "content/scenes/screen_kit.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/director.h"
#include "engine/scene/object.h"
#include "engine/scene/timeline.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "game/scene_helpers.h"
#include "game/timeline_tracks.h"

#include <fmt/format.h>

namespace Content
{
namespace
{
using Engine::Vec3;
using Engine::Vec4;

const Vec4 k_gateColor = Engine::Rgb(0x2ec4b6);
const Vec4 k_packageColor = Engine::Rgb(0xffc43d);

// Follow's result is looked up again through Find to reach the marker itself; when nothing is
// found, the flag is left unset and the goal goes on without it.
void Mark(Engine::MarkerLayer& a_markers, Engine::Object& a_target, Engine::Icon a_icon, const Vec4& a_color)
{
    if (Engine::NavigationMarker* marker = a_markers.Find(a_markers.Follow(a_target, a_icon, a_color)))
        marker->InWorld = true;
}

// A null button is skipped, so a screen that lacks the widget binds nothing. The owner's watch
// goes in with the call because the callers' lambdas hold the owner by reference.
void On(Engine::Button* a_button, const Engine::Component& a_owner, std::function<void()> a_call)
{
    if (a_button)
        a_button->OnClick.Add(a_owner.Watch(), std::move(a_call));
}

Engine::MaterialPtr Material(const char* a_name, const Vec4& a_color, bool a_lit = true)
{
    return Engine::MakeMaterial(a_name, a_color, a_lit);
}

// The mesh goes on a child object, so the offset shifts the shape and leaves the owner's origin
// alone. Calling it several times on one object builds a shape out of parts, as the portal does.
Engine::MeshRenderer& Mesh(Engine::Object& a_object, Engine::MeshData a_mesh, Engine::MaterialPtr a_material,
                           const Vec3& a_offset = Vec3{0.0f})
{
    Engine::Object& part = a_object.GetWorld().CreateObject("Mesh", &a_object.GetTransform());
    part.GetTransform().SetLocalPosition(a_offset);
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(std::move(a_mesh));
    renderer.SetSharedMaterial(std::move(a_material));
    return renderer;
}

// An object without a parent, so its position is in world space and doesn't follow a gate or a
// runner.
Engine::Object& Point(Engine::World& a_world, const char* a_name, const Vec3& a_position)
{
    Engine::Object& point = a_world.CreateObject(a_name);
    point.GetTransform().SetPosition(a_position);
    return point;
}

// A column of light over a mission goal, seen from across the roofs.
void Beacon(Engine::Object& a_goal, const Vec4& a_color, float a_height)
{
    // The centre is raised by half the height: a column of 7 is centred 3.5 above the goal's
    // origin, which puts its foot at the origin. As a child of the goal it also moves and hides
    // with it.
    Mesh(a_goal, Engine::Primitives::Cylinder(0.9f, a_height, 16), Material("Beacon", a_color, false),
         {0.0f, a_height * 0.5f, 0.0f});
}

// Routes are appended before quests, so with three routes and two quests the quests take places 3
// and 4 of an empty list. Reordering the loops would renumber the levels.
void Levels(CourseBuilder& a_course, const PlaySceneSetup& a_setup, const PlayScreen& a_screen,
            MissionsManager& a_missions, Engine::MarkerLayer& a_markers)
{
    Engine::World& world = a_course.World();
    for (const CheckpointRoute& route : a_setup.Routes)
    {
        LevelInfo& level =
            AddCheckpointMission(world, {route.Objective, {route.Start, route.StartYaw}, route.Gates, route.Seconds});
        for (const Engine::Ref<Engine::Object>& gate : level.checkPoints)
        {
            Beacon(*gate, Engine::Rgb(0x9ef0e6, 0.3f), 7.0f);
            Mark(a_markers, *gate, Engine::Icon::Flag, k_gateColor);
        }
        // A route without gates has no last element to read, so its end point is left as the
        // mission kit set it. Otherwise the end is a separate object at the last gate's position.
        if (!route.Gates.empty())
            level.endPoint = &Point(world, "LevelEnd", route.Gates.back());
        a_missions.levels.emplace_back(&level);
    }
    for (const QuestSpot& quest : a_setup.Quests)
    {
        LevelInfo& level =
            AddQuestMission(world, {quest.Objective, {quest.Start, quest.StartYaw}, quest.Box, quest.Seconds});
        Beacon(*level.questBox, Engine::Rgb(0xffe08a, 0.3f), 6.0f);
        level.questBox->AddComponent<Rotate>();
        Mark(a_markers, *level.questBox, Engine::Icon::Star, k_packageColor);
        if (quest.CutScene)
        {
            // The cut-scene's camera looks at the package from afar while the panel is shown.
            Engine::Object& camera = world.CreateObject("CutsceneCamera", &a_screen.Cutscene->GetTransform());
            // Being a child of the cut-scene panel, the camera is active only while that panel is,
            // with no code to switch it. Its depth of 2 is one below the reward camera's 3.
            camera.AddComponent<Engine::Camera>().Depth = 2;
            // The position is set in world space although the parent is a screen panel, and it
            // comes before LookAt, which works out the direction from where the camera stands.
            camera.GetTransform().SetPosition(quest.CameraAt);
            camera.GetTransform().LookAt(quest.Box + Vec3{0.0f, 0.5f, 0.0f});
            AddCutscene(level, {a_screen.Cutscene, a_screen.CutsceneShade, a_screen.CutsceneText, quest.Story, 6.0f});
        }
        a_missions.levels.emplace_back(&level);
    }
}

// Makes an opaque 8 by 8 picture in one flat colour. The index wraps after four, so runner 5 gets
// the same Coral as runner 1; it must not be negative, as the remainder would be negative too.
Engine::TexturePtr Portrait(int a_index)
{
    const PaletteColor colours[] = {PaletteColor::Teal, PaletteColor::Coral, PaletteColor::Navy, PaletteColor::Sand};
    const std::uint32_t rgb = PaletteRgb(colours[a_index % 4]);
    Engine::Image image{8, 8, {}};
    image.Pixels.resize(8 * 8 * 4);
    for (std::size_t i = 0; i < 64; ++i)
    {
        // The colour is packed as 0xRRGGBB and the cast keeps the low byte: 0x2ec4b6 shifted by 8
        // is 0x2ec4, which leaves 0xc4, or 196, for green.
        image.Pixels[i * 4] = std::uint8_t(rgb >> 16);
        image.Pixels[i * 4 + 1] = std::uint8_t(rgb >> 8);
        image.Pixels[i * 4 + 2] = std::uint8_t(rgb);
        image.Pixels[i * 4 + 3] = 255;
    }
    return Engine::MakeTexture(std::move(image), true);
}

// Returns the portal to the other course.
Engine::Object& Pickups(CourseBuilder& a_course, const PlaySceneSetup& a_setup, const PlayScreen& a_screen)
{
    Engine::World& world = a_course.World();
    const PickupSpots& spots = a_setup.Pickups;
    for (const Vec3& at : spots.Coins)
        AddCollectible(world, at);
    for (const Vec3& at : spots.Money)
        AddMoney(world, at).AddComponent<Rotate>();
    for (const Vec3& at : spots.Stamina)
        AddStaminaPickup(world, at).AddComponent<Rotate>();
    for (const Vec3& at : spots.Health)
        AddHealthPickup(world, at).AddComponent<Rotate>();
    for (const Vec3& at : spots.Boost)
        AddBoostPad(world, at);
    const std::size_t runners = Characters().size();
    // Spot i offers character i + 1, so character 0 has no switch. With four characters and five
    // spots, the loop stops after i = 2 and the last two spots stay empty. Adding to i rather than
    // subtracting from the unsigned count keeps a count of zero from wrapping round.
    for (std::size_t i = 0; i < spots.Runners.size() && i + 1 < runners; ++i)
        AddCharacterSwitch(world, spots.Runners[i], static_cast<int>(i + 1), Portrait(static_cast<int>(i + 1)),
                           a_screen.SwitchPanel, a_screen.CharacterPopup);

    // The way to the other course: a glowing doorway over the switch.
    Engine::Object& portal = AddEnvironmentSwitch(world, spots.Portal, Portrait(a_setup.OtherCourse == 0 ? 0 : 1));
    portal.GetTransform().SetRotation(Engine::Euler({0.0f, spots.PortalYaw, 0.0f}));
    // The switch leads to the other course's number; this relies on AddEnvironmentSwitch having
    // put an EnvSwitch on the object it returns.
    portal.GetComponent<EnvSwitch>()->EnvID = a_setup.OtherCourse;
    const auto frame = Material("PortalFrame", Engine::Rgb(0x3d4a66));
    // The posts are 0.3 wide and centred at 1.35, so they run from 1.2 to 1.5 on either side. That
    // matches the 3.0 wide lintel outside and leaves exactly 2.4 inside for the glow.
    for (const float side : {-1.35f, 1.35f})
        Mesh(portal, Engine::Primitives::Box({0.3f, 3.2f, 0.4f}), frame, {side, 0.6f, 0.0f});
    Mesh(portal, Engine::Primitives::Box({3.0f, 0.3f, 0.4f}), frame, {0.0f, 2.1f, 0.0f});
    Mesh(portal, Engine::Primitives::Box({2.4f, 2.9f, 0.08f}),
         Material("PortalGlow", Engine::Rgb(0xb388ff, 0.55f), false), {0.0f, 0.5f, 0.0f});
    return portal;
}
} // namespace

WorldParts AddWorldParts(CourseBuilder& a_course, const PlaySceneSetup& a_setup, const PlayScreen& a_screen,
                         MissionsManager& a_missions, Engine::MarkerLayer& a_markers)
{
    Engine::World& world = a_course.World();
    Levels(a_course, a_setup, a_screen, a_missions, a_markers);
    // The manager keeps the portal beside the levels, so it can reach it without searching the
    // world.
    a_missions.portals.emplace_back(&Pickups(a_course, a_setup, a_screen));

    WorldParts parts;
    // The quest reward: a camera on two props in front of it that hop when the reward is paid.
    Engine::Object& questCam = world.CreateObject("QuestCam");
    // The reward is staged 60 units above the start, away from the course.
    questCam.GetTransform().SetPosition(a_setup.Start + Vec3{0.0f, 60.0f, 0.0f});
    questCam.AddComponent<Engine::Camera>().Depth = 3;
    Engine::Object& health = world.CreateObject("HealthProp", &questCam.GetTransform());
    // The prop's own position stays close to the camera's origin, while its mesh child carries the
    // 0.3 forward. Small changes to the prop's local position therefore move the box without
    // losing that distance.
    health.GetTransform().SetLocalPosition({0.0f, 0.002f, 0.0f});
    Mesh(health, Engine::Primitives::Box(Vec3{0.03f}), Material("HealthProp", Engine::Rgb(0xe63946)),
         {0.0f, 0.0f, 0.3f});
    Engine::Object& boost = world.CreateObject("BoostProp", &questCam.GetTransform());
    boost.GetTransform().SetLocalPosition({-0.03f, 0.02f, 0.004f});
    Mesh(boost, Engine::Primitives::Box(Vec3{0.03f}), Material("BoostProp", Engine::Rgb(0x4cc9f0)), {0.0f, 0.0f, 0.3f});
    // Switched off once its children are in place; they go inactive with it, and the camera
    // doesn't draw over the game before a reward.
    questCam.SetActive(false);
    parts.QuestCam = &questCam;
    parts.HealthProp = &health;
    parts.BoostProp = &boost;
    Engine::Object& effect = world.CreateObject("HealthEffect");
    effect.SetActive(false);
    parts.HealthEffect = &effect;
    return parts;
}

MobilePanel& AddPhone(Engine::World& a_world, const PlayScreen& a_screen)
{
    auto& phone = a_screen.PhonePanel->AddComponent<MobilePanel>();
    phone.panelButtons = a_screen.PhoneHome;
    phone.playerPanel = a_screen.PhoneRunnerList;
    phone.btnPar = a_screen.PhoneRunnerButtons;
    // One portrait per character in the order of Characters(), so a runner's number is also its
    // index here.
    for (int i = 0; i < static_cast<int>(Characters().size()); ++i)
        phone.playerSprites.push_back(Portrait(i));
    // Builds one runner button on an empty object handed in later. It captures nothing and takes
    // the world from that object, so it doesn't depend on this call's arguments.
    phone.btnPrefeb = [](Engine::Object& a_root)
    {
        using namespace Screens;
        Engine::World& world = a_root.GetWorld();
        a_root.SetName("RunnerButton");
        Engine::RectTransform::Of(a_root).Size = {200.0f, 200.0f};
        Engine::UiImage& face = Rounded(a_root, Engine::Rgb(0x33415c), 36.0f);
        auto& button = a_root.AddComponent<Engine::Button>();
        button.TargetGraphic = face;
        Engine::Object& picture = Placed(world, a_root, "Portrait", {150.0f, 150.0f});
        Engine::UiImage& icon = picture.AddComponent<Engine::UiImage>();
        icon.Shape = Engine::ImageShape::Circle;
        // The portrait lies on top of the button, so it lets touches through to the face below.
        icon.RaycastTarget = false;
        IconImage(world, picture, Engine::Icon::User, 100.0f, {0.0f, 0.0f}, k_cream);
        auto& vehicle = a_root.AddComponent<VehicalBtn>();
        vehicle.vehicalIcon = &icon;
        a_root.AddComponent<RunnerSlot>();
        button.OnClick.Add(vehicle.Watch(), [&vehicle] { vehicle.SpawnVehical(); });
    };
    (void)a_world;
    On(a_screen.PhoneRunners, phone, [&phone] { phone.Open_Player_Panel(); });
    On(a_screen.PhoneBack, phone, [&phone] { phone.Btn_Close_PlayerPanel(); });
    return phone;
}

// The button's recipe doesn't know the runner's number, so the cell is worked out again on each
// update from the number the button holds by then.
void RunnerSlot::Update()
{
    const auto* vehicle = GetObject().GetComponent<VehicalBtn>();
    if (!vehicle)
        return;
    const int column = vehicle->vehicalId % 2;
    const int row = vehicle->vehicalId / 2;
    // Cells are 220 apart for buttons of 200, which leaves a gap of 20. Number 0 lands at (-110,
    // -110), number 1 at (110, -110) and number 4, in the third row, at (-110, 330).
    Engine::RectTransform::Of(GetObject()).Position = {-110.0f + 220.0f * float(column), -110.0f + 220.0f * float(row)};
}
} // namespace Content
