/*
 * Adds behaviour to a course that is already built, by searching the world for runners, pickups,
 * missions and hubs and hanging further components on what it finds. Much of it is linked by
 * events for objects being switched on or off, so panels, gates and cut-scenes drive one another
 * through their active state. AddPlayExtras works on the play screen and the camera, while the
 * district and harbour functions place their own hazard or reward under a root that stays off
 * until the scene starts. Handlers look up the hub or the crowd when they run, since either may be
 * absent or changed by then.
 */
#include "content/scenes/play_extras.h"

#include "character/parkour/ability_parkour.h"
#include "character/parkour/event_ik_manager.h"
#include "content/motion/motion_database.h"
#include "content/parkour_settings.h"
#include "content/scenes/play_screen.h"
#include "content/scenes/screen_kit.h"
#include "engine/core/clock.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/director.h"
#include "engine/scene/object.h"
#include "engine/scene/timeline.h"
#include "engine/scene/transform.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "game/crowd.h"
#include "game/gameplay_ui.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "game/scene_helpers.h"
#include "game/timeline_tracks.h"
#include "motion/animator/kiv_animator.h"

#include <cmath>
#include <memory>
#include <string>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

// Small things on the course are drawn only within the camera's first cull distance (60 m).
constexpr int k_smallDetailLayer = 10;
constexpr float k_cameraSwing = 0.5f;  // seconds for the camera to swing behind a respawned runner
constexpr float k_offerSeconds = 8.0f; // the double-coin offer stands this long
constexpr double k_skipAfter = 1.5;    // seconds into a cut-scene before it may be skipped
constexpr float k_bigMapSize = 880.0f; // reference pixels
constexpr float k_bigMapRange = 80.0f; // metres: most of the course
constexpr int k_bigMapSortOrder = 1;   // above the play screen, below the ad cards

Engine::Object& Corner(Engine::World& a_world, Engine::Object& a_parent, const char* a_name, const Vec2& a_anchor,
                       const Vec2& a_size, const Vec2& a_margin)
{
    Engine::Object& object = Screens::Child(a_world, a_parent, a_name);
    Engine::RectTransform::Of(object).Anchor(a_anchor, a_size, a_margin);
    return object;
}

// Takes a Ref so that handlers can keep one and call this later; if the object is gone by then,
// nothing happens.
void Show(const Engine::Ref<Engine::Object>& a_object, bool a_shown)
{
    if (Engine::Object* object = a_object.Get())
        object->SetActive(a_shown);
}

// The PlayerData must be on the same object as the collider that touched. A collider on a child of
// the runner does not count.
bool IsRunner(const Engine::Object& a_object) { return a_object.GetComponent<PlayerData>() != nullptr; }

// Does nothing when there is no screen or no panel. It only switches the panel on; the handler in
// CameraAndFalls acts when the panel goes off again.
void ShowRedPanel()
{
    if (GameplayScreen* screen = GameplayScreen::Instance.Get(); screen && screen->RedPanel)
        screen->RedPanel->SetActive(true);
}

// Makes a part that is only seen: it gets no collider, so anything to be touched or stood on needs
// its own. The renderer is returned so that a caller can go on to adjust the part, as Stash does
// to tilt its glint.
Engine::MeshRenderer& Look(Engine::World& a_world, Engine::Object& a_parent, const char* a_name,
                           Engine::MeshData a_mesh, const Vec4& a_color, const Vec3& a_offset, bool a_lit = true)
{
    Engine::Object& part = a_world.CreateObject(a_name, &a_parent.GetTransform());
    part.GetTransform().SetLocalPosition(a_offset);
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(std::move(a_mesh));
    renderer.SetSharedMaterial(Engine::MakeMaterial(a_name, a_color, a_lit));
    return renderer;
}

// An object under a_parent whose box of a_size is touched through, not stood on.
Engine::Object& TriggerObject(Engine::World& a_world, Engine::Object& a_parent, const char* a_name, const Vec3& a_size)
{
    Engine::Object& object = a_world.CreateObject(a_name, &a_parent.GetTransform());
    Engine::BoxCollider& box = object.AddComponent<Engine::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(a_size);
    return object;
}

