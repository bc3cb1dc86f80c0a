/*
 * Drives the in-game screen's panels and keeps four things in step while it does: the pause guard,
 * PauseActive, the time scale and the audio listener. Start() restores the stored settings and
 * stops time until the objective panel is closed; the sliders and graphics buttons write back
 * through GameSettings(). Opening the emotes hides the controls and, after a delay, puts a model
 * in the character's place, and closing them undoes both. The hub, sound manager, missions and
 * bound player may each be absent, so they are looked up and tested at every use. Three small
 * components for a timed fill, the orbit camera and hidden objects follow.
 */
#include "game/gameplay_ui.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/control_switching.h"
#include "game/game_manager.h"
#include "game/game_settings.h"
#include "game/menu_calls.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/sound_manager.h"

#include <algorithm>
#include <cmath>

namespace
{
using Menus::SetShown;
using Sounds = Wd::Orrindale::GamePlaySoundManager;

constexpr const char* k_musicKey = Sounds::k_musicVolumeKey;
constexpr const char* k_effectsKey = Sounds::k_effectsVolumeKey;
constexpr int k_graphicsButtons = 3;
constexpr std::size_t k_envPopup = 3;

Sounds* SoundManager() { return Sounds::instance.Get(); }

void SetAllowPause(bool a_allow)
{
    if (TimePause* guard = TimePause::Instance.Get())
        guard->AllowPause = a_allow;
}

// The music, kept playing through a listener pause.
void MusicIgnoresPause()
{
    // Pause() and onSettingPress() pause the listener, which would silence the music as well
    // without this exemption.
    if (Sounds* sounds = SoundManager(); sounds && sounds->backgroundMusic)
        sounds->backgroundMusic->SetIgnoreListenerPause(true);
}

// Follows the hub, its controller and the current player in turn and gives null as soon as one
// link is missing, so callers need only test the result.
PlayerData* BoundPlayer()
{
    const ParkourManager* hub = ParkourManager::Instance.Get();
    const ControlSwitching* controller = hub ? hub->controller.Get() : nullptr;
    return controller ? controller->currentPlayer.Get() : nullptr;
}

// Does nothing when the player, the character or its movement is missing. The emote panel turns
// running off when it opens and on again when it closes.
void SetCanRun(bool a_canRun)
{
    if (const PlayerData* player = BoundPlayer())
        if (Vantrel::VZCharacter* character = player->character.Get(); character && character->movement)
            character->movement->canRun = a_canRun;
}

// Has to run while the scene being left is still the active one. The loading screen later compares
// this build index to decide on its interstitial.
void RecordSceneLeft(const Engine::World& a_world)
{
    if (GameManager* manager = GameManager::Instance.Get())
        manager->PreviousScene = a_world.ActiveScene().BuildIndex;
}
} // namespace

GameplayUI::GameplayUI()
    : animNames{"0_ArmStretching", "1_SillyDancing", "3_Spin In place", "4_WaveHipDancing", "5_LockingHipHopDance"}
{
    // Invoke() finds its target by this name, so Btn_Open_Emotes() depends on the registration for
    // its delayed swap.
    RegisterMethod("SetEmotePlayer", [this] { SetEmotePlayer(); });
    RegisterMethod("Btn_CloseObjpaenl", [this] { Btn_CloseObjpaenl(); });
    RegisterMethod("Pause", [this] { Pause(); });
    RegisterMethod("Resume", [this] { Resume(); });
    RegisterMethod("Restart", [this] { Restart(); });
    RegisterMethod("Home", [this] { Home(); });
    RegisterMethod("Btn_Open_Emotes", [this] { Btn_Open_Emotes(); });
    RegisterMethod("Btn_Close_Emotes", [this] { Btn_Close_Emotes(); });
    RegisterMethod<int>("Btn_playEmote", [this](int a_index) { Btn_playEmote(a_index); });
    RegisterMethod<int>("onGraphicPress", [this](int a_id) { onGraphicPress(a_id); });
}

