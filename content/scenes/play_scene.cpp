/*
 * Assembles a gameplay course's scene from a course builder and its setup, and defines the small
 * components that keep the scene up to date while it runs. BuildPlayScene works in order of
 * dependency: the camera exists before the runners that steer by it, and the screen before the
 * managers bound to its panels and buttons. Presses travel through On into GameplayUI, the hub,
 * the missions, the stamina or the phone. During play the hub's currentPlayer leads:
 * FollowCurrentPlayer copies it to the camera and the marker layer, and SeeThroughCrown takes its
 * line of sight from the camera's target.
 */
#include "content/scenes/play_scene.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "character/parkour/event_ik_manager.h"
#include "content/body/figure.h"
#include "content/body/palette.h"
#include "content/motion/crowd_moves.h"
#include "content/motion/motion_database.h"
#include "content/parkour_settings.h"
#include "content/scenes/example_runner.h"
#include "content/scenes/flat.h"
#include "content/scenes/play_extras.h"
#include "content/scenes/play_screen.h"
#include "content/scenes/screen_kit.h"
#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/input/input_state.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "game/control_switching.h"
#include "game/crowd.h"
#include "game/game_manager.h"
#include "game/gameplay_ui.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "motion/animator/kiv_animator.h"

#include <algorithm>