// A root for a course's own things, built switched off and switched on by a_Switch's field
// a_target when the scene starts, once everything else has woken.
template <typename Switch>
Engine::Object& SwitchedOnAtStart(Engine::World& a_world, const std::string& a_name,
                                  Engine::Ref<Engine::Object> Switch::*a_target)
{
    Engine::Object& root = a_world.CreateObject(a_name);
    root.SetActive(false);
    // The switch needs an object of its own, because a component on the switched-off root would
    // not start and could never switch it on. The member pointer says which field receives the
    // root, for example &GameOn::Game for the harbour.
    a_world.CreateObject(a_name + "On").AddComponent<Switch>().*a_target = &root;
    return root;
}

// Puffs of roof dust at the runner's heels, shown while it sprints.
Engine::Object& RunDust(Engine::World& a_world, Engine::Object& a_runner)
{
    Engine::Object& dust = a_world.CreateObject("RunDust", &a_runner.GetTransform());
    dust.GetTransform().SetLocalPosition({0.0f, 0.05f, -0.25f});
    auto& puffs = dust.AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSettings& settings = puffs.Emitter.Settings();
    // At 16 puffs a second living 0.55 s, about 9 are alive at once. Even if all lived 0.70 s
    // there would be about 11, well under the limit of 24, so the trail is never cut short by it.
    settings.Rate = 16.0f;
    settings.MaxParticles = 24;
    settings.Lifetime = 0.55f;
    settings.LifetimeSpread = 0.15f;
    settings.Speed = 0.7f;
    settings.SpeedSpread = 0.3f;
    settings.ConeAngle = 70.0f;
    settings.Radius = 0.12f;
    settings.Drag = 1.5f;
    settings.StartSize = 0.18f;
    settings.EndSize = 0.55f;
    settings.StartColor = Engine::Rgb(0xe9dfcf, 0.45f);
    // Same colour with zero alpha, so a puff fades out as it grows and does not vanish at full
    // strength.
    settings.EndColor = Engine::Rgb(0xe9dfcf, 0.0f);
    dust.SetActive(false);
    return dust;
}

// Every runner vaults, mantles and clears fences on the course; PlayerController names its ability.
void GiveRunnersParkour(Engine::World& a_world)
{
    // Fetched once for all runners. Without it each still gets the ability and its settings, but
    // no parkour events are bound.
    const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database = MotionDatabase();
    for (PlayerData* data : a_world.FindObjectsOfType<PlayerData>(true))
    {
        Engine::Object& runner = data->GetObject();
        auto* parkour = runner.GetComponent<Vantrel::VZAbilityParkour>();
        // A runner built with the ability, as AddParkourRunner does, keeps its own settings and
        // bindings. The others get the ability here, together with the limb goals on the object
        // that carries the animator.
        if (!parkour)
        {
            parkour = &runner.AddComponent<Vantrel::VZAbilityParkour>();
            parkour->config = PlayerParkourSettings();
            parkour->layerMask = Engine::k_defaultRaycastLayers;
            if (database)
                BindParkourEvents(*parkour->config, *database.Value());
            if (auto* animator = runner.GetComponentInChildren<Kiv::KivAnimator>(true);
                animator && !animator->GetObject().GetComponent<Vantrel::TRQEventIKManager>())
                animator->GetObject().AddComponent<Vantrel::TRQEventIKManager>();
        }
        // Unlike the ability, the controller and the dust are added without a check, so this
        // function is to run once per world.
        runner.AddComponent<PlayerController>().abilityParkour = parkour;
        data->runPartical.emplace_back(&RunDust(a_world, runner));
    }
}

void SmallDetail(Engine::Object& a_object)
{
    for (Engine::Transform* child : a_object.GetTransform().Children())
    {
        Engine::Object& part = child->GetObject();
        // A part with a collider keeps its layer, so that queries and contacts which go by layer
        // still find it. Its children are visited all the same. The object first passed in is
        // never changed itself, only what lies below it.
        if (!part.GetComponent<Engine::Collider>())
            part.SetLayer(k_smallDetailLayer);
        SmallDetail(part);
    }
}

