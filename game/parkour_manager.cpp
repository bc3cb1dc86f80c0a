/*
 * Runs the gameplay scene's character: activates the chosen one, brings it back after a fall,
 * swaps it for another, and plays the boost, health and quest-box sequences. Falls enter through
 * PlayerReset, which leads to the dead panel, the health pop-up or the _ResetDelay routine that
 * moves the character. TimePause checks the time scale every frame and leaves it alone while
 * PopupOn is set and no pause applies. The sequences are coroutines that test their objects again
 * after a wait. Ads, wallet, sound and missions are reached through shared instances that may be
 * absent.
 */
#include "game/parkour_manager.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/minimap.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/widget.h"
#include "game/ad_facade.h"
#include "game/control_switching.h"
#include "game/economy.h"
#include "game/game_settings.h"
#include "game/gameplay_screen.h"
#include "game/missions.h"
#include "game/pickups.h"
#include "game/sound_manager.h"

#include <algorithm>

namespace
{
using Engine::Ref;

void Show(const Ref<Engine::Object>& a_object, bool a_shown)
{
    if (a_object)
        a_object->SetActive(a_shown);
}

void Interstitial()
{
    if (Ads())
        Ads()->ShowInter_Loading();
}

void PlaceAt(Engine::Object& a_object, const Engine::Transform& a_where)
{
    a_object.GetTransform().SetPositionAndRotation(a_where.Position(), a_where.Rotation());
}

// The boost's sprint record while it lasts, and the one it leaves behind.
Vantrel::LocomotionModeSettings BoostSprint(float a_threshold, float a_playbackMultiplier)
{
    // The two calls differ only in the last two figures: 1.6 and 1.5 during the boost, 1.0 and 1.0
    // afterwards.
    return Vantrel::LocomotionModeSettings(10.0f, 18.0f, 15.0f, 90.0f, false, 0.5f, 1.5f, a_threshold,
                                           a_playbackMultiplier);
}
} // namespace

void PlayerData::Start()
{
    if (!freeLookCam)
        freeLookCam = GetObject().GetComponentInChildren<Engine::FreeLookCamera>(true);
}

void TimePause::Awake()
{
    if (!Instance)
        Instance = this;
}

// Three outcomes: a wanted pause stops time, no permission and no pop-up forces the scale to 1,
// and otherwise it stays as others set it. The last case keeps time stopped under a pop-up, where
// a reset to 1 would let play run on behind it.
void TimePause::Update()
{
    const GameplayScreen* screen = GameplayScreen::Instance.Get();
    const ParkourManager* hub = ParkourManager::Instance.Get();
    const bool pauseActive = screen && screen->PauseActive;
    const bool popupOn = hub && hub->PopupOn;
    if (AllowPause && pauseActive)
        Engine::Time::SetTimeScale(0.0f);
    else if (!AllowPause && !popupOn)
        Engine::Time::SetTimeScale(1.0f);
}

// The strings are the names under which the methods are registered, so renaming a method does not
// rename its entry. "QuestOpen" is bound to the overload without a callback.
ParkourManager::ParkourManager()
{
    RegisterMethod("PlayerReset", [this] { PlayerReset(); });
    RegisterMethod("PlayerResetButton", [this] { PlayerResetButton(); });
    RegisterMethod("DelayedReset", [this] { DelayedReset(); });
    RegisterMethod("HealthCollect", [this] { HealthCollect(); });
    RegisterMethod("HealthPopupYes", [this] { HealthPopupYes(); });
    RegisterMethod("HealthPopupNo", [this] { HealthPopupNo(); });
    RegisterMethod("Boost", [this] { Boost(); });
    RegisterMethod("QuestOpen", [this] { QuestOpen(); });
    RegisterMethod("ShowCharacterReward", [this] { ShowCharacterReward(); });
    RegisterMethod("Switch_Player", [this] { Switch_Player(); });
    RegisterMethod<int>("SpawnNewPlyer", [this](int a_index) { SpawnNewPlyer(a_index); });
    RegisterMethod("Btn_Open_MobilePanel", [this] { Btn_Open_MobilePanel(); });
    RegisterMethod("Btn_Close_MobilePanel", [this] { Btn_Close_MobilePanel(); });
    RegisterMethod("Btn_GiveCoins", [this] { Btn_GiveCoins(); });
    RegisterMethod("_Btn_RewardedCoisn", [this] { _Btn_RewardedCoisn(); });
    RegisterMethod("AddCoins", [this] { AddCoins(); });
}