namespace Content
{
namespace
{
using Engine::Vec3;

// The names the passers-by wear over their heads.
const std::vector<std::string>& CrowdNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> names = {"Mara", "Teo", "Juno",  "Idris", "Ola",  "Kenji", "Sade", "Rafa",
                                                   "Lumi", "Bex", "Nico",  "Ines",  "Arlo", "Zuri",  "Femi", "Noor",
                                                   "Otto", "Pia", "Quinn", "Ravi",  "Suki", "Tam",   "Umar", "Vera"};
    return names;
}

// Ties a press to a component. a_owner is the component whose pointer a_call captures, so the
// watch given to the button and the captured pointer belong to the same object.
void On(Engine::Button* a_button, const Engine::Component& a_owner, std::function<void()> a_call)
{
    // A null button is skipped, so a control that the screen leaves out needs no check at the
    // call.
    if (a_button)
        a_button->OnClick.Add(a_owner.Watch(), std::move(a_call));
}

Engine::Object& AddCamera(Engine::World& a_world, Engine::Object& a_target, float a_yaw)
{
    Engine::Object& camera = a_world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Engine::Camera>();
    auto& freeLook = camera.AddComponent<Engine::FreeLookCamera>();
    freeLook.Follow = &a_target;
    freeLook.Orbit.SetObstructionQuery(SolidObstruction(a_world));
    // a_yaw is in degrees while the orbit counts in turns: a start yaw of 90 becomes 0.25.
    freeLook.Orbit.SetHorizontalValue(a_yaw / 360.0f);
    // A step of zero seconds works out the orbit once round the target, so that the next line can
    // place the camera on it before the first frame.
    freeLook.Orbit.Update(a_target.GetTransform().Position(), 0.0f);
    camera.GetTransform().SetPositionAndRotation(freeLook.Orbit.Position(), freeLook.Orbit.Rotation());
    camera.AddComponent<CameraLook>();
    camera.AddComponent<FollowCurrentPlayer>();
    return camera;
}

// The moves over what stands in the way: the jump key vaults, mantles or clears a fence where
// there is something ahead, with hands and feet put on the obstacle.
void AddParkour(Vantrel::VZCharacter& a_character)
{
    Engine::Object& runner = a_character.GetObject();
    auto& parkour = runner.AddComponent<Vantrel::VZAbilityParkour>();
    // The settings come before the events, because BindParkourEvents below dereferences config.
    parkour.config = PlayerParkourSettings();
    parkour.layerMask = Engine::k_defaultRaycastLayers;
    // If the motion database fails to load, the runner keeps its parkour settings and goes without
    // the bound events; building the scene carries on.
    if (const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database = MotionDatabase())
        BindParkourEvents(*parkour.config, *database.Value());
    // The IK manager goes on the object that holds the animator, which may be a child of the
    // runner, and is left out when there is no animator.
    if (auto* animator = runner.GetComponentInChildren<Kiv::KivAnimator>(true))
        animator->GetObject().AddComponent<Vantrel::TRQEventIKManager>();
    runner.AddComponent<PlayerController>().abilityParkour = &parkour;
}

// Every runner the player can be, at the start: the chosen one is shown by the hub, the others
// wait hidden for a switch. Each is the player character over the motion database, steered
// relative to a_camera.
std::vector<Engine::Ref<Engine::Object>> AddRunners(Engine::World& a_world, const PlaySceneSetup& a_setup,
                                                    Engine::Object& a_camera)
{
    std::vector<Engine::Ref<Engine::Object>> runners;
    const auto looks = Characters();
    // The index ties several lists together: a runner's place in this vector, its playerID, its
    // emote model and its phone portrait all follow the order of Characters(). Reordering one of
    // them alone would pair a runner with another's picture or dance.
    for (std::size_t i = 0; i < looks.size(); ++i)
    {
        Vantrel::VZCharacter& character = AddExampleRunner(a_world, a_setup.Start, a_camera, i);
        Engine::Object& runner = character.GetObject();
        runner.GetTransform().SetRotation(Engine::Euler({0.0f, a_setup.StartYaw, 0.0f}));
        runner.SetName("Player " + looks[i].Name);
        auto& data = runner.AddComponent<PlayerData>();
        data.character = &character;
        data.characterWarper = runner.GetComponent<KivGameplay::VZCharacterControllerWrapper>();
        data.playerAnimator = runner.GetComponentInChildren<Engine::Animator>(true);
        data.playerID = static_cast<int>(i);
        AddParkour(character);
        runner.AddComponent<Triggers>();
        runner.SetActive(false);
        runners.emplace_back(&runner);
    }
    return runners;
}

// The dancing stand-ins of the emote view, one per runner, and the camera that watches them.
void AddEmoteModels(Engine::World& a_world, GameplayUI& a_ui)
{
    for (const CharacterLook& look : Characters())
    {
        Engine::Object& model = a_world.Instantiate(CharacterFigure(look, GameplayEmoteController()));
        model.SetName("Emote " + look.Name);
        model.SetActive(false);
        a_ui.animPlayers.emplace_back(model.GetComponent<Engine::Animator>());
    }
    Engine::Object& camera = a_world.CreateObject("EmoteCamera");
    camera.AddComponent<Engine::Camera>().Depth = 1;
    auto& orbit = camera.AddComponent<Engine::FreeLookCamera>();
    // Near and level, aimed low on the body, so that the model stands clear above the emote panel.
    Engine::OrbitCameraSettings& view = orbit.Orbit.Settings();
    view.Middle = {1.4f, 3.6f};
    view.AimOffset = {0.0f, 0.55f, 0.0f};
    orbit.Orbit.SetVerticalValue(0.5f);
    // FrontView reads the Follow target at the moment it is enabled, so the target has to be set
    // before this camera object is switched on; without one it leaves the orbit as it is.
    camera.AddComponent<FrontView>();
    camera.SetActive(false);
    a_ui.emotecam = &orbit;
    a_ui.animNames = GameplayEmoteNames();
}

// Returns a recipe and creates nothing itself: the body, agent and labels are made when the recipe
// is run on a root object. The figure is captured by value because the local one is gone by then.
Engine::Prefab CrowdMember(const CharacterLook& a_look)
{
    Engine::Prefab figure = CharacterFigure(a_look, CrowdController());
    return [figure](Engine::Object& a_root)
    {
        figure(a_root);
        a_root.SetName("Passer-by");
        Engine::World& world = a_root.GetWorld();
        auto& agent = a_root.AddComponent<Engine::NavAgent>();
        agent.SetSpeed(2.2f);
        agent.SetRadius(0.35f);
        agent.SetStoppingDistance(0.5f);
        agent.SetAngularSpeed(360.0f);
        agent.SetAvoidanceQuality(Engine::ObstacleAvoidance::Medium);
        // The agent does not cross off-mesh links by itself, so whatever moves a passer-by over a
        // gap has to carry it across.
        agent.SetAutoTraverseOffMeshLink(false);
        a_root.AddComponent<AICharacter>();
        // The label hangs under the passer-by, so a_height is measured from its root and the label
        // moves along with it. Capturing by reference is fine here, as the lambda is used only
        // while the recipe runs.
        auto label = [&](const char* a_name, float a_height, float a_size, const Engine::Vec4& a_color)
        {
            Engine::Object& object = world.CreateObject(a_name, &a_root.GetTransform());
            object.GetTransform().SetLocalPosition({0.0f, a_height, 0.0f});
            auto& text = object.AddComponent<Engine::TextMesh>();
            text.Style.Size = a_size;
            text.Style.Bold = true;
            text.Style.Color = a_color;
            return &object;
        };
        Engine::Object* nearLabel = label("NameOnScreen", 2.15f, 0.28f, Engine::Rgb(0xfdf0d5));
        // Larger and higher than the near label, because it is the one shown at the longer range.
        Engine::Object* farLabel = label("NameOffScreen", 2.5f, 0.5f, Engine::Rgb(0xffc43d));
        // NameLabels does nothing in a frame until both of its labels are set.
        auto& labels = a_root.AddComponent<NameLabels>();
        labels.Near = nearLabel;
        labels.Far = farLabel;
        auto& names = a_root.AddComponent<SetAiRandomName>();
        names.txtOnScreen = nearLabel->GetComponent<Engine::TextMesh>();
        names.txtOffScreen = farLabel->GetComponent<Engine::TextMesh>();
        names.aiNames = CrowdNames();
    };
}

// Fills the fields of GameplayUI first and then binds the buttons. The handlers capture the
// component's pointer and not a_screen, which is a local of BuildPlayScene and is gone when that
// returns; a handler that needs a panel must reach it through the component.
void BindScreen(GameplayUI& a_ui, const PlayScreen& a_screen)
{
    a_ui.objPanel = a_screen.Objective;
    a_ui.SettingPanel = a_screen.SettingsPanel;
    for (Engine::Object* highlight : a_screen.GraphicsHighlights)
        a_ui.GraphicsPressBtns.emplace_back(highlight);
    a_ui.SoundSlider = a_screen.Sound;
    a_ui.MusicSlider = a_screen.Music;
    a_ui.PausePanel = a_screen.PausePanel;
    a_ui.HealthBar = a_screen.HealthFill;
    a_ui.Healthpopup = a_screen.HealthPopup;
    a_ui.RedPanel = a_screen.RedPanel;
    // This list and PopupPngs below share their indices: 0 is the character offer, 3 the
    // environment offer, and 1 and 2 stay empty. The blanks keep the environment offer at 3, so
    // they can't be dropped from one list alone.
    a_ui.SwitchPopups = {a_screen.CharacterPopup, {}, {}, a_screen.EnvironmentPopup};
    a_ui.PopupPngs = {&a_screen.CharacterPicture->GetObject(), {}, {}, &a_screen.EnvironmentPicture->GetObject()};
    a_ui.SwitchPanel = a_screen.SwitchPanel;
    a_ui.btnEmote = a_screen.EmoteHolder;
    a_ui.playerCanvas = a_screen.Controls;
    a_ui.gameplayBtn = a_screen.GameplayButtons;
    a_ui.paenlEmotes = a_screen.EmotePanel;

    GameplayUI* ui = &a_ui;
    On(a_screen.Start, a_ui, [ui] { ui->Btn_CloseObjpaenl(); });
    On(a_screen.Pause, a_ui, [ui] { ui->Pause(); });
    On(a_screen.Resume, a_ui, [ui] { ui->Resume(); });
    On(a_screen.Restart, a_ui, [ui] { ui->Restart(); });
    On(a_screen.Home, a_ui, [ui] { ui->Home(); });
    On(a_screen.Settings, a_ui, [ui] { ui->onSettingPress(); });
    On(a_screen.SettingsClose, a_ui, [ui] { ui->onSettingClosePress(); });
    // The index is captured by value, so each button keeps its own number after the loop has moved
    // on.
    for (int i = 0; i < 3; ++i)
        On(a_screen.Graphics[std::size_t(i)], a_ui, [ui, i] { ui->onGraphicPress(i); });
    // The value handed over by the slider is dropped, since GameplayUI holds both sliders in its
    // own fields. Unlike the buttons bound through On, the two sliders are dereferenced unchecked
    // and must exist.
    a_screen.Music->OnValueChanged.Add(a_ui.Watch(), [ui](float) { ui->onMusicSliderChanged(); });
    a_screen.Sound->OnValueChanged.Add(a_ui.Watch(), [ui](float) { ui->onSoundSliderChanged(); });
    // The character offer is answered in two places: declining closes the panel here, while taking
    // it is bound to the hub in BindHub.
    On(a_screen.CharacterDecline, a_ui, [ui] { ui->SwitchPanelClose(); });
    On(a_screen.EnvironmentGo, a_ui, [ui] { ui->ShowEnvReward(); });
    On(a_screen.EnvironmentStay, a_ui, [ui] { ui->SwitchPanelClose(); });
    On(a_screen.Emote, a_ui, [ui] { ui->Btn_Open_Emotes(); });
    for (std::size_t i = 0; i < a_screen.EmoteButtons.size(); ++i)
        On(a_screen.EmoteButtons[i], a_ui, [ui, i] { ui->Btn_playEmote(static_cast<int>(i)); });
    On(a_screen.EmoteClose, a_ui, [ui] { ui->Btn_Close_Emotes(); });
}

void BindHub(ParkourManager& a_hub, const PlayScreen& a_screen)
{
    ParkourManager* hub = &a_hub;
    On(a_screen.HealthYes, a_hub, [hub] { hub->HealthPopupYes(); });
    On(a_screen.HealthNo, a_hub, [hub] { hub->HealthPopupNo(); });
    On(a_screen.CharacterTake, a_hub, [hub] { hub->ShowCharacterReward(); });
    On(a_screen.Reset, a_hub, [hub] { hub->PlayerResetButton(); });
    On(a_screen.Phone, a_hub, [hub] { hub->Btn_Open_MobilePanel(); });
    On(a_screen.PhoneClose, a_hub, [hub] { hub->Btn_Close_MobilePanel(); });
    On(a_screen.PhoneCoins, a_hub, [hub] { hub->Btn_GiveCoins(); });
    On(a_screen.DoubleReward, a_hub, [hub] { hub->_Btn_RewardedCoisn(); });
    // Restarting from the dead panel takes the same path as refusing the health offer, so a change
    // to HealthPopupNo affects both buttons.
    On(a_screen.DeadRestart, a_hub, [hub] { hub->HealthPopupNo(); });
}

void BindMissions(MissionsManager& a_missions, const PlayScreen& a_screen)
{
    MissionsManager* missions = &a_missions;
    a_missions.panelGamePlay = a_screen.Controls;
    a_missions.missionPopup = a_screen.MissionOffer;
    a_missions.loadingBar = a_screen.MissionLoading;
    a_missions.timeFillbar = a_screen.TimerFill;
    a_missions.timeCount = a_screen.Timer;
    a_missions.cpCount = a_screen.CheckpointCount;
    a_missions.questCount = a_screen.QuestCount;
    a_missions.winPanel = a_screen.WinPanel;
    a_missions.cpWinPoup = a_screen.CheckpointWin;
    a_missions.questWinPoup = a_screen.QuestWin;
    a_missions.failPanel = a_screen.FailPanel;
    a_missions.txtMissionObj = a_screen.MissionObjective;
    a_missions.txt_remaining_time = a_screen.TimerText;
    a_missions.txtCpCount = a_screen.CheckpointText;
    a_missions.txtQuestCount = a_screen.QuestText;
    // The countdown sits on the offer's own object, and the loading animation below likewise on
    // its panel, so both are switched on and off with what they animate.
    auto& accept = a_screen.MissionOffer->AddComponent<AutoMissionAccept>();
    accept.fillbar = a_screen.AutoAcceptFill;
    accept.txtCountDown = a_screen.AutoAcceptText;
    auto& loading = a_screen.MissionLoading->AddComponent<MissionLoading>();
    loading.fillBar = a_screen.MissionLoadingFill;
    loading.animTime = 2.5f;
    On(a_screen.Accept, a_missions, [missions] { missions->AcceptBtn(); });
    On(a_screen.Decline, a_missions, [missions] { missions->RejectMission(); });
    On(a_screen.WinOk, a_missions, [missions] { missions->_BtnWinOk(); });
    // Win and fail share one way out: either OK button ends in _BtnWinOk, which therefore has to
    // suit both results.
    On(a_screen.FailOk, a_missions, [missions] { missions->_BtnWinOk(); });
    On(a_screen.Revive, a_missions, [missions] { missions->RevivePlayer(); });
    On(a_screen.SkipCutscene, a_missions, [missions] { missions->SkipCutscene(); });
}

void AddCrowd(Engine::World& a_world, int a_size)
{
    // A size of zero or less makes no manager at all, so such a course has no AI_Manager to look
    // up.
    if (a_size <= 0)
        return;
    auto& crowd = a_world.CreateObject("Crowd").AddComponent<AI_Manager>();
    const auto looks = Characters();
    // Stores recipes and not people, dealing the looks out in turn: with four looks and a size of
    // six, the members get looks 0, 1, 2, 3, 0, 1. The remainder needs at least one look to exist.
    for (int i = 0; i < a_size; ++i)
        crowd.AiPlayers.push_back(CrowdMember(looks[static_cast<std::size_t>(i) % looks.size()]));
}
// Makes a pivot at a_at with the visible box in a child 0.3 further along z, and returns the
// pivot. Moving the pivot moves the box and keeps that distance: HealthProp at (0, 0.002, 0) shows
// its box at (0, 0.002, 0.3) from the camera.
Engine::Object& PropBox(Engine::World& a_world, const char* a_name, Engine::Transform& a_parent, const Vec3& a_at,
                        std::uint32_t a_rgb)
{
    Engine::Object& prop = a_world.CreateObject(a_name, &a_parent);
    prop.GetTransform().SetLocalPosition(a_at);
    Engine::Object& look = a_world.CreateObject("Mesh", &prop.GetTransform());
    look.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.3f});
    auto& renderer = look.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Box(Vec3{0.03f}));
    renderer.SetSharedMaterial(Engine::MakeMaterial(a_name, Engine::Rgb(a_rgb)));
    return prop;
}