// The camera draws small pickups only near by, shows the glints of picked-up cash, and swings
// back behind the runner at the end of a respawn that followed a fall or a shock (the red panel
// going away).
void CameraAndFalls(Engine::World& a_world, const PlayScreen& a_screen, Engine::Object& a_camera)
{
    // Made first because the red panel's handler at the end refers to it.
    auto& reset = a_camera.AddComponent<FreeLookCameraReset>();
    a_camera.AddComponent<CullDistance>();
    for (Collections* coin : a_world.FindObjectsOfType<Collections>(true))
        SmallDetail(coin->GetObject());
    for (MoneyCollection* money : a_world.FindObjectsOfType<MoneyCollection>(true))
        SmallDetail(money->GetObject());
    for (const char* tag : {"Boost", "Health"})
        for (Engine::Object* pickup : a_world.FindObjectsWithTag(tag, true))
            SmallDetail(*pickup);

    // Gold glints burst in view when cash is picked up.
    Engine::Object& glints = a_world.CreateObject("MoneyGlints", &a_camera.GetTransform());
    // Parented to the camera, 2.5 m ahead and slightly below the centre. With WorldSpace off the
    // glints move along with the view, so a sprinting runner does not leave them behind.
    glints.GetTransform().SetLocalPosition({0.0f, -0.2f, 2.5f});
    Engine::ParticleSettings& burst = glints.AddComponent<Engine::ParticleSystem>().Emitter.Settings();
    // No steady rate, one burst of 28 and no looping: a single puff, not a stream.
    burst.Rate = 0.0f;
    burst.Burst = 28;
    burst.Looping = false;
    burst.Duration = 0.2f;
    burst.Lifetime = 0.9f;
    burst.Speed = 1.6f;
    burst.ConeAngle = 75.0f;
    burst.Gravity = 2.5f;
    burst.StartSize = 0.07f;
    burst.EndSize = 0.02f;
    burst.StartColor = Engine::Rgb(0xffd166);
    burst.EndColor = Engine::Rgb(0xfff2a8, 0.0f);
    burst.WorldSpace = false;
    glints.SetActive(false);
    // Each hub gets the same glint object in its list, so there is one effect however many hubs
    // exist.
    for (ParkourManager* hub : a_world.FindObjectsOfType<ParkourManager>(true))
        hub->MoneyParticle.emplace_back(&glints);

    for (Failground* floor : a_world.FindObjectsOfType<Failground>(true))
        floor->GetObject().AddComponent<FallFlash>();
    // Switching the red panel off is the cue for the camera. The player is read from the hub at
    // that moment, because the runner may have been exchanged since the course was built. Without
    // a hub or a current player, the reset keeps the player it already had.
    auto& redPanel = a_screen.RedPanel->AddComponent<TimelineEvent>();
    redPanel.DisabelEvent.Add(reset.Watch(),
                              [&reset]
                              {
                                  if (const ParkourManager* hub = ParkourManager::Instance.Get();
                                      hub && hub->currentPlayer)
                                      reset.player = hub->currentPlayer;
                                  reset.ResetCameraBehindPlayerSmooth(k_cameraSwing);
                              });
}

// The dead panel offers the revive first; its give-up button takes the place of a bar once the
// bar has filled.
void DeadPanel(Engine::World& a_world, const PlayScreen& a_screen)
{
    Engine::Object& giveUp = a_screen.DeadRestart->GetObject();
    Engine::Object& card = giveUp.GetTransform().Parent()->GetObject();
    const Engine::RectTransform& slot = Engine::RectTransform::Of(giveUp);
    // The bar stands in the same card and at the same position as the button, 60 narrower: a
    // button 420 wide would get a bar of 360. The size and position are copied now, so a later
    // change to the button's layout does not move the bar.
    Engine::Object& timer = Screens::Placed(a_world, card, "GiveUpTimer", {slot.Size.x - 60.0f, 60.0f}, slot.Position);
    auto& fill = a_screen.DeadPanel->AddComponent<FillAnimation>();
    fill.fillBar = &Screens::ProgressBar(a_world, timer, slot.Size.x - 60.0f, 24.0f, 0.0f);
    fill.btnActive = &giveUp;
    // The events sit on the button itself, so bar and button stay opposites whoever switches the
    // button: button on hides the bar, button off brings it back.
    auto& swap = giveUp.AddComponent<TimelineEvent>();
    const Engine::Ref<Engine::Object> bar = &timer;
    swap.EnabelEvent.Add(swap.Watch(), [bar] { Show(bar, false); });
    swap.DisabelEvent.Add(swap.Watch(), [bar] { Show(bar, true); });
}

