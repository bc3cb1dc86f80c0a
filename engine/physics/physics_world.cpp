/*
 * Keeps colliders in a slot table and mirrors each one as a Bullet rigid body, fixed, kinematic or
 * dynamic according to what is attached to it. The public calls turn an id into its entry, change
 * the entry, then either patch the Bullet object or rebuild it through RebuildObject. The entry is
 * the source of truth for pose, layer and flags; the simulation writes poses back only for dynamic
 * bodies. A step first applies pending moves, runs Bullet once, copies dynamic poses back and then
 * works out the contacts. Entries own their shapes and objects while Bullet holds bare pointers to
 * them, so an object has to leave the Bullet world before it is destroyed.
 */
#include "engine/physics/bullet_world.h"

#include "engine/core/log.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
// Broadphase groups: fixed colliders never pair with each other.
constexpr int k_movingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int k_fixedGroup = btBroadphaseProxy::StaticFilter;

// Maps a size to something a shape can take: -2 gives 0, infinity and NaN give 0, and 1.5 stays
// 1.5.
float NonNegative(float a_value) { return std::isfinite(a_value) ? std::max(a_value, 0.0f) : 0.0f; }

bool Finite(const Vec3& a_v) { return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z); }
bool Finite(const Quat& a_q)
{
    return std::isfinite(a_q.x) && std::isfinite(a_q.y) && std::isfinite(a_q.z) && std::isfinite(a_q.w);
}

// A pose the collision library can hold: a position that is not a number would break its broadphase.
bool ValidPose(const Vec3& a_position, const Quat& a_rotation)
{
    // Callers test the result before they store anything, so a rejected pose leaves the entry
    // untouched.
    if (Finite(a_position) && Finite(a_rotation))
        return true;
    Log::Warning("A collider was given a position or rotation that is not a number; it stays where it was");
    return false;
}

// Copies the indexed triangles into Bullet's own mesh. A triangle with an index past the vertices
// is skipped and counted, so one bad index costs one triangle and the log gets a single line per
// mesh.
std::unique_ptr<btTriangleMesh> BuildMesh(const MeshShape& a_mesh)
{
    auto mesh = std::make_unique<btTriangleMesh>();
    const std::size_t vertexCount = a_mesh.Vertices.size();
    std::size_t dropped = 0;
    // Adding 2 to i, rather than subtracting from the size, keeps an empty list from wrapping
    // round. Leftover indices are ignored: with 7 of them the loop runs for i = 0 and 3 and stops
    // at 6, since 8 < 7 fails.
    for (std::size_t i = 0; i + 2 < a_mesh.Indices.size(); i += 3)
    {
        const std::uint32_t a = a_mesh.Indices[i], b = a_mesh.Indices[i + 1], c = a_mesh.Indices[i + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
        {
            ++dropped;
            continue;
        }
        mesh->addTriangle(ToBt(a_mesh.Vertices[a]), ToBt(a_mesh.Vertices[b]), ToBt(a_mesh.Vertices[c]));
    }
    if (dropped > 0)
        Log::Warning("Mesh collider: {} triangles refer to vertices that do not exist and were left out", dropped);
    return mesh;
}
} // namespace

// The world keeps the raw pointers passed to it here, so the members have to be declared in this
// order: they are then built before the world and destroyed after it.
PhysicsWorld::Impl::Impl()
    : m_configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      m_dispatcher(std::make_unique<btCollisionDispatcher>(m_configuration.get())),
      m_broadphase(std::make_unique<btDbvtBroadphase>()),
      m_solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_world(std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                                        m_configuration.get()))
{
    m_world->setGravity(ToBt(m_gravity));
}

PhysicsWorld::Impl::~Impl()
{
    // The entries own the bodies that the Bullet world points at, so they are taken out while both
    // still exist.
    for (ColliderEntry& entry : m_entries)
        if (entry.Alive)
            Extract(entry);
}

// Returns null for an index out of range, a freed slot or an id from an earlier use of the slot.
// The pointer leads into m_entries, so it must not be kept across Add, which can move the table.
ColliderEntry* PhysicsWorld::Impl::Find(ColliderId a_id)
{
    if (a_id.Index >= m_entries.size())
        return nullptr;
    ColliderEntry& entry = m_entries[a_id.Index];
    return entry.Alive && entry.Generation == a_id.Generation ? &entry : nullptr;
}

