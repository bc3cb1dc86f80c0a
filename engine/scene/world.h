#pragma once

// The world: every scene object, the clock, the routines, delayed calls, tweens and playing
// directors, the scenes and the requests that take effect at the end of a frame (destruction, a
// scene change). The frame loop (Runtime) drives it; game code reaches it through its components.
//
// Lists that the frame loop walks may change while they are walked: callbacks and routines may
// create and destroy objects, components and routines at any time. Everything runs in a fixed
// order (execution order, creation order, start order); nothing follows an address or a hash.

#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/scene/delayed_calls.h"
#include "engine/scene/director_set.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tween.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
// An object template: a builder that adds components and children to the object it is given.
using Prefab = std::function<void(Object&)>;

class World
{
public:
    World();
    // Shuts down first when that has not happened.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently made world that still exists; for code with no object at hand.
    static World* Current();

    Clock& Time() { return m_clock; }
    const Clock& Time() const { return m_clock; }
    TweenSet& Tweens() { return m_tweens; }
    RoutineScheduler& Routines() { return m_routines; }
    DelayedCalls& Calls() { return m_calls; }
    DirectorSet& Directors() { return m_directors; }
    SceneRegistry& Scenes() { return m_scenes; }

    // Objects. A new object is active, at the origin of its parent.
    Object& CreateObject(std::string a_name = "Object", Transform* a_parent = nullptr);
    // Builds an object from a template, places it in world space and wakes its components once
    // the template has set them up.
    Object& Instantiate(const Prefab& a_prefab, const Vec3& a_position, const Quat& a_rotation,
                        Transform* a_parent = nullptr);
    Object& Instantiate(const Prefab& a_prefab, Transform* a_parent = nullptr);
    // Runs a scene builder on the current scene, as a load would: what it makes wakes once it
    // returns. For objects that must exist before a scene that is started directly.
    void Build(const SceneBuilder& a_builder);
    // Destruction takes effect at the end of the frame (after a_delay seconds of game time), so a
    // caller may carry on. Destroying an object destroys its children and components.
    void Destroy(Object& a_object, float a_delay = 0.0f);
    void Destroy(Component& a_component, float a_delay = 0.0f);
    // The object's root and everything below it survive scene loads.
    void KeepAcrossLoads(Object& a_object);

    // Searches over every object in creation order; inactive ones only when asked.
    Object* Find(std::string_view a_name, bool a_includeInactive = false) const;
    Object* FindWithTag(std::string_view a_tag, bool a_includeInactive = false) const;
    std::vector<Object*> FindObjectsWithTag(std::string_view a_tag, bool a_includeInactive = false) const;
    template <typename T>
    T* FindObjectOfType(bool a_includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool a_includeInactive = false) const;
    std::vector<Object*> Objects() const;
    int ObjectCount() const { return static_cast<int>(m_objects.size()); }

    // Scenes. A load replaces every object that is not kept; it happens at the end of the frame.
    // An unknown scene is logged and false.
    bool LoadScene(std::string_view a_name);
    bool LoadScene(int a_buildIndex);
    // Null, with an error, for an unknown scene.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view a_name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(int a_buildIndex);
    // Empty name and build index -1 before the first load.
    const SceneInfo& ActiveScene() const { return m_activeScene; }

    // The application. Pausing raises OnApplicationPause on every enabled component; quitting
    // asks the program to stop after the frame.
    void SetApplicationPaused(bool a_paused);
    bool ApplicationPaused() const { return m_paused; }
    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    // Raises OnApplicationQuit, then destroys every object. Once only.
    void Shutdown();

    // Runs a_work on the main thread in the next frame's routine pass; callable from any thread.
    void PostToMainThread(std::function<void()> a_work);

private:
    friend class Runtime;
    friend class Object;
    friend class Component;

    // One of the two is set.
    struct Doomed
    {
        Ref<Object> ObjectTarget;
        Ref<Component> ComponentTarget;
    };
    struct DelayedDestruction
    {
        double Due = 0.0;
        Doomed Target;
    };
    struct SceneRequest
    {
        std::string Name;
        std::shared_ptr<SceneLoad> Load; // null for a synchronous load
        std::int64_t Frame = 0;
    };

    // Frame steps, in the order the Runtime calls them.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void RunPosted();
    // Destruction and a requested scene change.
    void ApplyEndOfFrame();

    // Creation and life cycle.
    Component& Attach(Object& a_object, std::unique_ptr<Component> a_component, int a_executionOrder);
    void BeginBuild() { ++m_buildDepth; }
    void EndBuild();
    void Wake(Component& a_component);
    void Refresh(Component& a_component);
    void RefreshSubtree(Object& a_root);
    void Request(const Doomed& a_target);
    void DestroyNow(Object& a_object);
    void DestroyNow(Component& a_component);
    void Release(Component& a_component);
    void DeleteReleased();
    void ProcessDestruction();
    void SwitchScene();
    bool RequestScene(const SceneRegistry::Entry* a_entry, std::shared_ptr<SceneLoad> a_load);
    template <typename Pass>
    void ForEachUpdating(Pass a_pass);

    Clock m_clock;
    RoutineScheduler m_routines{m_clock};
    DelayedCalls m_calls{m_clock};
    TweenSet m_tweens{m_clock};
    DirectorSet m_directors;
    SceneRegistry m_scenes;
    SceneInfo m_activeScene;

    std::vector<std::unique_ptr<Object>> m_objects; // in creation order
    std::vector<Component*> m_components;           // by execution order, then creation order
    std::vector<Component*> m_waking;               // created inside builders, in creation order
    std::vector<Doomed> m_doomed;                   // destruction requests, in request order
    std::vector<DelayedDestruction> m_delayedDestruction;
    std::unique_ptr<SceneRequest> m_sceneRequest;
    std::int64_t m_nextSerial = 1;
    int m_buildDepth = 0;
    bool m_paused = false;
    bool m_quitRequested = false;
    bool m_shutDown = false;
    bool m_inFrame = false; // set by the Runtime while a frame runs
    // The component lists that the passes walk, one per nesting depth, kept so that a frame does not
    // allocate; a deque keeps outer lists in place while a nested pass adds one.
    std::deque<std::vector<Component*>> m_passLists;
    std::size_t m_passDepth = 0;

    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;

    World* m_previousCurrent = nullptr;
};

template <typename T>
T* World::FindObjectOfType(bool a_includeInactive) const
{
    for (const auto& object : m_objects)
        if (a_includeInactive || object->ActiveInHierarchy())
            if (T* found = object->GetComponent<T>())
                return found;
    return nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool a_includeInactive) const
{
    std::vector<T*> found;
    for (const auto& object : m_objects)
        if (a_includeInactive || object->ActiveInHierarchy())
            Object::Gather(*object, found);
    return found;
}
} // namespace Engine
