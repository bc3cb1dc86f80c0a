/*
 * Keeps a Detour crowd in step with the agents and their objects. Prepare places an agent, takes
 * up its object's move, handles links and sets its top speed; Update lets Detour steer; Finish
 * copies the result back to agent and object. SetDestination writes its path straight into
 * Detour's corridor instead of using Detour's request queue. At a link the path is split by
 * WatchForLink and taken up again by BeginCrossing, with the slot's phase deciding who moves the
 * agent. m_slot indexes both Detour's agents and m_slots, and m_written tells a move by other code
 * from the agent's own.
 */
#include "engine/navigation/nav_crowd.h"

#include "engine/navigation/nav_agent.h"
#include "engine/scene/transform.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
constexpr int k_initialCapacity = 64;
constexpr float k_minMaxRadius = 1.0f;     // metres; the crowd's placement search grows with it
constexpr int k_linkLookahead = 16;        // corners searched for a coming link
constexpr float k_followTolerance = 1e-4f; // metres the object may differ from where the agent put it
constexpr float k_arrivalSnap = 0.05f;     // metres from its end at which an agent steps onto it
constexpr float k_brakeMargin = 0.05f;     // metres inside the stopping distance that braking aims for
constexpr float k_turnSpeed = 0.05f;       // metres per second below which the object is not turned

// Avoidance settings for Low, Medium, Good and High: more samples in finer rings.
dtObstacleAvoidanceParams AvoidanceParams(int a_level)
{
    // Indexed by quality minus one, since None has no column: High is 4 in the enum and reads
    // column 3, which gives 7 divisions, 3 rings and a depth of 3.
    static constexpr unsigned char k_divs[4] = {5, 5, 7, 7};
    static constexpr unsigned char k_rings[4] = {2, 2, 2, 3};
    static constexpr unsigned char k_depth[4] = {1, 2, 3, 3};
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = k_divs[a_level];
    params.adaptiveRings = k_rings[a_level];
    params.adaptiveDepth = k_depth[a_level];
    return params;
}

// Horizontal distance only; callers that care about height must compare y themselves, as Prepare
// does for a landing.
float Distance2D(const Vec3& a_a, const Vec3& a_b) { return glm::length(Vec2{a_a.x - a_b.x, a_a.z - a_b.z}); }

void Store(float* a_to, const Vec3& a_value) { std::copy_n(&a_value.x, 3, a_to); }

// Clears the current, desired and avoidance-adjusted velocities together; one left over would
// still feed into the agent's next steering step.
void Halt(dtCrowdAgent& a_agent)
{
    for (float* v : {a_agent.vel, a_agent.dvel, a_agent.nvel})
        std::fill_n(v, 3, 0.0f);
}

// The agent's surface point under its object.
Vec3 Ground(const NavAgent& a_agent) { return a_agent.GetTransform().Position() - k_up * a_agent.BaseOffset(); }

// Marks the target as already planned, with no request in Detour's queue, so Detour does not
// search for a path of its own. The corridor must already hold the path that ends on a_ref, so
// callers set it first.
void SetTarget(dtCrowdAgent& a_agent, const Vec3& a_target, dtPolyRef a_ref)
{
    a_agent.targetState = DT_CROWDAGENT_TARGET_VALID;
    a_agent.targetRef = a_ref;
    Store(a_agent.targetPos, a_target);
    a_agent.targetPathqRef = DT_PATHQ_INVALID;
    a_agent.targetReplan = false;
    a_agent.targetReplanTime = 0.0f;
}
} // namespace

// dtFreeCrowd accepts null, so this also holds when no mesh was ever set.
NavigationScene::Crowd::~Crowd() { dtFreeCrowd(m_crowd); }

// The agent must have a slot: the pointer is dereferenced unchecked, so callers test m_slot first.
dtCrowdAgent& NavigationScene::Crowd::Agent(const NavAgent& a_agent) const
{
    return *m_crowd->getEditableAgent(a_agent.m_slot);
}

