/*
 * Gives components their access to the object and world they belong to, and keeps a table of
 * methods that can be called by name. Routines, delayed calls and destruction are passed on to the
 * world, with the component as their owner. The object pointer starts out null and is followed
 * unchecked, so a derived class must not use these calls in its constructor.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace Engine
{
Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }
World& Component::GetWorld() const { return m_object->GetWorld(); }
const std::string& Component::Name() const { return m_object->Name(); }

// The flag changes before Refresh, so the world sees the new value. Setting the same value again
// does nothing.
void Component::SetEnabled(bool a_enabled)
{
    if (m_enabled == a_enabled)
        return;
    m_enabled = a_enabled;
    GetWorld().Refresh(*this);
}

// True also when only the owning object is being destroyed.
bool Component::IsDestroying() const { return m_destroyRequested || m_destroyed || m_object->IsDestroying(); }

RoutineHandle Component::StartRoutine(Routine a_routine)
{
    // A refused routine is discarded without running, and the caller gets an empty handle.
    if (!m_enabled || m_buildPending || IsDestroying() || !m_object->ActiveInHierarchy())
    {
        Log::Warning("Object \"{}\": a routine starts only on an enabled, active, awake component", Name());
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(a_routine));
}

void Component::StopRoutine(RoutineHandle a_handle) { GetWorld().Routines().Stop(a_handle, *this); }
void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }
bool Component::IsRoutineRunning(RoutineHandle a_handle) const { return GetWorld().Routines().IsRunning(a_handle); }

// A rate of 0 makes it a single call.
void Component::Invoke(std::string_view a_method, float a_delay) { InvokeRepeating(a_method, a_delay, 0.0f); }

void Component::InvokeRepeating(std::string_view a_method, float a_delay, float a_rate)
{
    // The name is checked now, so a misspelt one is logged at the call and not after the delay.
    if (!HasMethod(a_method))
    {
        Log::Warning("Object \"{}\": no method \"{}\" to call later", Name(), a_method);
        return;
    }
    if (IsDestroying())
        return;
    // The name is copied because the caller's view may not last until the call is due.
    GetWorld().Calls().Schedule(*this, std::string{a_method}, a_delay, a_rate);
}

void Component::CancelInvoke(std::string_view a_method) { GetWorld().Calls().Cancel(*this, a_method); }
void Component::CancelInvoke() { GetWorld().Calls().CancelAll(*this); }
bool Component::IsInvoking(std::string_view a_method) const { return GetWorld().Calls().IsPending(*this, a_method); }
bool Component::IsInvoking() const { return GetWorld().Calls().IsPending(*this); }

bool Component::HasMethod(std::string_view a_method) const { return m_methods.find(a_method) != m_methods.end(); }

// True means the name was found, not that the method ran: with an argument of the wrong type, the
// wrapper logs an error and skips the call.
bool Component::CallMethod(std::string_view a_method, const MessageArgument& a_argument)
{
    const auto found = m_methods.find(a_method);
    if (found == m_methods.end())
        return false;
    found->second(a_argument, a_argument.has_value());
    return true;
}

void Component::RegisterMethod(std::string a_name, std::function<void()> a_method)
{
    // Wrapped to fit the common signature; an argument passed along is ignored.
    AddMethod(std::move(a_name), [method = std::move(a_method)](const MessageArgument&, bool) { method(); });
}

// Registering a name again replaces the earlier method, so the last registration wins.
void Component::AddMethod(std::string a_name, Method a_method)
{
    m_methods.insert_or_assign(std::move(a_name), std::move(a_method));
}

void Component::ReportArgumentMismatch(const std::string& a_method)
{
    Log::Error("Method \"{}\" was called without an argument of its parameter's type", a_method);
}

void Component::Destroy(Object& a_object, float a_delay) { GetWorld().Destroy(a_object, a_delay); }
void Component::Destroy(Component& a_component, float a_delay) { GetWorld().Destroy(a_component, a_delay); }
} // namespace Engine
