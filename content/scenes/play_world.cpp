#include "content/scenes/play_world.h"

#include "content/body/characters.h"
#include "content/body/palette.h"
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

void Mark(Engine::MarkerLayer& a_markers, Engine::Object& a_target, Engine::Icon a_icon, const Vec4& a_color)
{
    if (Engine::NavigationMarker* marker = a_markers.Find(a_markers.Follow(a_target, a_icon, a_color)))
        marker->InWorld = true;
}

void On(Engine::Button* a_button, const Engine::Component& a_owner, std::function<void()> a_call)
{
    if (a_button)
        a_button->OnClick.Add(a_owner.Watch(), std::move(a_call));
}

Engine::MaterialPtr Material(const char* a_name, const Vec4& a_color, bool a_lit = true)
{
    return Engine::MakeMaterial(a_name, a_color, a_lit);
}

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

Engine::Object& Trigger(Engine::World& a_world, const std::string& a_name, const Vec3& a_centre, const Vec3& a_size,
                        const char* a_tag = nullptr)
{
    Engine::Object& object = a_world.CreateObject(a_name);
    object.GetTransform().SetPosition(a_centre);
    auto& box = object.AddComponent<Engine::BoxCollider>();
    box.SetSize(a_size);
    box.SetTrigger(true);
    if (a_tag)
        object.SetTag(a_tag);
    return object;
}

// A gate: a pad on the roof that the runner steps onto, under a column of light.
Engine::Object& Gate(Engine::World& a_world, Engine::Object& a_level, const Vec3& a_foot, int a_number)
{
    Engine::Object& gate = a_world.CreateObject(fmt::format("Checkpoint {}", a_number), &a_level.GetTransform());
    gate.SetTag("CheckPoint");
    gate.GetTransform().SetPosition(a_foot + Vec3{0.0f, 0.12f, 0.0f});
    gate.AddComponent<Engine::BoxCollider>().SetSize({2.6f, 0.24f, 2.6f});
    Mesh(gate, Engine::Primitives::Box({2.6f, 0.24f, 2.6f}), Material("Gate", k_gateColor));
    Mesh(gate, Engine::Primitives::Cylinder(1.1f, 7.0f, 20), Material("GateLight", Engine::Rgb(0x9ef0e6, 0.35f), false),
         {0.0f, 3.6f, 0.0f});
    gate.AddComponent<CheckpointLookAt>();
    gate.SetActive(false);
    return gate;
}

// The quest's package: a crate that glows, resting where the player must climb to.
Engine::Object& Package(Engine::World& a_world, Engine::Object& a_level, const Vec3& a_foot)
{
    Engine::Object& box = a_world.CreateObject("QuestBox", &a_level.GetTransform());
    box.SetTag("Loot");
    box.GetTransform().SetPosition(a_foot + Vec3{0.0f, 0.5f, 0.0f});
    auto& trigger = box.AddComponent<Engine::BoxCollider>();
    trigger.SetSize(Vec3{1.4f});
    trigger.SetTrigger(true);
    Mesh(box, Engine::Primitives::Box(Vec3{0.8f}), Material("Package", k_packageColor));
    Mesh(box, Engine::Primitives::Box({0.84f, 0.16f, 0.84f}), Material("PackageBand", Engine::Rgb(0x8a5a00)));
    Mesh(box, Engine::Primitives::Cylinder(0.7f, 6.0f, 16),
         Material("PackageLight", Engine::Rgb(0xffe08a, 0.3f), false), {0.0f, 3.2f, 0.0f});
    box.AddComponent<Rotate>();
    box.SetActive(false);
    return box;
}

Engine::Object& Point(Engine::World& a_world, const char* a_name, const Vec3& a_position, float a_yaw)
{
    Engine::Object& point = a_world.CreateObject(a_name);
    point.GetTransform().SetPositionAndRotation(a_position, Engine::Euler({0.0f, a_yaw, 0.0f}));
    return point;
}