void GameplayUI::Start()
{
    Engine::SettingsStore& store = GameSettings();
    // Restoring a stored volume is not an edit, so the slider is set without notifying. With no
    // stored key the slider keeps the value it came with.
    if (Engine::Slider* slider = SoundSlider.Get(); slider && store.HasKey(k_effectsKey))
        slider->SetValueWithoutNotify(store.GetFloat(k_effectsKey));
    if (Engine::Slider* slider = MusicSlider.Get(); slider && store.HasKey(k_musicKey))
        slider->SetValueWithoutNotify(store.GetFloat(k_musicKey));
    GraphicId = store.GetInt(k_graphicsKey, 0);
    // With no stored choice the default, 2, is saved as well as shown, so the next start finds the
    // key and takes the first branch.
    if (store.HasKey(k_graphicsKey))
        ShowGraphic(GraphicId);
    else
    {
        store.SetInt(k_graphicsKey, k_defaultGraphics);
        ShowGraphic(k_defaultGraphics);
    }
    SetShown(objPanel, true);
    if (Ads())
    {
        Ads()->ShowTopBanners();
        Ads()->ShowBigBanner();
    }
    // The guard is told that a pause is allowed before the time scale drops to zero.
    // Btn_CloseObjpaenl() reverses both.
    SetAllowPause(true);
    Engine::Time::SetTimeScale(0.0f);
    Engine::Log::Message("Player UI start run =>");
}

void GameplayUI::Update()
{
    const PlayerData* player = BoundPlayer();
    const KivGameplay::VZCharacterControllerWrapper* wrapper = player ? player->characterWarper.Get() : nullptr;
    // Worked out anew each frame: the button shows while a player is bound and not in the air. A
    // player without a wrapper counts as standing on the ground.
    SetShown(btnEmote, player && !(wrapper && wrapper->isJumpingOrFalling));
}

// Turns off the first three highlights, then lights one. An id outside 0 to 2 is replaced by the
// default, so 5 logs a warning and lights entry 2. A list with fewer than three entries is
// allowed: an id past its end lights nothing.
void GameplayUI::ShowGraphic(int a_id)
{
    for (int i = 0; i < k_graphicsButtons && i < static_cast<int>(GraphicsPressBtns.size()); ++i)
        SetShown(GraphicsPressBtns[static_cast<std::size_t>(i)], false);
    if (a_id < 0 || a_id >= k_graphicsButtons)
    {
        Engine::Log::Warning("GameplayUI: graphics choice {} is out of range; showing {}", a_id, k_defaultGraphics);
        a_id = k_defaultGraphics;
    }
    if (a_id < static_cast<int>(GraphicsPressBtns.size()))
        SetShown(GraphicsPressBtns[static_cast<std::size_t>(a_id)], true);
}

void GameplayUI::Btn_CloseObjpaenl()
{
    SetAllowPause(false);
    Engine::Time::SetTimeScale(1.0f);
    SetShown(objPanel, false);
    Menus::HideBigBanner();
    Menus::Click();
}

// Stops time and sound together. Resume() is the counterpart, so any state added here has to be
// undone there, and also in Restart() and Home(), which leave the pause menu by other ways.
void GameplayUI::Pause()
{
    SetAllowPause(true);
    PauseActive = true;
    Engine::Time::SetTimeScale(0.0f);
    SetShown(PausePanel, true);
    Menus::ShowBigBanner();
    Menus::Click();
    Menus::LogEvent("Parkour_GamePaused");
    // The music is exempted before the listener pauses, so it plays on without a break under the
    // menu.
    MusicIgnoresPause();
    Engine::AudioListener::SetPaused(true);
}

void GameplayUI::Resume()
{
    SetAllowPause(false);
    PauseActive = false;
    Engine::Time::SetTimeScale(1.0f);
    SetShown(PausePanel, false);
    Menus::ShowInterstitial();
    Menus::HideBigBanner();
    Menus::Click();
    Engine::AudioListener::SetPaused(false);
    Menus::LogEvent("Parkour_GameResumed");
}

void GameplayUI::onSettingPress()
{
    SetAllowPause(true);
    PauseActive = true;
    Engine::Time::SetTimeScale(0.0f);
    SetShown(SettingPanel, true);
    Menus::ShowBigBanner();
    MusicIgnoresPause();
    // The click is exempted too, since the listener stays paused for as long as the settings panel
    // is open.
    if (Sounds* sounds = SoundManager(); sounds && sounds->buttonClick)
        sounds->buttonClick->SetIgnoreListenerPause(true);
    Engine::AudioListener::SetPaused(true);
}

