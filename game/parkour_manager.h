#pragma once

// The hub of a gameplay scene. It activates the character chosen in the menu and takes its pose as
// the free-roam spawn point, switches the gameplay music on, handles falls onto fail floors
// (respawn, the health pop-up after repeated falls, the mission's dead panel), runs the respawn,
// the sprint boost and the quest reward animation, replaces the playable character, hands out
// coin rewards, and holds the pop-up flag PopupOn that pauses other parts of the game.
// PlayerData names the parts of each playable character; TimePause is the scene's time-scale
// guard.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "game/game_manager.h"

#include <functional>
#include <vector>

namespace Engine
{
class Animator;
class Camera;
class FreeLookCamera;
class MarkerLayer;
} // namespace Engine

namespace KivGameplay
{
class VZCharacterControllerWrapper;
}

namespace Vantrel
{
class VZAbilityParkour;
class VZCharacter;
} // namespace Vantrel

class ControlSwitching;
class MobilePanel;
class PlayerSwitch;

// The parts of one playable character.
class PlayerData : public Engine::Component
{
public:
    std::vector<Engine::Ref<Engine::Object>> runPartical; // shown while sprinting
    Engine::Ref<Vantrel::VZCharacter> character;
    Engine::Ref<KivGameplay::VZCharacterControllerWrapper> characterWarper;
    Engine::Ref<Engine::Animator> playerAnimator;
    int playerID = 0;                                // the matching emote model
    Engine::Ref<Engine::FreeLookCamera> freeLookCam; // found among the children when not set

    void Start() override;
};

// Holds the time scale at 0 while pausing is allowed and a pause is asked for, and at 1 while
// neither pausing is allowed nor a pop-up is open; any other scale lasts only until its next pass.
class TimePause : public Engine::Component
{
public:
    static inline Engine::Ref<TimePause> Instance;

    bool AllowPause = false; // the objective panel, the pause menu, the settings or the dead panel is open

    void Awake() override;
    void Update() override;
};

// Names the character's parkour ability for scene data; nothing else.
class PlayerController : public Engine::Component
{
public:
    Engine::Ref<Vantrel::VZAbilityParkour> abilityParkour;
};

class ParkourManager : public CountdownHold
{
public:
    static inline Engine::Ref<ParkourManager> Instance;
    // The gameplay music has been switched on since the last return to the menu.
    static inline bool OnetimePlayerAmbience = false;

    static constexpr int k_fallsBeforeHealthPopup = 3;
    static constexpr int k_resetPressesPerAd = 3;
    static constexpr int k_questCoins = 500;
    static constexpr int k_giveCoins = 1500;
    static constexpr int k_doubleRewardCoins = 100;
    static constexpr int k_moneyAnimCoins = 50;
    static constexpr std::uint32_t k_questHiddenLayers =
        0x100; // hidden from the player camera while the quest animation runs

    std::vector<Engine::Ref<Engine::Object>> Players; // indexed by character index; all but the chosen start hidden
    Engine::Ref<Engine::Object> SpawnPos;
    Engine::Ref<Engine::Object> currentPlayer;
    Engine::Ref<ControlSwitching> controller;
    Engine::Ref<Engine::Camera> PlayerCam;
    Engine::Ref<Engine::Object> env;
    Engine::Ref<Engine::Object> PlayerUI; // the canvas object of the on-screen controls
    Engine::Ref<Engine::Object> deadPanel;
    Engine::Ref<Engine::Object> doubleRewardBtn;
    bool PopupOn = false;
    Engine::Ref<Engine::Object> MoneyAnim;
    std::vector<Engine::Ref<Engine::Object>> MoneyParticle;
    int ResetAdCounter = 0;       // falls since the last health pop-up or pickup
    int ResetAdCounterButton = 0; // reset presses since the last ad
    Engine::Ref<Engine::Object> HealthParticle;
    Engine::Ref<Engine::Object> QuestCam;
    Engine::Ref<Engine::Object> HealthProp;
    Engine::Ref<Engine::Object> BoostProp;
    Engine::Ref<Engine::MarkerLayer> markerLayer;
    Engine::Ref<Engine::Camera> playerCamera;
    Engine::Ref<MobilePanel> panelMobile;
    Engine::Ref<Engine::Object> switchPlayerBtn;
    Engine::Ref<PlayerSwitch> triggerPlayer; // the world trigger whose pop-up is open

    ParkourManager();

    // A fall onto a fail floor.
    void PlayerReset();
    void PlayerResetButton();
    void DelayedReset();
    Engine::Routine _ResetDelay();
    void HealthCollect();
    void HealthPopupYes();
    void HealthPopupNo();
    void Boost();
    // The quest reward animation; then the callback (when set).
    void QuestOpen(std::function<void()> winPanelActive);
    // The same, then an interstitial, and the pop-up flag is cleared.
    void QuestOpen();
    void ShowCharacterReward();
    void Switch_Player();
    void SpawnNewPlyer(int playerIndex);
    void SetIndicatorCamera(Engine::Object& targetPlayer);
    void Btn_Open_MobilePanel();
    void Btn_Close_MobilePanel();
    void Btn_GiveCoins();
    void _Btn_RewardedCoisn();
    void AddCoins();

    // The character's wrapper, while one is bound.
    KivGameplay::VZCharacterControllerWrapper* CurrentWrapper() const;
    // The quest reward animation is running.
    bool QuestAnimationRunning() const { return IsRoutineRunning(m_questRoutine); }
    bool HoldsCountdown() const override { return PopupOn; }

    void Awake() override;
    void Start() override;

private:
    Engine::Routine BoostRoutine(Vantrel::VZCharacter& a_character);
    Engine::Routine QuestAnimation(std::function<void()> a_then, bool a_withCallback);
    Engine::Routine HideAfter(Engine::Ref<Engine::Object> a_object, float a_realSeconds);
    // Shows the entry of Players at a_index where the current character stands and binds it.
    bool ReplaceCurrent(int a_index);
    Engine::Object* RespawnTarget() const;
    void SetPlayerInput(bool a_enabled) const;
    void SetPlayerCanvas(bool a_enabled) const;
    static void Click();

    Engine::RoutineHandle m_questRoutine;
};
