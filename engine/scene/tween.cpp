/*
 * Moves values over time by calling a tween's Apply with an eased fraction on each Run. TweenSet
 * holds the states strongly, while a TweenHandle holds its state weakly and ignores calls once the
 * tween has ended or its owner is gone. A tween goes from waiting through its delay, to Capture of
 * the start value, to repeated Apply, to Finish. Ending one only sets Ended; the next Run removes
 * it from the list, so callbacks may kill or add tweens during a pass.
 */
#include "engine/scene/tween.h"

#include "engine/core/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/time_margin.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
// Clamps the input but not the result: the back eases leave 0 to 1 on purpose, so what receives
// the value must accept that. InBack at 0.5 gives about -0.088 and OutBack about 1.088.
float Evaluate(Ease a_ease, float a_t)
{
    const float t = Clamp01(a_t);
    constexpr float k_back = 1.70158f; // overshoot of the back eases, about 10 %
    switch (a_ease)
    {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * k_pi * 0.5f);
    case Ease::OutSine: return std::sin(t * k_pi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * k_pi));
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    // The two halves meet at 0.5: 4 * 0.125 is 0.5, and so is 1 - 4 * 0.125.
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * std::pow(1.0f - t, 3.0f);
    case Ease::InBack: return t * t * ((k_back + 1.0f) * t - k_back);
    case Ease::OutBack:
    {
        // Shifts t to -1 to 0, which makes this the mirror image of InBack.
        const float u = t - 1.0f;
        return 1.0f + u * u * ((k_back + 1.0f) * u + k_back);
    }
    case Ease::InFlash: return std::pow(t, 4.0f);
    case Ease::OutFlash: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutFlash: return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - 8.0f * std::pow(1.0f - t, 4.0f);
    }
    // Reached only by a value outside the cases above, which then acts as linear.
    return t;
}

// The watch tells whether the owner still exists and the key, its address, tells which owner it
// is. Tweens made for a component are thus matched by that component, not by its object.
TweenOwner::TweenOwner(const Object& a_object) : Watch(a_object.Watch()), Key(&a_object) {}
TweenOwner::TweenOwner(const Component& a_component) : Watch(a_component.Watch()), Key(&a_component) {}

// The returned pointer keeps the state alive while the caller changes it, even if the set drops it
// meanwhile.
std::shared_ptr<TweenDetail::State> TweenHandle::Live() const
{
    std::shared_ptr<TweenDetail::State> state = m_state.lock();
    if (!state || state->Ended || !state->OwnerWatch.Alive())
        return nullptr;
    return state;
}

