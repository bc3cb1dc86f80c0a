#pragma once

// The fortune wheel: one free spin every claimCooldown hours and, while it waits, an extra spin for
// a rewarded ad. A spin turns the wheel along the configured curve to one of twelve stops; the
// part whose trigger the pointer entered last is the prize, paid into the wallet and counted up on
// the wheel's own counter once the wheel stands. Pegs tick when they strike the pointer, and rings
// of light dots blink while the wheel stands and chase while it turns.
//
// The wheel is drawn with screen widgets; its turning object's transform carries the 2D colliders
// of the parts (triggers) and pegs, so the pointer's collider meets them as the wheel turns.

#include "engine/animation/float_curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class SpriteRenderer;
}

namespace Brenvale
{
// A drawn dot's look: its colour.
using Sprite = Engine::Vec4;

// A round mark on the wheel's rim (a peg or a light): drawn a_radius across its widget's rect
// from the centre, in the direction its object's turn points up, Size across.
class RimDot : public Engine::Widget
{
public:
    float Radius = 0.5f; // fraction of the rect's half height
    float Size = 0.04f;  // fraction of the rect's height
    Sprite Color{1.0f};
    Sprite RingColor{0.0f}; // a soft halo when its alpha is above 0

    void Draw(Engine::Screen& a_screen) override;
};

// One coloured part of the wheel: a wedge of Span degrees around the direction its object's turn
// points up, out to Radius of the rect's half height.
class WheelWedge : public Engine::Widget
{
public:
    float Span = 30.0f;
    float Radius = 0.95f;
    Sprite Color{1.0f};
    Sprite EdgeColor{1.0f};

    void Draw(Engine::Screen& a_screen) override;
};

class FortuneWheelConfig : public Engine::Component
{
public:
    static inline Engine::Ref<FortuneWheelConfig> _instance;
    // The registered configuration, looked up in the scene when there is none.
    static FortuneWheelConfig* Instance();

    std::vector<int> prizes = std::vector<int>(8, 0); // coins of each part, by part index
    std::shared_ptr<Engine::AudioClip> tingSound;
    int speedMultiplier = 0; // whole extra turns of every spin
    int duration = 0;        // seconds a spin lasts
    bool timedTurn = false;
    std::vector<Sprite> illuminatiDots; // 0: unlit, 1: lit
    Engine::FloatCurve spinCurve;       // progress 0..1 over normalised time 0..1
    Engine::Ref<Engine::Object> Audio;

    // The number with the culture's digit grouping and no decimals.
    static std::string GetValueFormated(long long a_value);

    void Awake() override;
};

class TimerForSpin;

class FortuneWheel : public Engine::Component
{
public:
    static inline Engine::Ref<FortuneWheel> instance;
    static FortuneWheel* Instance();

    static constexpr const char* COINS_COUNT = "COINS_COUNT";
    static constexpr const char* k_levelPointsKey = "LevelPoints";
    static constexpr const char* k_handKey = "SpinHandAnim";
    static constexpr int k_stopCount = 12; // stop positions, whatever the number of prizes
    static constexpr int k_sourceCount = 5;
    static constexpr float k_winSeconds = 2.5f;
    static constexpr float k_buttonDelaySeconds = 2.0f;
    static constexpr float k_countUpSeconds = 1.5f;

    Engine::Ref<Engine::Button> spinButton;
    Engine::Ref<Engine::Text> coinsText;
    Engine::Ref<Engine::Text> selectedText;
    Engine::Ref<TimerForSpin> timer4Spin;
    Engine::Ref<Engine::Object> wheelToRotate;
    Engine::Ref<Engine::Object> wheelPartsParent;
    Engine::Ref<Engine::Object> lightsParent;
    Engine::Ref<Engine::Object> winParticles;
    Engine::Ref<Engine::Object> Audio;
    int count = 0;
    int cost = 0;
    std::array<Engine::Ref<Engine::AudioSource>, k_sourceCount> audSource;
    std::vector<Engine::Ref<class WheelPart>> wheelParts;
    std::vector<Engine::Ref<class DotLight>> lightObjs;
    std::array<Sprite, 2> dots{};
    bool spinning = false;
    float anglePerReward = 0.0f; // degrees
    float anglePerLight = 0.0f;  // degrees
    Engine::Ref<Engine::Object> bgcirle;
    Engine::Ref<Engine::Object> arrow;
    Engine::Ref<Engine::Object> HandAnim;
    Engine::Ref<Engine::Object> obj; // the double-prize button

