#include "engine/physics/bullet_world.h"
#include "engine/physics/contact_pairs.h"

namespace Engine
{
namespace
{
// Bodies closer than this touch (metres): the solver already pushes at that distance. A trigger is
// entered only by a real overlap. A controller keeps its skin away from solids and counts what its
// moves met instead.
constexpr double k_touchDistance = 0.015;

std::pair<ColliderId, ColliderId> Ordered(ColliderId a_a, ColliderId a_b)
{
    return a_a < a_b ? std::pair{a_a, a_b} : std::pair{a_b, a_a};
}

bool Touching(const btPersistentManifold& a_manifold, double a_within)
{
    for (int i = 0; i < a_manifold.getNumContacts(); ++i)
        if (a_manifold.getContactPoint(i).getDistance() <= a_within)
            return true;
    return false;
}

bool Collides(const ColliderEntry& a_entry)
{
    return !a_entry.Controller || a_entry.Controller->Settings.DetectCollisions;
}
} // namespace

void PhysicsWorld::Impl::UpdateContacts()
{
    m_world->performDiscreteCollisionDetection();

    std::map<std::pair<ColliderId, ColliderId>, bool> now;
    for (int i = 0; i < m_dispatcher->getNumManifolds(); ++i)
    {
        const btPersistentManifold& manifold = *m_dispatcher->getManifoldByIndexInternal(i);
        const ColliderEntry& a = *EntryOf(manifold.getBody0());
        const ColliderEntry& b = *EntryOf(manifold.getBody1());
        const bool trigger = a.Trigger || b.Trigger;
        if (!Touching(manifold, trigger ? 0.0 : k_touchDistance))
            continue;
        if (!trigger && (!Collides(a) || !Collides(b)))
            continue;
        now[Ordered(IdOf(manifold.getBody0()), IdOf(manifold.getBody1()))] = trigger;
    }

    for (ColliderEntry& entry : m_entries)
    {
        if (!entry.Alive || !entry.Controller)
            continue;
        ControllerState& state = *entry.Controller;
        // Without a move since the latest step, the controller still touches what it touched then.
        if (state.MovedSinceStep)
        {
            state.TouchedLastStep = std::move(state.Touched);
            state.Touched.clear();
            state.MovedSinceStep = false;
        }
        if (!entry.InWorld)
        {
            state.TouchedLastStep.clear();
            continue;
        }
        const ColliderId self = IdOf(entry.Object.get());
        for (ColliderId other : state.TouchedLastStep)
        {
            const ColliderEntry* found = Find(other);
            if (found && IsSolidFor(entry, *found) && Collides(entry))
                now.emplace(Ordered(self, other), false);
        }
    }

    m_contacts.clear();
    DiffPairs(m_touching, now,
              [&](ContactPhase a_phase, const std::pair<ColliderId, ColliderId>& a_pair, bool a_trigger)
              {
                  m_contacts.push_back({a_phase, a_trigger, a_pair.first, a_pair.second, Find(a_pair.first)->Owner,
                                        Find(a_pair.second)->Owner});
              });
    m_touching = std::move(now);
}
} // namespace Engine