void GameplayUI::onSettingClosePress()
{
    SetAllowPause(false);
    PauseActive = false;
    Engine::Time::SetTimeScale(1.0f);
    SetShown(SettingPanel, false);
    Menus::ShowInterstitial();
    Menus::HideBigBanner();
    Engine::AudioListener::SetPaused(false);
    Menus::Click();
}

void GameplayUI::Restart()
{
    SetAllowPause(false);
    PauseActive = false;
    Engine::Time::SetTimeScale(1.0f);
    Menus::HideBigBanner();
    // Taken before LoadScene(), while the level is still the active scene.
    RecordSceneLeft(GetWorld());
    Menus::Click();
    GetWorld().LoadScene(GetWorld().ActiveScene().Name);
    // Restart() does not touch the listener itself; ResetMusic() is what ends the pause that
    // Pause() put on it.
    ResetMusic();
}

void GameplayUI::Home()
{
    SetAllowPause(false);
    PauseActive = false;
    Engine::Time::SetTimeScale(1.0f);
    Menus::ShowBigBanner();
    Engine::AudioListener::SetPaused(false);
    Menus::Click();
    Menus::ChangeScene(SceneNames{}.MainMenu);
    ResetMusic();
}

// Closes the pop-up and restarts time before it asks for the new scene, so that neither the hub's
// PopupOn nor a stopped clock is left behind. ShowEnvReward() passes it on as the reward of an ad.
void GameplayUI::EnvSwitch()
{
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        hub->PopupOn = false;
    Engine::Time::SetTimeScale(1.0f);
    SetShown(SwitchPanel, false);
    // Entry 3 exists only in a list of at least four, and a scene may supply fewer.
    if (SwitchPopups.size() > k_envPopup)
        SetShown(SwitchPopups[k_envPopup], false);
    Menus::Click();
    const SceneNames names;
    Menus::ChangeScene(EnvID == 0 ? names.GamePlay : names.SecoundMode);
    ResetMusic();
}

// The switch is handed over as the reward callback and not made here, so this call returns with
// the scene unchanged unless the reward is paid at once.
void GameplayUI::ShowEnvReward()
{
    Menus::RequestRewarded(*this, [this] { EnvSwitch(); });
}

// Puts sound back to its menu state: the listener runs, the current track is paused, and the main
// menu's track takes over at the stored volume, or at 1.0 if none is stored. Restart(), Home() and
// EnvSwitch() call it after they have asked for their scene.
void GameplayUI::ResetMusic()
{
    ParkourManager::OnetimePlayerAmbience = false;
    Engine::AudioListener::SetPaused(false);
    Sounds* sounds = SoundManager();
    if (!sounds)
        return;
    // Pause the old track before the reference is replaced. Afterwards backgroundMusic no longer
    // leads to it, and it would play on beneath the new one.
    if (sounds->backgroundMusic)
        sounds->backgroundMusic->Pause();
    sounds->backgroundMusic = sounds->MainMenuBG;
    if (Engine::AudioSource* music = sounds->backgroundMusic.Get())
    {
        music->SetVolume(GameSettings().GetFloat(k_musicKey, 1.0f));
        music->Play();
    }
}

void GameplayUI::onMusicSliderChanged()
{
    const Engine::Slider* slider = MusicSlider.Get();
    if (!slider)
        return;
    // Saved before the sound manager is looked up, so the choice is kept without one and
    // ResetMusic() can apply it to the next track.
    GameSettings().SetFloat(k_musicKey, slider->Value());
    if (Sounds* sounds = SoundManager(); sounds && sounds->backgroundMusic)
        sounds->backgroundMusic->SetVolume(slider->Value());
}

void GameplayUI::onSoundSliderChanged()
{
    const Engine::Slider* slider = SoundSlider.Get();
    if (!slider)
        return;
    GameSettings().SetFloat(k_effectsKey, slider->Value());
    Sounds* sounds = SoundManager();
    if (!sounds)
        return;
    if (sounds->buttonClick)
        sounds->buttonClick->SetVolume(slider->Value());
    // Reads back the value saved above, so the save has to come first.
    if (sounds->HealthPick)
        sounds->HealthPick->SetVolume(GameSettings().GetFloat(k_effectsKey));
}