    int SelectedReward() const { return _selectReward; }
    // Clamped into the prize table.
    void SetSelectedReward(int a_part);
    int Coins() const { return _coins; }
    void SetCoins(int a_coins);

    // The prize of the part, 0 (with an error) when there is no such prize.
    int PrizeOf(int a_part) const;
    // The wheel turns: from the start of a spin until it has been paid.
    bool IsTurning() const { return m_turning; }

    void StartSpin();
    void watch2X();
    void backbtn();
    void PlayHitClip();
    void HitStart(Engine::Object* a_renderer);
    void AnimateWheel(bool a_playAnim);
    void spinbtnsound() {}
    void Exitbtnsound() {}
    // The reward of watch2X.
    void doubleCoin();

    void Awake() override;
    void OnEnable() override;
    void OnApplicationPause(bool a_paused) override;

private:
    Engine::Routine RotateWheel(float a_time, float a_targetAngle);
    Engine::Routine ShowHideParticles(int a_prize, int a_spin);
    Engine::Routine ButtonDelay();
    Engine::Routine IncrementCoroutine(Engine::Ref<Engine::Text> a_label, long long a_target, long long a_start);
    Engine::Routine PlayAnimationWhenStationary(Sprite a_first, Sprite a_second);
    Engine::Routine SymetricLightMovement(int a_light);
    Engine::Routine LightAnimDuringSpinning(int a_light);
    void GivePrize(int a_prize, int a_spin);
    void StartLights(Engine::Routine a_routine);
    void SetLight(int a_light, const Sprite& a_sprite);
    void PlaceParts();
    void PlaceLights();

    int _selectReward = 0;
    int _coins = 0;
    bool m_turning = false;
    int m_spins = 0;    // spins started, so that a late prize step leaves a newer spin alone
    int m_wonPrize = 0; // cleared once doubled
    std::vector<Engine::RoutineHandle> m_lights;
};

class TimerForSpin : public Engine::Component
{
public:
    static inline Engine::Ref<TimerForSpin> _instance;

    Engine::Ref<FortuneWheel> spin;
    std::string TimerForWhat = "Spin";
    bool canClaimReward = false;
    float claimCooldown = 24.0f;  // hours between free spins
    float claimDeadLine = 200.0f; // hours after which the stored claim time is forgotten
    Engine::Ref<Engine::Button> ClaimBtn;
    Engine::Ref<Engine::Object> DemiSpinBtn;
    std::vector<Engine::Ref<Engine::Text>> Status;
    bool isClaimActive = false;
    bool isGiveReward = false;
    Engine::Ref<Engine::Object> watchVideoPanal;
    Engine::Ref<Engine::Object> doublerewardpannel;
    Engine::Ref<Engine::Object> lightobject;

    static constexpr const char* k_hideButtonKey = "Hidebtn";

    std::string ClaimTimeKey() const { return TimerForWhat + "lastClaimTime"; }

    void ClaimReward();
    void watch_video();
    void rewardDone();
    void noPress();
    void SpinTemp();
    void Refresh();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    Engine::Routine RefreshEverySecond();
    void ShowWheel(bool a_shown);
};

class WheelPart : public Engine::Component
{
public:
    Engine::Ref<WheelWedge> spRend;
    Engine::Ref<Engine::Text> valueText;
    std::vector<Engine::Ref<class DotForSound>> pointCollider;
    int myIndex = 0;
    float labelRadius = 0.0f; // reference pixels from the wheel's centre to the label

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(Engine::Collider2D& a_other) override;
};

class DotForSound : public Engine::Component
{
public:
    Engine::Ref<RimDot> pointSprite;

    void Awake() override;
    void OnCollisionEnter2D(const Engine::Collision2D& a_collision) override;
};

class DotLight : public Engine::Component
{
public:
    Engine::Ref<RimDot> spRend;
};

class SetSortOrder : public Engine::Component
{
public:
    int layerID = 8;

    void Start() override;
};
} // namespace Brenvale