// The quest reward: a camera on two props in front of it that hop when the reward is paid, and
// the health effect.
void AddRewardProps(Engine::World& a_world, ParkourManager& a_hub, const Vec3& a_start)
{
    Engine::Object& questCam = a_world.CreateObject("QuestCam");
    // The props are children of this camera, so raising it 60 above the start takes them along and
    // their view stays the same.
    questCam.GetTransform().SetPosition(a_start + Vec3{0.0f, 60.0f, 0.0f});
    questCam.AddComponent<Engine::Camera>().Depth = 3;
    a_hub.HealthProp = &PropBox(a_world, "HealthProp", questCam.GetTransform(), {0.0f, 0.002f, 0.0f}, 0xe63946);
    a_hub.BoostProp = &PropBox(a_world, "BoostProp", questCam.GetTransform(), {-0.03f, 0.02f, 0.004f}, 0x4cc9f0);
    // Switching the camera off hides both props with it, and switching it on brings the whole view
    // back.
    questCam.SetActive(false);
    a_hub.QuestCam = &questCam;
    Engine::Object& effect = a_world.CreateObject("HealthEffect");
    effect.SetActive(false);
    a_hub.HealthParticle = &effect;
}

// The phone's panel and its list of runners, one button per character.
MobilePanel& AddPhone(const PlayScreen& a_screen)
{
    auto& phone = a_screen.PhonePanel->AddComponent<MobilePanel>();
    phone.panelButtons = a_screen.PhoneHome;
    phone.playerPanel = a_screen.PhoneRunnerList;
    phone.btnPar = a_screen.PhoneRunnerButtons;
    // Portraits are pushed in the order of the characters, so a character's index also finds its
    // picture.
    for (int i = 0; i < static_cast<int>(Characters().size()); ++i)
        phone.playerSprites.push_back(RunnerPortrait(i));
    // A recipe for one button, run on each button's root. It sets no id; RunnerSlot reads the id
    // from VehicalBtn later and places the button by it.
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
        // The picture lies over the button's face and must not catch presses meant for the button.
        icon.RaycastTarget = false;
        IconImage(world, picture, Engine::Icon::User, 100.0f, {0.0f, 0.0f}, k_cream);
        auto& vehicle = a_root.AddComponent<VehicalBtn>();
        vehicle.vehicalIcon = &icon;
        a_root.AddComponent<RunnerSlot>();
        // The captured reference is to a component on the button's own object, and that
        // component's watch is the one given to the click.
        button.OnClick.Add(vehicle.Watch(), [&vehicle] { vehicle.SpawnVehical(); });
    };
    On(a_screen.PhoneRunners, phone, [&phone] { phone.Open_Player_Panel(); });
    On(a_screen.PhoneBack, phone, [&phone] { phone.Btn_Close_PlayerPanel(); });
    return phone;
}
} // namespace