const ColliderEntry* PhysicsWorld::Impl::Find(ColliderId a_id) const { return const_cast<Impl*>(this)->Find(a_id); }

// Relies on the user index that RebuildObject stores in the object, and checks nothing, so it is
// only for objects that belong to this table's entries.
ColliderId PhysicsWorld::Impl::IdOf(const btCollisionObject* a_object) const
{
    const auto index = static_cast<std::uint32_t>(a_object->getUserIndex());
    return ColliderId{index, m_entries[index].Generation};
}

const ColliderEntry* PhysicsWorld::Impl::EntryOf(const btCollisionObject* a_object) const
{
    return &m_entries[static_cast<std::size_t>(a_object->getUserIndex())];
}

// Where the shape's centre lies in the world, as opposed to the collider's own position. A
// controller's centre is added unrotated and its rotation dropped, which keeps the capsule
// upright. Otherwise the centre turns with the collider: position (5, 0, 0) with centre (1, 0, 0),
// turned 90 degrees about y, puts the shape at (5, 0, -1).
btTransform PhysicsWorld::Impl::ShapeTransform(const ColliderEntry& a_entry) const
{
    if (a_entry.Controller)
        return btTransform(btQuaternion::getIdentity(), ToBt(a_entry.Position + a_entry.Controller->Settings.Center));
    return btTransform(ToBt(a_entry.Rotation), ToBt(a_entry.Position + a_entry.Rotation * a_entry.Center));
}

// Replaces the entry's shape from its settings or its description. The Bullet object still points
// at the previous shape afterwards, so RebuildObject has to follow, as it does in Add and
// SetShape.
void PhysicsWorld::Impl::BuildShape(ColliderEntry& a_entry)
{
    a_entry.Mesh.reset();
    if (a_entry.Controller)
    {
        const ControllerSettings& settings = a_entry.Controller->Settings;
        const float radius = NonNegative(settings.Radius);
        const float height = NonNegative(settings.Height);
        // Bullet measures a capsule's height between the centres of its caps, so both radii come
        // off: radius 0.5 and height 2 give 1. A height of 0.8 would give -0.2 and is held at 0,
        // which leaves a ball.
        a_entry.CollisionShape = std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
        return;
    }
    a_entry.CollisionShape = std::visit(
        [&](const auto& a_shape) -> std::unique_ptr<btCollisionShape>
        {
            using T = std::decay_t<decltype(a_shape)>;
            if constexpr (std::is_same_v<T, BoxShape>)
            {
                // Negative extents count by their size, so (-0.5, 1, 0.5) makes the same box as
                // (0.5, 1, 0.5). One component that is not finite shrinks the whole box to a
                // point.
                const Vec3 half = Finite(a_shape.HalfExtents) ? glm::abs(a_shape.HalfExtents) : Vec3{0.0f};
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                box->setMargin(0.0); // a margin rounds the corners and makes casts stop short
                return box;
            }
            else if constexpr (std::is_same_v<T, SphereShape>)
                return std::make_unique<btSphereShape>(NonNegative(a_shape.Radius));
            else if constexpr (std::is_same_v<T, CapsuleShape>)
            {
                const float radius = NonNegative(a_shape.Radius);
                const float height = NonNegative(a_shape.Height);
                // At height 1 and radius 0.5 the caps already meet, so a sphere is exact; height 2
                // leaves a straight part of 1.
                if (height <= 2.0f * radius)
                    return std::make_unique<btSphereShape>(radius);
                return std::make_unique<btCapsuleShape>(radius, height - 2.0f * radius);
            }
            else
            {
                auto mesh = BuildMesh(a_shape);
                // With no usable triangle there is nothing to build a tree over. The empty shape
                // touches nothing, yet the entry still has a shape for the object to point at.
                if (mesh->getNumTriangles() == 0)
                    return std::make_unique<btEmptyShape>();
                auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                // The Bullet shape reads its triangles from this mesh and does not own it, so the
                // entry has to keep the mesh for as long as the shape is in use.
                a_entry.Mesh = std::move(mesh);
                return shape;
            }
        },
        a_entry.Shape);
}