// The double-coin offer stands for a few seconds; the floating markers that could wait at the
// bottom edge under it are hidden meanwhile.
void DoubleCoinOffer(const PlayScreen& a_screen)
{
    Engine::Object& offer = a_screen.DoubleReward->GetObject();
    offer.AddComponent<DeactiveObj>().timeCount = k_offerSeconds;
    offer.AddComponent<doubleCoinReward>().allObjects = {&a_screen.Markers->GetObject()};
}

// The win panel's Continue stands only beside a result: a quest's shows once its reward has been
// paid, so the reward animation cannot be cut short.
void ContinueAfterTheResult(const PlayScreen& a_screen)
{
    const Engine::Ref<Engine::Object> ok = &a_screen.WinOk->GetObject();
    // Hidden before the handlers exist, so the button is off until a result is first shown.
    Show(ok, false);
    // Both results steer the same button and the last event wins. Close one result before showing
    // the other: in the reverse order the closing one would hide the button beside the open one.
    for (Engine::Object* result : {a_screen.CheckpointWin, a_screen.QuestWin})
    {
        auto& shown = result->AddComponent<TimelineEvent>();
        shown.EnabelEvent.Add(shown.Watch(), [ok] { Show(ok, true); });
        shown.DisabelEvent.Add(shown.Watch(), [ok] { Show(ok, false); });
    }
}

// Beside each cut-scene's own timeline: the package it looks at (the level itself is shown only
// when the cut-scene ends) and a cue that lets it be skipped after a moment.
void CutsceneCues(Engine::World& a_world, const PlayScreen& a_screen)
{
    Engine::Object& cutscene = *a_screen.Cutscene;
    for (MissionsManager* missions : a_world.FindObjectsOfType<MissionsManager>(true))
        for (const Engine::Ref<LevelInfo>& level : missions->levels)
        {
            // The empty reference is tested first because the remaining tests read through it.
            // Levels that play on another panel, or have no box to look at, get no package.
            if (!level || !level->haveCutScene || level->cutsceneData.Get() != &cutscene || !level->questBox)
                continue;
            // A child of the panel, so it appears and disappears with the cut-scene. Its pose is
            // then set in world space from the quest box, which makes the panel's own placement
            // irrelevant. Levels that share the panel each add a package, and these are all shown
            // together.
            Engine::Object& package = a_world.CreateObject("CutscenePackage", &cutscene.GetTransform());
            package.GetTransform().SetPositionAndRotation(level->questBox->GetTransform().Position(),
                                                          level->questBox->GetTransform().Rotation());
            Look(a_world, package, "QuestCrate", Engine::Primitives::Box(Vec3{0.8f}), Engine::Rgb(0xc8902e),
                 Vec3{0.0f});
            package.AddComponent<Rotate>();
        }

    // The button's parent is what gets hidden, so whatever is grouped with the button goes with
    // it.
    Engine::Object& skip = a_screen.SkipCutscene->GetObject().GetTransform().Parent()->GetObject();
    skip.SetActive(false);
    // Also under the panel: opening the cut-scene enables this object and starts its director, and
    // closing it disables the object and hides the skip button. Each showing therefore begins
    // without the button and counts the delay afresh.
    Engine::Object& cues = a_world.CreateObject("CutsceneCues", &cutscene.GetTransform());
    auto& reveal = cues.AddComponent<ContinueActive>();
    reveal.ContinueBtn = &skip;
    auto& closing = cues.AddComponent<TimelineEvent>();
    closing.DisabelEvent.Add(closing.Watch(),
                             [skip = Engine::Ref<Engine::Object>(&skip)]
                             {
                                 // The disable event can also come while the scene is being torn
                                 // down, when the button may already be gone.
                                 if (skip)
                                     skip->SetActive(false);
                             });
    auto timeline = std::make_shared<Engine::Timeline>();
    // The marker's name must match the one passed to Signal below, or the button would never be
    // revealed.
    timeline->AddTrack<Engine::SignalTrack>().AddMarker(k_skipAfter, "ShowSkip");
    auto& director = cues.AddComponent<Engine::Director>();
    director.SetTimeline(timeline);
    director.PlayOnEnable = true;
    director.Wrap = Engine::DirectorWrap::None;
    // ContinueOn is called by its name as text, so renaming that method means changing this string
    // too.
    director.Signal("ShowSkip").Add(reveal.Watch(), [&reveal] { reveal.CallMethod("ContinueOn"); });
}