void GameplayUI::onGraphicPress(int id)
{
    // Clears the whole list, while ShowGraphic() clears no more than the first three entries.
    for (const Engine::Ref<Engine::Object>& highlight : GraphicsPressBtns)
        SetShown(highlight, false);
    GameSettings().SetInt(k_graphicsKey, id);
    GraphicId = id;
    ShowGraphic(id);
    Menus::Click();
}

void GameplayUI::SwitchPanelClose()
{
    SwitchPanelCloseReward();
    Menus::ShowInterstitial();
}

Engine::Animator* GameplayUI::EmoteModel() const
{
    const PlayerData* player = BoundPlayer();
    if (!player || animPlayers.empty())
        return nullptr;
    std::size_t index = static_cast<std::size_t>(player->playerID);
    // The sign is tested on the int, because a negative id turns into a huge unsigned index. Among
    // five models, -1 and 7 both end up at entry 0.
    if (player->playerID < 0 || index >= animPlayers.size())
    {
        Engine::Log::Warning("GameplayUI: no emote model {} among {}; using the first", player->playerID,
                             animPlayers.size());
        index = 0;
    }
    // The chosen entry can itself be an empty reference, so callers still have to test for null.
    return animPlayers[index].Get();
}

// Only the controls change here. The character stays visible until SetEmotePlayer() runs, and
// m_emotesOpen is already true during that wait.
void GameplayUI::Btn_Open_Emotes()
{
    SetShown(paenlEmotes, true);
    SetShown(playerCanvas, false);
    SetShown(gameplayBtn, false);
    SetCanRun(false);
    m_emotesOpen = true;
    Invoke("SetEmotePlayer", k_emoteDelay);
    // The timer is held only while a level is current; Btn_Close_Emotes() releases it under the
    // same test.
    if (MissionsManager* missions = MissionsManager::instance.Get(); missions && missions->currentLevel)
        missions->HoldTimer();
}

void GameplayUI::SetEmotePlayer()
{
    // Looked up again because the player or the model may have changed or gone during the delay.
    // If either is missing, the character stays in view.
    const PlayerData* player = BoundPlayer();
    Engine::Animator* model = EmoteModel();
    if (!player || !model)
        return;
    Engine::Object& character = player->GetObject();
    Engine::Object& body = model->GetObject();
    // The model takes the character's place and facing before it is shown, so the swap happens on
    // the spot.
    body.GetTransform().SetPositionAndRotation(character.GetTransform().Position(),
                                               character.GetTransform().Rotation());
    if (Engine::FreeLookCamera* camera = emotecam.Get())
    {
        // The camera follows the model, since the character is about to be deactivated.
        camera->Follow = &body;
        camera->GetObject().SetActive(true);
    }
    character.SetActive(false);
    body.SetActive(true);
}

void GameplayUI::Btn_playEmote(int Index)
{
    // Emotes 0 and 1 start at once; from 2 on an interstitial is asked for first. The emote plays
    // whatever comes of that request.
    if (Index >= k_freeEmotes)
        Menus::ShowInterstitial();
    if (animNames.empty())
    {
        Engine::Log::Warning("GameplayUI: no emotes to play");
        return;
    }
    // With the five names set in the constructor, 5 or -1 logs a warning and plays entry 0.
    if (Index < 0 || Index >= static_cast<int>(animNames.size()))
    {
        Engine::Log::Warning("GameplayUI: emote {} is out of range; playing the first", Index);
        Index = 0;
    }
    if (Engine::Animator* model = EmoteModel())
        model->Play(animNames[static_cast<std::size_t>(Index)]);
}

// Sets the end state outright instead of reversing steps, so it works the same before and after
// the model has taken over. A mission's win or loss can therefore call it at any moment.
void GameplayUI::Btn_Close_Emotes()
{
    // A model that has not taken over yet never will: the character stays in play.
    CancelInvoke("SetEmotePlayer");
    m_emotesOpen = false;
    SetShown(paenlEmotes, false);
    SetShown(playerCanvas, true);
    SetShown(gameplayBtn, true);
    if (Engine::FreeLookCamera* camera = emotecam.Get())
        camera->GetObject().SetActive(false);
    if (Engine::Animator* model = EmoteModel())
        model->GetObject().SetActive(false);
    SetCanRun(true);
    if (const PlayerData* player = BoundPlayer())
        player->GetObject().SetActive(true);
    if (MissionsManager* missions = MissionsManager::instance.Get(); missions && missions->currentLevel)
        missions->ReleaseTimer();
}