// Sets the object's flags, mass and gravity from the entry, after its shape or its body changed.
void PhysicsWorld::Impl::RebuildObject(ColliderEntry& a_entry)
{
    // Bullet sorts an object by its flags and filter group when it is added, so the object leaves
    // the world before they change and goes back in at the end.
    const bool wasInWorld = a_entry.InWorld;
    if (wasInWorld)
        Extract(a_entry);

    if (!a_entry.Object)
    {
        // There is no motion state: poses are set on the object directly and read back from it
        // after the step. The zero mass is a placeholder until the mass is set below.
        btRigidBody::btRigidBodyConstructionInfo info(0.0, nullptr, a_entry.CollisionShape.get());
        a_entry.Object = std::make_unique<btRigidBody>(info);
        // The slot number is what leads from a Bullet object back to its entry, and unlike a
        // pointer it stays right when the table grows. Computing it needs an entry that already
        // sits in m_entries, not a temporary.
        a_entry.Object->setUserIndex(static_cast<int>(&a_entry - m_entries.data()));
    }
    btRigidBody& object = *a_entry.Object;
    object.setCollisionShape(a_entry.CollisionShape.get());

    const bool dynamic = a_entry.Body && !a_entry.Body->Kinematic;
    const bool kinematic = a_entry.Controller || (a_entry.Body && a_entry.Body->Kinematic);
    // All three bits are cleared first, so that a collider which stops being fixed, kinematic or a
    // trigger does not keep the old behaviour.
    int flags =
        object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else if (!dynamic)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the contacts of such an object but applies no push for them, which is
    // what lets a trigger report overlaps.
    if (a_entry.Trigger || (a_entry.Controller && !a_entry.Controller->Settings.DetectCollisions))
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);

    if (dynamic)
    {
        // The inertia depends on both shape and mass, so it is worked out again whenever either
        // changes.
        btVector3 inertia(0, 0, 0);
        a_entry.CollisionShape->calculateLocalInertia(a_entry.Body->Mass, inertia);
        object.setMassProps(a_entry.Body->Mass, inertia);
    }
    else
    {
        // Clears what is left of a dynamic life: zero mass makes the object immovable to the
        // solver, and an old velocity would otherwise linger on it.
        object.setMassProps(0.0, btVector3(0, 0, 0));
        object.setLinearVelocity(btVector3(0, 0, 0));
        object.setAngularVelocity(btVector3(0, 0, 0));
    }
    object.updateInertiaTensor();
    // Without this flag Bullet would put the world's gravity on a dynamic body each time it is
    // added, overriding UseGravity. The price is that SetGravity has to visit the bodies itself.
    object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    object.setGravity(dynamic && a_entry.Body->UseGravity ? ToBt(m_gravity) : btVector3(0, 0, 0));
    // Sleeping bodies would stop reporting their contacts.
    object.forceActivationState(dynamic || kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);

    // The object is out of the world at this point, so this only places it; Bullet works out its
    // bounding box when Insert adds it.
    SyncTransform(a_entry);
    if (wasInWorld || a_entry.Enabled)
        Insert(a_entry);
}

// Does nothing for a disabled entry or one already in the world, so callers need not check.
void PhysicsWorld::Impl::Insert(ColliderEntry& a_entry)
{
    if (a_entry.InWorld || !a_entry.Enabled)
        return;
    // Bullet forms a pair only when each side's mask accepts the other's group. The fixed mask
    // leaves out the fixed group, so a trigger without a body never pairs with level geometry,
    // though a moving collider pairs with both.
    const bool fixed = !a_entry.Body && !a_entry.Controller;
    m_world->addRigidBody(a_entry.Object.get(), fixed ? k_fixedGroup : k_movingGroup,
                          fixed ? btBroadphaseProxy::AllFilter ^ k_fixedGroup : btBroadphaseProxy::AllFilter);
    a_entry.InWorld = true;
}

// The InWorld test makes a second call harmless, so removal and destruction can call this for
// entries that are disabled.
void PhysicsWorld::Impl::Extract(ColliderEntry& a_entry)
{
    if (!a_entry.InWorld)
        return;
    m_world->removeRigidBody(a_entry.Object.get());
    a_entry.InWorld = false;
}

void PhysicsWorld::Impl::SyncTransform(ColliderEntry& a_entry)
{
    const btTransform transform = ShapeTransform(a_entry);
    a_entry.Object->setWorldTransform(transform);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms.
    // Setting both makes this a teleport, which imparts no speed.
    a_entry.Object->setInterpolationWorldTransform(transform);
    if (a_entry.InWorld)
        m_world->updateSingleAabb(a_entry.Object.get());
}

