#pragma once

// Components: the behaviour attached to scene objects. A game class derives from Component and
// overrides the callbacks it needs; the world calls them:
//
//   Awake        once, when the component is created on an active object, or when its object is
//                first activated; objects built by a scene or template wake after the builder
//                has set every field
//   OnEnable     each time the component becomes enabled on an active object (after Awake)
//   Start        once, at the beginning of the first frame in which it is enabled, before its
//                first update
//   FixedUpdate  each physics step;  Update  each frame;  LateUpdate  each frame, after animation
//   OnDisable    each time it stops being enabled and active (and before OnDestroy)
//   OnDestroy    once, when it is destroyed, if it ever woke
//
// Updates run by execution order (a class sets `static constexpr int k_executionOrder`, default 0;
// lower runs first) and then by creation order. A disabled component, or one whose destruction
// was asked for, gets no updates.

#include "engine/core/lifetime.h"
#include "engine/scene/routine.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine
{
class Object;
class Transform;
class World;
// Defined by the physics layer, which raises the contact callbacks.
class Collider;
class Collision;
class Collider2D;
class Collision2D;

// The optional argument of a message or a by-name call.
using MessageArgument = std::any;

template <typename T>
constexpr int ExecutionOrderOf()
{
    if constexpr (requires { T::k_executionOrder; })
        return T::k_executionOrder;
    else
        return 0;
}

class Component
{
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *m_object; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    // The object's name.
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool a_enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    bool IsActiveAndEnabled() const { return m_notifiedEnabled; }
    // Destruction was asked for; it takes effect at the end of the frame.
    bool IsDestroying() const;

    LifetimeWatch Watch() const { return m_lifetime.Watch(); }
    int ExecutionOrder() const { return m_executionOrder; }
    std::int64_t Serial() const { return m_serial; }

    // Routines owned by this component. Starting one needs the component enabled on an active
    // object, from Awake on (not while a builder runs); otherwise a warning is logged and the
    // handle is none.
    RoutineHandle StartRoutine(Routine a_routine);
    void StopRoutine(RoutineHandle a_handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle a_handle) const;

    // Calls of a registered method after a delay in game time, optionally repeating every a_rate
    // seconds (a rate of 0 or less calls once). They go on while the object is inactive and end
    // with the component. An unknown name is logged and nothing is scheduled.
    void Invoke(std::string_view a_method, float a_delay);
    void InvokeRepeating(std::string_view a_method, float a_delay, float a_rate);
    void CancelInvoke(std::string_view a_method);
    void CancelInvoke();
    bool IsInvoking(std::string_view a_method) const;
    bool IsInvoking() const;

    // Methods callable by name (messages, delayed calls, scene bindings).
    bool HasMethod(std::string_view a_method) const;
    // Calls a registered method; false when there is none. A method without a parameter ignores
    // the argument; one with a parameter needs an argument of its type (numbers convert).
    bool CallMethod(std::string_view a_method, const MessageArgument& a_argument = {});

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*a_paused*/) {}
    virtual void OnApplicationQuit() {}

    // Raised by the physics layer.
    virtual void OnTriggerEnter(Collider& /*a_other*/) {}
    virtual void OnTriggerStay(Collider& /*a_other*/) {}
    virtual void OnTriggerExit(Collider& /*a_other*/) {}
    virtual void OnCollisionEnter(const Collision& /*a_collision*/) {}
    virtual void OnCollisionStay(const Collision& /*a_collision*/) {}
    virtual void OnCollisionExit(const Collision& /*a_collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*a_other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*a_other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*a_other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*a_collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*a_collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*a_collision*/) {}
    // Raised by the animation layer: after the frame's animation, for root motion; and once per
    // animation layer for limb goals.
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*a_layer*/) {}

protected:
    void RegisterMethod(std::string a_name, std::function<void()> a_method);
    template <typename A>
    void RegisterMethod(std::string a_name, std::function<void(A)> a_method);

    // Shorthands for the world's calls.
    void Destroy(Object& a_object, float a_delay = 0.0f);
    void Destroy(Component& a_component, float a_delay = 0.0f);

private:
    friend class World;
    friend class Object;
    using Method = std::function<void(const MessageArgument&, bool a_hasArgument)>;
    void AddMethod(std::string a_name, Method a_method);
    static void ReportArgumentMismatch(const std::string& a_method);

    Object* m_object = nullptr;
    Lifetime m_lifetime;
    std::map<std::string, Method, std::less<>> m_methods;
    std::int64_t m_serial = 0;
    int m_executionOrder = 0;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_started = false;
    bool m_notifiedEnabled = false; // OnEnable was called and OnDisable not since
    bool m_buildPending = false;    // created inside a builder; wakes when the builder returns
    bool m_destroyRequested = false;
    bool m_destroyed = false;
};

namespace ComponentDetail
{
template <typename Value, typename From>
bool ConvertNumber(const MessageArgument& a_argument, Value& a_out)
{
    if (const From* number = std::any_cast<From>(&a_argument))
    {
        a_out = static_cast<Value>(*number);
        return true;
    }
    return false;
}

// The argument as Value: its own type, any number type when Value is a number, or a C string
// when Value is a string.
template <typename Value>
bool ArgumentAs(const MessageArgument& a_argument, Value& a_out)
{
    if (const Value* value = std::any_cast<Value>(&a_argument))
    {
        a_out = *value;
        return true;
    }
    if constexpr (std::is_arithmetic_v<Value>)
        return ConvertNumber<Value, float>(a_argument, a_out) || ConvertNumber<Value, double>(a_argument, a_out) ||
               ConvertNumber<Value, int>(a_argument, a_out) || ConvertNumber<Value, long>(a_argument, a_out);
    if constexpr (std::is_same_v<Value, std::string>)
    {
        if (const char* const* text = std::any_cast<const char*>(&a_argument); text && *text)
        {
            a_out = *text;
            return true;
        }
    }
    return false;
}
} // namespace ComponentDetail

template <typename A>
void Component::RegisterMethod(std::string a_name, std::function<void(A)> a_method)
{
    using Value = std::remove_cvref_t<A>;
    AddMethod(a_name,
              [name = a_name, method = std::move(a_method)](const MessageArgument& a_argument, bool a_has)
              {
                  Value value{};
                  if (!a_has || !ComponentDetail::ArgumentAs(a_argument, value))
                  {
                      ReportArgumentMismatch(name);
                      return;
                  }
                  method(value);
              });
}
} // namespace Engine