dtCrowdAgentParams NavigationScene::Crowd::Params(const NavAgent& a_agent) const
{
    dtCrowdAgentParams params{};
    params.radius = a_agent.Radius();
    params.height = a_agent.Height();
    params.maxAcceleration = a_agent.Acceleration();
    params.maxSpeed = a_agent.Speed();
    // Both ranges grow with the radius, and radii under 0.1 count as 0.1. The default 0.5 gives 6
    // m for neighbours and 15 m for path shortcuts.
    params.collisionQueryRange = std::max(a_agent.Radius(), 0.1f) * 12.0f;
    params.pathOptimizationRange = std::max(a_agent.Radius(), 0.1f) * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Detour pushes apart every two agents it sees as neighbours; an agent that avoids nothing
    // sees none.
    if (a_agent.AvoidanceQuality() == ObstacleAvoidance::None)
        params.collisionQueryRange = 0.001f;
    else
    {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Avoidance levels are registered from 0 in Rebuild while the enum starts at None, so Low
        // becomes 0 and High 3.
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a_agent.AvoidanceQuality()) - 1);
    }
    return params;
}

// Agents come out of this without a path, because Rebuild removes each one and Place does not
// plan. Their m_destination is kept.
void NavigationScene::Crowd::Reset(const NavMesh* a_mesh, const std::vector<NavAgent*>& a_agents)
{
    m_mesh = a_mesh ? &a_mesh->Internal() : nullptr;
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    m_capacity = 0;
    if (!m_mesh)
        return;
    // Must be set before Rebuild, which copies it into the crowd; planning and surface searches
    // here use the same filter, so they agree with Detour's steering on what is walkable.
    m_filter = m_mesh->Filter(k_allAreasMask);
    float radius = k_minMaxRadius;
    for (const NavAgent* agent : a_agents)
        radius = std::max(radius, agent->Radius());
    // Sized for the whole list and its widest agent, so that the placing below needs no growth.
    Rebuild(std::max(k_initialCapacity, static_cast<int>(a_agents.size())), radius, a_agents);
    for (NavAgent* agent : a_agents)
        Place(*agent);
}

// Leaves the listed agents off the mesh with their paths cleared; the caller has to place them
// again and restore any path it wants kept.
void NavigationScene::Crowd::Rebuild(int a_capacity, float a_maxRadius, const std::vector<NavAgent*>& a_agents)
{
    // Old slots mean nothing in the new crowd. Coming from Reset the old crowd is already gone,
    // and Remove then only clears the agent's own fields.
    for (NavAgent* agent : a_agents)
        if (agent->m_slot >= 0)
            Remove(*agent);
    dtFreeCrowd(m_crowd);
    m_crowd = dtAllocCrowd();
    m_crowd->init(a_capacity, a_maxRadius, m_mesh->Mesh);
    *m_crowd->getEditableFilter(0) = m_filter;
    for (int level = 0; level < 4; ++level)
    {
        const dtObstacleAvoidanceParams params = AvoidanceParams(level);
        m_crowd->setObstacleAvoidanceParams(level, &params);
    }
    // One entry for each index Detour can hand out, so a slot number from addAgent is a valid
    // index here.
    m_slots.assign(static_cast<std::size_t>(a_capacity), Slot{});
    m_capacity = a_capacity;
    m_maxRadius = a_maxRadius;
}

void NavigationScene::Crowd::Place(NavAgent& a_agent, const std::vector<NavAgent*>& a_agents)
{
    if (!m_crowd || a_agent.m_slot >= 0)
        return;
    const auto placed =
        std::count_if(a_agents.begin(), a_agents.end(), [](const NavAgent* a) { return a->m_slot >= 0; });
    // A Detour crowd has a fixed size and largest radius, so exceeding either means building a new
    // one. With 64 of 64 placed, the next agent leads to a capacity of 128; a radius that is too
    // large doubles the capacity as well.
    if (placed >= m_capacity || a_agent.Radius() > m_maxRadius)
    {
        // Every agent is set down again in the larger crowd and planned again to its destination.
        std::vector<std::pair<NavAgent*, bool>> replan;
        // Noted before Rebuild, because removing an agent clears m_hasPath. Its m_destination
        // survives and is enough to plan again.
        for (NavAgent* agent : a_agents)
            replan.emplace_back(agent, agent->m_hasPath);
        Rebuild(std::max(m_capacity * 2, static_cast<int>(placed) + 1), std::max(m_maxRadius, a_agent.Radius()),
                a_agents);
        // a_agent gets its place in this loop too, so it has to be in a_agents.
        for (auto [agent, hadPath] : replan)
        {
            Place(*agent);
            if (hadPath)
                SetDestination(*agent, agent->m_destination);
        }
        return;
    }
    Place(a_agent);
}

