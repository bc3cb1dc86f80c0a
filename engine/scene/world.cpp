#include "engine/scene/world.h"

#include "engine/core/log.h"

#include <algorithm>

namespace Engine
{
namespace
{
// Live worlds, oldest first; the newest is current.
std::vector<World*>& LiveWorlds()
{
    static std::vector<World*> worlds;
    return worlds;
}
} // namespace

World::World() { LiveWorlds().push_back(this); }

World::~World()
{
    Shutdown();
    std::erase(LiveWorlds(), this);
}

World* World::Current() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

Object& World::CreateObject(std::string a_name, Transform* a_parent)
{
    m_objects.push_back(std::unique_ptr<Object>(new Object(*this, std::move(a_name), m_nextSerial++)));
    Object& object = *m_objects.back();
    if (a_parent)
        object.GetTransform().SetParent(a_parent, false);
    return object;
}

Object& World::Instantiate(const Prefab& a_prefab, const Vec3& a_position, const Quat& a_rotation, Transform* a_parent)
{
    BeginBuild();
    Object& object = CreateObject("Object", a_parent);
    if (a_prefab)
        a_prefab(object);
    object.GetTransform().SetPositionAndRotation(a_position, a_rotation);
    EndBuild();
    return object;
}

Object& World::Instantiate(const Prefab& a_prefab, Transform* a_parent)
{
    BeginBuild();
    Object& object = CreateObject("Object", a_parent);
    if (a_prefab)
        a_prefab(object);
    EndBuild();
    return object;
}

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
    m_components.insert(place, &component);

    if (m_buildDepth > 0)
    {
        component.m_buildPending = true;
        m_waking.push_back(&component);
        return component;
    }
    Wake(component);
    Refresh(component);
    return component;
}

void World::EndBuild()
{
    if (--m_buildDepth > 0)
        return;
    // Waking may build more; those wake in their own turn.
    std::vector<Component*> waking;
    waking.swap(m_waking);
    for (Component* component : waking)
    {
        component->m_buildPending = false;
        Wake(*component);
        Refresh(*component);
    }
}

void World::Wake(Component& a_component)
{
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
    if (enabled == a_component.m_notifiedEnabled)
        return;
    a_component.m_notifiedEnabled = enabled;
    if (enabled)
    {
        a_component.OnEnable();
        return;
    }
    m_routines.StopAll(a_component);
    a_component.OnDisable();
}

void World::RefreshSubtree(Object& a_root)
{
    std::vector<Object*> subtree;
    a_root.CollectSubtree(subtree, true);
    // Every step reads the live state, so callbacks that change it again are safe.
    for (Object* object : subtree)
    {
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
    if (a_delay > 0.0f)
        m_delayedDestruction.push_back({m_clock.Time() + static_cast<double>(a_delay), target});
    else
        Request(target);
}

void World::Destroy(Component& a_component, float a_delay)
{
    Doomed target{{}, &a_component};
    if (a_delay > 0.0f)
        m_delayedDestruction.push_back({m_clock.Time() + static_cast<double>(a_delay), target});
    else
        Request(target);
}

void World::Request(const Doomed& a_target)
{
    if (Object* object = a_target.ObjectTarget.Get(); object && !object->m_destroyRequested)
    {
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
    const double now = m_clock.Time();
    std::vector<DelayedDestruction> due;
    for (auto it = m_delayedDestruction.begin(); it != m_delayedDestruction.end();)
    {
        const bool gone = !it->Target.ObjectTarget && !it->Target.ComponentTarget;
        if (gone || it->Due <= now)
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
        doomed.swap(m_doomed);
        for (const Doomed& target : doomed)
        {
            if (Component* component = target.ComponentTarget.Get())
                DestroyNow(*component);
            else if (Object* object = target.ObjectTarget.Get())
                DestroyNow(*object);
        }
        DeleteReleased();
    }
}

void World::DestroyNow(Component& a_component)
{
    if (a_component.m_destroyed)
        return;
    a_component.m_destroyed = true;
    Refresh(a_component); // OnDisable when it was enabled
    if (a_component.m_awake)
        a_component.OnDestroy();
    Release(a_component);
}

void World::DestroyNow(Object& a_object)
{
    std::vector<Object*> subtree;
    a_object.CollectSubtree(subtree, true);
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
            Release(*component);
        }
        object->m_lifetime.End();
    }
}

void World::Release(Component& a_component)
{
    if (!a_component.m_lifetime.Alive())
        return;
    m_routines.StopAll(a_component);
    m_calls.CancelAll(a_component);
    a_component.m_lifetime.End();
}

void World::DeleteReleased()
{
    const auto released = [](const Component* a_component) { return !a_component->m_lifetime.Alive(); };
    std::erase_if(m_components, released);
    std::erase_if(m_waking, released);
    for (const auto& object : m_objects)
        std::erase_if(object->m_components, [&](const auto& a_component) { return released(a_component.get()); });
    std::erase_if(m_objects, [](const auto& a_object) { return !a_object->m_lifetime.Alive(); });
}

Object* World::Find(std::string_view a_name, bool a_includeInactive) const
{
    for (const auto& object : m_objects)
        if (object->Name() == a_name && (a_includeInactive || object->ActiveInHierarchy()))
            return object.get();
    return nullptr;
}

Object* World::FindWithTag(std::string_view a_tag, bool a_includeInactive) const
{
    for (const auto& object : m_objects)
        if (object->CompareTag(a_tag) && (a_includeInactive || object->ActiveInHierarchy()))
            return object.get();
    return nullptr;
}

std::vector<Object*> World::FindObjectsWithTag(std::string_view a_tag, bool a_includeInactive) const
{
    std::vector<Object*> found;
    for (const auto& object : m_objects)
        if (object->CompareTag(a_tag) && (a_includeInactive || object->ActiveInHierarchy()))
            found.push_back(object.get());
    return found;
}