void BuildPlayScene(CourseBuilder& a_course, const PlaySceneSetup& a_setup)
{
    Engine::World& world = a_course.World();
    world.CreateObject("Lighting").AddComponent<Engine::SceneLighting>().Settings = a_setup.Air;
    world.CreateObject("TimePause").AddComponent<TimePause>();

    // Serves twice: the camera follows it until the hub has a current runner, and the hub keeps it
    // as its SpawnPos.
    Engine::Object& spawn = world.CreateObject("SpawnPos");
    spawn.GetTransform().SetPositionAndRotation(a_setup.Start, Engine::Euler({0.0f, a_setup.StartYaw, 0.0f}));
    Engine::Object& camera = AddCamera(world, spawn, a_setup.StartYaw);
    const std::vector<Engine::Ref<Engine::Object>> runners = AddRunners(world, a_setup, camera);

    PlayScreen screen = BuildPlayScreen(world, {"Stretch", "Wave", "Cheer", "Dance", "Bow"}, a_setup.Welcome);
    auto& ui = screen.Canvas->AddComponent<GameplayUI>();
    screen.Canvas->AddComponent<BackKeyPause>();
    ui.EnvID = a_setup.OtherCourse;
    BindScreen(ui, screen);
    AddEmoteModels(world, ui);

    Engine::Object& markers = world.CreateObject("Markers");
    // One layer is shared by the map, the on-screen markers, the missions, the pickups and the
    // hub, so a marker put on it has a single home. FollowCurrentPlayer keeps its Player up to
    // date through the hub.
    auto& layer = markers.AddComponent<Engine::MarkerLayer>();
    layer.PlayerCamera = camera.GetComponent<Engine::Camera>();
    screen.Map->Layer = &layer;
    screen.Map->Shapes = a_course.MapShapes();
    screen.Markers->Layer = &layer;

    Engine::Object& control = world.CreateObject("ControlSwitching");
    auto& stamina = control.AddComponent<ControlSwitching>();
    stamina.playerCamera = &camera;
    stamina.playercanvas = screen.Controls;
    stamina.fillBar = screen.StaminaFill;
    stamina.maxStamina = 12;
    stamina.runButton = screen.RunButton;
    stamina.staminaBtn = &screen.RefillButton->GetObject();
    for (Engine::Transform* point : a_course.SpawnPoints())
        stamina.spawnPoints.emplace_back(&point->GetObject());
    On(screen.RefillButton, stamina, [&stamina] { stamina.Reset_Stamina(); });

    Engine::Object& missionsObject = world.CreateObject("Missions");
    auto& missions = missionsObject.AddComponent<MissionsManager>();
    BindMissions(missions, screen);

    Engine::Object& hubObject = world.CreateObject("ParkourManager");
    auto& hub = hubObject.AddComponent<ParkourManager>();
    hub.Players = runners;
    hub.SpawnPos = &spawn;
    hub.controller = &stamina;
    hub.PlayerCam = camera.GetComponent<Engine::Camera>();
    hub.playerCamera = hub.PlayerCam;
    hub.PlayerUI = screen.Controls;
    hub.deadPanel = screen.DeadPanel;
    hub.doubleRewardBtn = &screen.DoubleReward->GetObject();
    hub.MoneyAnim = screen.MoneyReward;
    hub.markerLayer = &layer;
    BindHub(hub, screen);

    auto& money = screen.MoneyReward->AddComponent<MoneyAnimOff>();
    money.MoneyPng = screen.MoneyPicture;
    // The timer looks for MoneyAnimOff on its own object when its delay ends, so the two have to
    // sit together on the reward panel.
    screen.MoneyReward->AddComponent<MoneyAnimTimer>();
    hub.panelMobile = &AddPhone(screen);

    // Filled by position, so the order here has to match the fields of MissionScreen. The missions
    // and the pickups get the same set and so share the cut-scene and offer panels.
    const MissionScreen shown{
        &layer, screen.Cutscene, screen.CutsceneShade, screen.CutsceneText, screen.SwitchPanel, screen.CharacterPopup};
    AddCourseMissions(world, a_setup.Missions, missions, shown);
    // The object returned by the pickups joins the missions' portals, so it is handled in the same
    // list as theirs.
    missions.portals.emplace_back(&AddCoursePickups(world, a_setup.Pickups, a_setup.OtherCourse, shown));
    AddRewardProps(world, hub, a_setup.Start);

    AddCrowd(world, a_setup.CrowdSize);

    Engine::Object& navigation = world.CreateObject("Navigation");
    auto& course = navigation.AddComponent<CourseNavigation>();
    course.Geometry = a_course.Walkable();
    // Slightly wider than the 0.35 radius of a passer-by's agent, so paths leave the crowd a
    // little room at walls and edges.
    course.Settings.AgentRadius = 0.4f;
    course.Settings.AgentHeight = 1.8f;
    course.Settings.CellSize = 0.3f;
    course.Settings.CellHeight = 0.1f;

    AddPlayExtras(a_course, screen, camera);
}

