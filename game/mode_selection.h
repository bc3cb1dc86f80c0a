#pragma once

// The two menu screens between the main menu and play. The mode screen stores the chosen mode,
// which later decides the gameplay scene (0: "GamePlay", any other: "SecoundMode"). The character
// screen shows one playable character at a time on a turntable, marks which are unlocked, unlocks
// one for its coin price or a rewarded ad, plays emotes on the preview and starts play with the
// chosen character, whose index it hands to the game manager (carToSpawn).

#include "engine/animation/animator.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"

#include <string>
#include <vector>

class ModeSelection : public Engine::Component
{
public:
    static constexpr const char* k_modeKey = "ModeNo_";

    std::vector<Engine::Ref<Engine::Object>> btnGlow; // highlight of each mode button, by mode
    Engine::Ref<Engine::Object> adWarning;
    int SelectedIndex = 1;

    void Btn_ModeSelection(int modeNo);
    // Continues with an ad, for the mode chosen last.
    void Showinter();
    void BackBtn();

    void OnEnable() override;

private:
    void Highlight(int a_mode);
    void ToCharacters(int a_mode);
};

// Per-character figures that nothing reads.
struct CharacterProperties
{
    float WalkSpeed = 0.0f;
    float RunSpeed = 0.0f;
    float JumpSpeed = 0.0f;
    float SlideSpeed = 0.0f;
    float SkillsSpeed = 0.0f;
};

class CarSelection : public Engine::Component
{
public:
    static inline Engine::Ref<CarSelection> Instance;

    static constexpr const char* k_firstShownKey = "CurrentActiveCH";
    static constexpr const char* k_startError = "New Scene Loaded =>  Char Selection =>  Error On Start";

    std::vector<Engine::Prefab> Characters; // one preview per character index
    std::vector<int> CharPrice;             // coins, by character index
    int currentPlayerIndex = 0;
    Engine::Ref<Engine::Object> currentPlayer;
    std::vector<std::string> EmoteNames; // animation states, by emote button
    Engine::Ref<Engine::Animator> PlayerAnim;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Object> buyWithCoinBtn;
    Engine::Ref<Engine::Object> buyWithRewardBtn;
    Engine::Ref<Engine::Object> selectPlayerBtn;
    Engine::Ref<Engine::Object> NotEnoughCoins;
    std::vector<Engine::Ref<Engine::Object>> SelectedPngs;
    std::vector<Engine::Ref<Engine::Object>> LockPngs;
    std::vector<Engine::Ref<Engine::Object>> AvailablePngs;
    std::vector<Engine::Ref<Engine::Object>> TickPngs;
    Engine::Ref<Engine::Object> AdPannel; // backdrop of the not-enough notice; the camera stands still
    Engine::Ref<Engine::Object> adWarning;

    // The stored unlock of character a_index ("CH" and the index); character 0 is always open.
    static std::string UnlockKey(int a_index) { return "CH" + std::to_string(a_index); }
    static bool IsUnlocked(int a_index);

    void CharacterPress(int btnIndex);
    void BuyWithCoins();
    void Unlock_WithAd();
    void EmotePress(int i);
    void Drive();
    void ContinueWithAd();
    void Home();
    void playsound();
    // Puts the preview back where the screen stands it.
    void CharacterReset();
    // Refreshes the marks of every character button for the shown character a_btnIndex.
    void SetLockUnlockData(int btnIndex);

    void Awake() override;
    void Start() override;

private:
    bool ShowPreview(int a_index);
    int CharacterCount() const { return static_cast<int>(Characters.size()); }
};

// The selection camera: orbits the preview's place about the world's up axis, on its own or as
// the player drags across the screen.
class CameraRotate : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> target;
    float autoRotateSpeed = 20.0f; // degrees a second
    float dragSpeed = 0.5f;        // degrees per unit of "Mouse X"
    bool isDragging = false;
    float horizontalInput = 0.0f;

    void Update() override;

private:
    void Orbit(float a_degrees);
};
