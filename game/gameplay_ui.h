#pragma once

// The in-game screen of a gameplay scene: the objective panel that opens the scene with time
// stopped, the pause menu (resume, restart, home), the settings panel (music and effect sliders,
// three graphics buttons), the switch pop-ups that world triggers open, the environment switch,
// and the emote panel, which swaps the character for a dancing model. Buttons call its operations
// by name. The hub reaches its health and pop-up parts through GameplayScreen.
//
// FillAnimation reveals a button after a timed fill, FreeLookCameraReset puts the orbit camera
// behind the character, and doubleCoinReward hides other objects while its panel is shown.

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "game/gameplay_screen.h"

#include <string>
#include <vector>

namespace Engine
{
class Animator;
class FreeLookCamera;
class Slider;
class UiImage;
} // namespace Engine

class PlayerData;

class GameplayUI : public GameplayScreen
{
public:
    static constexpr const char* k_graphicsKey = "GraphicSetting";
    static constexpr int k_defaultGraphics = 2;
    static constexpr float k_emoteDelay = 0.5f; // seconds of game time before the model takes over
    static constexpr int k_freeEmotes = 2;      // emotes below this index play without an ad

    GameplayUI();

    Engine::Ref<Engine::Object> objPanel;
    Engine::Ref<Engine::Object> SettingPanel;
    std::vector<Engine::Ref<Engine::Object>> GraphicsPressBtns; // the first three are used
    int GraphicId = 0;
    Engine::Ref<Engine::Slider> SoundSlider; // 0..1
    Engine::Ref<Engine::Slider> MusicSlider; // 0..1
    Engine::Ref<Engine::Object> PausePanel;
    int EnvID = 0; // 0: "GamePlay", else "SecoundMode"
    Engine::Ref<Engine::Object> btnEmote;
    Engine::Ref<Engine::Object> playerCanvas;
    Engine::Ref<Engine::Object> gameplayBtn;
    Engine::Ref<Engine::Object> paenlEmotes;
    std::vector<Engine::Ref<Engine::Animator>> animPlayers; // by PlayerData::playerID
    std::vector<std::string> animNames;                     // emote state names, by button
    Engine::Ref<Engine::FreeLookCamera> emotecam;

    void Btn_CloseObjpaenl();
    void Pause();
    void Resume();
    void Restart() override;
    void Home();
    void onSettingPress();
    void onSettingClosePress();
    void onMusicSliderChanged();
    void onSoundSliderChanged();
    void onGraphicPress(int id);
    void SwitchPanelClose();
    void ShowEnvReward();
    void EnvSwitch();
    void Btn_Open_Emotes();
    // By name, k_emoteDelay after the panel opens; closing the panel first cancels it.
    void SetEmotePlayer();
    void Btn_playEmote(int Index);
    void Btn_Close_Emotes() override;

    // The emote model of the bound character: its playerID's entry, the first one for an index out
    // of range; none without models or a bound character.
    Engine::Animator* EmoteModel() const;
    bool EmotesOpen() const { return m_emotesOpen; }

    void Start() override;
    void Update() override;

private:
    void ShowGraphic(int a_id);
    void ResetMusic();
    bool m_emotesOpen = false;
};

// Fills its bar over fillTime seconds of game time each time it is enabled, then shows btnActive.
class FillAnimation : public Engine::Component
{
public:
    int fillTime = 2; // seconds
    Engine::Ref<Engine::UiImage> fillBar;
    Engine::Ref<Engine::Object> btnActive;

    void OnEnable() override;
    void OnDisable() override;
};

// Turns the orbit camera on its object to look along its target's facing when enabled.
class FreeLookCameraReset : public Engine::Component
{
public:
    Engine::Ref<Engine::FreeLookCamera> freeLookCamera;
    Engine::Ref<Engine::Object> player;
    float cameraHeight = 0.5f; // the orbit's vertical value

    void OnEnable() override;
    void ResetCameraBehindPlayer();
    void ResetCameraBehindPlayerSmooth(float duration);
};

// Hides allObjects while it is enabled.
class doubleCoinReward : public Engine::Component
{
public:
    std::vector<Engine::Ref<Engine::Object>> allObjects;

    void OnEnable() override;
    void OnDisable() override;
};
