#pragma once

// The crowd behind the navigation scene: Detour's crowd steers agents along their corridors and
// around each other; this layer plans paths at once, brakes agents to their stopping distance,
// follows objects that other code moved, and takes agents over links itself. Private to this
// folder.

#include "engine/navigation/nav_agent.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/navigation_scene.h"

#include <recastnavigation/DetourCrowd.h>

#include <vector>

namespace Engine
{
struct NavigationScene::Crowd
{
    enum class LinkPhase
    {
        None,
        Approach, // walking to a link's start; the rest of the path is held back
        Crossing, // on the link
    };

    // Per crowd slot.
    struct Slot
    {
        LinkPhase Phase = LinkPhase::None;
        std::vector<dtPolyRef> Held; // the link and the path beyond it, while approaching
        Vec3 FinalTarget{0.0f};
        dtPolyRef LinkRef = 0;
        NavPathStatus Status = NavPathStatus::Invalid;
    };

    ~Crowd();

    // Starts over on a mesh (or none), setting every agent on it.
    void Reset(const NavMesh* a_mesh, const std::vector<NavAgent*>& a_agents);
    // Adds an agent where its object stands; it stays off the mesh when there is no surface there.
    void Place(NavAgent& a_agent, const std::vector<NavAgent*>& a_agents);
    void Remove(NavAgent& a_agent);

    // The frame's step, around Detour's update.
    void Prepare(NavAgent& a_agent, const std::vector<NavAgent*>& a_agents, float a_deltaTime);
    void Update(float a_deltaTime);
    void Finish(NavAgent& a_agent, float a_deltaTime);

    // For the agents.
    bool SetDestination(NavAgent& a_agent, const Vec3& a_point);
    void ResetPath(NavAgent& a_agent);
    bool Warp(NavAgent& a_agent, const Vec3& a_position);
    // Ends a crossing at the link's end, or, for an object carried over, where the object landed.
    void CompleteLink(NavAgent& a_agent, bool a_setDownAtEnd);
    std::vector<Vec3> Corners(const NavAgent& a_agent) const;
    NavPathStatus Status(const NavAgent& a_agent) const;

private:
    dtCrowdAgentParams Params(const NavAgent& a_agent) const;
    dtCrowdAgent& Agent(const NavAgent& a_agent) const;
    Slot& SlotOf(const NavAgent& a_agent) { return m_slots[static_cast<std::size_t>(a_agent.m_slot)]; }
    const Slot& SlotOf(const NavAgent& a_agent) const { return m_slots[static_cast<std::size_t>(a_agent.m_slot)]; }
    void Rebuild(int a_capacity, float a_maxRadius, const std::vector<NavAgent*>& a_agents);
    // Moves the agent with its object; jumps when the object left the connected surface.
    void Follow(NavAgent& a_agent, const Vec3& a_position);
    bool Relocate(NavAgent& a_agent, const Vec3& a_position);
    // Holds back the path from a link on, once the link is among the next corners.
    void WatchForLink(NavAgent& a_agent);
    void BeginCrossing(NavAgent& a_agent);
    void Cross(NavAgent& a_agent, float a_deltaTime);
    float SpeedLimit(const NavAgent& a_agent) const;
    void Place(NavAgent& a_agent);

    const NavMesh::Data* m_mesh = nullptr;
    dtCrowd* m_crowd = nullptr;
    dtQueryFilter m_filter;
    std::vector<Slot> m_slots;
    int m_capacity = 0;
    float m_maxRadius = 0.0f;
};
} // namespace Engine
