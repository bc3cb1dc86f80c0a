// The life cycle of objects and components: waking, enabling and disabling, and destruction.

#include "engine/scene/time_margin.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
// The object's list owns the component; the world's list holds a plain pointer to it, which
// DeleteReleased must drop before the component is freed. Outside a build, Awake and OnEnable have
// already run when this returns, provided the object is active and the component enabled.
Component& World::Attach(Object& a_object, std::unique_ptr<Component> a_component, int a_executionOrder)
{
    Component& component = *a_component;
    component.m_object = &a_object;
    component.m_serial = m_nextSerial++;
    component.m_executionOrder = a_executionOrder;
    a_object.m_components.push_back(std::move(a_component));
    // The newest component comes after every other of its order.
    const auto place =
        std::upper_bound(m_components.begin(), m_components.end(), a_executionOrder,
                         [](int a_order, const Component* a_other) { return a_order < a_other->m_executionOrder; });
    // With orders -5, 0, 0, 10, a new component of order 0 goes in just before the 10. The search
    // needs a sorted list, and inserting here keeps it sorted.
    m_components.insert(place, &component);

    if (m_buildDepth > 0)
    {
        component.m_buildPending = true;
        m_waking.push_back(&component);
        return component;
    }
    // Wake must come first: Refresh counts a component that is not awake as disabled and would not
    // raise OnEnable.
    Wake(component);
    Refresh(component);
    return component;
}

void World::EndBuild()
{
    // Only the outermost build wakes anything; a template instantiated inside a scene builder
    // takes the depth from 2 to 1 and leaves its components waiting.
    if (--m_buildDepth > 0)
        return;
    // Waking may build more; those wake in their own turn.
    std::vector<Component*> waking;
    // The swap keeps this walk intact when an Awake opens another build, which appends to m_waking
    // and wakes its own components when it ends.
    waking.swap(m_waking);
    for (Component* component : waking)
    {
        // Cleared one component at a time, so that a RefreshSubtree caused by an earlier Awake
        // cannot wake later ones ahead of their turn.
        component->m_buildPending = false;
        Wake(*component);
        Refresh(*component);
    }
}

void World::Wake(Component& a_component)
{
    // A component on an inactive object is left asleep, and a later RefreshSubtree tries again.
    if (a_component.m_awake || a_component.m_buildPending || a_component.IsDestroying() ||
        !a_component.m_object->ActiveInHierarchy())
        return;
    a_component.m_awake = true;
    a_component.Awake();
}

void World::Refresh(Component& a_component)
{
    const bool enabled = a_component.m_awake && a_component.m_enabled && !a_component.m_destroyed &&
                         a_component.m_object->ActiveInHierarchy();
    // Routines run only while their component is enabled, even one started in Awake by a component
    // that then disables itself.
    if (!enabled)
        m_routines.StopAll(a_component);
    if (enabled == a_component.m_notifiedEnabled)
        return;
    // Recorded before the callback, so that nested calls compare against the new state. If
    // OnEnable leads to a Refresh that finds the component disabled, that inner call raises
    // OnDisable once, and the two callbacks stay paired.
    a_component.m_notifiedEnabled = enabled;
    if (enabled)
    {
        a_component.OnEnable();
        return;
    }
    a_component.OnDisable();
}

void World::RefreshSubtree(Object& a_root)
{
    std::vector<Object*> subtree;
    a_root.CollectSubtree(subtree, true);
    // Every step reads the live state, so callbacks that change it again are safe.
    for (Object* object : subtree)
    {
        // Walked by index with the size read anew, because an Awake may attach components to this
        // same object and reallocate the list.
        for (size_t i = 0; i < object->m_components.size(); ++i)
        {
            Component& component = *object->m_components[i];
            Wake(component);
            Refresh(component);
        }
    }
}

void World::Destroy(Object& a_object, float a_delay)
{
    Doomed target{&a_object, {}};
    // At game time 12.0 a delay of 2.5 is due at 14.5. The target is not marked as requested until
    // then, so an immediate Destroy can still overtake the delayed one.
    if (a_delay > 0.0f)
        m_delayedDestruction.push_back({m_clock.GameTime() + static_cast<double>(a_delay), target});
    else
        Request(target);
}

void World::Destroy(Component& a_component, float a_delay)
{
    Doomed target{{}, &a_component};
    if (a_delay > 0.0f)
        m_delayedDestruction.push_back({m_clock.GameTime() + static_cast<double>(a_delay), target});
    else
        Request(target);
}

