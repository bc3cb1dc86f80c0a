/*
 * Builds what a course is played with: levels with checkpoint gates or a quest package,
 * cut-scenes, pickups, boost pads and switches. AddCourseMissions turns a course description into
 * levels, marks their goals and appends them to the missions manager, and AddCoursePickups places
 * the rest. A level's root and its goals start inactive, while its start and end points stand
 * outside the root and can be used with the level hidden. Most objects are a trigger box with a
 * game component or a tag, and simple meshes as children.
 */
#include "content/scenes/mission_kit.h"

#include "content/body/characters.h"
#include "content/body/palette.h"
#include "engine/core/clock.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/director.h"
#include "engine/scene/object.h"
#include "engine/scene/timeline.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/minimap.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "game/scene_helpers.h"
#include "game/timeline_tracks.h"

#include <cmath>
#include <memory>

namespace Content
{
namespace
{
using Engine::Vec3;

constexpr Vec3 k_gateSize{3.0f, 2.5f, 0.3f};   // metres: wide enough to run through
constexpr Vec3 k_pickupSize{0.8f, 0.8f, 0.8f}; // metres
constexpr float k_gateSink = 0.3f;             // metres of the gate below the ground
constexpr float k_cutsceneFade = 0.6f;         // seconds of the shade's fade in and out

// Sprint boost lasts this long (the hub's fixed 0.5 s wind-up and 10 s sprint); a pad rearms after it.
constexpr float k_boostSeconds = 10.5f;

// Starts the hub's sprint boost when the player runs over it, once per boost.
class BoostPad : public Engine::Component
{
public:
    // Answers only the player, only with a hub present and only once the rearm time has come.
    // Entered at game time 20, the pad answers again from 30.5; an entry at 25 is ignored and does
    // not push that time back. Since it acts on entering, a player who stays on the pad gets no
    // second boost.
    void OnTriggerEnter(Engine::Collider& a_other) override
    {
        ParkourManager* hub = ParkourManager::Instance.Get();
        const double now = Engine::Time::GameTime();
        if (!hub || !a_other.GetObject().CompareTag("Player") || now < m_rearmAt)
            return;
        m_rearmAt = now + k_boostSeconds;
        hub->Boost();
    }

private:
    // Game time from which the pad answers again; zero lets the first touch through. Each pad
    // keeps its own, so a second pad still works while this one waits.
    double m_rearmAt = 0.0;
};

const Engine::Vec4 k_gateColor = Engine::Rgb(0x2ec4b6);
const Engine::Vec4 k_packageColor = Engine::Rgb(0xffc43d);

// Adds a visible child to a_parent, with a_offset measured from the parent. The material is shared
// and not copied, so several parts may be given the same one, as the portal's frame does.
Engine::MeshRenderer& Part(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                           Engine::MeshData a_mesh, Engine::MaterialPtr a_material, const Vec3& a_offset = Vec3{0.0f})
{
    Engine::Object& object = a_world.CreateObject(a_name, &a_parent.GetTransform());
    object.GetTransform().SetLocalPosition(a_offset);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(std::move(a_mesh));
    renderer.SetSharedMaterial(std::move(a_material));
    return renderer;
}

// Works like Part with a new material made from a 0xRRGGBB colour and named after the piece. Call
// Part directly when pieces should share a material.
Engine::MeshRenderer& Look(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                           Engine::MeshData a_mesh, std::uint32_t a_rgb, const Vec3& a_offset = Vec3{0.0f})
{
    return Part(a_world, a_parent, a_name, std::move(a_mesh), Engine::MakeMaterial(a_name, Engine::Rgb(a_rgb)),
                a_offset);
}

// A column of light over a mission goal, seen from across the course.
void Beacon(Engine::Object& a_goal, const Engine::Vec4& a_color, float a_height)
{
    // The cylinder is centred on its object, so it is raised by half its height: a beacon 7 m high
    // sits 3.5 m up and starts at the goal's origin. As a child it is hidden and shown with the
    // goal.
    Part(a_goal.GetWorld(), a_goal, "Beacon", Engine::Primitives::Cylinder(0.9f, a_height, 16),
         Engine::MakeMaterial("Beacon", a_color, false), {0.0f, a_height * 0.5f, 0.0f});
}

// Adds a marker that follows a_target and shows it in the world as well. Without a marker layer it
// does nothing, so a course can be built with no map. Follow gives a handle, and Find may return
// null for it, hence the second test.
void Mark(Engine::MarkerLayer* a_markers, Engine::Object& a_target, Engine::Icon a_icon, const Engine::Vec4& a_color)
{
    if (!a_markers)
        return;
    if (Engine::NavigationMarker* marker = a_markers->Find(a_markers->Follow(a_target, a_icon, a_color)))
        marker->InWorld = true;
}

// Makes the box a trigger, so it reports what enters it and blocks nobody.
Engine::BoxCollider& Trigger(Engine::Object& a_object, const Vec3& a_size)
{
    auto& box = a_object.AddComponent<Engine::BoxCollider>();
    box.SetSize(a_size);
    box.SetTrigger(true);
    return box;
}

// A pickup whose root is its middle, a_foot raised by half its size.
Engine::Object& Pickup(Engine::World& a_world, const std::string& a_name, const Vec3& a_foot, const char* a_tag)
{
    Engine::Object& object = a_world.CreateObject(a_name);
    // The middle lies 0.8 / 2 + 0.3 = 0.7 m above a_foot, so the trigger spans from 0.3 to 1.1 m
    // above the ground.
    object.GetTransform().SetPosition(a_foot + Vec3{0.0f, k_pickupSize.y / 2.0f + 0.3f, 0.0f});
    // Money and coins pass null here and get a component of their own, while stamina and health
    // pass a tag by which they are told apart.
    if (a_tag)
        object.SetTag(a_tag);
    Trigger(object, k_pickupSize);
    return object;
}

// Makes what both kinds of mission share: a hidden root with its LevelInfo, and a start point. The
// root is returned and the LevelInfo comes back through a_level; the caller still has to set the
// mission's type and time.
Engine::Object& Level(Engine::World& a_world, const std::string& a_objective, const Place& a_start, LevelInfo*& a_level)
{
    Engine::Object& root = a_world.CreateObject("Level " + a_objective);
    // Switched off before anything is put inside, so gates and boxes made under it are not live in
    // the scene while the level is being built.
    root.SetActive(false);
    a_level = &root.AddComponent<LevelInfo>();
    a_level->missionObj = a_objective;
    Engine::Object& start = a_world.CreateObject("Start", &root.GetTransform());
    start.GetTransform().SetPosition(a_start.Position);
    start.GetTransform().SetEulerAngles({0.0f, a_start.Yaw, 0.0f});
    // The start is where the character is put and respawns: it stays reachable while the level is hidden.
    start.GetTransform().SetParent(nullptr);
    a_level->startPoint = start;
    return root;
}
} // namespace

// Builds a timed run. Each checkpoint is a point on the ground that carries a gate and a floating
// marker, and the points are stored in the order they are to be run.
LevelInfo& AddCheckpointMission(Engine::World& a_world, const CheckpointMission& a_mission)
{
    LevelInfo* level = nullptr;
    Engine::Object& root = Level(a_world, a_mission.Objective, a_mission.Start, level);
    level->missionType = MissionType::Checkpoint;
    level->missionTime = a_mission.Seconds;
    Vec3 from = a_mission.Start.Position;
    for (std::size_t i = 0; i < a_mission.Checkpoints.size(); ++i)
    {
        // The root stands on the ground (a respawn puts the character there), square to the way
        // from the previous point; the gate above it carries the tag the forward ray looks for,
        // and reaches below the ground because that ray runs at the character's feet. Only the
        // marker above the gate turns toward the character.
        const Vec3 at = a_mission.Checkpoints[i];
        Engine::Object& point = a_world.CreateObject("Checkpoint " + std::to_string(i + 1), &root.GetTransform());
        point.GetTransform().SetPosition(at);
        // The yaw comes from atan2(x, z), which turns forward (+z) along the way: a step of (5, 0,
        // 5) gives 45 degrees and (0, 0, -4) gives 180. The first gate is measured from the start
        // position. A point straight above or on the previous one has no heading, so its rotation
        // is left alone.
        if (const Vec3 way = at - from; way.x != 0.0f || way.z != 0.0f)
            point.GetTransform().SetEulerAngles({0.0f, glm::degrees(std::atan2(way.x, way.z)), 0.0f});
        from = at;
        Engine::Object& gate = a_world.CreateObject("Gate", &point.GetTransform());
        // The middle is at 2.5 / 2 - 0.3 = 0.95 m, so the gate reaches from 0.3 m below the ground
        // to 2.2 m above it.
        gate.GetTransform().SetLocalPosition({0.0f, k_gateSize.y / 2.0f - k_gateSink, 0.0f});
        gate.SetTag("CheckPoint");
        Trigger(gate, k_gateSize);
        // The posts and the bar are placed from the gate's middle: posts 1.5 m to either side and
        // the bar 1.25 m up, at the upper edge of the trigger.
        Look(a_world, gate, "CheckpointPostLeft", Engine::Primitives::Box({0.2f, k_gateSize.y, 0.2f}), 0x3ddc84,
             {-k_gateSize.x / 2.0f, 0.0f, 0.0f});
        Look(a_world, gate, "CheckpointPostRight", Engine::Primitives::Box({0.2f, k_gateSize.y, 0.2f}), 0x3ddc84,
             {k_gateSize.x / 2.0f, 0.0f, 0.0f});
        Look(a_world, gate, "CheckpointBar", Engine::Primitives::Box({k_gateSize.x, 0.2f, 0.2f}), 0x3ddc84,
             {0.0f, k_gateSize.y / 2.0f, 0.0f});
        // Hung on the point and not on the gate, so turning the marker leaves the gate and its
        // trigger square to the way. It floats 2.5 + 0.6 = 3.1 m above the ground.
        Engine::MeshRenderer& marker =
            Look(a_world, point, "CheckpointMarker", Engine::Primitives::Box({0.8f, 0.8f, 0.1f}), 0xffffff,
                 {0.0f, k_gateSize.y + 0.6f, 0.0f});
        marker.GetObject().AddComponent<CheckpointLookAt>();
        // Each point is switched off as well as the level's root, so showing the level does not
        // show its gates; every point has to be activated for itself.
        point.SetActive(false);
        level->checkPoints.emplace_back(point);
    }
    // With no checkpoints there is no last position to take, and endPoint stays as it was.
    if (!a_mission.Checkpoints.empty())
    {
        // Outside the level, so that it stays where the crowd can find it while the level is hidden.
        Engine::Object& end = a_world.CreateObject("LevelEnd");
        end.GetTransform().SetPosition(a_mission.Checkpoints.back());
        level->endPoint = &end;
    }
    return *level;
}

// Builds a timed search for one tagged box. Like the checkpoints, the box is inactive in its own
// right and must be switched on apart from the level.
LevelInfo& AddQuestMission(Engine::World& a_world, const QuestMission& a_mission)
{
    LevelInfo* level = nullptr;
    Engine::Object& root = Level(a_world, a_mission.Objective, a_mission.Start, level);
    level->missionType = MissionType::Quest;
    level->missionTime = a_mission.Seconds;
    Engine::Object& box = a_world.CreateObject("QuestBox", &root.GetTransform());
    // Raised by half the trigger's height, so the 1 m trigger stands on the ground and the 0.8 m
    // crate inside it spans from 0.1 to 0.9 m.
    box.GetTransform().SetPosition(a_mission.Box + Vec3{0.0f, 0.5f, 0.0f});
    box.SetTag("Loot");
    Trigger(box, Vec3{1.0f});
    Look(a_world, box, "QuestCrate", Engine::Primitives::Box(Vec3{0.8f}), 0xc8902e);
    box.SetActive(false);
    level->questBox = box;
    return *level;
}

// Gives the level a cut-scene by building a timeline and attaching a director to the panel. Three
// tracks run side by side: the shade's fade, the typed caption, and a signal that reports the end
// to the missions manager. If the panel, shade or caption is missing, the level is left unchanged
// and has no cut-scene.
void AddCutscene(LevelInfo& a_level, const Cutscene& a_cutscene)
{
    if (!a_cutscene.Panel || !a_cutscene.Shade || !a_cutscene.Caption)
        return;
    auto timeline = std::make_shared<Engine::Timeline>();
    auto& director = a_cutscene.Panel->AddComponent<Engine::Director>();
    director.SetTimeline(timeline);
    director.PlayOnEnable = true;
    director.Wrap = Engine::DirectorWrap::None;

    // AddClip takes a start and a duration. For 6 s with fades of 0.6 s, the shade darkens from 0
    // to 0.6, holds for 4.8 s until 5.4 and clears by 6. The length must be more than three fades,
    // 1.8 s, or the typing time computed below falls to zero or less.
    const double length = a_cutscene.Seconds;
    auto& fade = timeline->AddTrack<UIImageColorFadeTrack>();
    const auto fadeClip = [](const Engine::Vec4& a_from, const Engine::Vec4& a_to)
    {
        auto clip = std::make_shared<ImageFadeAsset>();
        clip->startColor = a_from;
        clip->endColor = a_to;
        return clip;
    };
    const Engine::Vec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
    const Engine::Vec4 dark{0.0f, 0.0f, 0.0f, 0.75f};
    fade.AddClip(0.0, k_cutsceneFade, fadeClip(clear, dark));
    fade.AddClip(k_cutsceneFade, length - 2.0 * k_cutsceneFade, fadeClip(dark, dark));
    fade.AddClip(length - k_cutsceneFade, k_cutsceneFade, fadeClip(dark, clear));
    director.Bind(fade, *a_cutscene.Shade);

    auto& typewriter = timeline->AddTrack<TypewriterTrack>();
    auto words = std::make_shared<TypewriterClip>();
    words->fullText = a_cutscene.Text;
    // Typing takes one fade less than its clip: for 6 s it runs 4.2 s from 0.6 and is done at 4.8,
    // so the full text stands for another 0.6 s before the shade clears.
    words->durationInSeconds = static_cast<float>(length - 3.0 * k_cutsceneFade);
    typewriter.AddClip(k_cutsceneFade, length - 2.0 * k_cutsceneFade, words);
    director.Bind(typewriter, a_cutscene.Caption->GetObject());

    auto& signals = timeline->AddTrack<Engine::SignalTrack>();
    // Just inside the end, so that the director passes it before it stops.
    signals.AddMarker(length - 0.01, "End");
    // The manager is looked up when the signal fires and not captured, so the cut-scene can be
    // built before the manager exists, and nothing is called if there is none by then.
    director.Signal("End").Add(director.Watch(),
                               []
                               {
                                   if (MissionsManager* missions = MissionsManager::instance.Get())
                                       missions->Event_CutsceneCom();
                               });

    // The director plays on enable, so the panel is left off here, and activating it is what
    // starts the cut-scene.
    a_cutscene.Panel->SetActive(false);
    a_level.haveCutScene = true;
    a_level.cutsceneData = a_cutscene.Panel;
}

// Can be called again on the same floor: the tag is simply set once more, and the component is
// added only when it is absent.
void MarkFallFloor(Engine::Object& a_floor)
{
    a_floor.SetTag("Floor");
    if (!a_floor.GetComponent<Failground>())
        a_floor.AddComponent<Failground>();
}

Engine::Object& AddMoney(Engine::World& a_world, const Vec3& a_foot)
{
    Engine::Object& money = Pickup(a_world, "Money", a_foot, nullptr);
    auto& pickup = money.AddComponent<MoneyCollection>();
    pickup.ChildMeshes.emplace_back(
        Look(a_world, money, "Cash", Engine::Primitives::Box({0.7f, 0.15f, 0.4f}), 0x57b560));
    return money;
}

// Builds the coin from a face, a pair of glints and a middle. Only the face and the middle are
// listed in Meshes.
Engine::Object& AddCollectible(Engine::World& a_world, const Vec3& a_foot)
{
    Engine::Object& item = Pickup(a_world, "Coin", a_foot, nullptr);
    auto& collect = item.AddComponent<Collections>();
    // An upright gold coin with a raised middle, spinning about the vertical, and two small glints
    // beside it (the second child, hidden with the coin when it is picked up).
    const auto upright = [](float a_radius, float a_thickness)
    {
        // A cylinder stands along the vertical, so it is turned 90 degrees about x to make its
        // flat side face forward. The turn is baked into the mesh, which leaves the object's own
        // rotation free for the spin.
        Engine::MeshData disc;
        disc.Append(Engine::Primitives::Cylinder(a_radius, a_thickness, 20),
                    Engine::Compose(Vec3{0.0f}, Engine::Euler({90.0f, 0.0f, 0.0f})));
        return disc;
    };
    collect.Meshes.emplace_back(Look(a_world, item, "CoinFace", upright(0.3f, 0.06f), 0xf2b01e));
    // Has to be created between the face and the middle, because its place as second child is how
    // it is found. A new part for the coin belongs after these.
    Engine::Object& glints = a_world.CreateObject("CoinGlints", &item.GetTransform());
    const Engine::MaterialPtr glint = Engine::MakeMaterial("CoinGlint", Engine::Rgb(0xfff6c8), false);
    for (const Vec3& at : {Vec3{0.26f, 0.26f, 0.0f}, Vec3{-0.24f, -0.2f, 0.0f}})
        Part(a_world, glints, "Glint", Engine::Primitives::Box(Vec3{0.06f}), glint, at)
            .GetTransform()
            .SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    // Thicker than the face, 0.08 against 0.06, so it stands out by 0.01 m on both sides and shows
    // from front and back.
    collect.Meshes.emplace_back(Look(a_world, item, "CoinMiddle", upright(0.2f, 0.08f), 0xffd45c));
    // Coins get their spin here, while the other pickups get theirs from AddCoursePickups; adding
    // it there for coins too would put two on one object.
    item.AddComponent<Rotate>();
    return item;
}

// The "Boost" tag belongs to this can. A boost pad has no tag set and works through its own
// component, so the two are not interchangeable.
Engine::Object& AddStaminaPickup(Engine::World& a_world, const Vec3& a_foot)
{
    Engine::Object& pickup = Pickup(a_world, "Stamina", a_foot, "Boost");
    Look(a_world, pickup, "StaminaCan", Engine::Primitives::Cylinder(0.25f, 0.6f), 0x3b8fe8);
    return pickup;
}

Engine::Object& AddHealthPickup(Engine::World& a_world, const Vec3& a_foot)
{
    Engine::Object& pickup = Pickup(a_world, "Health", a_foot, "Health");
    Look(a_world, pickup, "HealthCross", Engine::Primitives::Box({0.6f, 0.2f, 0.2f}), 0xe04848);
    Look(a_world, pickup, "HealthCrossUp", Engine::Primitives::Box({0.2f, 0.6f, 0.2f}), 0xe04848);
    return pickup;
}

// The trigger stands on the ground and is 1 m high. The plate is 0.47 m below the middle, which
// puts it 0.03 m above a_foot and keeps it from sinking into the floor.
Engine::Object& AddBoostPad(Engine::World& a_world, const Vec3& a_foot)
{
    Engine::Object& pad = a_world.CreateObject("BoostPad");
    pad.GetTransform().SetPosition(a_foot + Vec3{0.0f, 0.5f, 0.0f});
    Trigger(pad, {2.0f, 1.0f, 2.0f});
    pad.AddComponent<BoostPad>();
    Look(a_world, pad, "BoostArrow", Engine::Primitives::Box({1.8f, 0.05f, 1.8f}), 0x2ec4d6, {0.0f, -0.47f, 0.0f});
    return pad;
}

// Places a trigger 2 m high on the ground that offers the character with index a_playerId. The
// panel and the pop-up are handed on as given, and the ring lies 0.03 m above a_foot to mark the
// spot.
Engine::Object& AddCharacterSwitch(Engine::World& a_world, const Vec3& a_foot, int a_playerId,
                                   Engine::TexturePtr a_picture, Engine::Object* a_switchPanel, Engine::Object* a_popup)
{
    Engine::Object& trigger = a_world.CreateObject("CharacterSwitch");
    trigger.GetTransform().SetPosition(a_foot + Vec3{0.0f, 1.0f, 0.0f});
    Trigger(trigger, {1.5f, 2.0f, 1.5f});
    auto& offer = trigger.AddComponent<PlayerSwitch>();
    offer.playerId = a_playerId;
    offer.playerSprite = std::move(a_picture);
    offer.SwitchPanel = a_switchPanel;
    offer.CharacterPopup = a_popup;
    Look(a_world, trigger, "SwitchRing", Engine::Primitives::Cylinder(0.75f, 0.05f), 0xb35cff, {0.0f, -0.97f, 0.0f});
    return trigger;
}

// Sets only the picture. The course it leads to is the component's EnvID, which the caller must
// fill in, as AddCoursePickups does.
Engine::Object& AddEnvironmentSwitch(Engine::World& a_world, const Vec3& a_foot, Engine::TexturePtr a_picture)
{
    Engine::Object& trigger = a_world.CreateObject("EnvironmentSwitch");
    trigger.GetTransform().SetPosition(a_foot + Vec3{0.0f, 1.0f, 0.0f});
    Trigger(trigger, {1.5f, 2.0f, 1.5f});
    trigger.AddComponent<EnvSwitch>().playerSprite = std::move(a_picture);
    Look(a_world, trigger, "PortalRing", Engine::Primitives::Cylinder(0.75f, 0.05f), 0x4fd1c5, {0.0f, -0.97f, 0.0f});
    return trigger;
}
// Appends the runs first and then the quests, so a level's index follows from that order: added to
// an empty list, three runs take 0 to 2 and the first quest is 3. Reordering the loops or the
// course lists changes what a given index means.
void AddCourseMissions(Engine::World& a_world, const CourseMissions& a_course, MissionsManager& a_missions,
                       const MissionScreen& a_screen)
{
    for (const CheckpointMission& run : a_course.Runs)
    {
        LevelInfo& level = AddCheckpointMission(a_world, run);
        for (const Engine::Ref<Engine::Object>& gate : level.checkPoints)
        {
            // The entry is the checkpoint's root on the ground and not the Gate child, whose
            // middle is 0.95 m higher, so the light rises from the ground.
            Beacon(*gate, Engine::Rgb(0x9ef0e6, 0.3f), 7.0f);
            Mark(a_screen.Markers, *gate, Engine::Icon::Flag, k_gateColor);
        }
        a_missions.levels.emplace_back(&level);
    }
    for (const QuestMission& quest : a_course.Quests)
    {
        LevelInfo& level = AddQuestMission(a_world, quest);
        Beacon(*level.questBox, Engine::Rgb(0xffe08a, 0.3f), 6.0f);
        level.questBox->AddComponent<Rotate>();
        Mark(a_screen.Markers, *level.questBox, Engine::Icon::Star, k_packageColor);
        // A quest without a story, or a screen without a cut-scene panel, gets neither the camera
        // nor the cut-scene and is otherwise complete.
        if (!quest.Story.empty() && a_screen.Cutscene)
        {
            // The cut-scene's camera looks at the package from afar while the panel is shown.
            Engine::Object& camera = a_world.CreateObject("CutsceneCamera", &a_screen.Cutscene->GetTransform());
            camera.AddComponent<Engine::Camera>().Depth = 2;
            camera.GetTransform().SetPosition(quest.CameraAt);
            // Uses the same 0.5 m as AddQuestMission, so the camera aims at the middle of the box
            // and not at the ground under it.
            camera.GetTransform().LookAt(quest.Box + Vec3{0.0f, 0.5f, 0.0f});
            AddCutscene(level, {a_screen.Cutscene, a_screen.CutsceneShade, a_screen.CutsceneText, quest.Story, 6.0f});
        }
        a_missions.levels.emplace_back(&level);
    }
}

// Draws a character's picture as a plain coloured disc, so no image file is needed.
Engine::TexturePtr RunnerPortrait(int a_index)
{
    const PaletteColor colours[] = {PaletteColor::Teal, PaletteColor::Coral, PaletteColor::Navy, PaletteColor::Sand};
    // There are four colours and the index wraps, so 5 gives the same as 1. It must not be
    // negative, as the remainder would be negative too and point before the array.
    const std::uint32_t rgb = PaletteRgb(colours[a_index % 4]);
    // A disc of the runner's colour on a clear square, its rim smoothed over a pixel.
    constexpr int k_side = 64;
    Engine::Image image{k_side, k_side, {}};
    image.Pixels.resize(std::size_t(k_side * k_side * 4));
    const float half = float(k_side) * 0.5f;
    for (int y = 0; y < k_side; ++y)
        for (int x = 0; x < k_side; ++x)
        {
            // Distance from the pixel's middle to the disc's middle, which becomes the alpha below
            // as 32 - reach held between 0 and 1: 31 or less is opaque, 31.5 gives 127, and 32 or
            // more is clear.
            const float reach = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half);
            const std::size_t at = std::size_t(y * k_side + x) * 4;
            // Splits 0xRRGGBB into bytes, the cast dropping the higher bits. The colour is written
            // to clear pixels as well, so smoothing at the rim does not mix in black.
            image.Pixels[at] = std::uint8_t(rgb >> 16);
            image.Pixels[at + 1] = std::uint8_t(rgb >> 8);
            image.Pixels[at + 2] = std::uint8_t(rgb);
            image.Pixels[at + 3] = std::uint8_t(255.0f * std::clamp(half - reach, 0.0f, 1.0f));
        }
    return Engine::MakeTexture(std::move(image), true);
}