// Holding the minimap opens the whole course's map over the play screen.
void MapOnHold(Engine::World& a_world, const PlayScreen& a_screen)
{
    using namespace Screens;
    Engine::Minimap& small = *a_screen.Map;
    Engine::Object& hold = Child(a_world, small.GetObject(), "MapHold");
    Engine::RectTransform::Of(hold).Stretch();
    // Fully transparent, yet still an image that receives the pointer. Stretched over the small
    // map, it makes the whole map the area to hold.
    hold.AddComponent<Engine::UiImage>().Color = Vec4{0.0f};
    auto& look = hold.AddComponent<UIColorChnage>();
    Engine::Object& hint = Corner(a_world, hold, "MapHint", {1.0f, 1.0f}, {44.0f, 44.0f}, {10.0f, 10.0f});
    // Lets a press on the hint through to the hold area beneath it.
    Rounded(hint, Engine::Rgb(0x0b1222, 0.7f), 22.0f).RaycastTarget = false;
    IconImage(a_world, hint, Engine::Icon::ArrowUp, 26.0f, {0.0f, 0.0f}, k_cream);

    // On a canvas of its own so that it can be sorted above the play screen and is not confined to
    // the small map's corner.
    Engine::Object& canvas = MakeCanvas(a_world, "MapCanvas");
    canvas.GetComponent<Engine::Canvas>()->SortOrder = k_bigMapSortOrder;
    Engine::Object& big = Corner(a_world, canvas, "BigMap", {0.0f, 0.0f}, Vec2{k_bigMapSize}, {40.0f, 40.0f});
    auto& map = big.AddComponent<Engine::Minimap>();
    // Layer and shapes are those of the small map, so both show the same marks. What differs is
    // the frame and the range.
    map.Layer = small.Layer;
    map.Shapes = small.Shapes;
    map.Shape = Engine::ImageShape::RoundedRect;
    map.Range = k_bigMapRange;
    big.SetActive(false);
    // The hint is the released state and the big map the pressed one, which is why the big map
    // starts switched off.
    look.noramlBtn = &hint;
    look.pressedBtn = &big;
}

// Under the energy meter, the free run's stopwatch: seconds on the course, 000 to 999, the leading
// zeros grey.
void Stopwatch(Engine::World& a_world, const PlayScreen& a_screen)
{
    using namespace Screens;
    // Climbs from the fill past its bar to the meter. Putting another object between them would
    // hang the stopwatch on the wrong one.
    Engine::Object& meter = a_screen.StaminaFill->GetObject().GetTransform().Parent()->Parent()->GetObject();
    Engine::Object& chip = Child(a_world, meter, "Stopwatch");
    Engine::RectTransform& rect = Engine::RectTransform::Of(chip);
    // The chip's top left corner is tied to the meter's bottom left corner and moved down by 16,
    // so the chip takes up 16 to 70 below the meter.
    rect.AnchorMin = rect.AnchorMax = {0.0f, 1.0f};
    rect.Pivot = {0.0f, 0.0f};
    rect.Position = {0.0f, 16.0f};
    rect.Size = {200.0f, 54.0f};
    Rounded(chip, Engine::Rgb(0xfdf0d5, 0.92f), 27.0f).RaycastTarget = false;
    Engine::Object& caption = Placed(a_world, chip, "StopwatchCaption", {80.0f, 54.0f}, {-50.0f, 0.0f});
    Engine::Text& captionText = Label(a_world, caption, "CaptionText", "RUN", 24.0f, Engine::Rgb(0x33415c));
    captionText.Bold = true;
    captionText.Wrap = false;
    Engine::Object& digits = Placed(a_world, chip, "StopwatchDigits", {100.0f, 54.0f}, {40.0f, 0.0f});
    Engine::Text& value = Label(a_world, digits, "StopwatchText", "000", 36.0f, Engine::Rgb(0x000000));
    value.Bold = true;
    value.Wrap = false;
    chip.AddComponent<ColorTextBasedOnValue>().textComponent = &value;
}