// Stores the entry in the last freed slot, or at the end, before building anything, because
// RebuildObject needs its place in the table.
ColliderId PhysicsWorld::Impl::Add(ColliderEntry&& a_entry)
{
    std::uint32_t index;
    if (!m_freeSlots.empty())
    {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
        // The slot's generation was raised on removal and has to survive the overwrite. If id {3,
        // 1} was removed, slot 3 carries generation 2, the new id is {3, 2}, and {3, 1} no longer
        // finds anything.
        a_entry.Generation = m_entries[index].Generation;
        m_entries[index] = std::move(a_entry);
    }
    else
    {
        index = static_cast<std::uint32_t>(m_entries.size());
        m_entries.push_back(std::move(a_entry));
    }
    ColliderEntry& entry = m_entries[index];
    entry.Alive = true;
    BuildShape(entry);
    RebuildObject(entry);
    return ColliderId{index, entry.Generation};
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const { return m_impl->m_gravity; }

void PhysicsWorld::SetGravity(const Vec3& a_gravity)
{
    m_impl->m_gravity = a_gravity;
    m_impl->m_world->setGravity(ToBt(a_gravity));
    // Bodies opt out of the world's gravity, so the new value is handed to each dynamic one that
    // uses gravity. Kinematic bodies pick it up in RebuildObject if they turn dynamic.
    for (ColliderEntry& entry : m_impl->m_entries)
        if (entry.Alive && entry.Body && !entry.Body->Kinematic && entry.Body->UseGravity)
            entry.Object->setGravity(ToBt(a_gravity));
}

ColliderId PhysicsWorld::AddCollider(const ColliderDesc& a_desc)
{
    ColliderEntry entry;
    entry.Shape = a_desc.Shape;
    entry.Center = Finite(a_desc.Center) ? a_desc.Center : Vec3{0.0f};
    // With an invalid pose the collider is still added, at the entry's default pose.
    if (ValidPose(a_desc.Position, a_desc.Rotation))
    {
        entry.Position = a_desc.Position;
        entry.Rotation = NormalizeSafe(a_desc.Rotation);
    }
    // Keeps the layer within the 32 bits of a mask: 40 becomes 31 and -1 becomes 0.
    entry.Layer = std::clamp(a_desc.Layer, 0, k_layerCount - 1);
    entry.Trigger = a_desc.Trigger;
    entry.Enabled = a_desc.Enabled;
    entry.Owner = a_desc.Owner;
    return m_impl->Add(std::move(entry));
}

void PhysicsWorld::RemoveCollider(ColliderId a_id)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry)
        return;
    m_impl->Extract(*entry);
    // Forgetting the pairs here is why a removed collider ends its contacts without an Exit event.
    std::erase_if(m_impl->m_touching,
                  [&](const auto& a_pair) { return a_pair.first.first == a_id || a_pair.first.second == a_id; });
    // Controllers remember what they touched by id, so the removed id has to leave their sets too.
    for (ColliderEntry& other : m_impl->m_entries)
        if (other.Alive && other.Controller)
        {
            other.Controller->Touched.erase(a_id);
            other.Controller->TouchedLastStep.erase(a_id);
        }
    // The reset below destroys the object and shape, which is allowed only because Extract has
    // run, and it also clears the generation, hence the copy.
    const std::uint32_t generation = entry->Generation;
    *entry = ColliderEntry{};
    // Generation 0 means no collider, so the counter wraps from 4294967295 to 1.
    entry->Generation = generation + 1 == 0 ? 1 : generation + 1;
    m_impl->m_freeSlots.push_back(a_id.Index);
}

bool PhysicsWorld::Contains(ColliderId a_id) const { return m_impl->Find(a_id) != nullptr; }

void PhysicsWorld::SetPose(ColliderId a_id, const Vec3& a_position, const Quat& a_rotation)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (entry && ValidPose(a_position, a_rotation))
    {
        entry->Position = a_position;
        entry->Rotation = NormalizeSafe(a_rotation);
        // A move still waiting for the next step would pull the body away from the pose set here.
        if (entry->Body)
            entry->Body->Target.reset();
        m_impl->SyncTransform(*entry);
    }
}

