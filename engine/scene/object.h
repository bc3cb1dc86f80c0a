#pragma once

// Scene objects: a name, a tag, a layer, an active flag, a transform and the components that give
// it behaviour. The world owns objects and an object owns its components; everyone else holds a
// Ref. Objects are made by World::CreateObject and World::Instantiate.

#include "engine/core/layers.h"
#include "engine/core/lifetime.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class World;

enum class SendMessageOptions
{
    DontRequireReceiver,
    RequireReceiver, // an error is logged when no component has the method
};

class Object
{
public:
    static constexpr int k_layerCount = Engine::k_layerCount;

    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& GetWorld() const { return m_world; }
    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string a_name) { m_name = std::move(a_name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string a_tag) { m_tag = std::move(a_tag); }
    bool CompareTag(std::string_view a_tag) const { return m_tag == a_tag; }
    // 0 to 31; another value is refused with an error.
    int Layer() const { return m_layer; }
    void SetLayer(int a_layer);

    bool ActiveSelf() const { return m_activeSelf; }
    // Active itself and under active parents.
    bool ActiveInHierarchy() const;
    void SetActive(bool a_active);

    // Destruction was asked for (of this object or a parent); it takes effect at the end of the frame.
    bool IsDestroying() const;
    LifetimeWatch Watch() const { return m_lifetime.Watch(); }
    std::int64_t Serial() const { return m_serial; }

    // Adds a component; it wakes at once when the object is active (unless a builder is running).
    template <typename T, typename... Args>
    T& AddComponent(Args&&... a_args);

    // Lookups, in the order the components were added. Components of any enabled state are found;
    // children and parents count only while active in the hierarchy unless a_includeInactive.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool a_includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool a_includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool a_includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInParent(bool a_includeInactive = false) const;

    // Every component, in the order they were added.
    std::vector<Component*> Components() const;
    // The same into a list the caller keeps, so that a per-frame walk need not allocate.
    void CollectComponents(std::vector<Component*>& a_out) const;

    // Calls the method of that name on every component of the object (disabled ones included),
    // with the optional argument. An inactive object receives nothing.
    void SendMessage(std::string_view a_method, const MessageArgument& a_argument = {},
                     SendMessageOptions a_options = SendMessageOptions::DontRequireReceiver);
    void SendMessage(std::string_view a_method, SendMessageOptions a_options) { SendMessage(a_method, {}, a_options); }

private:
    friend class World;
    friend class Transform;
    Object(World& a_world, std::string a_name, std::int64_t a_serial);
    Component& Attach(std::unique_ptr<Component> a_component, int a_executionOrder);
    void HierarchyChanged();
    // This object and everything below it, parents first.
    void CollectSubtree(std::vector<Object*>& a_out, bool a_includeInactive) const;
    template <typename T>
    static void Gather(const Object& a_object, std::vector<T*>& a_out);

    World& m_world;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_name;
    std::string m_tag = "Untagged";
    Lifetime m_lifetime;
    std::int64_t m_serial = 0;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyRequested = false;
    bool m_keptAcrossLoads = false;
};

template <typename T, typename... Args>
T& Object::AddComponent(Args&&... a_args)
{
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(a_args)...);
    T& added = *component;
    Attach(std::move(component), ExecutionOrderOf<T>());
    return added;
}

template <typename T>
void Object::Gather(const Object& a_object, std::vector<T*>& a_out)
{
    for (const auto& component : a_object.m_components)
        if (T* match = dynamic_cast<T*>(component.get()))
            a_out.push_back(match);
}

template <typename T>
T* Object::GetComponent() const
{
    for (const auto& component : m_components)
        if (T* match = dynamic_cast<T*>(component.get()))
            return match;
    return nullptr;
}

template <typename T>
std::vector<T*> Object::GetComponents() const
{
    std::vector<T*> found;
    Gather(*this, found);
    return found;
}

template <typename T>
T* Object::GetComponentInChildren(bool a_includeInactive) const
{
    std::vector<T*> found = GetComponentsInChildren<T>(a_includeInactive);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> Object::GetComponentsInChildren(bool a_includeInactive) const
{
    std::vector<Object*> subtree;
    CollectSubtree(subtree, a_includeInactive);
    std::vector<T*> found;
    for (const Object* object : subtree)
        Gather(*object, found);
    return found;
}

template <typename T>
T* Object::GetComponentInParent(bool a_includeInactive) const
{
    std::vector<T*> found = GetComponentsInParent<T>(a_includeInactive);
    return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> Object::GetComponentsInParent(bool a_includeInactive) const
{
    std::vector<T*> found;
    for (const Transform* t = &m_transform; t; t = t->Parent())
        if (a_includeInactive || t->GetObject().ActiveInHierarchy())
            Gather(t->GetObject(), found);
    return found;
}
} // namespace Engine
