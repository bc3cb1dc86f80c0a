#pragma once

// Navigation for a scene: the mesh its agents walk and the crowd that moves them. A program makes
// one beside its Runtime; once a frame, after the updates and routines and before animation, it
// moves every agent: agents that stand on a link are crossed or held, the crowd steers the rest
// along their paths around each other, and each agent's object is moved and turned. Agents are
// stepped in the order they were enabled.

#include "engine/core/lifetime.h"
#include "engine/navigation/nav_mesh.h"

#include <memory>
#include <vector>

namespace Engine
{
class NavAgent;
class Runtime;
class World;

// The level as the navigation mesh sees it: every enabled, solid collider on an active object
// that no rigid body moves, in creation order. Boxes are taken as they are, spheres and capsules
// as the boxes around them; character controllers and triggers are left out.
NavGeometry GatherSceneGeometry(const World& a_world);

class NavigationScene
{
public:
    explicit NavigationScene(Runtime& a_runtime);
    ~NavigationScene();
    NavigationScene(const NavigationScene&) = delete;
    NavigationScene& operator=(const NavigationScene&) = delete;

    // The navigation of a world, or null when none was made for it.
    static NavigationScene* For(const World& a_world);

    // Agents are set on the new mesh where they stand and lose their paths. Null takes them off.
    void SetMesh(std::shared_ptr<const NavMesh> a_mesh);
    // Builds a mesh from the world's solid colliders (GatherSceneGeometry) and the links, and sets
    // it; false, with the mesh unchanged, when the build fails.
    bool BuildFromScene(const NavMeshSettings& a_settings = {}, const std::vector<NavLink>& a_links = {});
    const std::shared_ptr<const NavMesh>& Mesh() const { return m_mesh; }

    // The mesh's queries; none, an invalid path, without a mesh.
    std::optional<NavMeshHit> SamplePosition(const Vec3& a_point, float a_maxDistance,
                                             NavAreaMask a_areaMask = k_allAreasMask) const;
    NavPath CalculatePath(const Vec3& a_from, const Vec3& a_to, NavAreaMask a_areaMask = k_allAreasMask) const;

    // The frame's step of a_deltaTime seconds, as the frame loop runs it.
    void Step(float a_deltaTime);

    // Kept by the agents themselves.
    void Register(NavAgent& a_agent);
    void Unregister(NavAgent& a_agent);
    LifetimeWatch Watch() const { return m_lifetime.Watch(); }

    struct Crowd;
    Crowd& Internal() { return *m_crowd; }

private:
    Runtime& m_runtime;
    const World& m_world;
    std::uint64_t m_hook = 0;
    std::shared_ptr<const NavMesh> m_mesh;
    std::unique_ptr<Crowd> m_crowd;
    std::vector<NavAgent*> m_agents; // in the order they were enabled
    Lifetime m_lifetime;
};
} // namespace Engine
