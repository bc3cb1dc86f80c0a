/*
 * Connects a scene object to the navigation crowd of its world. OnEnable registers the agent with
 * the navigation scene and OnDisable unregisters it; requests go to the crowd through CrowdOf,
 * which is null without a scene, and then fall back to local state or a failure result. The path
 * queries build on PathCorners, which keeps its list until m_cornersStale is set.
 */
#include "engine/navigation/nav_agent.h"

#include "engine/core/log.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/scene/object.h"

#include <cmath>

namespace Engine
{
namespace
{
// Negative and non-numbers read as 0.
float NonNegative(float a_value) { return a_value > 0.0f && std::isfinite(a_value) ? a_value : 0.0f; }
} // namespace

void NavAgent::SetSpeed(float a_metresPerSecond) { m_speed = NonNegative(a_metresPerSecond); }
void NavAgent::SetAcceleration(float a_metresPerSecondSquared)
{
    m_acceleration = NonNegative(a_metresPerSecondSquared);
}
void NavAgent::SetRadius(float a_metres) { m_radius = NonNegative(a_metres); }
// Height alone has a floor above zero: 0, -2 and NaN all become 0.01.
void NavAgent::SetHeight(float a_metres) { m_height = std::max(NonNegative(a_metres), 0.01f); }
void NavAgent::SetAvoidanceQuality(ObstacleAvoidance a_quality) { m_avoidance = a_quality; }

NavigationScene::Crowd* NavAgent::CrowdOf() const { return m_scene ? &m_scene->Internal() : nullptr; }

void NavAgent::OnEnable()
{
    NavigationScene* scene = NavigationScene::For(GetWorld());
    if (!scene)
    {
        Log::Warning("NavAgent on {}: the world has no navigation", Name());
        return;
    }
    scene->Register(*this);
}

void NavAgent::OnDisable()
{
    if (m_scene)
        m_scene->Unregister(*this);
    // Cleared whether or not a scene was set, so a disabled agent reports its own position as its
    // destination.
    m_hasPath = false;
    m_hasDestination = false;
    m_link = OffMeshLinkData{};
}

bool NavAgent::SetDestination(const Vec3& a_point)
{
    if (NavigationScene::Crowd* crowd = CrowdOf())
        return crowd->SetDestination(*this, a_point);
    // Without a crowd the point is only remembered, so Destination returns it although the result
    // is false.
    m_destination = a_point;
    m_hasDestination = true;
    return false;
}

Vec3 NavAgent::Destination() const { return m_hasDestination ? m_destination : m_position; }

void NavAgent::ResetPath()
{
    if (NavigationScene::Crowd* crowd = CrowdOf())
        crowd->ResetPath(*this);
    m_hasPath = false;
    m_hasDestination = false;
}

bool NavAgent::Warp(const Vec3& a_position)
{
    NavigationScene::Crowd* crowd = CrowdOf();
    return crowd && crowd->Warp(*this, a_position);
}

NavPathStatus NavAgent::PathStatus() const
{
    const NavigationScene::Crowd* crowd = CrowdOf();
    return crowd ? crowd->Status(*this) : NavPathStatus::Invalid;
}

std::vector<Vec3> NavAgent::PathCorners() const
{
    // The corners are fetched on the first query after they go stale, and later queries reuse
    // them.
    if (m_cornersStale)
    {
        const NavigationScene::Crowd* crowd = CrowdOf();
        m_corners = crowd ? crowd->Corners(*this) : std::vector<Vec3>{};
        m_cornersStale = false;
    }
    return m_corners;
}

int NavAgent::GetPathCorners(std::span<Vec3> a_corners) const
{
    const std::vector<Vec3> corners = PathCorners();
    // Copies as many corners as fit and returns the number written, not the path's total: 5
    // corners into room for 3 return 3.
    const std::size_t count = std::min(corners.size(), a_corners.size());
    std::copy_n(corners.begin(), count, a_corners.begin());
    return static_cast<int>(count);
}

Vec3 NavAgent::SteeringTarget() const
{
    const std::vector<Vec3> corners = PathCorners();
    // Corner 0 is the start of the path, so corner 1 is the next one to head for. With fewer than
    // two, the agent's own position means there is nowhere to steer.
    return corners.size() >= 2 ? corners[1] : m_position;
}

float NavAgent::RemainingDistance() const
{
    const std::vector<Vec3> corners = PathCorners();
    float remaining = 0.0f;
    // Sums the segments between neighbouring corners: (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7. An
    // empty path gives 0 as well, so 0 alone does not prove arrival.
    for (std::size_t i = 1; i < corners.size(); ++i)
        remaining += glm::distance(corners[i - 1], corners[i]);
    return remaining;
}

void NavAgent::CompleteOffMeshLink()
{
    if (NavigationScene::Crowd* crowd = CrowdOf())
        crowd->CompleteLink(*this, true);
}
} // namespace Engine
