/*
 * Runs a prize wheel from the claim to the payout. The timer decides whether a claim is due and
 * calls StartSpin, which draws a stop and leaves the turning to a routine. Parts report themselves
 * as they enter the pointer's trigger, and the last one reported when the wheel rests is the
 * prize. The wallet is paid at once, while the wheel's own balance follows after the win effect.
 * The lights run as chains of short routines, held in one list so that a change of mode can stop
 * them all.
 */
#include "game/fortune_wheel.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "game/economy.h"
#include "game/game_settings.h"
#include "game/services/ads_calling.h"
#include "game/sound_manager.h"
#include "game/wheel_colliders.h"
#include "game/wheel_culture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Brenvale
{
namespace
{
constexpr int k_unlitLights = 7; // empty slots of the light ring

// Sums are built in long long and pass through here before they become a stored int, so a large
// total stops at the limit instead of wrapping.
int Saturated(long long a_value)
{
    return static_cast<int>(
        std::clamp<long long>(a_value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetActive(const Engine::Ref<Engine::Object>& a_object, bool a_active)
{
    if (Engine::Object* object = a_object.Get())
        object->SetActive(a_active);
}

// The ad facade and the sound manager are reached only here.
void PlayClick()
{
    if (auto* sounds = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sounds && sounds->buttonClick)
        sounds->buttonClick->Play();
}

void RequestRewarded(const Engine::Component& a_owner, std::function<void()> a_reward)
{
    // Without the facade nothing happens at all: the reward is not granted in its place.
    if (Game::AdsCalling* ads = Game::AdsCalling::instance)
        ads->ShowRewarded(Engine::OwnedCallback<>(a_owner.Watch(), std::move(a_reward)));
}

void RequestInterstitial()
{
    if (Game::AdsCalling* ads = Game::AdsCalling::instance)
        ads->ShowInter_Loading();
}

void PayIntoWallet(int a_coins)
{
    if (Wd::Orrindale::Economy* wallet = Wd::Orrindale::Economy::instance.Get())
        wallet->AddCoins(a_coins);
}

// An object's turn about z, degrees, positive turning x toward y.
float TurnOf(const Engine::Transform& a_transform)
{
    // A turn of t degrees puts the up axis at (-sin t, cos t), so these arguments give t back: up
    // at (-1, 0) yields 90.
    const Engine::Vec3 up = a_transform.Up();
    return glm::degrees(std::atan2(-up.x, up.y));
}

// The direction an object's turn points its up axis, on a screen whose y grows downward.
Engine::Vec2 ScreenUp(const Engine::Transform& a_transform)
{
    const Engine::Vec3 up = a_transform.Up();
    return Engine::Vec2{up.x, -up.y};
}

Engine::Vec2 Centre(const Engine::ScreenRect& a_rect)
{
    return {a_rect.X + a_rect.Width * 0.5f, a_rect.Y + a_rect.Height * 0.5f};
}
} // namespace

void RimDot::Draw(Engine::Screen& a_screen)
{
    const Engine::ScreenRect& rect = Rect();
    // Radius is a fraction of half the height: in a rectangle 200 high, 0.9 puts the dot 90 from
    // the centre.
    const Engine::Vec2 at = Centre(rect) + ScreenUp(GetTransform()) * (Radius * rect.Height * 0.5f);
    const float radius = Size * rect.Height * 0.5f;
    // The wider ring is painted first, so the dot covers its middle and only a border remains.
    if (RingColor.a > 0.0f)
        a_screen.FillCircle(at, radius * 1.9f, RingColor);
    a_screen.FillCircle(at, radius, Color);
}

void WheelWedge::Draw(Engine::Screen& a_screen)
{
    constexpr int k_segments = 10;
    const Engine::ScreenRect& rect = Rect();
    const Engine::Vec2 centre = Centre(rect);
    const float radius = Radius * rect.Height * 0.5f;
    const float middle = TurnOf(GetTransform());
    auto rim = [&](float a_degrees)
    {
        const float angle = glm::radians(a_degrees);
        // Zero degrees points to the top of the screen and positive angles run anticlockwise: 90
        // gives (-1, 0), the left side. This matches the sign that TurnOf returns.
        return centre + Engine::Vec2{-std::sin(angle), -std::cos(angle)} * radius;
    };
    for (int k = 0; k < k_segments; ++k)
    {
        // Ten thin triangles stand in for the arc. A Span of 36 makes each 3.6 degrees wide and
        // lets the wedge reach 18 degrees to either side of its middle.
        const float from = middle - Span * 0.5f + Span * float(k) / k_segments;
        a_screen.FillTriangle(centre, rim(from), rim(from + Span / k_segments), Color);
    }
    // Only one of the two straight edges gets a line; in a closed ring the neighbouring wedge
    // draws the other.
    a_screen.Line(centre, rim(middle - Span * 0.5f), 4.0f * Scale(), EdgeColor);
}

FortuneWheelConfig* FortuneWheelConfig::Instance()
{
    // Serves callers that run before this component's Awake: the object is searched for once and
    // then remembered. Without a current world the result is null, which callers have to check.
    if (!_instance)
        if (Engine::World* world = Engine::World::Current())
            _instance = world->FindObjectOfType<FortuneWheelConfig>();
    return _instance.Get();
}

std::string FortuneWheelConfig::GetValueFormated(long long a_value) { return Culture::Current().FormatNumber(a_value); }

void FortuneWheelConfig::Awake()
{
    if (!_instance)
        _instance = this;
}

FortuneWheel* FortuneWheel::Instance()
{
    if (!instance)
        if (Engine::World* world = Engine::World::Current())
            instance = world->FindObjectOfType<FortuneWheel>();
    return instance.Get();
}

int FortuneWheel::PrizeOf(int a_part) const
{
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    // An index outside the table is worth 0, so a wrong contact pays nothing rather than reading
    // past the end.
    if (!config || a_part < 0 || a_part >= static_cast<int>(config->prizes.size()))
    {
        Engine::Log::Error("fortune wheel: no prize for part {}", a_part);
        return 0;
    }
    return config->prizes[static_cast<std::size_t>(a_part)];
}

void FortuneWheel::SetSelectedReward(int a_part)
{
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    const int prizes = config ? static_cast<int>(config->prizes.size()) : 0;
    if (prizes == 0)
        Engine::Log::Error("fortune wheel: the prize table is empty");
    _selectReward = prizes == 0 ? 0 : std::clamp(a_part, 0, prizes - 1);
    // The label shows a prize only during a spin. GivePrize clears the flag before it selects part
    // 0 again, and that call therefore blanks the text.
    if (Engine::Text* text = selectedText.Get())
        text->Value = spinning && prizes > 0 ? FortuneWheelConfig::GetValueFormated(PrizeOf(_selectReward)) : "";
}

void FortuneWheel::SetCoins(int a_coins)
{
    // Changes the field and its label together but stores nothing; OnApplicationPause writes the
    // balance out.
    _coins = a_coins;
    if (Engine::Text* text = coinsText.Get())
        text->Value = FortuneWheelConfig::GetValueFormated(_coins);
}

void FortuneWheel::Awake()
{
    if (!instance)
        instance = this;
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    // Both colours have to be in place before AnimateWheel below, which paints the ring with them.
    if (config && config->illuminatiDots.size() >= 2)
        dots = {config->illuminatiDots[0], config->illuminatiDots[1]};
    else
        Engine::Log::Error("fortune wheel: the configuration needs an unlit and a lit dot");

    SetCoins(GameSettings().GetInt(COINS_COUNT, 0));
    if (TimerForSpin* timer = timer4Spin.Get())
        timer->GetObject().SetActive(true);
    spinning = false;
    PlaceParts();
    PlaceLights();
    for (Engine::Ref<Engine::AudioSource>& source : audSource)
    {
        source = &GetObject().AddComponent<Engine::AudioSource>();
        source->SetLoop(false);
    }
    // Follows PlaceLights, which fills the list of lights that the animation walks through.
    AnimateWheel(true);
    if (GameSettings().GetInt(k_handKey, 0) == 0)
        SetActive(HandAnim, true);
}

// AnimateWheel stops the running chains before it starts new ones, so calling it here as well as
// in Awake leaves a single animation.
void FortuneWheel::OnEnable() { AnimateWheel(true); }

void FortuneWheel::PlaceParts()
{
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    const int prizes = config ? static_cast<int>(config->prizes.size()) : 0;
    if (prizes == 0)
        Engine::Log::Error("fortune wheel: the prize table is empty");
    // Whole degrees from an integer division: 10 prizes give 36. The test for zero keeps an empty
    // table from dividing by it.
    anglePerReward = prizes == 0 ? 0.0f : static_cast<float>(360 / prizes);

    wheelParts.clear();
    if (Engine::Object* parent = wheelPartsParent.Get())
        for (WheelPart* part : parent->GetComponentsInChildren<WheelPart>(true))
            wheelParts.emplace_back(part);
    if (static_cast<int>(wheelParts.size()) < prizes)
        Engine::Log::Error("fortune wheel: {} parts for {} prizes", wheelParts.size(), prizes);
    for (int i = 0; i < static_cast<int>(wheelParts.size()); ++i)
    {
        WheelPart& part = *wheelParts[static_cast<std::size_t>(i)];
        // The trigger and the value label find their prize by sibling index, not by place in this
        // list, so that is the index checked against the table.
        if (part.GetTransform().SiblingIndex() >= prizes)
            Engine::Log::Error("fortune wheel: part {} lies beyond the prize table", part.Name());
        if (i >= prizes)
            continue;
        // The negative sign lays the parts out clockwise: at 36 degrees each, part 3 is turned to
        // -108.
        part.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -static_cast<float>(i) * anglePerReward});
        if (WheelWedge* wedge = part.spRend.Get())
            wedge->Span = anglePerReward;
        // Colliders keep the place on the wheel's body that they entered with.
        RebuildColliders2D(part.GetObject());
    }
}

void FortuneWheel::PlaceLights()
{
    lightObjs.clear();
    if (Engine::Object* parent = lightsParent.Get())
        for (DotLight* light : parent->GetComponentsInChildren<DotLight>(true))
            lightObjs.emplace_back(light);
    const int lights = static_cast<int>(lightObjs.size());
    if (lights < k_unlitLights)
        Engine::Log::Error("fortune wheel: the light ring has {} lights, fewer than {}", lights, k_unlitLights);
    // The empty slots count as places on the ring: 23 lights make 30 slots of 12 degrees. Adding
    // them also keeps the divisor above zero when no light is found.
    anglePerLight = static_cast<float>(360 / (lights + k_unlitLights));
    for (int k = 0; k < lights; ++k)
    {
        // The first seven lights fill slots 0 to 6, and the rest skip slots 7 to 13, which stay
        // empty: light 7 lands in slot 14.
        const int slot = k < k_unlitLights ? k : k + k_unlitLights;
        lightObjs[static_cast<std::size_t>(k)]->GetTransform().SetLocalEulerAngles(
            {0.0f, 0.0f, -static_cast<float>(slot) * anglePerLight});
    }
}

void FortuneWheel::StartSpin()
{
    // Two flags, because the timer clears spinning before it calls; m_turning is what still
    // refuses a second spin while the wheel moves.
    if (spinning || m_turning)
        return;
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    if (!config || !wheelToRotate)
    {
        Engine::Log::Error("fortune wheel: no configuration or no wheel to turn");
        return;
    }
    const int stop = Engine::Random::Global().Range(0, k_stopCount);
    AnimateWheel(false);
    // The angle is the stop plus whole turns: with 36 degrees a part, stop 3 and a multiplier of 5
    // it is 108 + 1800 = 1908.
    StartRoutine(
        RotateWheel(static_cast<float>(config->duration),
                    anglePerReward * static_cast<float>(stop) + static_cast<float>(config->speedMultiplier) * 360.0f));
}

Engine::Routine FortuneWheel::RotateWheel(float a_time, float a_targetAngle)
{
    spinning = true;
    m_turning = true;
    // The number tells GivePrize later whether another spin has begun since this one.
    const int spin = ++m_spins;
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    Engine::Transform& wheel = wheelToRotate->GetTransform();
    const float start = wheel.LocalEulerAngles().z;
    // The target is an absolute angle, so the start is taken off: from 108 to 1908 the wheel turns
    // 1800. Where it rested before therefore does not shift the stop.
    const float turn = a_targetAngle - start;
    // A duration of zero skips the loop, and with it the division by a_time, and goes straight to
    // the final pose.
    for (float timer = 0.0f; timer < a_time; timer += Engine::Time::DeltaTime())
    {
        const float progress = config ? config->spinCurve.Evaluate(timer / a_time) : timer / a_time;
        wheel.SetLocalEulerAngles({0.0f, 0.0f, start + turn * progress});
        co_await Engine::NextFrame();
    }
    // The last frame of the loop falls short of a_time, and the curve need not end at 1, so the
    // final angle is set outright. The prize depends on this pose.
    wheel.SetLocalEulerAngles({0.0f, 0.0f, start + turn});
    // The prize is the part the pointer entered last, which the contacts at the final pose decide.
    co_await Engine::NextPhysicsStep();

    const int prize = PrizeOf(SelectedReward());
    m_wonPrize = prize;
    // Only the label counts up here; _coins keeps its old value until GivePrize adds the prize.
    const Engine::RoutineHandle countUp =
        StartRoutine(IncrementCoroutine(coinsText, static_cast<long long>(_coins) + prize, _coins));
    Engine::Log::Message("A{}", countUp.Id);
    StartRoutine(ShowHideParticles(prize, spin));
    // The total is computed again for the store because _coins does not contain the prize yet.
    GameSettings().SetInt(k_levelPointsKey, Saturated(static_cast<long long>(_coins) + prize));
    StartRoutine(ButtonDelay());
    // From here on the back button works again, and a new spin can start as soon as spinning is
    // cleared too.
    m_turning = false;
    PayIntoWallet(prize);
}

Engine::Routine FortuneWheel::ShowHideParticles(int a_prize, int a_spin)
{
    // The prize and the spin number travel as arguments, so a spin started during the effect
    // cannot change what this one pays.
    SetActive(winParticles, true);
    co_await Engine::Seconds(k_winSeconds);
    SetActive(winParticles, false);
    GivePrize(a_prize, a_spin);
}

void FortuneWheel::GivePrize(int a_prize, int a_spin)
{
    // A newer spin may be turning already: it keeps its lights, its selection and its button.
    const bool newest = a_spin == m_spins && !m_turning;
    if (newest)
    {
        AnimateWheel(true);
        spinning = false;
        if (Engine::Button* button = spinButton.Get())
            button->SetInteractable(_coins >= cost);
    }
    // Done for an overtaken spin as well, since its prize is still owed; only the lights, the
    // button and the selection belong to the newest.
    SetCoins(Saturated(static_cast<long long>(_coins) + a_prize));
    if (newest)
        SetSelectedReward(0);
}

Engine::Routine FortuneWheel::ButtonDelay()
{
    co_await Engine::Seconds(k_buttonDelaySeconds);
    // Undoes the swap made when the spin was claimed: the real claim button returns and its
    // look-alike goes. The offer object appears at the same moment, and doubleCoin hides it again.
    SetActive(obj, true);
    if (TimerForSpin* timer = timer4Spin.Get())
    {
        if (Engine::Button* button = timer->ClaimBtn.Get())
            button->GetObject().SetActive(true);
        SetActive(timer->DemiSpinBtn, false);
    }
}

Engine::Routine FortuneWheel::IncrementCoroutine(Engine::Ref<Engine::Text> a_label, long long a_target,
                                                 long long a_start)
{
    if (Engine::Text* label = a_label.Get())
        label->Value = std::to_string(a_start);
    // The label is held as a reference and looked up after each wait, so one destroyed during the
    // count is simply left out.
    float elapsed = 0.0f;
    while (elapsed < k_countUpSeconds)
    {
        co_await Engine::NextFrame();
        elapsed += Engine::Time::DeltaTime();
        const double share = std::min(elapsed / k_countUpSeconds, 1.0f);
        // Going from 100 to 600, half the time shows 350. The cap on the share keeps a long last
        // frame from running past the target.
        const auto shown = a_start + static_cast<long long>(static_cast<double>(a_target - a_start) * share);
        if (Engine::Text* label = a_label.Get())
            label->Value = FortuneWheelConfig::GetValueFormated(shown);
    }
    // Writes the exact target, so the final figure does not rest on the rounding above.
    if (Engine::Text* label = a_label.Get())
        label->Value = FortuneWheelConfig::GetValueFormated(a_target);
}

void FortuneWheel::doubleCoin()
{
    const int prize = m_wonPrize;
    // Taken and cleared together, so a second call before the next win adds 0.
    m_wonPrize = 0;
    StartRoutine(ShowHideParticles(prize, m_spins));
    StartRoutine(IncrementCoroutine(coinsText, static_cast<long long>(_coins) + prize, _coins));
    GameSettings().SetInt(k_levelPointsKey, Saturated(2ll * _coins + prize));
    SetActive(obj, false);
    PayIntoWallet(prize);
}

void FortuneWheel::watch2X()
{
    PlayClick();
    // The doubling sits in the reward callback; asking for the ad changes no balance.
    RequestRewarded(*this, [this] { doubleCoin(); });
}

void FortuneWheel::backbtn()
{
    // The prize is paid only after the wheel has stopped, so leaving the scene is refused while it
    // turns.
    if (m_turning)
        return;
    PlayClick();
    RequestInterstitial();
    GetWorld().LoadScene(1);
}

void FortuneWheel::PlayHitClip()
{
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    // The first idle source plays, which lets quick hits overlap. With all of them busy the hit
    // stays silent rather than cutting off a sound.
    for (const Engine::Ref<Engine::AudioSource>& ref : audSource)
        if (Engine::AudioSource* source = ref.Get(); source && !source->IsPlaying())
        {
            source->SetClip(config ? config->tingSound : nullptr);
            source->Play();
            return;
        }
}

void FortuneWheel::HitStart(Engine::Object*) { PlayHitClip(); }

void FortuneWheel::AnimateWheel(bool a_playAnim)
{
    // The old chains are stopped before the ring is reset; one left running would go on painting
    // over the new pattern.
    for (const Engine::RoutineHandle handle : m_lights)
        StopRoutine(handle);
    m_lights.clear();
    for (int k = 0; k < static_cast<int>(lightObjs.size()); ++k)
        SetLight(k, dots[0]);
    if (a_playAnim)
        StartLights(PlayAnimationWhenStationary(dots[0], dots[1]));
    else
        for (const int first : {0, 10, 20})
            StartLights(LightAnimDuringSpinning(first));
}

void FortuneWheel::StartLights(Engine::Routine a_routine)
{
    // Each step of a chain starts its successor as a new routine, so finished handles are dropped
    // here to keep the list from growing through the whole session.
    std::erase_if(m_lights, [this](Engine::RoutineHandle a_handle) { return !IsRoutineRunning(a_handle); });
    if (const Engine::RoutineHandle handle = StartRoutine(std::move(a_routine)))
        m_lights.push_back(handle);
}

void FortuneWheel::SetLight(int a_light, const Sprite& a_sprite)
{
    // Lets an animation address a light that a short ring does not have, as the chain that begins
    // at 20 may do.
    if (a_light < 0 || a_light >= static_cast<int>(lightObjs.size()))
        return;
    if (DotLight* light = lightObjs[static_cast<std::size_t>(a_light)].Get())
        if (RimDot* dot = light->spRend.Get())
            dot->Color = a_sprite;
}

Engine::Routine FortuneWheel::PlayAnimationWhenStationary(Sprite a_first, Sprite a_second)
{
    co_await Engine::Seconds(0.2f);
    ++count;
    for (int k = 0; k < static_cast<int>(lightObjs.size()); ++k)
        SetLight(k, k % 2 == 0 ? a_first : a_second);
    // The limit is drawn anew at each step from 10 to 29: a count below 10 always goes on, and 29
    // always ends it. Swapping the two colours makes neighbouring lights alternate.
    if (count < Engine::Random::Global().Range(10, 30))
        StartLights(PlayAnimationWhenStationary(a_second, a_first));
    else
        StartLights(SymetricLightMovement(0));
}

Engine::Routine FortuneWheel::SymetricLightMovement(int a_light)
{
    // Past the last light the counter goes back to zero and the alternating pattern returns, so
    // the two idle patterns take turns until AnimateWheel stops them.
    if (a_light >= static_cast<int>(lightObjs.size()))
    {
        count = 0;
        StartLights(PlayAnimationWhenStationary(dots[0], dots[1]));
        co_return;
    }
    SetLight(a_light, dots[1]);
    co_await Engine::Seconds(0.05f);
    SetLight(a_light, dots[0]);
    co_await Engine::NextFrame();
    StartLights(SymetricLightMovement(a_light + 1));
}

Engine::Routine FortuneWheel::LightAnimDuringSpinning(int a_light)
{
    co_await Engine::Seconds(0.05f);
    // Lights go on in pairs, and the chain moves two along: with 23 lights the last pair is 20 and
    // 21, and at 22 it starts over from 0.
    if (a_light < static_cast<int>(lightObjs.size()) - 1)
    {
        SetLight(a_light, dots[1]);
        SetLight(a_light + 1, dots[1]);
        co_await Engine::Seconds(0.1f);
        SetLight(a_light, dots[0]);
        SetLight(a_light + 1, dots[0]);
        StartLights(LightAnimDuringSpinning(a_light + 2));
    }
    else
        StartLights(LightAnimDuringSpinning(0));
}

void FortuneWheel::OnApplicationPause(bool a_paused)
{
    if (!a_paused)
        return;
    // Saved on the way into the background, because a mobile system may end a paused app without
    // another call.
    GameSettings().SetInt(COINS_COUNT, _coins);
    GameSettings().Save();
}

void TimerForSpin::Awake()
{
    if (!_instance)
        _instance = this;
}

void TimerForSpin::Start()
{
    if (Engine::Button* button = ClaimBtn.Get())
        button->OnClick.Add(Watch(), [this] { ClaimReward(); });
}

void TimerForSpin::OnEnable() { StartRoutine(RefreshEverySecond()); }

Engine::Routine TimerForSpin::RefreshEverySecond()
{
    for (;;)
    {
        // Refreshes before the first wait, so the status is right as soon as the object is
        // enabled.
        Refresh();
        co_await Engine::Seconds(1.0f);
    }
}

void TimerForSpin::Refresh()
{
    Engine::SettingsStore& store = GameSettings();
    const std::string key = ClaimTimeKey();
    const Engine::DateTime now = Engine::Time::UtcNow();
    // A claim time that does not read in the device's culture counts as no claim.
    Engine::DateTime claim{};
    bool claimed = false;
    if (store.HasKey(key))
        if (const std::optional<Engine::DateTime> read = Culture::Current().ParseDateTime(store.GetString(key)))
        {
            claim = *read;
            claimed = true;
            // A claim time ahead of the clock (the clock was set back) is taken as a claim made now
            // and stored so, so the wait never grows beyond one cooldown.
            if (claim > now)
            {
                claim = now;
                store.SetString(key, Culture::Current().FormatDateTime(now));
            }
        }
    canClaimReward = true;
    if (claimed)
    {
        // With a cooldown of 6 and a deadline of 48, a claim 5 hours old blocks, one of exactly 6
        // no longer does, and one over 48 is deleted from the store.
        const double hours = std::chrono::duration<double, std::ratio<3600>>(now - claim).count();
        if (hours > claimDeadLine)
        {
            store.DeleteKey(key);
            claimed = false;
        }
        else if (hours < claimCooldown)
            canClaimReward = false;
    }
    // A granted reward overrides the cooldown; ClaimReward clears it once it has been used.
    if (isGiveReward)
        canClaimReward = true;

    std::string status = TimerForWhat;
    if (!canClaimReward)
    {
        const auto due = claim + std::chrono::duration_cast<Engine::DateTicks>(
                                     std::chrono::duration<double, std::ratio<3600>>(claimCooldown));
        const long long left =
            std::max<long long>(std::chrono::duration_cast<std::chrono::seconds>(due - now).count(), 0);
        // 3725 seconds left read as 01:02:05.
        status = fmt::format("{:02}:{:02}:{:02}", left / 3600 % 24, left / 60 % 60, left % 60);
    }
    for (const Engine::Ref<Engine::Text>& label : Status)
        if (Engine::Text* text = label.Get())
            text->Value = status;
}

// The wheel's pieces and the lights change together, so that the video panel takes their place and
// does not share the screen with them.
void TimerForSpin::ShowWheel(bool a_shown)
{
    if (FortuneWheel* wheel = spin.Get())
    {
        SetActive(wheel->wheelToRotate, a_shown);
        SetActive(wheel->bgcirle, a_shown);
        SetActive(wheel->arrow, a_shown);
    }
    SetActive(lightobject, a_shown);
}

void TimerForSpin::ClaimReward()
{
    PlayClick();
    Engine::SettingsStore& store = GameSettings();
    // The pointing hand is a hint for newcomers: the first press stores 1, and the wheel's Awake
    // shows it only while the key reads 0.
    if (store.GetInt(FortuneWheel::k_handKey, 0) == 0)
    {
        store.SetInt(FortuneWheel::k_handKey, 1);
        if (FortuneWheel* wheel = spin.Get())
            SetActive(wheel->HandAnim, false);
    }
    if (canClaimReward)
    {
        if (Engine::Button* button = ClaimBtn.Get())
            button->GetObject().SetActive(false);
        SetActive(DemiSpinBtn, true);
        if (FortuneWheel* wheel = spin.Get())
        {
            // The flag may still be set by the last win effect, so it is cleared to let StartSpin
            // through.
            wheel->spinning = false;
            wheel->StartSpin();
        }
        // Has to be cleared before Refresh(), which would otherwise allow the next claim at once
        // despite the new claim time.
        isGiveReward = false;
        store.SetString(ClaimTimeKey(), Culture::Current().FormatDateTime(Engine::Time::UtcNow()));
        Refresh();
    }
    else if (store.GetInt(k_hideButtonKey, 0) == 0)
    {
        ShowWheel(false);
        SetActive(watchVideoPanal, true);
    }
}

void TimerForSpin::watch_video()
{
    PlayClick();
    RequestRewarded(*this, [this] { rewardDone(); });
}

void TimerForSpin::rewardDone()
{
    // The real button hides with its look-alike shown, so that it cannot open the offer mid-spin.
    if (Engine::Button* button = ClaimBtn.Get())
        button->GetObject().SetActive(false);
    SetActive(DemiSpinBtn, true);
    SetActive(watchVideoPanal, false);
    SetActive(doublerewardpannel, false);
    GameSettings().SetInt(k_hideButtonKey, 0);
    // The wheel was hidden for the offer and has to be visible again before it spins. A spin
    // earned by video writes no claim time, so the running cooldown goes on unchanged.
    ShowWheel(true);
    if (FortuneWheel* wheel = spin.Get())
    {
        wheel->spinning = false;
        wheel->StartSpin();
    }
}

void TimerForSpin::noPress()
{
    PlayClick();
    SetActive(watchVideoPanal, false);
    SetActive(doublerewardpannel, false);
    GameSettings().SetInt(k_hideButtonKey, 0);
    // Declining brings the wheel back without a spin and leaves the cooldown as it was.
    ShowWheel(true);
}

void TimerForSpin::SpinTemp() { GameSettings().SetInt(k_hideButtonKey, 0); }

void WheelPart::Start()
{
    myIndex = GetTransform().SiblingIndex();
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    if (Engine::Text* text = valueText.Get())
    {
        const bool known = config && myIndex < static_cast<int>(config->prizes.size());
        if (!known)
            Engine::Log::Error("fortune wheel: no prize for part {}", myIndex);
        text->Value = known ? std::to_string(config->prizes[static_cast<std::size_t>(myIndex)]) : "";
    }
}

void WheelPart::LateUpdate()
{
    // Runs after the frame's updates, so the label follows the angle the wheel has just taken.
    // Only the position is set, which moves the text round with its part without turning it.
    if (Engine::Text* text = valueText.Get(); text && labelRadius > 0.0f)
        Engine::RectTransform::Of(text->GetObject()).Position = ScreenUp(GetTransform()) * labelRadius;
}

void WheelPart::OnTriggerEnter2D(Engine::Collider2D&)
{
    // Each entry overwrites the one before, so the part that entered last is the one RotateWheel
    // pays for.
    if (FortuneWheel* wheel = FortuneWheel::Instance())
        wheel->SetSelectedReward(GetTransform().SiblingIndex());
}

void DotForSound::Awake()
{
    // A dot already assigned is kept; the object's own is only the fallback.
    if (!pointSprite)
        pointSprite = GetObject().GetComponent<RimDot>();
}

void DotForSound::OnCollisionEnter2D(const Engine::Collision2D&)
{
    if (FortuneWheel* wheel = FortuneWheel::Instance())
        wheel->PlayHitClip();
}
} // namespace Brenvale
