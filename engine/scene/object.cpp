/*
 * Holds an object's components and its own active and destroy flags, and works out the effective
 * state by walking up the transform parents. Nothing caches that state here, so each query costs
 * the depth of the hierarchy. Changes that affect a whole subtree, and the attaching of
 * components, are handed to the world.
 */
#include "engine/scene/object.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace Engine
{
Object::Object(World& a_world, std::string a_name, std::int64_t a_serial)
    : m_world(a_world),
      m_name(std::move(a_name)),
      m_serial(a_serial)
{
}

// Components go first: their destructors may still read the object.
Object::~Object() { m_components.clear(); }

void Object::SetLayer(int a_layer)
{
    if (a_layer < 0 || a_layer >= k_layerCount)
    {
        Log::Error("Object \"{}\": layer {} is outside 0 to {}", m_name, a_layer, k_layerCount - 1);
        return;
    }
    m_layer = a_layer;
}

bool Object::ActiveInHierarchy() const
{
    // The walk starts at the object itself, so one inactive ancestor is enough to make it
    // inactive.
    for (const Transform* t = &m_transform; t; t = t->Parent())
        if (!t->GetObject().m_activeSelf)
            return false;
    return true;
}

void Object::SetActive(bool a_active)
{
    if (m_activeSelf == a_active)
        return;
    // Set before the refresh, which is given only the object and has to find the new state in it.
    m_activeSelf = a_active;
    m_world.RefreshSubtree(*this);
}

bool Object::IsDestroying() const
{
    // A request on a parent counts for everything below it, though only the parent carries the
    // flag.
    for (const Transform* t = &m_transform; t; t = t->Parent())
        if (t->GetObject().m_destroyRequested)
            return true;
    return false;
}

Component& Object::Attach(std::unique_ptr<Component> a_component, int a_executionOrder)
{
    return m_world.Attach(*this, std::move(a_component), a_executionOrder);
}

void Object::HierarchyChanged() { m_world.RefreshSubtree(*this); }

void Object::CollectSubtree(std::vector<Object*>& a_out, bool a_includeInactive) const
{
    // Without a_includeInactive an inactive object cuts off its whole branch. Parents come before
    // their children in a_out, which is added to and not cleared.
    if (!a_includeInactive && !ActiveInHierarchy())
        return;
    a_out.push_back(const_cast<Object*>(this));
    for (const Transform* child : m_transform.Children())
        child->GetObject().CollectSubtree(a_out, a_includeInactive);
}

std::vector<Component*> Object::Components() const
{
    std::vector<Component*> all;
    CollectComponents(all);
    return all;
}

void Object::CollectComponents(std::vector<Component*>& a_out) const
{
    // Unlike CollectSubtree, this replaces what the caller's vector held.
    a_out.clear();
    a_out.reserve(m_components.size());
    for (const auto& component : m_components)
        a_out.push_back(component.get());
}

void Object::SendMessage(std::string_view a_method, const MessageArgument& a_argument, SendMessageOptions a_options)
{
    int receivers = 0;
    if (ActiveInHierarchy())
    {
        // A receiver may add components; those added during the message receive it too.
        for (size_t i = 0; i < m_components.size(); ++i)
        {
            // Indexed afresh each round, because an added component may move the vector's storage.
            Component& component = *m_components[i];
            if (component.HasMethod(a_method) && !component.m_destroyed)
            {
                ++receivers;
                component.CallMethod(a_method, a_argument);
            }
        }
    }
    // An inactive object reaches no component, so with RequireReceiver it logs the error too.
    if (receivers == 0 && a_options == SendMessageOptions::RequireReceiver)
        Log::Error("Object \"{}\": message \"{}\" has no receiver", m_name, a_method);
}
} // namespace Engine