// Asks the hub for its runner every frame, so a switch is noticed wherever it was made. With no
// hub or no current runner, the last target stays in place.
void FollowCurrentPlayer::LateUpdate()
{
    const ParkourManager* hub = ParkourManager::Instance.Get();
    Engine::Object* player = hub ? hub->currentPlayer.Get() : nullptr;
    if (!player)
        return;
    if (auto* camera = GetObject().GetComponent<Engine::FreeLookCamera>(); camera && camera->Follow.Get() != player)
        camera->Follow = player;
    // The hub can't be null here, since without one player would be null and the method would have
    // returned. The target is written only when it differs.
    if (Engine::MarkerLayer* layer = hub->markerLayer.Get(); layer && layer->Player.Get() != player)
        layer->Player = player;
}

// Turns the orbit to face the model when the camera is switched on. This happens once per
// enabling, so a later turn of the model is not followed.
void FrontView::OnEnable()
{
    auto* camera = GetObject().GetComponent<Engine::FreeLookCamera>();
    const Engine::Object* target = camera ? camera->Follow.Get() : nullptr;
    if (!target)
        return;
    const float yaw = Engine::EulerAngles(target->GetTransform().Rotation()).y;
    // Half a turn is added to get from behind the model to its front: a yaw of 90 gives 0.25 + 0.5
    // = 0.75, the opposite side.
    camera->Orbit.SetHorizontalValue(yaw / 360.0f + 0.5f);
}

