/*
 * Sets up one playable world for hub and mission tests and lets them run it frame by frame. A test
 * may first choose a start position or an input scheme, then calls Build once, which creates the
 * managers, fills in their references and wakes the hub, stamina binding and missions last. The
 * two levels and the characters are built on the way, because the mission manager and the hub take
 * pointers to them. After that, tests move the stick or call the managers, advance frames, and
 * read results from positions, the captured log, the analytics file and the stored settings.
 */
#pragma once

// A small gameplay scene played through real frames: level ground, a fall floor, the player
// character (and a second one, hidden) bound to the hub, the stamina binding, the mission manager
// with a checkpoint level and a quest level, the time-scale guard, a wallet, an ad facade that logs
// every request, and an in-game screen stand-in.

#include "tests/character/character_fixture.h"
#include "tests/game/game_fixture.h"

#include "character/input_scheme.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input_state.h"
#include "engine/services/local_analytics.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/control_switching.h"
#include "game/economy.h"
#include "game/game_settings.h"
#include "game/gameplay_screen.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "tests/engine/device/temp_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace HubTesting
{
using Engine::Vec3;

// The in-game screen's part that the hub reads, with the emote view's hold on the mission timer.
class Screen : public GameplayScreen
{
public:
    int Restarts = 0;
    // Pairs each release of the mission timer with an earlier hold: set on opening, cleared on the
    // first close.
    bool EmotesOpen = false;

    void OpenEmotes()
    {
        EmotesOpen = true;
        if (MissionsManager* missions = MissionsManager::instance.Get())
            missions->HoldTimer();
    }
    void Btn_Close_Emotes() override
    {
        // A close without an open must not reach ReleaseTimer, since no hold of this view would
        // stand behind it.
        if (!EmotesOpen)
            return;
        EmotesOpen = false;
        if (MissionsManager* missions = MissionsManager::instance.Get())
            missions->ReleaseTimer();
    }
    // Counts the request and restarts nothing, so the scene stays up for the checks that follow.
    void Restart() override { ++Restarts; }
};

struct HubScene : Vantrel::Testing::CharacterFixture
{
    // Must stay declared before the device: members are initialised in declaration order, and the
    // device's options take this folder's path.
    Engine::Testing::TempFolder Folder;
    std::unique_ptr<Engine::Device> TheDevice;
    std::unique_ptr<Engine::Services> TheServices;
    Engine::LogCapture Log;

    Rig Player;
    Rig Second;
    Engine::Object* Spawn = nullptr;
    ParkourManager* Hub = nullptr;
    ControlSwitching* Control = nullptr;
    MissionsManager* Missions = nullptr;
    TimePause* Guard = nullptr;
    Screen* Ui = nullptr;
    Wd::Orrindale::Economy* Wallet = nullptr;
    Engine::UiImage* StaminaBar = nullptr;
    Engine::Object* RunButton = nullptr;
    Engine::Object* StaminaButton = nullptr;
    Engine::Object* DeadPanel = nullptr;
    Engine::Object* Popup = nullptr;
    LevelInfo* Checkpoints = nullptr; // three gates straight ahead of its start
    LevelInfo* Quest = nullptr;       // a box straight ahead of its start
    // Filled by BuildLevels in running order, the same order as the level's checkPoints, so tests
    // can check by index which gate is shown.
    std::vector<Engine::Object*> Gates;
    // Read by Build when it places the first character, so a change after Build has no effect.
    Vec3 PlayerStart{0.0f};

    HubScene()
        : TheDevice(std::make_unique<Engine::Device>(
              TheRuntime, Engine::DeviceOptions{.DataFolder = Folder.Path(), .Headless = true, .Scripted = true})),
          TheServices(std::make_unique<Engine::Services>(TheRuntime, *TheDevice))
    {
    }
    ~HubScene() override
    {
        // The world goes first, while the services and the device still exist; then the services,
        // which were built on the device. Left to the language, the members here would be
        // destroyed before the base class and the world it supplies.
        TheWorld.Shutdown();
        TheServices.reset();
        TheDevice.reset();
    }

    // The object is switched off before the caller adds components, which gives Build time to set
    // their fields before they wake. Without a parent the object sits at the top of the world.
    Engine::Object& Inactive(const std::string& a_name, Engine::Object* a_parent = nullptr)
    {
        Engine::Object& object = TheWorld.CreateObject(a_name, a_parent ? &a_parent->GetTransform() : nullptr);
        object.SetActive(false);
        return object;
    }

    Engine::Object& Tagged(const std::string& a_name, const Vec3& a_centre, const Vec3& a_size, const char* a_tag,
                           Engine::Object* a_parent = nullptr)
    {
        Engine::Object& object = Box(a_name, a_centre, a_size, true);
        object.SetTag(a_tag);
        if (a_parent)
            object.GetTransform().SetParent(&a_parent->GetTransform());
        return object;
    }

    // When set before Build, the player reads the input state through the player's key-driven scheme:
    // the stick's axes "Horizontal" and "Vertical" and the keys.
    std::shared_ptr<Vantrel::VZInputSchemeBase> PlayerScheme;
    // Stays null unless PlayerScheme was set before Build. The input hook reads it through this
    // fixture at the start of each frame's input phase.
    std::unique_ptr<Engine::InputState> Input;

    // The callback adds what the game expects on a playable character: the tag, the data that
    // links the root object to its character and warper, and the trigger handling. The hub is
    // given only root objects, so the links have to be reachable from there.
    Rig Character(const Vec3& a_position)
    {
        return AddCharacter(a_position,
                            [this](Rig& a_rig)
                            {
                                // Player is assigned only after the first call returns, so its
                                // Root is still null here for the first character and set for the
                                // second. The scheme therefore goes to the first one alone.
                                if (PlayerScheme && !Player.Root)
                                {
                                    a_rig.Generator->m_customInput = false;
                                    a_rig.Generator->m_camTransform = &TheWorld.CreateObject("Camera");
                                    a_rig.Character->inputScheme = PlayerScheme;
                                }
                                a_rig.Root->SetTag("Player");
                                auto& data = a_rig.Root->AddComponent<PlayerData>();
                                data.character = a_rig.Character;
                                data.characterWarper = a_rig.Wrapper;
                                a_rig.Root->AddComponent<Triggers>();
                            });
    }

    // a_offerAfter: seconds of play before the first offer.
    void Build(int a_offerAfter = 60, int a_maxStamina = 10)
    {
        // Call this once, after PlayerStart and PlayerScheme are chosen. a_maxStamina is the
        // length of the stamina bar in seconds of sprinting: 10 lasts about ten seconds.
        if (PlayerScheme)
        {
            Input = std::make_unique<Engine::InputState>();
            TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input->BeginFrame(); });
        }
        // These instances are static and outlive a single test's world, so they are emptied before
        // the new components are created.
        GameplayScreen::Instance = {};
        ParkourManager::Instance = {};
        TimePause::Instance = {};
        Wallet = &TheWorld.CreateObject("Wallet").AddComponent<Wd::Orrindale::Economy>();
        GameTesting::AddAds(TheWorld);

        Engine::Object& screen = Inactive("Screen");
        Ui = &screen.AddComponent<Screen>();
        Engine::Object& health = TheWorld.CreateObject("HealthBar", &screen.GetTransform());
        Ui->HealthBar = health.AddComponent<Engine::UiImage>();
        Ui->Healthpopup = Inactive("HealthPopup", &screen);
        Ui->RedPanel = Inactive("RedPanel", &screen);
        screen.SetActive(true);
        Guard = &TheWorld.CreateObject("Guard").AddComponent<TimePause>();

        Player = Character(PlayerStart);
        Second = Character(Vec3{5.0f, 0.0f, 0.0f});
        // Hidden but still listed in the hub's Players, so the hub has a second character while
        // the first is the one in play.
        Second.Root->SetActive(false);

        Engine::Object& control = Inactive("Control");
        Control = &control.AddComponent<ControlSwitching>();
        // Has to be set before the object is activated: a value that is too small has already been
        // reported by the time Build returns.
        Control->maxStamina = a_maxStamina;
        StaminaBar = &TheWorld.CreateObject("StaminaBar", &control.GetTransform()).AddComponent<Engine::UiImage>();
        Control->fillBar = StaminaBar;
        RunButton = &TheWorld.CreateObject("Run", &control.GetTransform());
        StaminaButton = &Inactive("Refill", &control);
        Control->runButton = RunButton;
        Control->staminaBtn = StaminaButton;

        // Has to come before the mission manager's list is filled, because Checkpoints and Quest
        // are null until then.
        BuildLevels();

        Engine::Object& missions = Inactive("Missions");
        Missions = &missions.AddComponent<MissionsManager>();
        Missions->missionStartTime = a_offerAfter;
        // The stored level number picks from this order: 0 is the checkpoint level and 1 the quest
        // level.
        Missions->levels = {Checkpoints, Quest};
        Popup = &Inactive("Offer", &missions);
        Popup->AddComponent<AutoMissionAccept>();
        Missions->missionPopup = Popup;
        Engine::Object& loading = Inactive("Loading", &missions);
        loading.AddComponent<MissionLoading>().animTime = 1.0f;
        Missions->loadingBar = loading;
        // Walks over the addresses of the four references, so that each gets an inactive panel of
        // its own.
        for (Engine::Ref<Engine::Object>* panel :
             {&Missions->winPanel, &Missions->cpWinPoup, &Missions->questWinPoup, &Missions->failPanel})
            *panel = Inactive("Panel", &missions);
        Missions->txt_remaining_time =
            TheWorld.CreateObject("Timer", &missions.GetTransform()).AddComponent<Engine::Text>();
        Missions->txtCpCount = TheWorld.CreateObject("Cp", &missions.GetTransform()).AddComponent<Engine::Text>();
        Missions->txtQuestCount = TheWorld.CreateObject("Q", &missions.GetTransform()).AddComponent<Engine::Text>();

        Engine::Object& hub = Inactive("Hub");
        Hub = &hub.AddComponent<ParkourManager>();
        Hub->Players = {Player.Root, Second.Root};
        // Left at the default pose on purpose of the wake-up: the hub moves it to the starting
        // character's position.
        Spawn = &TheWorld.CreateObject("Spawn");
        Hub->SpawnPos = Spawn;
        Hub->controller = Control;
        DeadPanel = &Inactive("Dead");
        Hub->deadPanel = DeadPanel;

        // The three are activated only now that their references are set; waking one earlier would
        // run its start-up on null fields.
        hub.SetActive(true);
        control.SetActive(true);
        missions.SetActive(true);
    }

    // A checkpoint level 20 m to the left and a quest level 20 m to the right, both heading +z.
    void BuildLevels()
    {
        Engine::Object& cp = Inactive("CheckpointLevel");
        Checkpoints = &cp.AddComponent<LevelInfo>();
        Checkpoints->missionTime = 30;
        Checkpoints->startPoint = &TheWorld.CreateObject("CpStart");
        Checkpoints->startPoint->GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
        // The gates stand at z = 4, 8 and 12 for i = 0, 1 and 2, so a character running straight
        // ahead meets them in list order.
        for (int i = 0; i < 3; ++i)
        {
            Engine::Object& gate =
                Tagged("Gate" + std::to_string(i), {-20.0f, 0.9f, 4.0f + 4.0f * static_cast<float>(i)},
                       {3.0f, 2.0f, 0.2f}, "CheckPoint", &cp);
            // All gates start hidden; showing the one to reach next is left to the mission
            // manager.
            gate.SetActive(false);
            Gates.push_back(&gate);
            Checkpoints->checkPoints.emplace_back(gate);
        }

        Engine::Object& quest = Inactive("QuestLevel");
        Quest = &quest.AddComponent<LevelInfo>();
        // The checkpoint level keeps the default type, so this is the one place where a type is
        // set.
        Quest->missionType = MissionType::Quest;
        Quest->missionTime = 30;
        Quest->startPoint = &TheWorld.CreateObject("QuestStart");
        Quest->startPoint->GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
        Engine::Object& box = Tagged("QuestBox", {20.0f, 0.5f, 6.0f}, {2.0f, 1.0f, 1.0f}, "Loot", &quest);
        box.SetActive(false);
        Quest->questBox = box;
    }

    // The facade's mission switches, once its start-up chain has written its offline values.
    static void MissionAdSwitches(bool a_acceptStopped, bool a_declineStopped)
    {
        // True stops the interstitial of that step, false lets it through. The facade must exist,
        // because its instance is used without a null check.
        Game::AdsCalling::instance->isMissionAcceptAdStopped = a_acceptStopped;
        Game::AdsCalling::instance->isMissionDeclineAdStopped = a_declineStopped;
    }

    void Frames(int a_count) { TheRuntime.RunFrames(a_count); }
    // Frames until a_condition holds, at most a_limit; whether it held.
    template <class F>
    bool RunUntil(F&& a_condition, int a_limit)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // test after the loop covers the last frame: with a limit of 1 the order is test, frame,
        // test.
        for (int i = 0; i < a_limit; ++i)
        {
            if (a_condition())
                return true;
            TheRuntime.RunFrame();
        }
        return a_condition();
    }
    float Scale() const { return TheWorld.Time().TimeScale(); }
    double Now() const { return TheWorld.Time().GameTime(); }
    int Requests(const char* a_request) const { return Log.Count(Engine::LogLevel::Message, a_request); }
    // Analytics events of that name sent so far.
    int Events(const std::string& a_event) const
    {
        // The file is read again on each call, so the count reflects what has been written to disk
        // by now.
        const std::string written = Engine::Testing::ReadFile(Folder.Path() / Engine::LocalAnalytics::k_fileName);
        // The quotes make the name match as a whole, so a longer event name that merely contains
        // it is not counted.
        const std::string quoted = "\"" + a_event + "\"";
        int count = 0;
        for (auto at = written.find(quoted); at != std::string::npos; at = written.find(quoted, at + 1))
            ++count;
        return count;
    }
    // Needs a hub with a current player, and follows whichever character that is.
    Vec3 Where() const { return Hub->currentPlayer->GetTransform().Position(); }
    // Gives 0 when nothing is stored, the same as the number of the first level.
    int Stored() const { return GameSettings().GetInt(MissionsManager::k_levelKey, 0); }
};
} // namespace HubTesting