std::vector<Object*> World::Objects() const
{
    std::vector<Object*> all;
    all.reserve(m_objects.size());
    for (const auto& object : m_objects)
        all.push_back(object.get());
    return all;
}

bool World::LoadScene(std::string_view a_name)
{
    const SceneRegistry::Entry* entry = m_scenes.Find(a_name);
    if (!entry)
        Log::Error("Scene \"{}\" is not registered", a_name);
    return RequestScene(entry, nullptr);
}

bool World::LoadScene(int a_buildIndex)
{
    const SceneRegistry::Entry* entry = m_scenes.Find(a_buildIndex);
    if (!entry)
        Log::Error("No scene has build index {}", a_buildIndex);
    return RequestScene(entry, nullptr);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view a_name)
{
    const SceneRegistry::Entry* entry = m_scenes.Find(a_name);
    if (!entry)
    {
        Log::Error("Scene \"{}\" is not registered", a_name);
        return nullptr;
    }
    auto load = std::make_shared<SceneLoad>(entry->Info.Name);
    RequestScene(entry, load);
    return load;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int a_buildIndex)
{
    const SceneRegistry::Entry* entry = m_scenes.Find(a_buildIndex);
    if (!entry)
    {
        Log::Error("No scene has build index {}", a_buildIndex);
        return nullptr;
    }
    return LoadSceneAsync(entry->Info.Name);
}

bool World::RequestScene(const SceneRegistry::Entry* a_entry, std::shared_ptr<SceneLoad> a_load)
{
    if (!a_entry)
        return false;
    // A newer request replaces one that has not switched yet. Between frames, the next frame asks.
    const std::int64_t frame = m_clock.FrameCount() + (m_inFrame ? 0 : 1);
    m_sceneRequest = std::make_unique<SceneRequest>(SceneRequest{a_entry->Info.Name, std::move(a_load), frame});
    return true;
}

void World::SwitchScene()
{
    SceneRequest request = std::move(*m_sceneRequest);
    m_sceneRequest.reset();
    const SceneRegistry::Entry* entry = m_scenes.Find(request.Name);
    if (!entry)
        return;
    if (request.Load)
    {
        request.Load->m_progress = std::max(request.Load->m_progress, 0.9f);
        if (request.Frame == m_clock.FrameCount() || !request.Load->AllowActivation())
        {
            m_sceneRequest = std::make_unique<SceneRequest>(std::move(request));
            return;
        }
    }

    for (Object* object : Objects())
        if (!object->GetTransform().Parent() && !object->m_keptAcrossLoads)
            Request({object, {}});
    ProcessDestruction();

    m_activeScene = entry->Info;
    // A copy: the builder may register scenes.
    const SceneBuilder builder = entry->Builder;
    BeginBuild();
    builder(*this);
    EndBuild();
    ProcessDestruction();

    if (request.Load)
    {
        request.Load->m_progress = 1.0f;
        request.Load->m_done = true;
    }
}

void World::SetApplicationPaused(bool a_paused)
{
    m_paused = a_paused;
    const std::vector<Component*> components = m_components;
    for (Component* component : components)
        if (component->m_notifiedEnabled)
            component->OnApplicationPause(a_paused);
}

void World::Shutdown()
{
    if (m_shutDown)
        return;
    if (m_inFrame)
    {
        Log::Error("World: shutting down inside a frame is refused; the program is asked to quit instead");
        Quit();
        return;
    }
    m_shutDown = true;
    const std::vector<Component*> components = m_components;
    for (Component* component : components)
        if (component->m_notifiedEnabled)
            component->OnApplicationQuit();

    // Destruction callbacks may create objects; those are destroyed in turn, a bounded number of times.
    constexpr int k_rounds = 8;
    for (int round = 0; round < k_rounds && !m_objects.empty(); ++round)
    {
        for (Object* object : Objects())
            if (!object->GetTransform().Parent())
                Request({object, {}});
        ProcessDestruction();
    }
    m_routines.StopEverything();
    m_objects.clear();
    m_components.clear();
}

void World::PostToMainThread(std::function<void()> a_work)
{
    const std::lock_guard lock{m_postedMutex};
    m_posted.push_back(std::move(a_work));
}

void World::RunPosted()
{
    std::vector<std::function<void()>> posted;
    {
        const std::lock_guard lock{m_postedMutex};
        posted.swap(m_posted);
    }
    for (auto& work : posted)
        work();
}

void World::RunStarts()
{
    // Components created by a Start start in the same step.
    for (;;)
    {
        std::vector<Component*> pending;
        for (Component* component : m_components)
            if (!component->m_started && component->m_notifiedEnabled && !component->IsDestroying())
                pending.push_back(component);
        if (pending.empty())
            return;
        for (Component* component : pending)
        {
            if (component->m_started || !component->m_notifiedEnabled || component->IsDestroying())
                continue;
            component->m_started = true;
            component->Start();
        }
    }
}

template <typename Pass>
void World::ForEachUpdating(Pass a_pass)
{
    const std::vector<Component*> components = m_components;
    for (Component* component : components)
        if (component->m_started && component->m_notifiedEnabled && !component->IsDestroying())
            a_pass(*component);
}

void World::RunFixedUpdates()
{
    ForEachUpdating([](Component& a_component) { a_component.FixedUpdate(); });
}

void World::RunUpdates()
{
    ForEachUpdating([](Component& a_component) { a_component.Update(); });
}

void World::RunLateUpdates()
{
    ForEachUpdating([](Component& a_component) { a_component.LateUpdate(); });
}
} // namespace Engine