void FillAnimation::OnEnable()
{
    Engine::UiImage* bar = fillBar.Get();
    SetShown(btnActive, false);
    if (!bar)
        return;
    // The tween takes its start from the getter below, so the bar has to be emptied first.
    bar->SetFillAmount(0.0f);
    // The lambdas hold a reference and not the raw pointer, so they notice a bar destroyed during
    // the fill. The getter then reports 1.0, which is already the end value.
    GetWorld()
        .Tweens()
        .Float(
            *this, [bar = fillBar] { return bar ? bar->FillAmount() : 1.0f; },
            [bar = fillBar](float a_fill)
            {
                if (bar)
                    bar->SetFillAmount(a_fill);
            },
            1.0f, static_cast<float>(fillTime))
        .OnComplete([this] { SetShown(btnActive, true); });
}

void FillAnimation::OnDisable() { Menus::HideBigBanner(); }

void FreeLookCameraReset::OnEnable()
{
    freeLookCamera = GetObject().GetComponent<Engine::FreeLookCamera>();
    // The target is taken from the camera at this moment; a later change of Follow is picked up at
    // the next enable.
    if (freeLookCamera)
        player = freeLookCamera->Follow;
    ResetCameraBehindPlayer();
}

void FreeLookCameraReset::ResetCameraBehindPlayer()
{
    Engine::FreeLookCamera* camera = freeLookCamera.Get();
    const Engine::Object* target = player.Get();
    if (!camera || !target)
        return;
    Engine::Vec3 forward = target->GetTransform().Forward();
    // Without its vertical part the vector gives the heading alone, so a character leaning up or
    // down does not affect the angle.
    forward.y = 0.0f;
    const float angle = Engine::SignedAngle(Engine::k_forward, forward, Engine::k_up);
    // Turns signed degrees into a fraction of a turn. For -90, -0.25 minus its floor of -1 gives
    // 0.75, and 90 gives 0.25. The clamp keeps rounding from leaving the range 0 to 1.
    const float turns = std::clamp(angle / 360.0f - std::floor(angle / 360.0f), 0.0f, 1.0f);
    camera->Orbit.SetHorizontalValue(turns);
    camera->Orbit.SetVerticalValue(cameraHeight);
}

void FreeLookCameraReset::ResetCameraBehindPlayerSmooth(float duration)
{
    Engine::FreeLookCamera* camera = freeLookCamera.Get();
    const Engine::Object* target = player.Get();
    if (!camera || !target)
        return;
    const float yaw = Engine::EulerAngles(target->GetTransform().Rotation()).y;
    Engine::TweenSet& tweens = GetWorld().Tweens();
    // Shared by both tweens as a reference, so that if the camera is destroyed on the way the
    // setters do nothing.
    const Engine::Ref<Engine::FreeLookCamera> orbit = camera;
    tweens.Float(
        *this, [orbit] { return orbit ? orbit->Orbit.HorizontalValue() : 0.0f; },
        [orbit](float a_value)
        {
            if (orbit)
                orbit->Orbit.SetHorizontalValue(a_value);
        },
        yaw / 360.0f, duration);
    tweens.Float(
        *this, [orbit] { return orbit ? orbit->Orbit.VerticalValue() : 0.0f; },
        [orbit](float a_value)
        {
            if (orbit)
                orbit->Orbit.SetVerticalValue(a_value);
        },
        cameraHeight, duration);
}

// No earlier state is remembered: OnDisable() shows every entry, including one that was hidden
// before. List only objects that should be visible whenever this one is off.
void doubleCoinReward::OnEnable()
{
    for (const Engine::Ref<Engine::Object>& object : allObjects)
        SetShown(object, false);
}

void doubleCoinReward::OnDisable()
{
    for (const Engine::Ref<Engine::Object>& object : allObjects)
        SetShown(object, true);
}