Vec3 PhysicsWorld::Position(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry ? entry->Position : Vec3{0.0f};
}

Quat PhysicsWorld::Rotation(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry ? entry->Rotation : QuatIdentity();
}

// Leaves controllers alone, since their capsule comes from their settings, and refuses a mesh for
// a body, because Bullet's triangle mesh shape is for objects that do not move under simulation.
void PhysicsWorld::SetShape(ColliderId a_id, const ColliderShape& a_shape, const Vec3& a_center)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || entry->Controller)
        return;
    if (entry->Body && std::holds_alternative<MeshShape>(a_shape))
    {
        Log::Warning("A rigid body cannot take a mesh shape; the collider keeps its shape");
        return;
    }
    entry->Shape = a_shape;
    entry->Center = Finite(a_center) ? a_center : Vec3{0.0f};
    m_impl->BuildShape(*entry);
    m_impl->RebuildObject(*entry);
}

int PhysicsWorld::Layer(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry ? entry->Layer : k_defaultLayer;
}

// The layer lives only in the entry and plays no part in the Bullet filter groups, so no rebuild
// is needed.
void PhysicsWorld::SetLayer(ColliderId a_id, int a_layer)
{
    if (ColliderEntry* entry = m_impl->Find(a_id))
        entry->Layer = std::clamp(a_layer, 0, k_layerCount - 1);
}

bool PhysicsWorld::IsTrigger(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Trigger;
}

void PhysicsWorld::SetTrigger(ColliderId a_id, bool a_trigger)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || entry->Trigger == a_trigger || entry->Controller)
        return;
    entry->Trigger = a_trigger;
    m_impl->RebuildObject(*entry);
}

bool PhysicsWorld::IsEnabled(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Enabled;
}

void PhysicsWorld::SetEnabled(ColliderId a_id, bool a_enabled)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || entry->Enabled == a_enabled)
        return;
    // Has to be set before Insert, which turns disabled entries away.
    entry->Enabled = a_enabled;
    if (a_enabled)
    {
        m_impl->SyncTransform(*entry);
        m_impl->Insert(*entry);
    }
    else
        m_impl->Extract(*entry);
}

void* PhysicsWorld::Owner(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry ? entry->Owner : nullptr;
}

void PhysicsWorld::SetOwner(ColliderId a_id, void* a_owner)
{
    if (ColliderEntry* entry = m_impl->Find(a_id))
        entry->Owner = a_owner;
}

Bounds PhysicsWorld::WorldBounds(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry)
        return Bounds{};
    btVector3 min, max;
    // Computed from the entry rather than read from the broadphase, so it also holds for a
    // disabled collider and right after SetPose. A pending MovePosition does not show yet.
    entry->CollisionShape->getAabb(m_impl->ShapeTransform(*entry), min, max);
    return Bounds{ToVec3(min), ToVec3(max)};
}

void PhysicsWorld::AttachBody(ColliderId a_id, const BodyDesc& a_desc)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || entry->Controller)
        return;
    if (std::holds_alternative<MeshShape>(entry->Shape))
    {
        Log::Warning("A mesh collider cannot be a rigid body; it stays fixed");
        return;
    }
    // Replaces any earlier body state, a pending move included. Bullet takes zero mass to mean
    // immovable, so a mass of 0 is raised to 0.0001.
    entry->Body = BodyState{std::max(a_desc.Mass, 1e-4f), a_desc.Kinematic, a_desc.UseGravity, std::nullopt};
    m_impl->RebuildObject(*entry);
    if (!a_desc.Kinematic)
        entry->Object->setLinearVelocity(ToBt(a_desc.Velocity));
}

void PhysicsWorld::DetachBody(ColliderId a_id)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Body)
        return;
    // Without a body the rebuild makes the object fixed again and stops it where it is.
    entry->Body.reset();
    m_impl->RebuildObject(*entry);
}

bool PhysicsWorld::HasBody(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Body;
}

bool PhysicsWorld::IsKinematic(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Body && entry->Body->Kinematic;
}

void PhysicsWorld::SetKinematic(ColliderId a_id, bool a_kinematic)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Body || entry->Body->Kinematic == a_kinematic)
        return;
    entry->Body->Kinematic = a_kinematic;
    // Turning kinematic drops the body's velocities in the rebuild; turning dynamic gives it back
    // its mass, inertia and gravity.
    m_impl->RebuildObject(*entry);
}

