#pragma once

// Routines: timed sequences written as straight-line code. A routine is a C++20 coroutine that
// returns Routine and is owned by a component:
//
//     Routine Door::SwingOpen()
//     {
//         m_blocker->SetEnabled(false);
//         const ScopeExit restore{[blocker = m_blocker] { if (blocker) blocker->SetEnabled(true); }};
//         co_await Seconds(k_swingTime);
//         co_await Until([this] { return !IsOccupied(); });
//     }
//
//     StartRoutine(SwingOpen());
//
// Its first step runs inside StartRoutine. It ends when it returns, when StopRoutine or
// StopAllRoutines is called, and when its component is disabled, deactivated or destroyed; the
// destructors of its locals run then.
//
// Waits resume in the frame loop: frame waits after the per-frame callbacks, end-of-frame waits
// after the late callbacks, physics waits after each physics step. A wait never completes in the
// pass in which it began, except a condition that already holds, which does not wait at all.
//
// A routine may wait for another: `co_await land;` where `Routine land = DoLand(speed);` runs
// `land` inline until it ends (stopping the outer routine stops it too), and
// `co_await handle;` waits until an independently started routine has ended.
//
// Write co_await operands that own something (a lambda capturing a string, a Routine) as named
// locals: this compiler destroys such temporaries twice. The waits below refuse them.
//
// Routines are member functions or free functions taking their arguments by value; a lambda
// coroutine's captures die with the lambda.

#include <coroutine>
#include <cstdint>
#include <type_traits>

namespace Engine
{
class Component;
class RoutineScheduler;
struct RoutineRecord;

// A weak name for a started routine; it stays valid (and reads as not running) after the end.
struct RoutineHandle
{
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // Waits until the routine has ended (at once when it is not running).
    struct Awaiter;
    Awaiter operator co_await() const;
};

class [[nodiscard]] Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& a_other) noexcept : m_handle(a_other.m_handle) { a_other.m_handle = {}; }
    Routine& operator=(Routine&& a_other) noexcept;
    ~Routine();

    // Runs this routine inline inside the awaiting one. Only named locals: `co_await land;`.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &;

private:
    friend class RoutineScheduler;
    explicit Routine(Handle a_handle) : m_handle(a_handle) {}
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = {};
        return handle;
    }
    Handle m_handle;
};

struct Routine::promise_type
{
    RoutineRecord* Record = nullptr;
    std::coroutine_handle<> Continuation; // the routine awaiting this one inline

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle a_handle) noexcept;
        void await_resume() const noexcept {}
    };

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept;
};

// What a suspended routine waits for; the scheduler tests it in the matching pass.
enum class RoutineWait
{
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    Condition,
    Routine,
    EndOfFrame,
    PhysicsStep,
};

// The part of a wait that the scheduler reads; every awaiter below is trivially copyable.
struct RoutineWaitState
{
    RoutineWait Kind = RoutineWait::None;
    double Deadline = 0.0;
    bool (*Poll)(void*) = nullptr; // condition test, with PollContext
    void* PollContext = nullptr;
    std::uint64_t Awaited = 0; // routine id for RoutineWait::Routine
};

namespace RoutineDetail
{
// Records the wait on the routine's record; used by every awaiter's await_suspend.
void Suspend(Routine::Handle a_handle, const RoutineWaitState& a_wait);
double Now(Routine::Handle a_handle, bool a_unscaled);
bool IsRunning(Routine::Handle a_handle, std::uint64_t a_id);

struct FixedWait
{
    RoutineWait Kind;
    float Duration = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle a_handle) const;
    void await_resume() const noexcept {}
};

// F may be const (a const named local).
template <typename F, bool Negate>
struct ConditionWait
{
    // A trivially copyable callable is kept by value, anything else by address (a named local).
    static constexpr bool k_byValue = std::is_trivially_copyable_v<F>;
    std::conditional_t<k_byValue, std::remove_const_t<F>, F*> Condition;

    bool Test()
    {
        if constexpr (k_byValue)
            return static_cast<bool>(Condition()) != Negate;
        else
            return static_cast<bool>((*Condition)()) != Negate;
    }
    static bool Poll(void* a_self) { return static_cast<ConditionWait*>(a_self)->Test(); }

    bool await_ready() { return Poll(this); }
    void await_suspend(Routine::Handle a_handle)
    {
        RoutineWaitState wait;
        wait.Kind = RoutineWait::Condition;
        wait.Poll = &ConditionWait::Poll;
        wait.PollContext = this;
        Suspend(a_handle, wait);
    }
    void await_resume() const noexcept {}
};

template <typename F, bool Negate>
auto MakeConditionWait(F& a_condition)
{
    using Wait = ConditionWait<F, Negate>;
    if constexpr (Wait::k_byValue)
        return Wait{a_condition};
    else
        return Wait{&a_condition};
}
} // namespace RoutineDetail

// Seconds of game time (scaled; they do not pass at time scale 0).
inline RoutineDetail::FixedWait Seconds(float a_seconds) { return {RoutineWait::Seconds, a_seconds}; }
// Seconds of unscaled time.
inline RoutineDetail::FixedWait RealSeconds(float a_seconds) { return {RoutineWait::RealSeconds, a_seconds}; }
// The next frame, after its per-frame callbacks.
inline RoutineDetail::FixedWait NextFrame() { return {RoutineWait::NextFrame}; }
// The end of this frame, after the late callbacks (the next frame's when already past).
inline RoutineDetail::FixedWait EndOfFrame() { return {RoutineWait::EndOfFrame}; }
// The next physics step, after its simulation and contacts.
inline RoutineDetail::FixedWait NextPhysicsStep() { return {RoutineWait::PhysicsStep}; }

// Until the condition holds, tested once a frame (no wait when it already holds).
template <typename F>
requires(std::is_lvalue_reference_v<F> || std::is_trivially_copyable_v<F>) auto Until(F&& a_condition)
{
    return RoutineDetail::MakeConditionWait<std::remove_reference_t<F>, false>(a_condition);
}
// While the condition holds, tested once a frame.
template <typename F>
requires(std::is_lvalue_reference_v<F> || std::is_trivially_copyable_v<F>) auto While(F&& a_condition)
{
    return RoutineDetail::MakeConditionWait<std::remove_reference_t<F>, true>(a_condition);
}

struct RoutineHandle::Awaiter
{
    std::uint64_t Id;
    bool await_ready() const noexcept { return Id == 0; }
    bool await_suspend(Routine::Handle a_handle);
    void await_resume() const noexcept {}
};
inline RoutineHandle::Awaiter RoutineHandle::operator co_await() const { return {Id}; }

struct Routine::NestedAwaiter
{
    Routine::Handle Child;
    bool await_ready() const noexcept { return !Child || Child.done(); }
    std::coroutine_handle<> await_suspend(Routine::Handle a_parent) const;
    void await_resume() const noexcept {}
};
inline Routine::NestedAwaiter Routine::operator co_await() & { return {m_handle}; }
} // namespace Engine