// Joins the crowd as it is, without growing it. The agent stays off the mesh when no surface is
// near its object or when Detour has no free slot.
void NavigationScene::Crowd::Place(NavAgent& a_agent)
{
    if (a_agent.m_slot >= 0)
        return;
    dtPolyRef ref = 0;
    Vec3 nearest{0.0f};
    m_mesh->Query->findNearestPoly(ToDetour(Ground(a_agent)), k_pathSearchExtents.data(), &m_filter, &ref, &nearest.x);
    if (!ref)
        return;
    const dtCrowdAgentParams params = Params(a_agent);
    const int slot = m_crowd->addAgent(ToDetour(nearest), &params);
    if (slot < 0)
        return;
    a_agent.m_slot = slot;
    m_slots[static_cast<std::size_t>(slot)] = Slot{};
    a_agent.m_position = nearest;
    a_agent.m_velocity = Vec3{0.0f};
    // The object is not moved here, even if the surface point lies a little away from it.
    // Recording its present position keeps the next Prepare from taking that gap for a move.
    a_agent.m_written = a_agent.GetTransform().Position();
    a_agent.m_cornersStale = true;
}

// Keeps m_destination, which Place relies on to plan again after a rebuild. Without a crowd only
// the agent's own fields are cleared.
void NavigationScene::Crowd::Remove(NavAgent& a_agent)
{
    if (m_crowd && a_agent.m_slot >= 0)
    {
        m_crowd->removeAgent(a_agent.m_slot);
        m_slots[static_cast<std::size_t>(a_agent.m_slot)] = Slot{};
    }
    a_agent.m_slot = -1;
    a_agent.m_hasPath = false;
    a_agent.m_link = OffMeshLinkData{};
    a_agent.m_velocity = Vec3{0.0f};
    a_agent.m_cornersStale = true;
}

bool NavigationScene::Crowd::SetDestination(NavAgent& a_agent, const Vec3& a_point)
{
    // Stored before any check, so the agent remembers what was asked even when planning fails or
    // it is off the mesh.
    a_agent.m_destination = a_point;
    a_agent.m_hasDestination = true;
    a_agent.m_cornersStale = true;
    // One test covers all three coordinates, since a NaN or an infinity in any of them makes the
    // sum non-finite.
    if (a_agent.m_slot < 0 || !std::isfinite(a_point.x + a_point.y + a_point.z))
    {
        a_agent.m_hasPath = false;
        return false;
    }
    dtCrowdAgent& agent = Agent(a_agent);
    Slot& slot = SlotOf(a_agent);
    dtPolyRef endRef = 0;
    Vec3 end{0.0f};
    const dtNavMeshQuery& query = *m_mesh->Query;
    query.findNearestPoly(ToDetour(a_point), k_pathSearchExtents.data(), &m_filter, &endRef, &end.x);
    // The path starts from the corridor's first polygon, not from a search around the object, so
    // an agent mid-crossing plans from where it will land.
    const dtPolyRef startRef = agent.corridor.getFirstPoly();
    // A failed plan clears the path but keeps the destination asked for.
    const auto fail = [&]
    {
        // ResetPath also forgets the destination, so it is put back afterwards.
        ResetPath(a_agent);
        a_agent.m_destination = a_point;
        a_agent.m_hasDestination = true;
        return false;
    };
    if (!endRef || !startRef)
        return fail();
    // While crossing a link the corridor already starts where the link lands.
    if (slot.Phase == LinkPhase::Approach)
    {
        // The held part belongs to the old destination. Left in place, BeginCrossing would send
        // the agent along it once it neared the new target.
        slot.Phase = LinkPhase::None;
        slot.Held.clear();
    }
    std::vector<dtPolyRef> path(k_maxPathPolygons);
    int count = 0;
    const dtStatus status = query.findPath(startRef, endRef, agent.corridor.getPos(), &end.x, &m_filter, path.data(),
                                           &count, k_maxPathPolygons);
    if (dtStatusFailed(status) || count == 0)
        return fail();
    const dtPolyRef last = path[static_cast<std::size_t>(count - 1)];
    // Comparing the last polygon also catches a path cut short by the k_maxPathPolygons buffer,
    // not just a destination that cannot be reached.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || last != endRef;
    // The end is pulled back onto the last polygon reached, so that target and corridor agree. A
    // partial path still counts as a path and returns true.
    if (partial)
        query.closestPointOnPoly(last, &end.x, &end.x, nullptr);
    agent.corridor.setCorridor(&end.x, path.data(), count);
    // Drops the cached walls around the agent so that Detour collects them afresh.
    agent.boundary.reset();
    agent.partial = partial;
    agent.topologyOptTime = 0.0f;
    SetTarget(agent, end, last);
    slot.Status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    a_agent.m_hasPath = true;
    return true;
}