// The list is static and holds raw pointers, so a component has to leave it in OnDisable before it
// goes away.
void NameLabels::OnEnable() { s_shown.push_back(this); }

void NameLabels::OnDisable() { std::erase(s_shown, this); }

// Tells whether another passer-by stands in front of this one closely enough for the names to
// overlap as seen from a_eye. Neighbours count while their component is enabled, even if their own
// labels are hidden just now. The tie rule on equal depth matters: without it, two labels could
// each cover the other and both would vanish.
bool NameLabels::Covered(const Vec3& a_eye, const Vec3& a_at) const
{
    const Vec3 mine = a_at - a_eye;
    const float depth = glm::length(mine);
    // At the eye itself there is no direction to compare, so the label counts as uncovered.
    if (depth < 1e-3f)
        return false;
    for (const NameLabels* other : s_shown)
    {
        // The list is shared by all worlds, so labels of another world are skipped along with this
        // one.
        if (other == this || &other->GetWorld() != &GetWorld())
            continue;
        // Stretching this vector to the label's own depth makes the gap comparable. With mine (0,
        // 0, 10) and theirs (0.2, 0, 5) the factor is 2, giving (0.4, 0, 10), so the two stand 0.4
        // apart and are compared with Spacing.
        const Vec3 theirs = other->GetTransform().Position() - a_eye;
        const float theirDepth = glm::length(theirs);
        // The nearer label wins; of two at the same depth, a fixed one of them.
        if (theirDepth > depth || (theirDepth == depth && other > this))
            continue;
        // How far apart the two stand across the view, measured at this label's depth.
        const Vec3 across = mine - theirs * (depth / std::max(theirDepth, 1e-3f));
        if (glm::length(across) < Spacing)
            return true;
    }
    return false;
}