void ParkourManager::Awake()
{
    if (!Instance)
        Instance = this;
    // Set before the early return, so the hub is registered even in a scene without characters.
    GameManager::GameplayHub = this;
    if (Players.empty())
    {
        Engine::Log::Error("ParkourManager: the scene lists no playable characters");
        return;
    }
    int chosen = GameManager::Instance ? GameManager::Instance->carToSpawn : 0;
    // A bad index or an empty slot falls back to 0: with 3 characters, 5 becomes 0. Slot 0 may
    // itself be empty, hence the test of currentPlayer below.
    if (chosen < 0 || chosen >= static_cast<int>(Players.size()) || !Players[static_cast<std::size_t>(chosen)])
    {
        Engine::Log::Warning("ParkourManager: character {} is not in the scene; character 0 is used", chosen);
        chosen = 0;
    }
    currentPlayer = Players[static_cast<std::size_t>(chosen)];
    if (currentPlayer)
    {
        currentPlayer->SetActive(true);
        // The marker moves to the character, not the reverse, so the respawn point is where the
        // scene placed the chosen character.
        if (SpawnPos)
            PlaceAt(*SpawnPos, currentPlayer->GetTransform());
    }
    Show(env, true);
    if (controller && currentPlayer)
    {
        controller->currentPlayer = currentPlayer->GetComponent<PlayerData>();
        controller->vzChar = currentPlayer->GetComponent<Vantrel::VZCharacter>();
    }
    Engine::Log::Message("Parkour manager awake run =>");
}

void ParkourManager::Start()
{
    auto* sound = Wd::Orrindale::GamePlaySoundManager::instance.Get();
    if (!OnetimePlayerAmbience && sound)
    {
        OnetimePlayerAmbience = true;
        // Stopped before the reference is replaced, since afterwards the old track could no longer
        // be reached through it.
        if (sound->backgroundMusic)
            sound->backgroundMusic->Stop();
        sound->backgroundMusic = sound->PlayerMusic;
        if (sound->backgroundMusic)
        {
            sound->backgroundMusic->SetVolume(
                GameSettings().GetFloat(Wd::Orrindale::GamePlaySoundManager::k_musicVolumeKey, 1.0f));
            sound->backgroundMusic->Play();
        }
    }
    Engine::Log::Message("Parkour manager start run =>");
}

KivGameplay::VZCharacterControllerWrapper* ParkourManager::CurrentWrapper() const
{
    if (!currentPlayer)
        return nullptr;
    if (auto* data = currentPlayer->GetComponent<PlayerData>(); data && data->characterWarper)
        return data->characterWarper.Get();
    return currentPlayer->GetComponent<KivGameplay::VZCharacterControllerWrapper>();
}

void ParkourManager::PlayerReset()
{
    // isMissionRunning also covers an offer and a finished mission. Such falls open the dead
    // panel, are not counted and do not respawn here.
    if (MissionsManager* missions = MissionsManager::instance.Get(); missions && missions->isMissionRunning)
    {
        Show(deadPanel, true);
        if (TimePause::Instance)
            TimePause::Instance->AllowPause = true;
        return;
    }
    ++ResetAdCounter;
    // The count includes this fall: with a limit of 3, the first two respawn at once and the third
    // opens the pop-up and starts the count again.
    if (ResetAdCounter < k_fallsBeforeHealthPopup)
    {
        DelayedReset();
        return;
    }
    // Set together with the stopped time, so that TimePause does not put the scale back to 1.
    PopupOn = true;
    ResetAdCounter = 0;
    Engine::Time::SetTimeScale(0.0f);
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        Show(screen->Healthpopup, true);
    if (Ads())
        Ads()->ShowBigBanner();
}

void ParkourManager::PlayerResetButton()
{
    if (++ResetAdCounterButton >= k_resetPressesPerAd)
    {
        ResetAdCounterButton = 0;
        Interstitial();
    }
    DelayedReset();
}

