#pragma once

// An agent that walks its object over the scene's navigation mesh: given a destination it plans
// a path, steers along it around other agents, brakes to a stop at its stopping distance and
// turns its object toward where it goes. It follows its object too: when other code moves the
// object (a character's own motion, a teleport), the agent takes up the new place. With a speed
// of 0 it never moves its object and only plans for it: others still walk round it.
//
// Off-mesh links: an agent that reaches a link's start either crosses it by itself at its speed
// (an object that its own motion carries to within the agent's radius of the link's end has
// crossed it too), or, with AutoTraverseOffMeshLink off, waits there on the link while the caller
// moves the object over and then calls CompleteOffMeshLink, which sets the agent down at the
// link's end.
//
// Agents move in the navigation scene's step, after the frame's updates and routines.

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/scene/component.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace Engine
{
enum class ObstacleAvoidance
{
    None, // walks through other agents
    Low,
    Medium,
    Good,
    High,
};

struct OffMeshLinkData
{
    bool Valid = false; // false when the agent is not on a link
    Vec3 Start{0.0f};   // where the crossing begins, on the surface
    Vec3 End{0.0f};     // where it lands
    int LinkIndex = -1; // the link's place in the geometry the mesh was built from
};

class NavAgent : public Component
{
public:
    // Settings, read whenever they change.
    float Speed() const { return m_speed; } // metres per second, the most it walks
    void SetSpeed(float a_metresPerSecond);
    float AngularSpeed() const { return m_angularSpeed; } // degrees per second its object turns
    void SetAngularSpeed(float a_degreesPerSecond) { m_angularSpeed = std::max(0.0f, a_degreesPerSecond); }
    float Acceleration() const { return m_acceleration; } // metres per second squared, speeding up and braking
    void SetAcceleration(float a_metresPerSecondSquared);
    // Metres short of the destination at which it stops.
    float StoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float a_metres) { m_stoppingDistance = std::max(0.0f, a_metres); }
    float Radius() const { return m_radius; } // metres, for avoidance
    void SetRadius(float a_metres);
    float Height() const { return m_height; }
    void SetHeight(float a_metres);
    // Metres from the surface up to the object's position.
    float BaseOffset() const { return m_baseOffset; }
    void SetBaseOffset(float a_metres) { m_baseOffset = std::isfinite(a_metres) ? a_metres : 0.0f; }
    ObstacleAvoidance AvoidanceQuality() const { return m_avoidance; }
    void SetAvoidanceQuality(ObstacleAvoidance a_quality);
    bool AutoTraverseOffMeshLink() const { return m_autoTraverse; }
    void SetAutoTraverseOffMeshLink(bool a_auto) { m_autoTraverse = a_auto; }

    // Plans a path at once from where the agent stands (from a link's end while on a link). False,
    // with the path cleared, when the agent is not on a mesh or the destination has no surface
    // within a metre across and two up or down.
    bool SetDestination(const Vec3& a_point);
    // The point last given, or the agent's own position when it has none.
    Vec3 Destination() const;
    void ResetPath();
    // Puts the agent and its object at the nearest surface point (as near as SetDestination
    // searches) and plans again to its destination; false, and nothing moves, when there is none.
    bool Warp(const Vec3& a_position);

    // A stopped agent brakes and keeps its path.
    bool IsStopped() const { return m_stopped; }
    void SetStopped(bool a_stopped) { m_stopped = a_stopped; }

    // State.
    bool IsOnNavMesh() const { return m_slot >= 0; }
    bool HasPath() const { return m_hasPath; }
    NavPathStatus PathStatus() const;
    // On the surface, without the base offset.
    Vec3 Position() const { return m_position; }
    Vec3 Velocity() const { return m_velocity; } // metres per second
    // The next corner of the path: where the agent heads now; its own position without a path.
    Vec3 SteeringTarget() const;
    // Metres along the path to its end; 0 without a path.
    float RemainingDistance() const;
    // The agent's position, each turn and the path's end.
    std::vector<Vec3> PathCorners() const;
    // As many corners as a_corners holds, from the first; returns how many were written.
    int GetPathCorners(std::span<Vec3> a_corners) const;

    bool IsOnOffMeshLink() const { return m_link.Valid; }
    OffMeshLinkData CurrentOffMeshLinkData() const { return m_link; }
    // Sets the agent down at the end of the link it is on and lets it walk on; nothing otherwise.
    void CompleteOffMeshLink();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationScene;
    friend struct NavigationScene::Crowd;
    NavigationScene::Crowd* CrowdOf() const;

    float m_speed = 3.5f;
    float m_angularSpeed = 120.0f;
    float m_acceleration = 8.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_baseOffset = 0.0f;
    ObstacleAvoidance m_avoidance = ObstacleAvoidance::High;
    bool m_autoTraverse = true;
    bool m_stopped = false;

    // Kept by the navigation scene.
    NavigationScene* m_scene = nullptr;
    int m_slot = -1; // in the scene's crowd; -1 while off the mesh
    bool m_hasPath = false;
    bool m_hasDestination = false;
    Vec3 m_destination{0.0f};
    Vec3 m_position{0.0f};
    Vec3 m_velocity{0.0f};
    Vec3 m_written{0.0f}; // the object's position as the agent last set or saw it
    OffMeshLinkData m_link;
    bool m_linkPastStart = false; // an automatic crossing has reached the link's start

    // Corners, worked out again when asked after the agent moved.
    mutable std::vector<Vec3> m_corners;
    mutable bool m_cornersStale = true;
};
} // namespace Engine