// Off the mesh only the agent's flags change. On it, the corridor shrinks to the polygon it starts
// on, and the agent keeps its place.
void NavigationScene::Crowd::ResetPath(NavAgent& a_agent)
{
    a_agent.m_hasPath = false;
    a_agent.m_hasDestination = false;
    a_agent.m_cornersStale = true;
    if (a_agent.m_slot < 0)
        return;
    dtCrowdAgent& agent = Agent(a_agent);
    Slot& slot = SlotOf(a_agent);
    agent.corridor.reset(agent.corridor.getFirstPoly(), agent.corridor.getPos());
    agent.targetState = DT_CROWDAGENT_TARGET_NONE;
    agent.targetRef = 0;
    slot.Held.clear();
    slot.Status = NavPathStatus::Invalid;
    // A crossing is left running: the agent still has to get off the link, and ends it with
    // nowhere further to go.
    if (slot.Phase == LinkPhase::Approach)
        slot.Phase = LinkPhase::None;
}

bool NavigationScene::Crowd::Warp(NavAgent& a_agent, const Vec3& a_position)
{
    if (!m_crowd)
        return false;
    if (a_agent.m_slot < 0)
    {
        // Off the mesh: the object goes to the surface there and the agent joins it.
        dtPolyRef ref = 0;
        Vec3 nearest{0.0f};
        m_mesh->Query->findNearestPoly(ToDetour(a_position), k_pathSearchExtents.data(), &m_filter, &ref, &nearest.x);
        if (!ref)
            return false;
        // The object has to move first, because Place looks for the surface under the object.
        a_agent.GetTransform().SetPosition(nearest + k_up * a_agent.BaseOffset());
        Place(a_agent);
        return a_agent.m_slot >= 0;
    }
    if (!Relocate(a_agent, a_position))
        return false;
    a_agent.GetTransform().SetPosition(a_agent.m_position + k_up * a_agent.BaseOffset());
    // Prevents the next Prepare from treating this jump as a move by other code.
    a_agent.m_written = a_agent.GetTransform().Position();
    return true;
}

// Jumps the agent to the nearest surface and ends any link phase, changing nothing when there is
// no surface. The object is left alone: Warp moves it afterwards, while Follow is already reacting
// to where it went.
bool NavigationScene::Crowd::Relocate(NavAgent& a_agent, const Vec3& a_position)
{
    dtPolyRef ref = 0;
    Vec3 nearest{0.0f};
    m_mesh->Query->findNearestPoly(ToDetour(a_position), k_pathSearchExtents.data(), &m_filter, &ref, &nearest.x);
    if (!ref)
        return false;
    dtCrowdAgent& agent = Agent(a_agent);
    Slot& slot = SlotOf(a_agent);
    // The old corridor need not connect to the new place, so it becomes a single polygon and the
    // path is planned anew below.
    agent.corridor.reset(ref, &nearest.x);
    agent.boundary.reset();
    Store(agent.npos, nearest);
    Halt(agent);
    agent.state = DT_CROWDAGENT_STATE_WALKING;
    agent.targetState = DT_CROWDAGENT_TARGET_NONE;
    slot.Phase = LinkPhase::None;
    slot.Held.clear();
    a_agent.m_link = OffMeshLinkData{};
    a_agent.m_position = nearest;
    a_agent.m_velocity = Vec3{0.0f};
    a_agent.m_cornersStale = true;
    if (a_agent.m_hasPath)
        SetDestination(a_agent, a_agent.m_destination);
    return true;
}