void ParkourManager::DelayedReset() { StartRoutine(_ResetDelay()); }

// Chooses where a fall ends: the last checkpoint reached, else the level's start, else the spawn
// marker. Offered and finished missions count as free play here and use the marker. The result is
// null if even that is unassigned.
Engine::Object* ParkourManager::RespawnTarget() const
{
    const MissionsManager* missions = MissionsManager::instance.Get();
    if (!missions || !missions->MissionInPlay())
        return SpawnPos.Get();
    const LevelInfo& level = *missions->currentLevel;
    // These tests keep the subtraction below from wrapping around at 0. With 5 checkpoints,
    // pickedCP 2 gives index 1, and 7 is held to 5 and gives 4.
    if (level.missionType == MissionType::Checkpoint && level.pickedCP >= 1 && !level.checkPoints.empty())
    {
        // The last checkpoint reached.
        const std::size_t reached = std::min(static_cast<std::size_t>(level.pickedCP), level.checkPoints.size()) - 1;
        if (Engine::Object* point = level.checkPoints[reached].Get())
            return point;
    }
    return level.startPoint ? level.startPoint.Get() : SpawnPos.Get();
}

void ParkourManager::SetPlayerInput(bool a_enabled) const
{
    if (!PlayerUI)
        return;
    for (Engine::TouchControl* control : PlayerUI->GetComponentsInChildren<Engine::TouchControl>(true))
        control->SetEnabled(a_enabled);
}

void ParkourManager::SetPlayerCanvas(bool a_enabled) const
{
    if (!PlayerUI)
        return;
    if (auto* canvas = PlayerUI->GetComponent<Engine::Canvas>())
        canvas->SetEnabled(a_enabled);
}

// Moves the character with its controller and touch input off, then gives both back after 0.2 s.
// The red panel, health pop-up and banner close only after a further 0.13 s.
Engine::Routine ParkourManager::_ResetDelay()
{
    if (GameplayScreen* screen = GameplayScreen::Instance.Get(); screen && screen->YesPressed)
    {
        // After Yes in the pop-up, PopupOn stays set for one more real second. The screen is
        // looked up again afterwards because it may be gone by then.
        co_await Engine::RealSeconds(1.0f);
        PopupOn = false;
        if (GameplayScreen* still = GameplayScreen::Instance.Get())
            still->YesPressed = false;
    }
    Ref<KivGameplay::VZCharacterControllerWrapper> wrapper = CurrentWrapper();
    // Switched off so that the controller does not work against the new position.
    if (wrapper)
        wrapper->SetEnabled(false);
    SetPlayerInput(false);
    Engine::Log::Message("PlayerReset");

    if (Engine::Object* target = RespawnTarget(); target && currentPlayer)
        PlaceAt(*currentPlayer, target->GetTransform());
    // The waits below run on game time and would not end with the scale still at 0.
    Engine::Time::SetTimeScale(1.0f);
    // Clears the movement left from the fall, which could otherwise be applied once the wrapper is
    // on again.
    if (wrapper)
        wrapper->wantedMoveDelta = Engine::Vec3{0.0f};

    co_await Engine::Seconds(0.2f);
    if (wrapper)
        wrapper->SetEnabled(true);
    SetPlayerInput(true);
    co_await Engine::Seconds(0.13f);

    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
    {
        Show(screen->RedPanel, false);
        Show(screen->Healthpopup, false);
    }
    if (Ads())
        Ads()->HideBigBanner();
}

Engine::Routine ParkourManager::HideAfter(Ref<Engine::Object> a_object, float a_realSeconds)
{
    co_await Engine::RealSeconds(a_realSeconds);
    Show(a_object, false);
}

void ParkourManager::HealthCollect()
{
    Show(HealthParticle, true);
    if (GameplayScreen* screen = GameplayScreen::Instance.Get(); screen && screen->HealthBar)
        screen->HealthBar->SetFillAmount(1.0f);
    // Collected health also forgets earlier falls, so the health pop-up is a full count away
    // again.
    ResetAdCounter = 0;
    StartRoutine(HideAfter(HealthParticle, 1.0f));
}