// Places the course's pickups, the character switches and the portal to the other course, and
// returns the portal.
Engine::Object& AddCoursePickups(Engine::World& a_world, const PickupSpots& a_spots, int a_otherCourse,
                                 const MissionScreen& a_screen)
{
    for (const Vec3& at : a_spots.Coins)
        AddCollectible(a_world, at);
    for (const Vec3& at : a_spots.Money)
        AddMoney(a_world, at).AddComponent<Rotate>();
    for (const Vec3& at : a_spots.Stamina)
        AddStaminaPickup(a_world, at).AddComponent<Rotate>();
    for (const Vec3& at : a_spots.Health)
        AddHealthPickup(a_world, at).AddComponent<Rotate>();
    for (const Vec3& at : a_spots.Boost)
        AddBoostPad(a_world, at);
    const std::size_t runners = Characters().size();
    // Character 0 gets no switch, so spot i offers character i + 1. With four characters and five
    // spots, 1 to 3 are placed and two spots stay empty. Writing i + 1 < runners also avoids
    // subtracting from an unsigned size that could be zero.
    for (std::size_t i = 0; i < a_spots.Runners.size() && i + 1 < runners; ++i)
        AddCharacterSwitch(a_world, a_spots.Runners[i], static_cast<int>(i + 1),
                           RunnerPortrait(static_cast<int>(i + 1)), a_screen.SwitchPanel, a_screen.CharacterPopup);

    // The way to the other course: a glowing doorway over the switch.
    Engine::Object& portal = AddEnvironmentSwitch(a_world, a_spots.Portal, RunnerPortrait(a_otherCourse == 0 ? 0 : 1));
    // The frame and the glow are added below as children with local offsets, so they turn with the
    // portal whatever its yaw.
    portal.GetTransform().SetRotation(Engine::Euler({0.0f, a_spots.PortalYaw, 0.0f}));
    portal.GetComponent<EnvSwitch>()->EnvID = a_otherCourse;
    const auto frame = Engine::MakeMaterial("PortalFrame", Engine::Rgb(0x3d4a66));
    // The portal's middle is 1 m above the ground, so the posts, 3.2 m high and centred 0.6 m
    // above it, span from 0 to 3.2 m. Their inner sides are at 1.2 m left and right, which the 2.4
    // m glow fills exactly. The trigger is only 1.5 m wide, so the switch answers in the middle of
    // the doorway.
    for (const float side : {-1.35f, 1.35f})
        Part(a_world, portal, "Mesh", Engine::Primitives::Box({0.3f, 3.2f, 0.4f}), frame, {side, 0.6f, 0.0f});
    Part(a_world, portal, "Mesh", Engine::Primitives::Box({3.0f, 0.3f, 0.4f}), frame, {0.0f, 2.1f, 0.0f});
    Part(a_world, portal, "Mesh", Engine::Primitives::Box({2.4f, 2.9f, 0.08f}),
         Engine::MakeMaterial("PortalGlow", Engine::Rgb(0xb388ff, 0.55f), false), {0.0f, 0.5f, 0.0f});
    return portal;
}
} // namespace Content
