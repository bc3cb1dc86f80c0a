/*
 * Sends a navigation agent to a destination object at start, then to a random mesh point whenever
 * a timer runs out, moving the object to each new goal.
 */
#include "examples/ai_destination_setter.h"

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/scene/transform.h"

namespace KivGameplay
{
void AIDestinationSetter::Start()
{
    m_navAgent = GetObject().GetComponent<Engine::NavAgent>();
    if (m_navAgent && m_destinationTransform)
        m_navAgent->SetDestination(m_destinationTransform->GetTransform().LocalPosition());
}

void AIDestinationSetter::Update()
{
    m_moveTimer += Engine::Time::DeltaTime();
    // The timer keeps rising while a reference is missing, so a new point may be picked as soon as
    // both are present.
    if (!m_navAgent || !m_destinationTransform || m_moveTimer <= m_timeToChangeTarget)
        return;
    const Engine::Vec3 point = RandomNavmeshLocation(m_patrolRadius);
    m_destinationTransform->GetTransform().SetPosition(point);
    m_navAgent->SetDestination(point);
    m_moveTimer = 0.0f;
}

Engine::Vec3 AIDestinationSetter::RandomNavmeshLocation(float a_radius)
{
    // The offset serves directly as a world position, which centres the patrol on the origin and
    // not on the agent.
    const Engine::Vec3 around = Engine::Random::Global().InsideUnitSphere() * a_radius;
    const Engine::NavigationScene* navigation = Engine::NavigationScene::For(GetWorld());
    if (!navigation)
        return Engine::Vec3{0.0f};
    const auto hit = navigation->SamplePosition(around, a_radius, Engine::k_walkableAreaMask);
    return hit ? hit->Position : Engine::Vec3{0.0f};
}
} // namespace KivGameplay
