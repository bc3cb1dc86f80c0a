/*
 * Runs the agents of one world over a shared mesh and passes point and path queries on to it.
 * Agents join through Register and leave through Unregister; in between, a frame hook calls Step,
 * which hands them to the crowd in three passes. A list shared by all scenes lets For find the
 * scene that serves a world. The scene does not own its agents, so both sides clear their pointers
 * when either leaves.
 */
#include "engine/navigation/navigation_scene.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
namespace
{
std::vector<std::pair<const World*, NavigationScene*>>& Registry()
{
    static std::vector<std::pair<const World*, NavigationScene*>> registry;
    return registry;
}
} // namespace

NavigationScene::NavigationScene(Runtime& a_runtime)
    : m_runtime(a_runtime),
      m_world(a_runtime.GetWorld()),
      m_crowd(std::make_unique<Crowd>())
{
    Registry().emplace_back(&m_world, this);
    // The animation step reads where agents went this frame, so they move at its start.
    m_hook = m_runtime.AddHook(FramePhase::Animation, [this] { Step(m_runtime.GetWorld().Time().DeltaTime()); });
    // Agents enabled before the navigation was made join it now, in creation order.
    for (NavAgent* agent : m_world.FindObjectsOfType<NavAgent>())
        if (agent->IsActiveAndEnabled())
            Register(*agent);
}

NavigationScene::~NavigationScene()
{
    m_lifetime.End();
    m_runtime.RemoveHook(m_hook);
    // Agents may outlive the scene, so their links to it are cleared here. The crowd needs no
    // notice, as it is destroyed with the scene.
    for (NavAgent* agent : m_agents)
    {
        agent->m_scene = nullptr;
        agent->m_slot = -1;
        agent->m_hasPath = false;
    }
    std::erase_if(Registry(), [this](const auto& a_entry) { return a_entry.second == this; });
}

NavigationScene* NavigationScene::For(const World& a_world)
{
    // Searched from the back, so the newest scene of a world wins, and an older one is found again
    // once that is gone.
    for (auto it = Registry().rbegin(); it != Registry().rend(); ++it)
        if (it->first == &a_world)
            return it->second;
    return nullptr;
}

void NavigationScene::SetMesh(std::shared_ptr<const NavMesh> a_mesh)
{
    // Agents leave the crowd while the old mesh still exists; the assignment below may free it.
    for (NavAgent* agent : m_agents)
        m_crowd->Remove(*agent);
    m_mesh = std::move(a_mesh);
    m_crowd->Reset(m_mesh.get(), m_agents);
}

std::optional<NavMeshHit> NavigationScene::SamplePosition(const Vec3& a_point, float a_maxDistance,
                                                          NavAreaMask a_areaMask) const
{
    return m_mesh ? m_mesh->SamplePosition(a_point, a_maxDistance, a_areaMask) : std::nullopt;
}

NavPath NavigationScene::CalculatePath(const Vec3& a_from, const Vec3& a_to, NavAreaMask a_areaMask) const
{
    return m_mesh ? m_mesh->CalculatePath(a_from, a_to, a_areaMask) : NavPath{};
}

void NavigationScene::Register(NavAgent& a_agent)
{
    // A second call for the same agent changes nothing.
    if (std::find(m_agents.begin(), m_agents.end(), &a_agent) != m_agents.end())
        return;
    m_agents.push_back(&a_agent);
    a_agent.m_scene = this;
    m_crowd->Place(a_agent, m_agents);
}

void NavigationScene::Unregister(NavAgent& a_agent)
{
    m_crowd->Remove(a_agent);
    std::erase(m_agents, &a_agent);
    a_agent.m_scene = nullptr;
}

void NavigationScene::Step(float a_deltaTime)
{
    // Also turns away a NaN step.
    if (!m_mesh || !(a_deltaTime > 0.0f))
        return;
    // All agents are prepared before the crowd moves, and finished only after it has moved them
    // all.
    for (NavAgent* agent : m_agents)
        m_crowd->Prepare(*agent, m_agents, a_deltaTime);
    m_crowd->Update(a_deltaTime);
    for (NavAgent* agent : m_agents)
        m_crowd->Finish(*agent, a_deltaTime);
}
} // namespace Engine