// The quest's cut-scene: the screen fades in from black over a view of the package while its
// story is typed out, then the clock starts.
Engine::Object& CutScene(Engine::World& a_world, const QuestSpot& a_quest, const PlayScreen& a_screen,
                         MissionsManager& a_missions)
{
    Engine::Object& root = *a_screen.Cutscene;
    Engine::Object& camera = a_world.CreateObject("CutsceneCamera", &root.GetTransform());
    camera.AddComponent<Engine::Camera>().Depth = 2;
    camera.GetTransform().SetPosition(a_quest.CameraAt);
    camera.GetTransform().LookAt(a_quest.Box + Vec3{0.0f, 0.5f, 0.0f});
    camera.SetActive(false);

    auto timeline = std::make_shared<Engine::Timeline>();
    constexpr double length = 6.0;
    auto& shot = timeline->AddTrack<Engine::ActivationTrack>("Shot");
    shot.AddClip(0.0, length);
    auto& fade = timeline->AddTrack<UIImageColorFadeTrack>("Fade");
    auto fromBlack = std::make_shared<ImageFadeAsset>();
    fromBlack->startColor = Engine::Rgb(0x050914, 1.0f);
    fromBlack->endColor = Engine::Rgb(0x050914, 0.15f);
    fade.AddClip(0.0, 1.5, fromBlack);
    auto toBlack = std::make_shared<ImageFadeAsset>();
    toBlack->startColor = Engine::Rgb(0x050914, 0.15f);
    toBlack->endColor = Engine::Rgb(0x050914, 0.9f);
    fade.AddClip(length - 0.8, 0.8, toBlack);
    auto& words = timeline->AddTrack<TypewriterTrack>("Story");
    auto story = std::make_shared<TypewriterClip>();
    story->fullText = a_quest.Story;
    story->durationInSeconds = 3.0f;
    words.AddClip(0.8, length - 1.0, story);
    auto& signals = timeline->AddTrack<Engine::SignalTrack>("Signals");
    signals.AddMarker(length, "CutsceneEnd");

    auto& director = root.AddComponent<Engine::Director>();
    director.SetTimeline(timeline);
    director.Bind(shot, Engine::TrackTarget(camera));
    director.Bind(fade, Engine::TrackTarget(*a_screen.CutsceneShade));
    director.Bind(words, Engine::TrackTarget(*a_screen.CutsceneText));
    director.PlayOnEnable = true;
    director.TimeMode = Engine::DirectorTime::Unscaled;
    MissionsManager* missions = &a_missions;
    director.Signal("CutsceneEnd").Add(director.Watch(), [missions] { missions->Event_CutsceneCom(); });
    return root;
}

void Levels(CourseBuilder& a_course, const PlaySceneSpec& a_spec, const PlayScreen& a_screen,
            MissionsManager& a_missions, Engine::MarkerLayer& a_markers)
{
    Engine::World& world = a_course.World();
    int number = 0;
    for (const CheckpointRoute& route : a_spec.Routes)
    {
        Engine::Object& object = world.CreateObject(fmt::format("CheckpointLevel {}", number++));
        auto& level = object.AddComponent<LevelInfo>();
        level.missionObj = route.Objective;
        level.missionTime = route.Seconds;
        level.startPoint = &Point(world, "LevelStart", route.Start, route.StartYaw);
        for (std::size_t i = 0; i < route.Gates.size(); ++i)
        {
            Engine::Object& gate = Gate(world, object, route.Gates[i], static_cast<int>(i));
            level.checkPoints.emplace_back(&gate);
            Mark(a_markers, gate, Engine::Icon::Flag, k_gateColor);
        }
        if (!route.Gates.empty())
            level.endPoint = &Point(world, "LevelEnd", route.Gates.back(), 0.0f);
        object.SetActive(false);
        a_missions.levels.emplace_back(&level);
    }
    for (const QuestSpot& quest : a_spec.Quests)
    {
        Engine::Object& object = world.CreateObject(fmt::format("QuestLevel {}", number++));
        auto& level = object.AddComponent<LevelInfo>();
        level.missionType = MissionType::Quest;
        level.missionObj = quest.Objective;
        level.missionTime = quest.Seconds;
        level.startPoint = &Point(world, "LevelStart", quest.Start, quest.StartYaw);
        Engine::Object& box = Package(world, object, quest.Box);
        level.questBox = &box;
        Mark(a_markers, box, Engine::Icon::Star, k_packageColor);
        if (quest.CutScene)
        {
            level.haveCutScene = true;
            level.cutsceneData = &CutScene(world, quest, a_screen, a_missions);
        }
        object.SetActive(false);
        a_missions.levels.emplace_back(&level);
    }
}