void ParkourManager::HealthPopupYes()
{
    Engine::Time::SetTimeScale(1.0f);
    Interstitial();
    // Has to be set before DelayedReset, because _ResetDelay tests it as it starts.
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        screen->YesPressed = true;
    DelayedReset();
}

void ParkourManager::HealthPopupNo()
{
    Interstitial();
    PopupOn = false;
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        screen->Restart();
}

void ParkourManager::Boost()
{
    if (auto* character = GetWorld().FindObjectOfType<Vantrel::VZCharacter>())
        StartRoutine(BoostRoutine(*character));
}

Engine::Routine ParkourManager::BoostRoutine(Vantrel::VZCharacter& a_character)
{
    // Taken before the first wait: the character can be destroyed during it, and a plain reference
    // would not show that.
    Ref<Vantrel::VZCharacter> character = a_character;
    if (!character->movement || !character->config)
        co_return;
    // The sprint is stopped, given its new figures and started again half a second later, so the
    // boost begins with a fresh sprint.
    character->movement->StopSprint();
    character->config->sprintSettings = BoostSprint(1.6f, 1.5f);
    co_await Engine::Seconds(0.5f);
    if (!character || !character->movement)
        co_return;
    character->movement->StartSprint();
    co_await Engine::Seconds(10.0f);
    if (!character || !character->movement || !character->config)
        co_return;
    character->config->sprintSettings = BoostSprint(1.0f, 1.0f);
    character->movement->ChangeSprintData();
    character->movement->StopSprint();
}

void ParkourManager::QuestOpen(std::function<void()> winPanelActive)
{
    m_questRoutine = StartRoutine(QuestAnimation(std::move(winPanelActive), true));
}

void ParkourManager::QuestOpen() { m_questRoutine = StartRoutine(QuestAnimation({}, false)); }

// Runs for about 3.5 s of real time: 1 s for the camera, 0.5 s for the health prop, 2 s for the
// boost prop and coins. The tweens are unscaled to match, so the sequence plays even with time
// stopped.
Engine::Routine ParkourManager::QuestAnimation(std::function<void()> a_then, bool a_withCallback)
{
    if (a_withCallback)
        Engine::Log::Message("Quest Mission Animation called");
    PopupOn = true;
    // Clears only the bits of the hidden layers, which are set again at the end: a mask 1111 with
    // hidden 0100 becomes 1011, then 1111.
    if (PlayerCam)
        PlayerCam->Settings.CullingMask &= ~k_questHiddenLayers;
    SetPlayerCanvas(false);
    Show(QuestCam, true);
    co_await Engine::RealSeconds(1.0f);

    if (HealthProp)
        GetWorld()
            .Tweens()
            .LocalJump(HealthProp->GetTransform(), {-0.0306f, 0.1152f, 0.0797f}, 0.1f, 1, 0.5f)
            .SetUnscaled();
    HealthCollect();
    co_await Engine::RealSeconds(0.5f);

    if (BoostProp)
        GetWorld().Tweens().LocalJump(BoostProp->GetTransform(), {0.03f, 0.094f, 0.1038f}, 0.1f, 1, 0.5f).SetUnscaled();
    if (auto* wallet = Wd::Orrindale::Economy::instance.Get())
        wallet->AddCoins(k_questCoins);
    co_await Engine::RealSeconds(2.0f);

    if (HealthProp)
        HealthProp->GetTransform().SetLocalPosition({0.0f, 0.002f, 0.0f});
    if (BoostProp)
        BoostProp->GetTransform().SetLocalPosition({-0.03f, 0.02f, 0.004f});
    Show(QuestCam, false);
    if (PlayerCam)
        PlayerCam->Settings.CullingMask |= k_questHiddenLayers;
    SetPlayerCanvas(true);
    // With a callback PopupOn stays set, and the callback carries the mission on; it may be empty.
    if (a_withCallback)
    {
        if (a_then)
            a_then();
        Engine::Log::Message("Quest Mission Animation Complete");
    }
    else
    {
        // Nothing else would close this pop-up: no mission win follows.
        PopupOn = false;
        Interstitial();
    }
}

void ParkourManager::Click()
{
    if (auto* sound = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sound && sound->buttonClick)
        sound->buttonClick->Play();
}

