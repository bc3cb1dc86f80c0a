/*
 * Adds the wheel's physics components to scene objects. The part and peg shapes are offset along
 * their object's local up axis, so the object's own rotation decides where on the rim they sit. An
 * Add call creates a new component whenever it runs, so a repeated call would stack another one on
 * the object.
 */
#include "game/wheel_colliders.h"

#include "engine/physics/collider_2d.h"
#include "engine/scene/object.h"

namespace Brenvale
{
namespace
{
constexpr float k_partTriggerRadius = 3.9f; // metres from the hub to the trigger's centre
const Engine::Vec2 k_partTriggerSize{1.2f, 0.7f};
constexpr float k_pegSize = 0.1f;      // radius, metres
constexpr float k_pointerSize = 0.12f; // radius, metres
// This gives 4.15. The pointer's circle then reaches up to 4.27, overlapping the pegs, which span
// 4.2 to 4.4, and the part triggers, which span 3.55 to 4.25.
constexpr float k_pointerTip = k_pegRadius - 0.15f;
} // namespace

void RebuildColliders2D(Engine::Object& a_object)
{
    for (Engine::Collider2D* collider : a_object.GetComponents<Engine::Collider2D>())
        if (collider->IsActiveAndEnabled())
            collider->Rebuild();
}

void AddTurningBody(Engine::Object& a_wheel)
{
    Engine::Rigidbody2D& body = a_wheel.AddComponent<Engine::Rigidbody2D>();
    // A kinematic body is not pushed by contacts, so hitting the pointer cannot slow the wheel.
    body.SetBodyType(Engine::BodyType2D::Kinematic);
    body.SetGravityScale(0.0f);
}

void AddPartTrigger(Engine::Object& a_part)
{
    Engine::BoxCollider2D& trigger = a_part.AddComponent<Engine::BoxCollider2D>();
    trigger.SetTrigger(true);
    trigger.SetSize(k_partTriggerSize);
    trigger.SetOffset({0.0f, k_partTriggerRadius});
}

void AddPegCollider(Engine::Object& a_peg)
{
    Engine::CircleCollider2D& peg = a_peg.AddComponent<Engine::CircleCollider2D>();
    peg.SetRadius(k_pegSize);
    peg.SetOffset({0.0f, k_pegRadius});
}

void AddPointerCollider(Engine::Object& a_pointer)
{
    a_pointer.GetTransform().SetLocalPosition({0.0f, k_pointerTip, 0.0f});
    a_pointer.AddComponent<Engine::CircleCollider2D>().SetRadius(k_pointerSize);
}
} // namespace Brenvale