// A developer's key: T logs the time through the scene's test button.
class TestKey : public Engine::Component
{
public:
    void Update() override
    {
        // There may be no current input state, so it is checked before the key is read.
        const Engine::InputState* input = Engine::InputState::Current();
        if (input && input->KeyWentDown(k_testKey))
            GetObject().SendMessage("TestButton");
    }

private:
    static constexpr Engine::KeyCode k_testKey = static_cast<Engine::KeyCode>('t');
};

// Components the course carries that only mark what they sit on.
void Marks(Engine::World& a_world, const PlayScreen& a_screen)
{
    a_screen.MissionOffer->AddComponent<RandomPopUp>();
    a_screen.PhonePanel->AddComponent<InternetFunction>();
    for (EnvSwitch* portal : a_world.FindObjectsOfType<EnvSwitch>(true))
        portal->GetObject().AddComponent<ColorFullObject>();
    for (MissionsManager* missions : a_world.FindObjectsOfType<MissionsManager>(true))
        missions->GetObject().AddComponent<QuestMissions>();
    // Whether the free-roam spawn is clear of anyone standing on it.
    for (ParkourManager* hub : a_world.FindObjectsOfType<ParkourManager>(true))
        if (Engine::Object* spawn = hub->SpawnPos.Get())
        {
            Engine::Object& clear = TriggerObject(a_world, *spawn, "SpawnClear", {1.6f, 2.0f, 1.6f});
            // The box is 2 m tall, so raising it by 1 m makes it stand on the spawn point, from 0
            // to 2 m, and not half below it.
            clear.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
            clear.AddComponent<BuldingDedection>();
        }
    Engine::Object& test = a_world.CreateObject("TestButton");
    // Both components must share this object, since the key sends its message to its own object
    // only.
    test.AddComponent<TestingHideProp>();
    test.AddComponent<TestKey>();
}