void World::Request(const Doomed& a_target)
{
    if (Object* object = a_target.ObjectTarget.Get(); object && !object->m_destroyRequested)
    {
        // The mark lets a target into the queue once, however often its destruction is asked for.
        object->m_destroyRequested = true;
        m_doomed.push_back(a_target);
    }
    if (Component* component = a_target.ComponentTarget.Get(); component && !component->m_destroyRequested)
    {
        component->m_destroyRequested = true;
        m_doomed.push_back(a_target);
    }
}

void World::KeepAcrossLoads(Object& a_object) { a_object.GetTransform().Root().GetObject().m_keptAcrossLoads = true; }

void World::ApplyEndOfFrame()
{
    const double now = m_clock.GameTime();
    std::vector<DelayedDestruction> due;
    for (auto it = m_delayedDestruction.begin(); it != m_delayedDestruction.end();)
    {
        const bool gone = !it->Target.ObjectTarget && !it->Target.ComponentTarget;
        if (gone || TimeReached(now, it->Due))
        {
            if (!gone)
                due.push_back(*it);
            it = m_delayedDestruction.erase(it);
        }
        else
            ++it;
    }
    for (const DelayedDestruction& entry : due)
        Request(entry.Target);
    // Runs before the scene change, so objects already doomed get their callbacks ahead of the
    // switch.
    ProcessDestruction();
    if (m_sceneRequest)
        SwitchScene();
}

void World::ProcessDestruction()
{
    // Destruction callbacks may ask for more; that is done in the same step.
    while (!m_doomed.empty())
    {
        std::vector<Doomed> doomed;
        // Callbacks append to the emptied m_doomed while this batch is walked, and the outer loop
        // then takes those requests as the next batch.
        doomed.swap(m_doomed);
        for (const Doomed& target : doomed)
        {
            if (Component* component = target.ComponentTarget.Get())
                DestroyNow(*component);
            else if (Object* object = target.ObjectTarget.Get())
                DestroyNow(*object);
        }
        // Memory is freed only after the whole batch, because the loops in DestroyNow still hold
        // pointers to what they have released.
        DeleteReleased();
    }
}

void World::DestroyNow(Component& a_component)
{
    if (a_component.m_destroyed)
        return;
    // Set before Refresh, since this flag is what makes Refresh see the component as disabled.
    a_component.m_destroyed = true;
    Refresh(a_component); // OnDisable when it was enabled
    // A component that never woke gets no OnDestroy.
    if (a_component.m_awake)
        a_component.OnDestroy();
    Release(a_component);
}

void World::DestroyNow(Object& a_object)
{
    std::vector<Object*> subtree;
    a_object.CollectSubtree(subtree, true);
    // Marked up front, so a callback that destroys a child of this object adds no second request
    // for it.
    for (Object* object : subtree)
        object->m_destroyRequested = true;
    // Every component is disabled before any is destroyed.
    for (Object* object : subtree)
        for (size_t i = 0; i < object->m_components.size(); ++i)
        {
            Component& component = *object->m_components[i];
            if (!component.m_destroyed)
            {
                component.m_destroyed = true;
                Refresh(component);
            }
        }
    for (Object* object : subtree)
        for (size_t i = 0; i < object->m_components.size(); ++i)
        {
            // A component destroyed on its own earlier in this step has had its OnDestroy.
            Component& component = *object->m_components[i];
            if (component.m_awake && component.m_lifetime.Alive())
                component.OnDestroy();
        }
    // The callbacks may have added children; they go too.
    subtree.clear();
    a_object.CollectSubtree(subtree, true);
    a_object.GetTransform().Detach();
    for (Object* object : subtree)
    {
        object->m_destroyRequested = true;
        for (const auto& component : object->m_components)
        {
            component->m_destroyed = true;
            // Does nothing for a component already released on its own.
            Release(*component);
        }
        object->m_lifetime.End();
    }
}

void World::Release(Component& a_component)
{
    if (!a_component.m_lifetime.Alive())
        return;
    // Comes after OnDestroy, so routines and delayed calls which that callback started for the
    // component are stopped as well.
    m_routines.StopAll(a_component);
    m_calls.CancelAll(a_component);
    a_component.m_lifetime.End();
}

void World::DeleteReleased()
{
    const auto released = [](const Component* a_component) { return !a_component->m_lifetime.Alive(); };
    // The plain pointer lists are purged first: the test reads each component's lifetime through
    // the pointer, so the components must still exist. The owning lists follow, components before
    // objects.
    std::erase_if(m_components, released);
    std::erase_if(m_waking, released);
    for (const auto& object : m_objects)
        std::erase_if(object->m_components, [&](const auto& a_component) { return released(a_component.get()); });
    std::erase_if(m_objects, [](const auto& a_object) { return !a_object->m_lifetime.Alive(); });
}
} // namespace Engine