TweenHandle& TweenHandle::SetEase(Ease a_ease)
{
    if (auto state = Live())
        state->EaseType = a_ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float a_seconds)
{
    if (auto state = Live())
        state->Delay = std::max(a_seconds, 0.0f);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int a_loops, LoopType a_type)
{
    if (auto state = Live())
    {
        // Negative counts become -1, which runs without end, and 0 becomes a single pass.
        state->Loops = a_loops < 0 ? -1 : std::max(a_loops, 1);
        state->Loop = a_type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool a_unscaled)
{
    if (auto state = Live())
        state->Unscaled = a_unscaled;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> a_callback)
{
    // There is one callback per tween, so a second call replaces the first.
    if (auto state = Live())
        state->Completed = std::move(a_callback);
    return *this;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

// With a_complete the final value and the callback are applied inside this call, even if the tween
// is still waiting for its delay. Otherwise the value stays where it was last set and no callback
// runs.
void TweenHandle::Kill(bool a_complete)
{
    auto state = Live();
    if (!state)
        return;
    if (a_complete)
        TweenDetail::Finish(*state);
    else
        state->Ended = true;
}

TweenHandle TweenSet::Add(TweenOwner a_owner, float a_duration, std::function<void()> a_capture,
                          std::function<void(float)> a_apply)
{
    auto state = std::make_shared<TweenDetail::State>();
    state->OwnerWatch = a_owner.Watch;
    state->OwnerKey = a_owner.Key;
    state->Capture = std::move(a_capture);
    state->Apply = std::move(a_apply);
    state->Duration = std::max(a_duration, 0.0f);
    // Run skips a tween in the frame that made it, so its first step does not include time from
    // before it existed.
    state->CreatedFrame = m_clock.FrameCount();
    m_tweens.push_back(state);
    return TweenHandle{state};
}

template <typename V, typename Mix>
TweenHandle TweenSet::AddValue(TweenOwner a_owner, std::function<V()> a_get, std::function<void(V)> a_set,
                               const V& a_target, float a_duration, Mix a_mix)
{
    // Shared by both lambdas: Capture writes the start value and Apply reads it. It holds the
    // target only as a placeholder until Capture runs, which is after the delay, so changes made
    // during the delay count.
    auto from = std::make_shared<V>(a_target);
    return Add(
        a_owner, a_duration, [from, get = std::move(a_get)] { *from = get(); },
        [from, set = std::move(a_set), target = a_target, mix = a_mix](float a_t) { set(mix(*from, target, a_t)); });
}

TweenHandle TweenSet::Float(TweenOwner a_owner, std::function<float()> a_get, std::function<void(float)> a_set,
                            float a_target, float a_duration)
{
    // The unclamped lerp lets the back eases overshoot the target.
    return AddValue<float>(a_owner, std::move(a_get), std::move(a_set), a_target, a_duration, &LerpUnclamped);
}

namespace
{
// Does not clamp either: from 0 to 10 at 1.1 gives 11.
template <typename V>
V Mix(const V& a_from, const V& a_to, float a_t)
{
    return a_from + (a_to - a_from) * a_t;
}
} // namespace

TweenHandle TweenSet::Vector(TweenOwner a_owner, std::function<Vec3()> a_get, std::function<void(Vec3)> a_set,
                             const Vec3& a_target, float a_duration)
{
    return AddValue<Vec3>(a_owner, std::move(a_get), std::move(a_set), a_target, a_duration, &Mix<Vec3>);
}

TweenHandle TweenSet::Position(Transform& a_transform, const Vec3& a_target, float a_duration)
{
    // The lambdas keep a bare pointer. Naming the transform's object as owner is what stops the
    // calls once that object is gone.
    Transform* t = &a_transform;
    return Vector(
        t->GetObject(), [t] { return t->Position(); }, [t](Vec3 a_value) { t->SetPosition(a_value); }, a_target,
        a_duration);
}

TweenHandle TweenSet::Scale(Transform& a_transform, const Vec3& a_target, float a_duration)
{
    Transform* t = &a_transform;
    return Vector(
        t->GetObject(), [t] { return t->LocalScale(); }, [t](Vec3 a_value) { t->SetLocalScale(a_value); }, a_target,
        a_duration);
}

TweenHandle TweenSet::LocalJump(Transform& a_transform, const Vec3& a_target, float a_power, int a_jumps,
                                float a_duration)
{
    Transform* t = &a_transform;
    auto from = std::make_shared<Vec3>(a_target);
    const float jumps = static_cast<float>(std::max(a_jumps, 1));
    // The hops follow the linear fraction, which Apply does not see; keep it beside the eased one.
    auto linear = std::make_shared<float>(0.0f);
    TweenHandle handle = Add(
        t->GetObject(), a_duration, [t, from] { *from = t->LocalPosition(); },
        [t, from, linear, a_target, a_power, jumps](float a_eased)
        {
            // With two jumps, a linear fraction of 0.25 gives sin(pi / 2), the full a_power, and
            // 0.5 gives sin(pi), a landing.
            const float hop = a_power * std::abs(std::sin(k_pi * jumps * *linear));
            t->SetLocalPosition(Mix(*from, a_target, a_eased) + Vec3{0.0f, hop, 0.0f});
        });
    // Add has just put this tween at the back of the list, so nothing may be added between the two
    // steps.
    m_tweens.back()->Linear = linear;
    return handle;
}

TweenHandle TweenSet::DelayedCall(TweenOwner a_owner, float a_delay, std::function<void()> a_callback)
{
    // An empty tween of no length: once the delay has passed, its single loop is over and Finish
    // runs the callback. Even a delay of 0 waits for a later frame.
    TweenHandle handle = Add(
        a_owner, 0.0f, [] {}, [](float) {});
    handle.SetDelay(a_delay).OnComplete(std::move(a_callback));
    return handle;
}

void TweenSet::Kill(TweenOwner a_owner, bool a_complete)
{
    // Completions may add tweens; walk a copy.
    const auto tweens = m_tweens;
    for (const auto& state : tweens)
    {
        // Checked for each tween because a completion earlier in this loop may have ended it or
        // destroyed its owner. Tweens added by completions are not in the copy and survive.
        if (state->Ended || state->OwnerKey != a_owner.Key || !state->OwnerWatch.Alive())
            continue;
        if (a_complete)
            TweenDetail::Finish(*state);
        else
            state->Ended = true;
    }
}

int TweenSet::ActiveCount() const
{
    // Ended tweens stay in the list until the next Run, so the list's size would count too many.
    return static_cast<int>(std::count_if(m_tweens.begin(), m_tweens.end(),
                                          [](const auto& a_state)
                                          { return !a_state->Ended && a_state->OwnerWatch.Alive(); }));
}

// Jumps to the final value and reports completion, at most once per tween. Both Advance and the
// completing kills end here.
void TweenDetail::Finish(State& a_state)
{
    if (a_state.Ended)
        return;
    // A tween killed during its delay has no start value yet, and one that ends back at its start
    // needs it.
    if (!a_state.Started)
    {
        a_state.Started = true;
        a_state.Capture();
    }
    // A yoyo of 2 loops ends at its start and one of 3 at the target; an endless one counts as
    // ending at the target.
    const bool endsBack = a_state.Loop == LoopType::Yoyo && a_state.Loops > 0 && a_state.Loops % 2 == 0;
    // Set before Apply, which reads it in LocalJump.
    if (a_state.Linear)
        *a_state.Linear = endsBack ? 0.0f : 1.0f;
    // Skips the easing, so the end value does not depend on the curve's rounding.
    a_state.Apply(endsBack ? 0.0f : 1.0f);
    // Set before the callback, so that a kill from inside it finds the tween over and does not
    // complete it again.
    a_state.Ended = true;
    if (a_state.Completed)
        a_state.Completed();
}

void TweenSet::Advance(TweenDetail::State& a_state, double a_step)
{
    a_state.Elapsed += a_step;
    if (!TimeReached(a_state.Elapsed, static_cast<double>(a_state.Delay)))
        return;
    // The margin can let a tween start up to a microsecond early; without the max, that negative
    // time would floor to loop -1.
    const double local = std::max(a_state.Elapsed - static_cast<double>(a_state.Delay), 0.0);
    if (!a_state.Started)
    {
        a_state.Started = true;
        a_state.Capture();
    }
    const double duration = static_cast<double>(a_state.Duration);
    // Delay included, two loops of 1 s after a delay of 0.5 s finish at 2.5 s elapsed.
    if (a_state.Loops > 0 && TimeReached(local, duration * a_state.Loops))
    {
        TweenDetail::Finish(a_state);
        return;
    }
    if (duration <= 0.0)
        return; // an endless loop of nothing
    // At a local time of 1.25 s with a duration of 1 s, the loop is 1 and the fraction 0.25; a
    // yoyo turns that into 0.75 on its way back.
    const double loop = std::floor(local / duration);
    float fraction = static_cast<float>((local - loop * duration) / duration);
    if (a_state.Loop == LoopType::Yoyo && static_cast<std::int64_t>(loop) % 2 == 1)
        fraction = 1.0f - fraction;
    if (a_state.Linear)
        *a_state.Linear = fraction;
    // Eased after the yoyo reversal, so the way back retraces the same curve.
    a_state.Apply(Evaluate(a_state.EaseType, fraction));
}

void TweenSet::Run()
{
    std::erase_if(m_tweens, [](const auto& a_state) { return a_state->Ended || !a_state->OwnerWatch.Alive(); });
    // Fixed before the loop, so tweens added by callbacks wait for a later pass. Indices below it
    // stay valid because killing only marks a tween.
    const size_t count = m_tweens.size();
    for (size_t i = 0; i < count; ++i)
    {
        // Hold it: a completion may add tweens and move the list.
        const std::shared_ptr<TweenDetail::State> state = m_tweens[i];
        // Checked again because an earlier tween's callback may have ended this one or its owner
        // since the clean-up above.
        if (state->Ended || !state->OwnerWatch.Alive() || state->CreatedFrame == m_clock.FrameCount())
            continue;
        Advance(*state, state->Unscaled ? m_clock.UnscaledDeltaTime() : m_clock.DeltaTime());
    }
}
} // namespace Engine