// A live electrical box on a roof: solid, fenced in by its trigger, sparking when touched.
void LiveBox(CourseBuilder& a_course, Engine::Object& a_parent, const Vec3& a_foot, float a_yaw)
{
    Engine::World& world = a_course.World();
    const Vec3 size{2.4f, 1.6f, 1.2f};
    // The solid box is placed through the course and is not given a_parent. Only the trigger zone
    // and what hangs on it wait for the extras to be switched on.
    a_course.Block("ElectricBox", a_foot, size, Engine::Rgb(0x56635a), a_yaw);
    // The zone is 2.9 by 2.0 by 1.7 m around a box of 2.4 by 1.6 by 1.2, so it reaches 0.25 m out
    // on each side. It has to be larger, because the solid box would stop a runner before a zone
    // of its own size was entered.
    Engine::Object& zone = TriggerObject(world, a_parent, "LiveWire", size + Vec3{0.5f, 0.4f, 0.5f});
    zone.GetTransform().SetPositionAndRotation(a_foot + Vec3{0.0f, size.y * 0.5f, 0.0f},
                                               Engine::Euler({0.0f, a_yaw, 0.0f}));
    const Vec4 warning = Engine::Rgb(0xffd60a);
    // One band on the front and one on the back. The offset is 0.6 + 0.01 = 0.61 m and the band is
    // 0.02 thick, so it lies on the surface from 0.60 to 0.62 and does not share a plane with the
    // box.
    for (const float side : {-1.0f, 1.0f})
        Look(world, zone, "WarningBand", Engine::Primitives::Box({size.x + 0.02f, 0.18f, 0.02f}), warning,
             {0.0f, 0.35f, side * (size.z * 0.5f + 0.01f)});
    Engine::Object& sparks = world.CreateObject("Sparks", &zone.GetTransform());
    sparks.GetTransform().SetLocalPosition({0.0f, size.y * 0.5f + 0.2f, 0.0f});
    // Seven sparks in a ring, about 51 degrees apart, with the remainders varying reach, height,
    // size and colour so that they look irregular. Spark 4, for example, sits at about 206
    // degrees, 0.75 m out and 0.15 m up, with a radius of 0.07 and the pale yellow.
    for (int i = 0; i < 7; ++i)
    {
        const float turn = glm::radians(float(i) * 360.0f / 7.0f);
        const float reach = 0.5f + 0.25f * float(i % 3);
        Look(world, sparks, "Spark", Engine::Primitives::Sphere(0.07f + 0.03f * float(i % 2), 6, 4),
             i % 2 == 0 ? Engine::Rgb(0xfff3b0) : Engine::Rgb(0x7bdff2),
             {std::sin(turn) * reach, 0.15f * float(i % 3), std::cos(turn) * reach}, false);
    }
    sparks.AddComponent<Rotate>();
    sparks.AddComponent<AutoOff>();
    sparks.SetActive(false);
    zone.AddComponent<LiveWire>().Sparks = &sparks;
}

// A chest with a gold band, resting at a_foot.
void Stash(Engine::World& a_world, Engine::Object& a_parent, const Vec3& a_foot, float a_yaw)
{
    // The trigger is wider and deeper than the chest, 1.4 by 1.2 m against 0.9 by 0.6, so coming
    // close is enough. It is not solid, and neither is the chest.
    Engine::Object& chest = TriggerObject(a_world, a_parent, "RooftopStash", {1.4f, 1.4f, 1.2f});
    chest.GetTransform().SetPositionAndRotation(a_foot + Vec3{0.0f, 0.35f, 0.0f}, Engine::Euler({0.0f, a_yaw, 0.0f}));
    Look(a_world, chest, "StashChest", Engine::Primitives::Box({0.9f, 0.55f, 0.6f}), Engine::Rgb(0x8c5a3c), Vec3{0.0f});
    // 0.04 larger than the chest in width and depth, so the band stands out by 0.02 on each side
    // and is not hidden inside it.
    Look(a_world, chest, "StashBand", Engine::Primitives::Box({0.94f, 0.1f, 0.64f}), Engine::Rgb(0xffc43d),
         {0.0f, 0.12f, 0.0f});
    Engine::Object& glint = a_world.CreateObject("StashGlint", &chest.GetTransform());
    glint.GetTransform().SetLocalPosition({0.0f, 0.75f, 0.0f});
    // The tilt is put on the cube and Rotate on the holder above it, so the turning does not act
    // on the tilted transform itself.
    Look(a_world, glint, "Glint", Engine::Primitives::Box({0.18f, 0.18f, 0.18f}), Engine::Rgb(0xfff2a8), Vec3{0.0f},
         false)
        .GetTransform()
        .SetLocalEulerAngles({45.0f, 0.0f, 45.0f});
    glint.AddComponent<Rotate>();
    chest.AddComponent<RooftopStash>();
}
} // namespace

// Call this after the course's runners, pickups, missions, hubs and portals have been made and the
// play screen is filled in. The steps search the world once, so whatever is added later gets no
// dust, cull layer, fall flash or cut-scene package.
void AddPlayExtras(CourseBuilder& a_course, const PlayScreen& a_screen, Engine::Object& a_camera)
{
    Engine::World& world = a_course.World();
    GiveRunnersParkour(world);
    CameraAndFalls(world, a_screen, a_camera);
    DeadPanel(world, a_screen);
    DoubleCoinOffer(a_screen);
    ContinueAfterTheResult(a_screen);
    CutsceneCues(world, a_screen);
    MapOnHold(world, a_screen);
    Stopwatch(world, a_screen);
    Marks(world, a_screen);
}

