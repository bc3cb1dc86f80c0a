/*
 * Wraps a Box2D world behind generation-checked ids and works out the touching pairs itself after
 * each step. Bodies and colliders live in two slot arrays, and the Box2D objects carry their slot
 * index as user data, so a fixture met in a query leads back to its id. Public calls that take an
 * id look it up through Find and fall back to a default when it is stale. Step runs the solver,
 * then UpdateContacts gathers the overlapping pairs, compares them with those kept in Touching and
 * refills Contacts. Angles are degrees outside and radians inside Box2D.
 */
#include "engine/physics/physics_world_2d.h"

#include "engine/physics/contact_pairs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine
{
namespace
{
// Solver passes per step: more of them resolve stacked contacts better and cost more time.
constexpr int k_velocityIterations = 8;
constexpr int k_positionIterations = 3;

b2Vec2 ToB2(const Vec2& a_v) { return b2Vec2(a_v.x, a_v.y); }
Vec2 ToVec2(const b2Vec2& a_v) { return Vec2{a_v.x, a_v.y}; }

b2BodyType ToB2(BodyType2D a_type)
{
    switch (a_type)
    {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Dynamic: return b2_dynamicBody;
    default: return b2_staticBody;
    }
}

float Finite(float a_value, float a_fallback) { return std::isfinite(a_value) ? a_value : a_fallback; }
// One bad component discards both: (3, NaN) becomes (0, 0), not (3, 0).
Vec2 Finite(const Vec2& a_value) { return std::isfinite(a_value.x) && std::isfinite(a_value.y) ? a_value : Vec2{0.0f}; }

struct BodySlot
{
    std::uint32_t Generation = 1;
    b2Body* Body = nullptr;
    BodyType2D Type = BodyType2D::Static;
};

// A null Fixture marks a free slot. The slot of Body outlives this one, because RemoveBody
// destroys the colliders first.
struct ColliderSlot
{
    std::uint32_t Generation = 1;
    b2Fixture* Fixture = nullptr;
    Body2DId Body;
    bool Trigger = false;
    bool Enabled = true;
    void* Owner = nullptr;
};

// Takes a free slot (or a new one) and returns its index.
template <typename Slot>
std::uint32_t Claim(std::vector<Slot>& a_slots, std::vector<std::uint32_t>& a_free)
{
    if (!a_free.empty())
    {
        const std::uint32_t index = a_free.back();
        a_free.pop_back();
        return index;
    }
    a_slots.emplace_back();
    return static_cast<std::uint32_t>(a_slots.size() - 1);
}

// Empties the slot and raises its generation, so ids handed out earlier stop matching in Find even
// once the index is reused: slot 4 at generation 1 comes back at generation 2. When the 32-bit
// counter wraps, 4294967295 + 1 gives 0 and the slot takes 1 instead, so no slot has generation 0.
template <typename Slot>
void Release(std::vector<Slot>& a_slots, std::vector<std::uint32_t>& a_free, std::uint32_t a_index)
{
    const std::uint32_t generation = a_slots[a_index].Generation + 1;
    a_slots[a_index] = Slot{};
    a_slots[a_index].Generation = generation == 0 ? 1 : generation;
    a_free.push_back(a_index);
}
} // namespace

struct PhysicsWorld2D::Impl
{
    b2World World{b2Vec2(0.0f, -9.81f)};
    std::vector<BodySlot> Bodies;
    std::vector<std::uint32_t> FreeBodies;
    std::vector<ColliderSlot> Colliders;
    std::vector<std::uint32_t> FreeColliders;
    // Pairs that overlapped at the latest step, lower id first; the value tells whether either
    // collider is a trigger.
    std::map<std::pair<Collider2DId, Collider2DId>, bool> Touching;
    std::vector<ContactEvent2D> Contacts;

    // The result points into the vector, so a Claim that grows Bodies invalidates it.
    BodySlot* Find(Body2DId a_id)
    {
        if (a_id.Index >= Bodies.size() || Bodies[a_id.Index].Generation != a_id.Generation || !Bodies[a_id.Index].Body)
            return nullptr;
        return &Bodies[a_id.Index];
    }
    ColliderSlot* Find(Collider2DId a_id)
    {
        if (a_id.Index >= Colliders.size() || Colliders[a_id.Index].Generation != a_id.Generation ||
            !Colliders[a_id.Index].Fixture)
            return nullptr;
        return &Colliders[a_id.Index];
    }

    // User data holds just the index; the generation is the slot's current one, so the fixture
    // must still belong to a live slot.
    Collider2DId IdOf(b2Fixture* a_fixture) const
    {
        const auto index = static_cast<std::uint32_t>(a_fixture->GetUserData().pointer);
        return Collider2DId{index, Colliders[index].Generation};
    }

    // Box2D lets two fixtures collide only if each mask accepts the other's category, so a zero
    // mask on this side alone stops the response. SetFilterData also makes Box2D reconsider
    // contacts that already exist.
    void ApplyFilter(ColliderSlot& a_slot)
    {
        b2Filter filter;
        filter.maskBits = a_slot.Enabled ? 0xFFFF : 0;
        a_slot.Fixture->SetFilterData(filter);
    }

    // With the pairs gone from Touching, the next diff has no end to report for them. This also
    // keeps dead ids out of the owner lookup in UpdateContacts.
    void DropContacts(Collider2DId a_id)
    {
        std::erase_if(Touching,
                      [&](const auto& a_pair) { return a_pair.first.first == a_id || a_pair.first.second == a_id; });
    }

    // Expects an id that Find accepts, as it indexes without checking. The fixture is destroyed
    // while the slot still names it and its body; Release comes last because it wipes both.
    void DestroyCollider(Collider2DId a_id)
    {
        ColliderSlot& slot = Colliders[a_id.Index];
        Bodies[slot.Body.Index].Body->DestroyFixture(slot.Fixture);
        DropContacts(a_id);
        Release(Colliders, FreeColliders, a_id.Index);
    }

    void UpdateContacts();
};

PhysicsWorld2D::PhysicsWorld2D() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, since unique_ptr needs the full type to delete it.
PhysicsWorld2D::~PhysicsWorld2D() = default;

Vec2 PhysicsWorld2D::Gravity() const { return ToVec2(m_impl->World.GetGravity()); }
void PhysicsWorld2D::SetGravity(const Vec2& a_gravity) { m_impl->World.SetGravity(ToB2(a_gravity)); }

Body2DId PhysicsWorld2D::AddBody(const Body2DDesc& a_desc)
{
    const std::uint32_t index = Claim(m_impl->Bodies, m_impl->FreeBodies);
    b2BodyDef def;
    def.type = ToB2(a_desc.Type);
    def.position = ToB2(Finite(a_desc.Position));
    def.angle = Finite(a_desc.Angle, 0.0f) * k_degToRad;
    def.gravityScale = Finite(a_desc.GravityScale, 1.0f);
    // Sleeping bodies would keep stale contacts.
    def.allowSleep = false;
    def.userData.pointer = index;
    // Taken after Claim, which may have moved the whole array.
    BodySlot& slot = m_impl->Bodies[index];
    slot.Body = m_impl->World.CreateBody(&def);
    slot.Type = a_desc.Type;
    return Body2DId{index, slot.Generation};
}

void PhysicsWorld2D::RemoveBody(Body2DId a_id)
{
    BodySlot* slot = m_impl->Find(a_id);
    if (!slot)
        return;
    // Colliders go before the body: DestroyCollider reaches the b2Body through its slot, and
    // destroying the body first would free the fixtures while their slots still point at them.
    for (b2Fixture* fixture = slot->Body->GetFixtureList(); fixture;)
    {
        // Read before the fixture is destroyed, as its list link goes with it.
        b2Fixture* next = fixture->GetNext();
        m_impl->DestroyCollider(m_impl->IdOf(fixture));
        fixture = next;
    }
    m_impl->World.DestroyBody(slot->Body);
    Release(m_impl->Bodies, m_impl->FreeBodies, a_id.Index);
}

bool PhysicsWorld2D::Contains(Body2DId a_id) const { return m_impl->Find(a_id) != nullptr; }

// A pose with a non-finite number is dropped whole and the body stays where it is, whereas AddBody
// replaces such values with defaults.
void PhysicsWorld2D::SetPose(Body2DId a_id, const Vec2& a_position, float a_angle)
{
    BodySlot* slot = m_impl->Find(a_id);
    if (slot && std::isfinite(a_position.x) && std::isfinite(a_position.y) && std::isfinite(a_angle))
        slot->Body->SetTransform(ToB2(a_position), a_angle * k_degToRad);
}

Vec2 PhysicsWorld2D::Position(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? ToVec2(slot->Body->GetPosition()) : Vec2{0.0f};
}

float PhysicsWorld2D::Angle(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? slot->Body->GetAngle() * k_radToDeg : 0.0f;
}

BodyType2D PhysicsWorld2D::Type(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? slot->Type : BodyType2D::Static;
}

// The slot's copy and the Box2D type change together, because UpdateContacts reads the slot to
// decide which bodies can move.
void PhysicsWorld2D::SetType(Body2DId a_id, BodyType2D a_type)
{
    if (BodySlot* slot = m_impl->Find(a_id))
    {
        slot->Type = a_type;
        slot->Body->SetType(ToB2(a_type));
    }
}

Vec2 PhysicsWorld2D::Velocity(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? ToVec2(slot->Body->GetLinearVelocity()) : Vec2{0.0f};
}

void PhysicsWorld2D::SetVelocity(Body2DId a_id, const Vec2& a_velocity)
{
    if (BodySlot* slot = m_impl->Find(a_id))
        slot->Body->SetLinearVelocity(ToB2(Finite(a_velocity)));
}

float PhysicsWorld2D::GravityScale(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? slot->Body->GetGravityScale() : 1.0f;
}

void PhysicsWorld2D::SetGravityScale(Body2DId a_id, float a_scale)
{
    if (BodySlot* slot = m_impl->Find(a_id))
        slot->Body->SetGravityScale(Finite(a_scale, 1.0f));
}

float PhysicsWorld2D::AngularVelocity(Body2DId a_id) const
{
    const BodySlot* slot = m_impl->Find(a_id);
    return slot ? slot->Body->GetAngularVelocity() * k_radToDeg : 0.0f;
}

void PhysicsWorld2D::SetAngularVelocity(Body2DId a_id, float a_degreesPerSecond)
{
    if (BodySlot* slot = m_impl->Find(a_id))
        slot->Body->SetAngularVelocity(Finite(a_degreesPerSecond, 0.0f) * k_degToRad);
}

Collider2DId PhysicsWorld2D::AddCollider(Body2DId a_body, const Collider2DDesc& a_desc)
{
    BodySlot* body = m_impl->Find(a_body);
    if (!body)
        return Collider2DId{};
    // Both shapes are declared outside the branches, since def.shape points at one of them until
    // CreateFixture makes its own copy.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    const float angle = Finite(a_desc.Angle, 0.0f) * k_degToRad;
    if (const auto* shape = std::get_if<BoxShape2D>(&a_desc.Shape))
    {
        // Negative extents lose their sign and tiny ones are raised to b2_linearSlop, so the box
        // keeps some area: (-2, 0) gives half sizes of 2 and b2_linearSlop.
        const Vec2 half = glm::max(glm::abs(Finite(shape->HalfExtents)), Vec2{b2_linearSlop});
        box.SetAsBox(half.x, half.y, ToB2(Finite(a_desc.Offset)), angle);
        def.shape = &box;
    }
    else
    {
        circle.m_radius = std::max(std::abs(Finite(std::get<CircleShape2D>(a_desc.Shape).Radius, 0.0f)), b2_linearSlop);
        circle.m_p = ToB2(Finite(a_desc.Offset));
        def.shape = &circle;
    }
    def.isSensor = a_desc.Trigger;
    // Mass follows area at this density: a box of 1 m by 2 m adds 2 kg to a dynamic body.
    def.density = 1.0f;
    const std::uint32_t index = Claim(m_impl->Colliders, m_impl->FreeColliders);
    def.userData.pointer = index;
    ColliderSlot& slot = m_impl->Colliders[index];
    slot.Fixture = body->Body->CreateFixture(&def);
    slot.Body = a_body;
    slot.Trigger = a_desc.Trigger;
    slot.Enabled = a_desc.Enabled;
    slot.Owner = a_desc.Owner;
    m_impl->ApplyFilter(slot);
    return Collider2DId{index, slot.Generation};
}

void PhysicsWorld2D::RemoveCollider(Collider2DId a_id)
{
    if (m_impl->Find(a_id))
        m_impl->DestroyCollider(a_id);
}

bool PhysicsWorld2D::Contains(Collider2DId a_id) const { return m_impl->Find(a_id) != nullptr; }

Body2DId PhysicsWorld2D::BodyOf(Collider2DId a_id) const
{
    const ColliderSlot* slot = m_impl->Find(a_id);
    return slot ? slot->Body : Body2DId{};
}

bool PhysicsWorld2D::IsTrigger(Collider2DId a_id) const
{
    const ColliderSlot* slot = m_impl->Find(a_id);
    return slot && slot->Trigger;
}

bool PhysicsWorld2D::IsEnabled(Collider2DId a_id) const
{
    const ColliderSlot* slot = m_impl->Find(a_id);
    return slot && slot->Enabled;
}

void PhysicsWorld2D::SetEnabled(Collider2DId a_id, bool a_enabled)
{
    if (ColliderSlot* slot = m_impl->Find(a_id); slot && slot->Enabled != a_enabled)
    {
        slot->Enabled = a_enabled;
        m_impl->ApplyFilter(*slot);
    }
}

void* PhysicsWorld2D::Owner(Collider2DId a_id) const
{
    const ColliderSlot* slot = m_impl->Find(a_id);
    return slot ? slot->Owner : nullptr;
}

void PhysicsWorld2D::SetOwner(Collider2DId a_id, void* a_owner)
{
    if (ColliderSlot* slot = m_impl->Find(a_id))
        slot->Owner = a_owner;
}

void PhysicsWorld2D::Step(float a_deltaTime)
{
    // Written as a negation so that NaN is refused along with zero and negative times. Contacts
    // then still holds the events of the last step that ran.
    if (!(a_deltaTime > 0.0f))
        return;
    m_impl->World.Step(a_deltaTime, k_velocityIterations, k_positionIterations);
    m_impl->UpdateContacts();
}

const std::vector<ContactEvent2D>& PhysicsWorld2D::Contacts() const { return m_impl->Contacts; }

namespace
{
struct Candidates final : b2QueryCallback
{
    std::vector<b2Fixture*> Found;
    bool ReportFixture(b2Fixture* a_fixture) override
    {
        // Hits are only gathered here and judged after the query; returning true keeps the query
        // going.
        Found.push_back(a_fixture);
        return true;
    }
};
} // namespace

// Tests the poses the step left behind. Box2D makes no contacts between two bodies when neither is
// dynamic, so a kinematic body over a static one would go unnoticed if this relied on its contact
// list.
void PhysicsWorld2D::Impl::UpdateContacts()
{
    std::map<std::pair<Collider2DId, Collider2DId>, bool> now;
    for (std::uint32_t index = 0; index < Colliders.size(); ++index)
    {
        const ColliderSlot& slot = Colliders[index];
        // Static colliders start no search of their own; they are found from the moving side,
        // which leaves out static against static.
        if (!slot.Fixture || !slot.Enabled || Bodies[slot.Body.Index].Type == BodyType2D::Static)
            continue;
        const Collider2DId self{index, slot.Generation};
        b2Fixture* fixture = slot.Fixture;
        Candidates candidates;
        World.QueryAABB(&candidates, fixture->GetAABB(0));
        for (b2Fixture* other : candidates.Found)
        {
            const Collider2DId otherId = IdOf(other);
            const ColliderSlot& otherSlot = Colliders[otherId.Index];
            // The same-body test also drops the collider itself, which its own query returns.
            if (other->GetBody() == fixture->GetBody() || !otherSlot.Enabled)
                continue;
            // A pair of moving bodies is met from both sides; take it from the lower id.
            if (Bodies[otherSlot.Body.Index].Type != BodyType2D::Static && otherId < self)
                continue;
            // The query compares bounding boxes only, and those reach past a circle or a turned
            // box, so the exact shapes decide. Boxes and circles have a single child, hence index
            // 0.
            if (!b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0, fixture->GetBody()->GetTransform(),
                               other->GetBody()->GetTransform()))
                continue;
            // A static partner may have the lower or the higher id, so the pair is ordered here:
            // self 7 and static 3 are stored as (3, 7), the same key on every step.
            now[self < otherId ? std::pair{self, otherId} : std::pair{otherId, self}] =
                slot.Trigger || otherSlot.Trigger;
        }
    }

    Contacts.clear();
    // Owners are read when the event is made, so a SetOwner between steps shows in the next
    // events.
    const auto emit = [&](ContactPhase a_phase, const std::pair<Collider2DId, Collider2DId>& a_pair, bool a_trigger)
    {
        Contacts.push_back({a_phase, a_trigger, a_pair.first, a_pair.second, Colliders[a_pair.first.Index].Owner,
                            Colliders[a_pair.second.Index].Owner});
    };
    // The diff needs the previous step's pairs, so Touching is replaced only afterwards.
    DiffPairs(Touching, now, emit);
    Touching = std::move(now);
}
} // namespace Engine