void NameLabels::LateUpdate()
{
    const Engine::Camera* camera = Engine::Camera::Main();
    Engine::Object* nearLabel = Near.Get();
    Engine::Object* farLabel = Far.Get();
    if (!camera || !nearLabel || !farLabel)
        return;
    const Vec3 eye = camera->GetTransform().Position();
    const float distance = glm::length(GetTransform().Position() - eye);
    const bool covered = Covered(eye, GetTransform().Position());
    // At most one label shows: the near one up to and including NearDistance, the far one beyond
    // it up to FarDistance, and neither when covered or further off.
    const bool near = !covered && distance <= NearDistance;
    const bool far = !covered && distance > NearDistance && distance <= FarDistance;
    // The switching comes before the turning, so a label that appears in this frame already faces
    // the eye.
    nearLabel->SetActive(near);
    farLabel->SetActive(far);
    // Text reads from its −z side, so its forward axis points away from the eye.
    for (Engine::Object* label : {nearLabel, farLabel})
        if (label->ActiveSelf())
        {
            Vec3 away = label->GetTransform().Position() - eye;
            // Dropping the height difference keeps the text upright however high the camera is.
            away.y = 0.0f;
            // With the eye straight above or below, no horizontal direction is left, so the label
            // keeps its last rotation.
            if (glm::dot(away, away) > 1e-6f)
                label->GetTransform().SetRotation(Engine::LookRotation(away));
        }
}