bool PhysicsWorld::UsesGravity(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Body && entry->Body->UseGravity;
}

void PhysicsWorld::SetUseGravity(ColliderId a_id, bool a_useGravity)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Body)
        return;
    // Remembered for a kinematic body too, and applied by RebuildObject once it becomes dynamic.
    entry->Body->UseGravity = a_useGravity;
    if (!entry->Body->Kinematic)
        entry->Object->setGravity(a_useGravity ? ToBt(m_impl->m_gravity) : btVector3(0, 0, 0));
}

float PhysicsWorld::Mass(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Body ? entry->Body->Mass : 0.0f;
}

void PhysicsWorld::SetMass(ColliderId a_id, float a_mass)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (!entry || !entry->Body)
        return;
    entry->Body->Mass = std::max(a_mass, 1e-4f);
    // Carried across the rebuild, so that a change of mass keeps the speed and not the momentum.
    const btVector3 velocity = entry->Object->getLinearVelocity();
    m_impl->RebuildObject(*entry);
    if (!entry->Body->Kinematic)
        entry->Object->setLinearVelocity(velocity);
}

Vec3 PhysicsWorld::Velocity(ColliderId a_id) const
{
    const ColliderEntry* entry = m_impl->Find(a_id);
    return entry && entry->Body ? ToVec3(entry->Object->getLinearVelocity()) : Vec3{0.0f};
}

void PhysicsWorld::SetVelocity(ColliderId a_id, const Vec3& a_velocity)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (entry && entry->Body && !entry->Body->Kinematic && Finite(a_velocity))
        entry->Object->setLinearVelocity(ToBt(a_velocity));
}

// Only records the target. The last call before a step wins, and SetPose cancels it.
void PhysicsWorld::MovePosition(ColliderId a_id, const Vec3& a_position)
{
    ColliderEntry* entry = m_impl->Find(a_id);
    if (entry && entry->Body && ValidPose(a_position, QuatIdentity()))
        entry->Body->Target = ToBt(a_position);
}

void PhysicsWorld::Step(float a_deltaTime)
{
    // Written this way round so that NaN is turned away along with zero and negative times.
    // Contacts() then still shows the previous step.
    if (!(a_deltaTime > 0.0f))
        return;
    m_impl->StepBodies(a_deltaTime);
    m_impl->UpdateContacts();
}

const std::vector<ContactEvent>& PhysicsWorld::Contacts() const { return m_impl->m_contacts; }

void PhysicsWorld::Impl::StepBodies(double a_deltaTime)
{
    for (ColliderEntry& entry : m_entries)
    {
        if (!entry.Alive || !entry.Body || !entry.Body->Target)
            continue;
        const btVector3 target = *entry.Body->Target;
        // A target serves one step only. It is used up even while the body is disabled, so the
        // entry's position moves and SetEnabled later places the object there.
        entry.Body->Target.reset();
        entry.Position = ToVec3(target);
        btTransform transform = ShapeTransform(entry);
        entry.Object->setWorldTransform(transform);
        // A kinematic body keeps its previous transform for interpolation, so that the step gives it
        // the velocity of the move and it pushes dynamic bodies on its way.
        if (!entry.Body->Kinematic)
            entry.Object->setInterpolationWorldTransform(transform);
    }

    // Zero substeps makes Bullet advance once by exactly a_deltaTime instead of cutting time into
    // its own fixed steps. A kinematic body with a target 0.5 m away and a step of 0.02 s gets 25
    // m/s.
    m_world->stepSimulation(a_deltaTime, 0);

    for (ColliderEntry& entry : m_entries)
    {
        // Kinematic bodies are left out because their pose comes from their owner and was stored
        // before the step.
        if (!entry.Alive || !entry.InWorld || !entry.Body || entry.Body->Kinematic)
            continue;
        const btTransform& transform = entry.Object->getWorldTransform();
        entry.Rotation = ToQuat(transform.getRotation());
        // Undoes ShapeTransform, and needs the new rotation read first. With centre (0, 1, 0) and
        // no rotation, an object that fell to (0, 5.5, 0) puts the collider at (0, 4.5, 0).
        entry.Position = ToVec3(transform.getOrigin()) - entry.Rotation * entry.Center;
    }
}
} // namespace Engine