bool ParkourManager::ReplaceCurrent(int a_index)
{
    if (a_index < 0 || a_index >= static_cast<int>(Players.size()) || !Players[static_cast<std::size_t>(a_index)])
    {
        Engine::Log::Warning("ParkourManager: there is no character {} to switch to", a_index);
        return false;
    }
    Engine::Object& next = *Players[static_cast<std::size_t>(a_index)];
    // Skipped for the character already in play, which would otherwise be switched off and on
    // again. The new one takes over the pose before it is shown.
    if (currentPlayer && currentPlayer.Get() != &next)
    {
        PlaceAt(next, currentPlayer->GetTransform());
        currentPlayer->SetActive(false);
    }
    currentPlayer = next;
    next.SetActive(true);
    if (controller)
        controller->GetPlayer(next);
    return true;
}

void ParkourManager::Switch_Player()
{
    if (PlayerSwitch* trigger = triggerPlayer.Get())
    {
        PopupOn = false;
        Engine::Time::SetTimeScale(1.0f);
        // A trigger authored for a character the scene lacks offers the first one.
        int offered = trigger->playerId;
        if (offered < 0 || offered >= static_cast<int>(Players.size()) || !Players[static_cast<std::size_t>(offered)])
        {
            Engine::Log::Warning("ParkourManager: the switch offers character {}, which is not in the scene; "
                                 "character 0 is used",
                                 offered);
            offered = 0;
        }
        // If the switch fails, the trigger and its button stay for another try.
        if (ReplaceCurrent(offered))
        {
            trigger->GetObject().SetActive(false);
            Show(switchPlayerBtn, false);
        }
    }
    Click();
    // Done after the swap, so that the markers follow the character the controller holds now. The
    // panel closes and the event is logged whether or not a trigger was set.
    if (controller && controller->vzChar)
        SetIndicatorCamera(controller->vzChar->GetObject());
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        screen->SwitchPanelCloseReward();
    GameManager::LogEvent("env_player_replace");
}

void ParkourManager::ShowCharacterReward()
{
    Interstitial();
    Switch_Player();
}

void ParkourManager::SpawnNewPlyer(int playerIndex)
{
    if (!ReplaceCurrent(playerIndex))
        return;
    if (controller && controller->vzChar)
        SetIndicatorCamera(controller->vzChar->GetObject());
}

void ParkourManager::SetIndicatorCamera(Engine::Object& targetPlayer)
{
    if (!markerLayer)
        return;
    markerLayer->PlayerCamera = playerCamera;
    markerLayer->Player = targetPlayer;
}

void ParkourManager::Btn_Open_MobilePanel()
{
    Engine::Time::SetTimeScale(0.0f);
    Click();
    if (panelMobile)
        panelMobile->GetObject().SetActive(true);
}

void ParkourManager::Btn_Close_MobilePanel()
{
    Engine::Time::SetTimeScale(1.0f);
    Click();
    if (panelMobile)
        panelMobile->GetObject().SetActive(false);
    Interstitial();
}

void ParkourManager::Btn_GiveCoins()
{
    Click();
    if (!Ads())
        return;
    // Coins are paid only in this callback. It captures the hub, so it is handed over with Watch()
    // as its owner, in case the hub is gone when the ad ends.
    Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(),
                                                [this]
                                                {
                                                    if (auto* wallet = Wd::Orrindale::Economy::instance.Get())
                                                        wallet->AddCoins(k_giveCoins);
                                                    if (panelMobile)
                                                        panelMobile->GetObject().SetActive(false);
                                                }));
}

void ParkourManager::_Btn_RewardedCoisn()
{
    if (!Ads())
        return;
    Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(),
                                                [this]
                                                {
                                                    if (auto* wallet = Wd::Orrindale::Economy::instance.Get())
                                                        wallet->AddCoins(k_doubleRewardCoins);
                                                    // Hidden once paid, so the same reward is not
                                                    // offered again.
                                                    Show(doubleRewardBtn, false);
                                                }));
}

void ParkourManager::AddCoins()
{
    if (auto* wallet = Wd::Orrindale::Economy::instance.Get())
        wallet->AddCoins(k_moneyAnimCoins);
}