// Called when the object was moved: slides the corridor's start along the surface towards it,
// which keeps the path.
void NavigationScene::Crowd::Follow(NavAgent& a_agent, const Vec3& a_position)
{
    dtCrowdAgent& agent = Agent(a_agent);
    agent.corridor.movePosition(ToDetour(a_position), m_mesh->Query, &m_filter);
    const Vec3 reached = FromDetour(agent.corridor.getPos());
    // The slide stops at walls and gaps. With a radius of 0.5, an object 0.3 m past an edge leaves
    // the agent at the edge; one 2 m away makes it jump, if there is surface there. If not, the
    // agent stays where the slide ended.
    if (Distance2D(reached, a_position) > std::max(a_agent.Radius(), 0.1f) && Relocate(a_agent, a_position))
        return;
    Store(agent.npos, reached);
    a_agent.m_position = reached;
    a_agent.m_cornersStale = true;
}

// Splits the corridor at the link. For polygons A B L C D with link L, the corridor keeps A B and
// ends at the link's start, while Held takes L C D.
void NavigationScene::Crowd::WatchForLink(NavAgent& a_agent)
{
    dtCrowdAgent& agent = Agent(a_agent);
    Slot& slot = SlotOf(a_agent);
    if (slot.Phase != LinkPhase::None || agent.state != DT_CROWDAGENT_STATE_WALKING ||
        agent.targetState != DT_CROWDAGENT_TARGET_VALID)
        return;
    float verts[k_linkLookahead * 3];
    unsigned char flags[k_linkLookahead];
    dtPolyRef polys[k_linkLookahead];
    const int count = agent.corridor.findCorners(verts, flags, polys, k_linkLookahead, m_mesh->Query, &m_filter);
    // findCorners cuts its list after the first link it meets, so only the last corner can be one.
    if (count == 0 || !(flags[count - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        return;
    // Detour's crowd would take the link over by itself once near; the path from the link on is
    // held back so that the crowd only walks the agent to its start.
    const dtPolyRef link = polys[count - 1];
    const dtPolyRef* path = agent.corridor.getPath();
    const int pathCount = agent.corridor.getPathCount();
    const int at = static_cast<int>(std::find(path, path + pathCount, link) - path);
    // There must be a polygon before the link to walk on and one after it to land on;
    // BeginCrossing relies on both. A link that was not found gives at == pathCount and is turned
    // away here too.
    if (at <= 0 || at >= pathCount - 1)
        return;
    slot.Held.assign(path + at, path + pathCount);
    // Has to be read before setCorridor below replaces the target with the link's start.
    slot.FinalTarget = FromDetour(agent.corridor.getTarget());
    slot.LinkRef = link;
    // A copy, because setCorridor writes into the very array that path points to.
    const std::vector<dtPolyRef> prefix(path, path + at);
    const Vec3 start = FromDetour(&verts[(count - 1) * 3]);
    agent.corridor.setCorridor(ToDetour(start), prefix.data(), at);
    SetTarget(agent, start, prefix.back());
    slot.Phase = LinkPhase::Approach;
}

void NavigationScene::Crowd::BeginCrossing(NavAgent& a_agent)
{
    dtCrowdAgent& agent = Agent(a_agent);
    Slot& slot = SlotOf(a_agent);
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    const dtNavMesh& mesh = *m_mesh->Mesh;
    // The polygon before the link tells which end is the start, as a two-way link can be entered
    // from either side. It has to be read before the corridor is reset.
    mesh.getOffMeshConnectionPolyEndPoints(agent.corridor.getLastPoly(), slot.LinkRef, &start.x, &end.x);
    // The first held polygon is the link itself; the corridor goes on from the one after it.
    const std::vector<dtPolyRef> rest(slot.Held.begin() + 1, slot.Held.end());
    agent.corridor.reset(rest.front(), &end.x);
    agent.corridor.setCorridor(ToDetour(slot.FinalTarget), rest.data(), static_cast<int>(rest.size()));
    SetTarget(agent, slot.FinalTarget, rest.back());
    // Detour does not steer an agent in this state, which leaves the movement to Cross or to the
    // caller.
    agent.state = DT_CROWDAGENT_STATE_OFFMESH;
    agent.ncorners = 0;
    agent.nneis = 0;
    Halt(agent);
    const dtOffMeshConnection* connection = mesh.getOffMeshConnectionByRef(slot.LinkRef);
    slot.Phase = LinkPhase::Crossing;
    slot.Held.clear();
    a_agent.m_link = OffMeshLinkData{true, start, end, connection ? static_cast<int>(connection->userId) : -1};
    a_agent.m_linkPastStart = false;
    a_agent.m_cornersStale = true;
}

// Moves by hand at constant speed, without acceleration or avoidance. a_deltaTime must be above
// zero, as the velocity is divided by it.
void NavigationScene::Crowd::Cross(NavAgent& a_agent, float a_deltaTime)
{
    // Walks to the link's start, then over it.
    Vec3 position = a_agent.m_position;
    float budget = a_agent.Speed() * a_deltaTime;
    if (!a_agent.m_linkPastStart)
    {
        const float toStart = glm::distance(position, a_agent.m_link.Start);
        position = MoveTowards(position, a_agent.m_link.Start, budget);
        // What is left after reaching the start is spent on the link in the same step. At 3.5 m/s
        // over 0.1 s the budget is 0.35 m; with the start 0.1 m away, 0.25 m goes towards the end.
        budget = std::max(0.0f, budget - toStart);
        // An exact comparison, so it needs MoveTowards to return the target itself on arrival, as
        // does the test for the end below.
        a_agent.m_linkPastStart = position == a_agent.m_link.Start;
    }
    if (a_agent.m_linkPastStart)
        position = MoveTowards(position, a_agent.m_link.End, budget);
    a_agent.m_velocity = (position - a_agent.m_position) / a_deltaTime;
    a_agent.m_position = position;
    Store(Agent(a_agent).npos, position);
    if (a_agent.m_linkPastStart && position == a_agent.m_link.End)
    {
        CompleteLink(a_agent, true);
        return;
    }
    a_agent.GetTransform().SetPosition(position + k_up * a_agent.BaseOffset());
    a_agent.m_written = a_agent.GetTransform().Position();
}

// Does nothing unless the agent is crossing, so a caller may ask at any time.
void NavigationScene::Crowd::CompleteLink(NavAgent& a_agent, bool a_setDownAtEnd)
{
    if (a_agent.m_slot < 0 || SlotOf(a_agent).Phase != LinkPhase::Crossing)
        return;
    dtCrowdAgent& agent = Agent(a_agent);
    // The corridor already starts at the link's end.
    if (!a_setDownAtEnd)
        agent.corridor.movePosition(ToDetour(Ground(a_agent)), m_mesh->Query, &m_filter);
    const Vec3 landing = FromDetour(agent.corridor.getPos());
    Store(agent.npos, landing);
    Halt(agent);
    agent.state = DT_CROWDAGENT_STATE_WALKING;
    agent.boundary.reset();
    SlotOf(a_agent).Phase = LinkPhase::None;
    a_agent.m_link = OffMeshLinkData{};
    a_agent.m_position = landing;
    a_agent.m_cornersStale = true;
    if (a_setDownAtEnd)
        a_agent.GetTransform().SetPosition(landing + k_up * a_agent.BaseOffset());
    a_agent.m_written = a_agent.GetTransform().Position();
}

std::vector<Vec3> NavigationScene::Crowd::Corners(const NavAgent& a_agent) const
{
    if (a_agent.m_slot < 0 || !a_agent.m_hasPath)
        return {};
    const dtCrowdAgent& agent = Agent(a_agent);
    const Slot& slot = SlotOf(a_agent);
    std::vector<dtPolyRef> polys(agent.corridor.getPath(), agent.corridor.getPath() + agent.corridor.getPathCount());
    Vec3 target = FromDetour(agent.corridor.getTarget());
    if (slot.Phase == LinkPhase::Approach)
    {
        // Joins the two parts again, so that corners lead over the link to the real destination
        // and not just to the link's start.
        polys.insert(polys.end(), slot.Held.begin(), slot.Held.end());
        target = slot.FinalTarget;
    }
    const bool crossing = slot.Phase == LinkPhase::Crossing;
    // During a crossing the corridor begins at the landing, not under the agent. Corners are
    // worked out from there and the agent's own position is put in front.
    const Vec3 from = crossing ? FromDetour(agent.corridor.getPos()) : a_agent.m_position;
    std::vector<Vec3> corners = m_mesh->Corners(from, target, polys.data(), static_cast<int>(polys.size()));
    if (crossing)
        corners.insert(corners.begin(), a_agent.m_position);
    return corners;
}

NavPathStatus NavigationScene::Crowd::Status(const NavAgent& a_agent) const
{
    return a_agent.m_slot >= 0 && a_agent.m_hasPath ? SlotOf(a_agent).Status : NavPathStatus::Invalid;
}

float NavigationScene::Crowd::SpeedLimit(const NavAgent& a_agent) const
{
    if (!a_agent.m_hasPath)
        return a_agent.Speed();
    const float remaining = a_agent.RemainingDistance();
    if (a_agent.IsStopped() || remaining <= a_agent.StoppingDistance())
        return 0.0f;
    // Brakes so as to come to rest just inside the stopping distance.
    const float aim = std::max(0.0f, a_agent.StoppingDistance() - k_brakeMargin);
    // The highest speed from which the agent can still stop in time, v = sqrt(2ad). With
    // acceleration 8 and stopping distance 1 the aim is 0.95, so 1.2 m from the end allows sqrt(16
    // * 0.25) = 2 m/s. Without the margin the limit would fade to zero just as the agent reached
    // its stopping distance.
    const float braking = std::sqrt(2.0f * a_agent.Acceleration() * std::max(0.0f, remaining - aim));
    return std::min(a_agent.Speed(), braking);
}

void NavigationScene::Crowd::Prepare(NavAgent& a_agent, const std::vector<NavAgent*>& a_agents, float a_deltaTime)
{
    // Tried again in each step, so an agent off the mesh joins once its object stands over a
    // surface.
    if (a_agent.m_slot < 0 || a_agent.Radius() > m_maxRadius)
        Place(a_agent, a_agents);
    if (a_agent.m_slot < 0)
        return;
    // Taken only after Place, which may rebuild the crowd and refill m_slots.
    Slot& slot = SlotOf(a_agent);
    const bool moved = glm::distance(a_agent.GetTransform().Position(), a_agent.m_written) > k_followTolerance;
    if (slot.Phase == LinkPhase::Crossing)
    {
        if (moved)
        {
            // The caller carries the agent over; others see it where its object is.
            a_agent.m_velocity = (Ground(a_agent) - a_agent.m_position) / a_deltaTime;
            a_agent.m_position = Ground(a_agent);
            Store(Agent(a_agent).npos, a_agent.m_position);
            a_agent.m_written = a_agent.GetTransform().Position();
            a_agent.m_cornersStale = true;
            // Carried to within its radius of the link's end, an automatic crossing is over.
            const bool landed =
                Distance2D(a_agent.m_position, a_agent.m_link.End) <= std::max(a_agent.Radius(), 0.1f) &&
                std::abs(a_agent.m_position.y - a_agent.m_link.End.y) <= 0.5f * a_agent.Height();
            // With automatic crossing off, being near the end is not enough; the caller has to
            // complete the link.
            if (a_agent.m_autoTraverse && landed)
                CompleteLink(a_agent, false);
        }
        else if (a_agent.m_autoTraverse)
            Cross(a_agent, a_deltaTime);
        else
            a_agent.m_velocity = Vec3{0.0f};
    }
    else
    {
        if (moved)
        {
            Follow(a_agent, Ground(a_agent));
            a_agent.m_written = a_agent.GetTransform().Position();
        }
        WatchForLink(a_agent);
        // For a radius of 0.5 the crossing begins within 0.25 m of the start. Cross walks the rest
        // of that gap first.
        if (slot.Phase == LinkPhase::Approach && Distance2D(a_agent.m_position, FromDetour(Agent(a_agent).targetPos)) <=
                                                     std::max(0.15f, 0.5f * a_agent.Radius()))
            BeginCrossing(a_agent);
    }
    dtCrowdAgentParams params = Params(a_agent);
    // Computed after following and link handling, because both can change the distance that
    // remains. It replaces the plain Speed set by Params.
    params.maxSpeed = SpeedLimit(a_agent);
    m_crowd->updateAgentParameters(a_agent.m_slot, &params);
}

void NavigationScene::Crowd::Update(float a_deltaTime)
{
    if (m_crowd)
        m_crowd->update(a_deltaTime, nullptr);
}

void NavigationScene::Crowd::Finish(NavAgent& a_agent, float a_deltaTime)
{
    // A crossing agent was already moved in Prepare, and Detour's result must not overwrite that.
    if (a_agent.m_slot < 0 || SlotOf(a_agent).Phase == LinkPhase::Crossing)
        return;
    dtCrowdAgent& agent = Agent(a_agent);
    a_agent.m_cornersStale = true;
    if (a_agent.Speed() <= 0.0f)
    {
        // An agent that does not walk leaves its object to whoever moves it: when others bump
        // into it, it goes back under its object.
        Follow(a_agent, Ground(a_agent));
        Halt(agent);
        a_agent.m_velocity = Vec3{0.0f};
        return;
    }
    const Vec3 before = a_agent.m_position;
    Vec3 position = FromDetour(agent.npos);
    a_agent.m_velocity = FromDetour(agent.vel);
    // Not while approaching a link: the corridor then ends at the link's start, and snapping would
    // pull the agent there.
    if (a_agent.m_hasPath && SlotOf(a_agent).Phase == LinkPhase::None && !a_agent.IsStopped())
    {
        // Set ahead of time so that the remaining distance is measured from the new place.
        a_agent.m_position = position;
        const float remaining = a_agent.RemainingDistance();
        if (remaining > 0.0f && remaining < k_arrivalSnap)
        {
            // Steps exactly onto the end and halts, so the agent does not creep or slide past it
            // over the last 5 cm.
            agent.corridor.movePosition(agent.corridor.getTarget(), m_mesh->Query, &m_filter);
            position = FromDetour(agent.corridor.getPos());
            Store(agent.npos, position);
            Halt(agent);
            a_agent.m_velocity = Vec3{0.0f};
            a_agent.m_cornersStale = true;
        }
    }
    a_agent.m_position = position;
    // Changes of up to 0.1 mm are not written, so a standing agent leaves its object's transform
    // alone.
    if (glm::distance(position, before) > k_followTolerance)
    {
        a_agent.GetTransform().SetPosition(position + k_up * a_agent.BaseOffset());
        a_agent.m_written = a_agent.GetTransform().Position();
    }
    // Height is dropped so that the object stays upright on slopes.
    const Vec3 flat{a_agent.m_velocity.x, 0.0f, a_agent.m_velocity.z};
    if (glm::length(flat) > k_turnSpeed && a_agent.AngularSpeed() > 0.0f)
    {
        Transform& transform = a_agent.GetTransform();
        // At 120 degrees per second and 60 steps a second, the object turns by at most 2 degrees a
        // step.
        transform.SetRotation(
            RotateTowards(transform.Rotation(), LookRotation(flat), a_agent.AngularSpeed() * a_deltaTime));
    }
}
} // namespace Engine