Engine::TexturePtr Portrait(int a_index)
{
    const PaletteColor colours[] = {PaletteColor::Teal, PaletteColor::Coral, PaletteColor::Navy, PaletteColor::Sand};
    const std::uint32_t rgb = PaletteRgb(colours[a_index % 4]);
    Engine::Image image{8, 8, {}};
    image.Pixels.resize(8 * 8 * 4);
    for (std::size_t i = 0; i < 64; ++i)
    {
        image.Pixels[i * 4] = std::uint8_t(rgb >> 16);
        image.Pixels[i * 4 + 1] = std::uint8_t(rgb >> 8);
        image.Pixels[i * 4 + 2] = std::uint8_t(rgb);
        image.Pixels[i * 4 + 3] = 255;
    }
    return Engine::MakeTexture(std::move(image), true);
}

// Returns the portal to the other course.
Engine::Object& Pickups(CourseBuilder& a_course, const PlaySceneSpec& a_spec, const PlayScreen& a_screen,
                        ParkourManager& a_hub)
{
    Engine::World& world = a_course.World();
    const PickupSpots& spots = a_spec.Pickups;
    const auto gold = Material("CoinGold", Engine::Rgb(0xffc43d));
    for (const Vec3& at : spots.Coins)
    {
        Engine::Object& coin = Trigger(world, "Coin", at + Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.9f});
        auto& collect = coin.AddComponent<Collections>();
        Engine::MeshRenderer& disc = Mesh(coin, Engine::Primitives::Cylinder(0.32f, 0.08f, 16), gold);
        disc.GetTransform().SetLocalRotation(Engine::Euler({90.0f, 0.0f, 0.0f}));
        Engine::Object& glow = world.CreateObject("Glow", &coin.GetTransform());
        auto& shine = glow.AddComponent<Engine::MeshRenderer>();
        shine.Mesh = Engine::MakeMesh(Engine::Primitives::Sphere(0.45f, 10, 6));
        shine.SetSharedMaterial(Material("CoinGlow", Engine::Rgb(0xffe08a, 0.25f), false));
        collect.Meshes.emplace_back(&disc);
        coin.AddComponent<Rotate>();
    }
    for (const Vec3& at : spots.Money)
    {
        Engine::Object& cash = Trigger(world, "Money", at + Vec3{0.0f, 0.6f, 0.0f}, Vec3{1.2f});
        auto& money = cash.AddComponent<MoneyCollection>();
        for (int i = 0; i < 3; ++i)
            money.ChildMeshes.emplace_back(&Mesh(cash, Engine::Primitives::Box({0.7f, 0.12f, 0.35f}),
                                                 Material("Cash", Engine::Rgb(0x52b788)),
                                                 {0.0f, -0.2f + 0.13f * float(i), 0.0f}));
        cash.AddComponent<Rotate>();
    }
    for (const Vec3& at : spots.Stamina)
    {
        Engine::Object& can = Trigger(world, "Energy", at + Vec3{0.0f, 0.7f, 0.0f}, Vec3{1.0f}, "Boost");
        Mesh(can, Engine::Primitives::Cylinder(0.22f, 0.6f, 14), Material("EnergyCan", Engine::Rgb(0xffc43d)));
        Mesh(can, Engine::Primitives::Cylinder(0.23f, 0.12f, 14), Material("EnergyBand", Engine::Rgb(0x264653)));
        can.AddComponent<Rotate>();
    }
    for (const Vec3& at : spots.Health)
    {
        Engine::Object& cross = Trigger(world, "Health", at + Vec3{0.0f, 0.8f, 0.0f}, Vec3{1.0f}, "Health");
        const auto red = Material("HealthCross", Engine::Rgb(0xe63946));
        Mesh(cross, Engine::Primitives::Box({0.7f, 0.22f, 0.22f}), red);
        Mesh(cross, Engine::Primitives::Box({0.22f, 0.7f, 0.22f}), red);
        cross.AddComponent<Rotate>();
    }
    ParkourManager* hub = &a_hub;
    for (const Vec3& at : spots.Boost)
    {
        Engine::Object& pad = Trigger(world, "BoostPad", at + Vec3{0.0f, 0.5f, 0.0f}, {2.2f, 1.0f, 2.2f});
        Mesh(pad, Engine::Primitives::Box({2.2f, 0.06f, 2.2f}), Material("BoostPad", Engine::Rgb(0x4cc9f0)),
             {0.0f, -0.47f, 0.0f});
        Mesh(pad, Engine::Primitives::Box({0.5f, 0.07f, 1.4f}), Material("BoostArrow", Engine::Rgb(0xfdf0d5)),
             {0.0f, -0.46f, 0.0f});
        pad.AddComponent<PlayerTouch>().Touched.Add(pad.Watch(), [hub] { hub->Boost(); });
    }
    const auto looks = Characters();
    for (std::size_t i = 0; i < spots.Runners.size() && i + 1 < looks.size(); ++i)
    {
        // The runner stands waiting on a pedestal; walking into it offers the switch.
        Engine::Object& spot = Trigger(world, "RunnerSwitch", spots.Runners[i] + Vec3{0.0f, 1.0f, 0.0f}, Vec3{2.0f});
        auto& offer = spot.AddComponent<PlayerSwitch>();
        offer.playerId = static_cast<int>(i + 1);
        offer.playerSprite = Portrait(static_cast<int>(i + 1));
        offer.SwitchPanel = a_screen.SwitchPanel;
        offer.CharacterPopup = a_screen.CharacterPopup;
        Mesh(spot, Engine::Primitives::Cylinder(0.9f, 0.2f, 20), Material("Pedestal", Engine::Rgb(0x4cc9f0)),
             {0.0f, -0.9f, 0.0f});
    }
    Engine::Object& portal =
        Trigger(world, "Portal", a_spec.Pickups.Portal + Vec3{0.0f, 1.5f, 0.0f}, {2.4f, 3.0f, 1.0f});
    portal.GetTransform().SetRotation(Engine::Euler({0.0f, a_spec.Pickups.PortalYaw, 0.0f}));
    auto& change = portal.AddComponent<EnvSwitch>();
    change.EnvID = a_spec.OtherCourse;
    change.playerSprite = Portrait(a_spec.OtherCourse == 0 ? 0 : 1);
    const auto frame = Material("PortalFrame", Engine::Rgb(0x3d4a66));
    for (const float side : {-1.35f, 1.35f})
        Mesh(portal, Engine::Primitives::Box({0.3f, 3.2f, 0.4f}), frame, {side, 0.1f, 0.0f});
    Mesh(portal, Engine::Primitives::Box({3.0f, 0.3f, 0.4f}), frame, {0.0f, 1.6f, 0.0f});
    Mesh(portal, Engine::Primitives::Box({2.4f, 2.9f, 0.08f}),
         Material("PortalGlow", Engine::Rgb(0xb388ff, 0.55f), false));
    return portal;
}

} // namespace