// Finds the point of the line from eye to aim that is nearest to the crown's centre and compares
// its distance with the radius. With the eye at the origin, the aim at (0, 0, 10), a centre at (1,
// 0, 4) and a radius of 2, t is 40 / 100 = 0.4, the nearest point is (0, 0, 4), and 1 < 4 means in
// the way.
bool SeeThroughCrown::InTheWay(const Vec3& a_centre, float a_radius, const Vec3& a_eye, const Vec3& a_aim)
{
    const Vec3 line = a_aim - a_eye;
    const float length2 = glm::dot(line, line);
    // Clamping keeps the point between eye and aim, so a crown behind the camera or past the
    // runner does not count unless it reaches one of the ends. When the two ends coincide, t is 0
    // and the test asks whether the eye is inside the crown.
    const float t = length2 > 1e-8f ? std::clamp(glm::dot(a_centre - a_eye, line) / length2, 0.0f, 1.0f) : 0.0f;
    const Vec3 nearest = a_eye + line * t;
    return glm::dot(a_centre - nearest, a_centre - nearest) < a_radius * a_radius;
}

void SeeThroughCrown::LateUpdate()
{
    const Engine::Camera* camera = Engine::Camera::Main();
    auto* renderer = GetObject().GetComponent<Engine::MeshRenderer>();
    if (!camera || !renderer || !Solid || !Faded)
        return;
    const auto* orbit = camera->GetObject().GetComponent<Engine::FreeLookCamera>();
    const Engine::Object* runner = orbit ? orbit->Follow.Get() : nullptr;
    const Vec3 eye = camera->GetTransform().Position();
    // Aims AimHeight above the runner's origin. With no runner the aim is the eye, so the crown
    // fades only while the camera is inside it.
    const Vec3 aim = runner ? runner->GetTransform().Position() + Vec3{0.0f, AimHeight, 0.0f} : eye;
    const Engine::MaterialPtr& wanted = InTheWay(GetTransform().Position(), Radius, eye, aim) ? Faded : Solid;
    // The material is swapped only when the answer changes, not in every frame.
    if (renderer->SharedMaterial() != wanted)
        renderer->SetSharedMaterial(wanted);
}

// Decides what Escape does from what is on display. It reacts to the key going down, so holding it
// does not flip between pause and play.
void BackKeyPause::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    auto* ui = GetObject().GetComponent<GameplayUI>();
    if (!input || !ui || !input->KeyWentDown(Engine::KeyCode::Escape))
        return;
    const auto shown = [](const Engine::Ref<Engine::Object>& a_panel) { return a_panel && a_panel->ActiveSelf(); };
    if (shown(ui->PausePanel))
    {
        // With the settings open over the pause panel, the key does nothing and the game stays
        // paused.
        if (!shown(ui->SettingPanel))
            ui->Resume();
        // Returns in either case, so the press that resumes can't run on and pause again.
        return;
    }
    const TimePause* guard = TimePause::Instance.Get();
    const ParkourManager* hub = ParkourManager::Instance.Get();
    // Free play runs at full speed with nothing holding it; offers and results slow time down.
    const bool held = (guard && guard->AllowPause) || (hub && hub->PopupOn) || Engine::Time::TimeScale() < 1.0f;
    // The play controls must be showing as well, so Escape does not pause over a view that has
    // hidden them.
    if (!held && shown(ui->playerCanvas))
        ui->Pause();
}

// Lays the buttons out in two columns by id, again each frame, so an id given after the button was
// made still takes effect.
void RunnerSlot::Update()
{
    const auto* vehicle = GetObject().GetComponent<VehicalBtn>();
    if (!vehicle)
        return;
    const int column = vehicle->vehicalId % 2;
    const int row = vehicle->vehicalId / 2;
    // Ids 0, 1, 2 and 3 land at (-110, -110), (110, -110), (-110, 110) and (110, 110). The step of
    // 220 leaves a gap of 20 between buttons 200 wide; higher ids continue in further rows.
    Engine::RectTransform::Of(GetObject()).Position = {-110.0f + 220.0f * float(column), -110.0f + 220.0f * float(row)};
}

// Starts a fresh delay each time the reward is shown. The delay runs on unscaled time, so slowed
// or stopped game time does not keep the reward on screen longer.
void MoneyAnimTimer::OnEnable()
{
    GetWorld()
        .Tweens()
        .DelayedCall(*this, Seconds,
                     [this]
                     {
                         if (auto* money = GetObject().GetComponent<MoneyAnimOff>())
                             money->AnimOff();
                     })
        .SetUnscaled();
}
} // namespace Content
