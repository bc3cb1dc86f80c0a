#pragma once

// Patrols a navigation agent: it heads for the destination object first and then, every
// m_timeToChangeTarget seconds, for a random point of the navigation mesh near the world origin,
// moving the destination object there too so that the goal can be seen.

#include "engine/core/math.h"
#include "engine/navigation/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

namespace KivGameplay
{
class AIDestinationSetter : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> m_destinationTransform;
    float m_timeToChangeTarget = 5.0f; // seconds between patrol points
    float m_patrolRadius = 30.0f;      // metres around the world origin
    Engine::Ref<Engine::NavAgent> m_navAgent;
    float m_moveTimer = 0.0f; // seconds since the last patrol point

    // A walkable point of the mesh within a_radius of a random point within a_radius of the world
    // origin; the origin when the mesh has none there.
    Engine::Vec3 RandomNavmeshLocation(float a_radius);

    void Start() override;
    void Update() override;
};
} // namespace KivGameplay