WorldParts AddWorldParts(CourseBuilder& a_course, const PlaySceneSpec& a_spec, const PlayScreen& a_screen,
                         ParkourManager& a_hub, MissionsManager& a_missions, Engine::MarkerLayer& a_markers)
{
    Engine::World& world = a_course.World();
    Levels(a_course, a_spec, a_screen, a_missions, a_markers);
    a_missions.portals.emplace_back(&Pickups(a_course, a_spec, a_screen, a_hub));

    WorldParts parts;
    // The quest reward: a camera on two props in front of it that hop when the reward is paid.
    Engine::Object& questCam = world.CreateObject("QuestCam");
    questCam.GetTransform().SetPosition(a_spec.Start + Vec3{0.0f, 60.0f, 0.0f});
    questCam.AddComponent<Engine::Camera>().Depth = 3;
    Engine::Object& health = world.CreateObject("HealthProp", &questCam.GetTransform());
    health.GetTransform().SetLocalPosition({0.0f, 0.002f, 0.0f});
    Mesh(health, Engine::Primitives::Box(Vec3{0.03f}), Material("HealthProp", Engine::Rgb(0xe63946)),
         {0.0f, 0.0f, 0.3f});
    Engine::Object& boost = world.CreateObject("BoostProp", &questCam.GetTransform());
    boost.GetTransform().SetLocalPosition({-0.03f, 0.02f, 0.004f});
    Mesh(boost, Engine::Primitives::Box(Vec3{0.03f}), Material("BoostProp", Engine::Rgb(0x4cc9f0)), {0.0f, 0.0f, 0.3f});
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
    for (int i = 0; i < static_cast<int>(Characters().size()); ++i)
        phone.playerSprites.push_back(Portrait(i));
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

void RunnerSlot::Update()
{
    const auto* vehicle = GetObject().GetComponent<VehicalBtn>();
    if (!vehicle)
        return;
    const int column = vehicle->vehicalId % 2;
    const int row = vehicle->vehicalId / 2;
    Engine::RectTransform::Of(GetObject()).Position = {-110.0f + 220.0f * float(column), -110.0f + 220.0f * float(row)};
}
} // namespace Content
