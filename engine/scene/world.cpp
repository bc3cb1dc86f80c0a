/*
 * Creates and finds objects, runs the per-frame component passes and posted work, and tears the
 * world down. The world owns its objects in one list in creation order, which the searches walk.
 * Templates and scene builders run between BeginBuild and EndBuild, so that their components wake
 * only when the outermost build ends. Component callbacks run over copies of the component list,
 * because a callback may change the list itself. Shutdown sends objects through the same
 * destruction steps as the end of a frame.
 */
#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/scene/scope_exit.h"

#include <algorithm>

namespace Engine
{
namespace
{
// Live worlds, oldest first; the newest is current.
std::vector<World*>& LiveWorlds()
{
    // Made on first use, so a world constructed during static initialisation finds the list ready.
    static std::vector<World*> worlds;
    return worlds;
}
} // namespace

World::World() { LiveWorlds().push_back(this); }

World::~World()
{
    // Even when a frame was cut short (by an exception), objects go through their callbacks before
    // the routines and lists they use are freed.
    m_inFrame = false;
    Shutdown();
    // Erased by value, so worlds may end in any order: with A and then B alive, ending B makes A
    // current again, while ending A leaves B current.
    std::erase(LiveWorlds(), this);
}

World* World::Current() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

Object& World::CreateObject(std::string a_name, Transform* a_parent)
{
    // Objects and components draw serials from one counter. The object sits behind a pointer, so
    // the returned reference survives growth of the list.
    m_objects.push_back(std::unique_ptr<Object>(new Object(*this, std::move(a_name), m_nextSerial++)));
    Object& object = *m_objects.back();
    if (a_parent)
        object.GetTransform().SetParent(a_parent, false);
    return object;
}

Object& World::Instantiate(const Prefab& a_prefab, const Vec3& a_position, const Quat& a_rotation, Transform* a_parent)
{
    // Without the open build, Attach would wake each component before the template had finished
    // setting it up.
    BeginBuild();
    Object& object = CreateObject("Object", a_parent);
    if (a_prefab)
        a_prefab(object);
    // Placed before EndBuild, so that Awake and OnEnable already see the final position and
    // rotation.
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

void World::Build(const SceneBuilder& a_builder)
{
    BeginBuild();
    a_builder(*this);
    EndBuild();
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
    // Set before the callbacks, so a Shutdown called from OnApplicationQuit returns at once.
    m_shutDown = true;
    const std::vector<Component*> components = m_components;
    for (Component* component : components)
        if (component->m_notifiedEnabled)
            component->OnApplicationQuit();

    // Destruction callbacks may create objects; those are destroyed in turn, a bounded number of times.
    constexpr int k_rounds = 8;
    // An object created by an OnDestroy in round 0 is destroyed in round 1. What is left after the
    // last round is freed by the clear below without these callbacks.
    for (int round = 0; round < k_rounds && !m_objects.empty(); ++round)
    {
        // Only roots are requested, since destroying a root takes its subtree with it.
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
        // The lock covers the swap alone. Work may therefore post again without a deadlock, and
        // what it posts waits for the next call.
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
        // Collected first and started afterwards, because a Start may attach components and so
        // move the list being walked.
        for (Component* component : m_components)
            if (!component->m_started && component->m_notifiedEnabled && !component->IsDestroying())
                pending.push_back(component);
        if (pending.empty())
            return;
        for (Component* component : pending)
        {
            // Checked again because an earlier Start in this batch may have disabled or doomed
            // this one. If merely disabled it stays unstarted, and a later call starts it once it
            // is enabled.
            if (component->m_started || !component->m_notifiedEnabled || component->IsDestroying())
                continue;
            // Set before the call, so a nested RunStarts cannot start it twice.
            component->m_started = true;
            component->Start();
        }
    }
}

template <typename Pass>
void World::ForEachUpdating(Pass a_pass)
{
    // The pass walks a copy: components created or destroyed by a callback do not disturb it.
    if (m_passDepth == m_passLists.size())
        m_passLists.emplace_back();
    // A pass begun inside a callback of another takes the next list: the outer walks list 0, the
    // inner list 1.
    std::vector<Component*>& components = m_passLists[m_passDepth++];
    components.assign(m_components.begin(), m_components.end());
    const ScopeExit leave{[this, &components]
                          {
                              components.clear();
                              --m_passDepth;
                          }};
    // Tested right before each call, so a component disabled by an earlier callback of the same
    // pass is skipped.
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