void AddDistrictExtras(CourseBuilder& a_course)
{
    Engine::World& world = a_course.World();
    Engine::Object& extras = SwitchedOnAtStart(world, "DistrictExtras", &SceneDataEnabler::sceneData);
    LiveBox(a_course, extras, {44.0f, 0.0f, -50.5f}, 0.0f);

    // Passing the plaza run's first gate sends a pack of runners after you from its start line.
    for (MissionsManager* missions : world.FindObjectsOfType<MissionsManager>(true))
    {
        // Only the first checkpoint of the first level is wanted. The list, the level reference
        // and the checkpoints are tested in that order because each test relies on the one before.
        if (missions->levels.empty() || !missions->levels.front() || missions->levels.front()->checkPoints.empty())
            continue;
        Engine::Object* gate = missions->levels.front()->checkPoints.front().Get();
        if (!gate)
            continue;
        // The cue is the gate being switched off, so this relies on a passed gate going inactive,
        // and anything else that disables the gate sets off the crowd as well. The crowd is looked
        // up at that moment, and without one nothing happens.
        auto& passed = gate->AddComponent<TimelineEvent>();
        passed.DisabelEvent.Add(passed.Watch(),
                                []
                                {
                                    if (AI_Manager* crowd = AI_Manager::instance.Get())
                                        crowd->SpawnAround_MissionStartPoint();
                                });
    }
}

// The missions must exist before the district's extras are added, but the stash needs nothing
// beforehand: it looks up the hub and the missions when it is touched.
void AddHarbourExtras(CourseBuilder& a_course)
{
    Engine::World& world = a_course.World();
    Engine::Object& extras = SwitchedOnAtStart(world, "HarbourExtras", &GameOn::Game);
    // On the container under the cranes.
    Stash(world, extras, {46.0f, 4.6f, -5.5f}, 90.0f);
}

// Handles solid contact, and the trigger version below does the same, so the flash works whichever
// kind of collider the floor has. It only shows the red panel and does not move the runner.
void FallFlash::OnCollisionEnter(const Engine::Collision& a_collision)
{
    if (IsRunner(a_collision.GetObject()))
        ShowRedPanel();
}

void FallFlash::OnTriggerEnter(Engine::Collider& a_other)
{
    if (IsRunner(a_other.GetObject()))
        ShowRedPanel();
}

void LiveWire::OnTriggerEnter(Engine::Collider& a_other)
{
    ParkourManager* hub = ParkourManager::Instance.Get();
    const double now = Engine::Time::GameTime();
    // Anything but a runner is turned away before the timer is set, so it cannot use up the shock.
    // Touches during the wait are ignored and do not prolong it: after a touch at time t, the next
    // one counts from t + k_rearm on.
    if (!hub || !IsRunner(a_other.GetObject()) || now < m_rearmAt)
        return;
    m_rearmAt = now + k_rearm;
    if (Engine::Object* sparks = Sparks.Get())
        sparks->SetActive(true);
    ShowRedPanel();
    // The reset is delayed so that the sparks and the red panel are seen first. The hub is looked
    // up again when the delay ends, because the one checked above may be gone by then.
    GetWorld().Tweens().DelayedCall(*this, k_shockSeconds,
                                    []
                                    {
                                        if (ParkourManager* still = ParkourManager::Instance.Get())
                                            still->DelayedReset();
                                    });
}

void RooftopStash::OnTriggerEnter(Engine::Collider& a_other)
{
    ParkourManager* hub = ParkourManager::Instance.Get();
    const MissionsManager* missions = MissionsManager::instance.Get();
    // With a mission running the touch is ignored and the stash stays for later. A scene without a
    // missions manager counts as having none running.
    if (!hub || !IsRunner(a_other.GetObject()) || (missions && missions->isMissionRunning))
        return;
    hub->QuestOpen();
    // Switched off once opened, so its trigger cannot open the quest a second time while it stays
    // off.
    GetObject().SetActive(false);
}
} // namespace Content
