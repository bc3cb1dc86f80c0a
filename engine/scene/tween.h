#pragma once

// Tweens: a value moved toward a target over a duration with an ease, after an optional delay,
// optionally looping, with a completion callback. A tween belongs to an object or a component: it
// goes on while that is inactive and ends, without completing, when it is destroyed.
//
//     world.Tweens().Scale(money, Vec3{1.5f}, 0.5f).SetEase(Ease::OutFlash).OnComplete([this] { Pay(); });
//
// A tween made during a frame first moves in the next one; it reads its start value when it first
// moves after its delay.

#include "engine/core/lifetime.h"
#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine
{
class Component;
class Clock;
class Object;
class Transform;

enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,  // pulls back a little before it goes
    OutBack, // overshoots a little and settles
    InFlash, // the flash family: a sharp change at one end, slow at the other
    OutFlash,
    InOutFlash,
};
// The eased fraction of t in [0, 1]; 0 at 0 and 1 at 1.
float Evaluate(Ease a_ease, float a_t);

enum class LoopType
{
    Restart, // each loop runs from the start value to the target
    Yoyo,    // every second loop runs back
};

// Who a tween belongs to.
struct TweenOwner
{
    TweenOwner(const Object& a_object);
    TweenOwner(const Component& a_component);
    LifetimeWatch Watch;
    const void* Key = nullptr;
};

namespace TweenDetail
{
struct State
{
    LifetimeWatch OwnerWatch;
    const void* OwnerKey = nullptr;
    std::function<void()> Capture;    // reads the start value
    std::function<void(float)> Apply; // sets the value at an eased fraction
    std::function<void()> Completed;
    std::shared_ptr<float> Linear; // the un-eased fraction, for tweens whose shape needs it
    std::int64_t CreatedFrame = 0;
    double Elapsed = 0.0;
    float Duration = 0.0f;
    float Delay = 0.0f;
    int Loops = 1; // -1 loops for ever
    LoopType Loop = LoopType::Restart;
    Ease EaseType = Ease::OutQuad;
    bool Unscaled = false;
    bool Started = false;
    bool Ended = false;
};
// Jumps to the end, ends and completes.
void Finish(State& a_state);
} // namespace TweenDetail

// A weak handle to a tween; every call does nothing once the tween has ended.
class TweenHandle
{
public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease a_ease);
    TweenHandle& SetDelay(float a_seconds);
    // Loops in all, counting the first; -1 loops for ever (and never completes).
    TweenHandle& SetLoops(int a_loops, LoopType a_type = LoopType::Restart);
    // Unscaled time: the tween runs on at time scale 0.
    TweenHandle& SetUnscaled(bool a_unscaled = true);
    TweenHandle& OnComplete(std::function<void()> a_callback);

    bool IsActive() const;
    // Ends the tween where it stands; with a_complete it first jumps to its end and completes.
    void Kill(bool a_complete = false);

private:
    friend class TweenSet;
    explicit TweenHandle(std::weak_ptr<TweenDetail::State> a_state) : m_state(std::move(a_state)) {}
    std::shared_ptr<TweenDetail::State> Live() const;
    std::weak_ptr<TweenDetail::State> m_state;
};

class TweenSet
{
public:
    explicit TweenSet(const Clock& a_clock) : m_clock(a_clock) {}

    TweenHandle Float(TweenOwner a_owner, std::function<float()> a_get, std::function<void(float)> a_set,
                      float a_target, float a_duration);
    TweenHandle Vector(TweenOwner a_owner, std::function<Vec3()> a_get, std::function<void(Vec3)> a_set,
                       const Vec3& a_target, float a_duration);

    // Transform tweens, owned by the transform's object.
    TweenHandle Position(Transform& a_transform, const Vec3& a_target, float a_duration);
    TweenHandle Scale(Transform& a_transform, const Vec3& a_target, float a_duration); // local scale
    // Moves the local position to a_target in a_jumps hops a_power metres high; the ease shapes the
    // way along, the hops keep their shape.
    TweenHandle LocalJump(Transform& a_transform, const Vec3& a_target, float a_power, int a_jumps, float a_duration);

    // A call after a delay; unscaled with SetUnscaled.
    TweenHandle DelayedCall(TweenOwner a_owner, float a_delay, std::function<void()> a_callback);

    // Ends every tween of an owner.
    void Kill(TweenOwner a_owner, bool a_complete = false);
    int ActiveCount() const;

    // The frame loop's pass.
    void Run();

private:
    TweenHandle Add(TweenOwner a_owner, float a_duration, std::function<void()> a_capture,
                    std::function<void(float)> a_apply);
    template <typename V, typename Mix>
    TweenHandle AddValue(TweenOwner a_owner, std::function<V()> a_get, std::function<void(V)> a_set, const V& a_target,
                         float a_duration, Mix a_mix);
    static void Advance(TweenDetail::State& a_state, double a_step);

    const Clock& m_clock;
    std::vector<std::shared_ptr<TweenDetail::State>> m_tweens; // in creation order
};
} // namespace Engine
