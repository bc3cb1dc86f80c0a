// Scene loading: requests, the switch at the end of a frame and asynchronous loads.

#include "engine/core/log.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
bool World::LoadScene(std::string_view a_name)
{
    const SceneRegistry::Entry* entry = m_scenes.Find(a_name);
    if (!entry)
        Log::Error("Scene \"{}\" is not registered", a_name);
    // RequestScene turns a null entry into false, so an unknown name costs a log line and leaves a
    // pending request as it was.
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
    // The caller and the request share one load object, so SwitchScene reports its progress on the
    // same object that the caller watches.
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
    // Needs a pending request. It is taken out before anything else runs, so a LoadScene call from
    // the builder below makes a new request that outlives this switch.
    SceneRequest request = std::move(*m_sceneRequest);
    m_sceneRequest.reset();
    const SceneRegistry::Entry* entry = m_scenes.Find(request.Name);
    if (!entry)
        return;
    if (request.Load)
    {
        request.Load->m_progress = std::max(request.Load->m_progress, 0.9f);
        // A load requested in frame 10 is held at 0.9 at the end of frame 10 and switches in a
        // later frame, once AllowActivation is true. A request without a load skips this wait.
        if (request.Frame == m_clock.FrameCount() || !request.Load->AllowActivation())
        {
            m_sceneRequest = std::make_unique<SceneRequest>(std::move(request));
            return;
        }
    }

    // Only roots are requested, and only the root's own m_keptAcrossLoads counts. The loop must
    // come before the builder, or it would also take the roots of the new scene.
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
} // namespace Engine
