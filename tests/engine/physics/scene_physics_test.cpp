/*
 * Runs whole frames of a Runtime with a PhysicsScene attached and checks what components see:
 * contact callbacks, transforms moved by physics, and casts that find colliders. The Stage fixture
 * builds the scene, and the ContactRecorder components a test adds all append to its one log. Each
 * line starts with the name of the object that heard the callback, so the two sides of a contact
 * are counted apart. Driver runs a lambda of the test in every frame. Those lambdas capture locals
 * of the test body, so frames may run only while that body is still executing.
 */
#include <gtest/gtest.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine
{
namespace
{
using Lines = std::vector<std::string>;

// Notes every contact callback as "callback other-object".
class ContactRecorder : public Component
{
public:
    // Keeps a reference, so the log has to outlive the component.
    explicit ContactRecorder(Lines& a_log) : m_log(a_log) {}

    void OnTriggerEnter(Collider& a_other) override { Note("TriggerEnter", a_other.Name()); }
    void OnTriggerExit(Collider& a_other) override { Note("TriggerExit", a_other.Name()); }
    void OnCollisionEnter(const Collision& a_collision) override
    {
        Note("CollisionEnter", a_collision.GetObject().Name());
    }
    void OnCollisionExit(const Collision& a_collision) override
    {
        Note("CollisionExit", a_collision.GetObject().Name());
    }
    void OnTriggerEnter2D(Collider2D& a_other) override { Note("TriggerEnter2D", a_other.Name()); }
    void OnCollisionEnter2D(const Collision2D& a_collision) override
    {
        Note("CollisionEnter2D", a_collision.GetObject().Name());
    }

    // Matches whole lines, such as "Player TriggerEnter Gate" for a recorder on Player. Objects
    // with the same name are counted together, which the wheel test uses for its eight pegs.
    int Count(const std::string& a_line) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), Name() + " " + a_line));
    }

private:
    void Note(const std::string& a_callback, const std::string& a_other)
    {
        m_log.push_back(Name() + " " + a_callback + " " + a_other);
    }
    Lines& m_log;
};

// Runs a function every frame.
class Driver : public Component
{
public:
    std::function<void()> Run;
    // Calling an empty std::function throws, so the check lets a test stop its driver by assigning
    // {}.
    void Update() override
    {
        if (Run)
            Run();
    }
};

struct Stage : testing::Test
{
    // Member order matters: the log is declared first and so destroyed last, after the recorders
    // that refer to it, and Physics goes before the runtime it was built from.
    Lines Log;
    Runtime TheRuntime{RuntimeOptions{true}};
    World& TheWorld = TheRuntime.GetWorld();
    PhysicsScene Physics{TheRuntime};

    // Position is the centre and size the full edge lengths: a floor at y -0.5 with height 1 has
    // its top at 0.
    Object& Box(const std::string& a_name, const Vec3& a_position, const Vec3& a_size, bool a_trigger = false)
    {
        Object& object = TheWorld.CreateObject(a_name);
        object.GetTransform().SetPosition(a_position);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(a_size);
        box.SetTrigger(a_trigger);
        return object;
    }
    ContactRecorder& Record(Object& a_object) { return a_object.AddComponent<ContactRecorder>(Log); }
};

TEST_F(Stage, AControllerRunsThroughTriggersAndAgainstWalls)
{
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Object& gate = Box("Gate", {0, 1, 4}, {4, 2, 0.2f}, true);
    Box("Wall", {0, 1.5f, 10}, {8, 3, 1});
    ContactRecorder& gateLog = Record(gate);

    Object& player = TheWorld.CreateObject("Player");
    CharacterController& controller = player.AddComponent<CharacterController>();
    controller.SetRadius(0.4f);
    controller.SetHeight(1.8f);
    controller.SetCenter({0, 0.9f, 0});
    ContactRecorder& playerLog = Record(player);
    Driver& driver = player.AddComponent<Driver>();
    float fall = 0.0f;
    driver.Run = [&]
    {
        const float dt = TheWorld.Time().DeltaTime();
        // On the ground a steady 2 m/s downward keeps pressing the controller onto the floor, so
        // the next move finds it again. In the air the speed grows by gravity. Move takes a
        // distance, hence the factor dt.
        fall = controller.IsGrounded() ? -2.0f : fall - 9.81f * dt;
        controller.Move(Vec3{0, fall, 8.0f} * dt);
    };

    TheRuntime.RunFrames(120); // two seconds: 16 m asked, the wall stops it at 9.1 m
    // The wall's near face is at 10 - 0.5 = 9.5. Less the radius of 0.4 and a gap of 0.01 that
    // gives 9.09; the same gap shows under the feet in y.
    EXPECT_NEAR(player.GetTransform().Position().z, 9.5f - 0.4f - 0.01f, 0.02f);
    EXPECT_NEAR(player.GetTransform().Position().y, 0.01f, 0.02f);
    EXPECT_TRUE(controller.IsGrounded());
    // Velocity reports the movement achieved, not the 8 m/s still being asked for.
    EXPECT_NEAR(controller.Velocity().z, 0.0f, 1e-3f);
    // Both sides hear each contact once.
    EXPECT_EQ(playerLog.Count("TriggerEnter Gate"), 1);
    EXPECT_EQ(playerLog.Count("TriggerExit Gate"), 1);
    EXPECT_EQ(gateLog.Count("TriggerEnter Player"), 1);
    EXPECT_EQ(gateLog.Count("TriggerExit Player"), 1);
    EXPECT_EQ(playerLog.Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(playerLog.Count("CollisionEnter Wall"), 1);
    EXPECT_EQ(playerLog.Count("CollisionExit Wall"), 0);

    // Switched off, the controller neither moves nor touches, and keeps what its last move found.
    controller.SetEnabled(false);
    EXPECT_EQ(controller.Move(-k_forward), CollidedNone);
    player.GetTransform().Translate({0, 0, -1}, Space::World);
    // The driver goes on calling Move in these frames. The player staying at 9.09 - 1 = 8.09 shows
    // that those calls do nothing.
    TheRuntime.RunFrames(5);
    EXPECT_EQ(playerLog.Count("CollisionExit Wall"), 1);
    EXPECT_TRUE(controller.IsGrounded());
    EXPECT_NEAR(player.GetTransform().Position().z, 8.09f, 0.02f);
    // The ray starts past the gate and runs through the place of the disabled controller to the
    // wall, which lies within its 10 m. That is why the result can be dereferenced unchecked.
    EXPECT_FALSE(Physics.Raycast({0, 1, 5}, k_forward, 10.0f)->HitCollider == &controller);

    // Placing the object moves the controller with it.
    controller.SetEnabled(true);
    // Stops the driver, which would otherwise move the player on in any later frame.
    driver.Run = {};
    player.GetTransform().SetPosition({5, 0, 0});
    // No frame runs between placing the object and casting, so the query itself must see the new
    // position. At height 1 the ray meets the straight part of the capsule at z -0.4, which is 2.6
    // from its start at -3.
    const std::optional<PhysicsHit> hit = Physics.Raycast({5, 1, -3}, k_forward, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->HitCollider, &controller);
    EXPECT_NEAR(hit->Distance, 2.6f, 0.005f);
}

TEST_F(Stage, BodiesFallOntoTheFloorAndMoveTheirTransforms)
{
    Object& floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    ContactRecorder& floorLog = Record(floor);
    Object& crate = Box("Crate", {0, 4, 0}, {1, 1, 1});
    // The box collider was there before the body, so adding a body must also take over colliders
    // already on the object.
    Rigidbody& body = crate.AddComponent<Rigidbody>();
    ContactRecorder& crateLog = Record(crate);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), &body);

    TheRuntime.RunFrames(150);
    // A 1 m cube resting on a floor whose top is at 0 has its centre at 0.5.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_EQ(crateLog.Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(floorLog.Count("CollisionEnter Crate"), 1);

    // A kinematic body goes where it is moved, at the next step.
    body.SetKinematic(true);
    body.MovePosition({3, 2, 0});
    TheRuntime.RunFrames(3);
    EXPECT_NEAR(crate.GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 2.0f, 1e-4f);
    // At height 2 the crate's underside is at 1.5, clear of the floor, so the move has to end the
    // contact.
    EXPECT_EQ(crateLog.Count("CollisionExit Floor"), 1);
}

TEST_F(Stage, CastsSeeCollidersWhereTheirTransformsAre)
{
    Object& target = Box("Target", {0, 0, 5}, {1, 1, 1});
    target.GetTransform().SetLocalScale({2, 2, 2}); // a 2 m cube
    // Scale multiplies the collider's size: the half edge becomes 1 and the near face lies at 5 -
    // 1 = 4. This test runs no frames, so each change to the target must reach the next query
    // directly.
    EXPECT_NEAR(Physics.Raycast({0, 0, 0}, k_forward, 10.0f)->Distance, 4.0f, 0.005f);
    target.GetTransform().SetPosition({0, 0, 7});
    const std::optional<PhysicsHit> hit = Physics.Raycast({0, 0, 0}, k_forward, 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->Distance, 6.0f, 0.005f);
    EXPECT_EQ(&hit->HitCollider->GetObject(), &target);

    BoxCollider& box = *target.GetComponent<BoxCollider>();
    const Bounds bounds = box.GetBounds();
    EXPECT_NEAR(bounds.Max.y, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.Min.z, 6.0f, 1e-4f);
    // Asks this one collider: from y 5 down to its top at 1 is 4.
    EXPECT_NEAR(box.Raycast({0, 5, 7}, -k_up, 10.0f)->Distance, 4.0f, 0.005f);

    // Layers come from the object; a disabled collider is not found.
    target.SetLayer(5);
    EXPECT_FALSE(Physics.Raycast({0, 0, 0}, k_forward, 10.0f, ~LayerBit(5)).has_value());
    EXPECT_TRUE(Physics.Raycast({0, 0, 0}, k_forward, 10.0f, LayerBit(5)).has_value());
    box.SetEnabled(false);
    EXPECT_FALSE(Physics.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers).has_value());
    target.SetActive(false);
    // The component is enabled again while its object is inactive. Both must be on before a cast
    // finds the collider.
    box.SetEnabled(true);
    EXPECT_FALSE(Physics.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers).has_value());
    target.SetActive(true);
    EXPECT_TRUE(Physics.Raycast({0, 0, 0}, k_forward, 10.0f, k_allLayers).has_value());
}

// A wheel turned through its transform by its own component; pegs ride on it as children; a fixed
// pointer is struck by each peg that passes, and its tip enters the parts' triggers.
TEST_F(Stage, AWheelTurnedByItsTransformStrikesItsPointer)
{
    Object& wheel = TheWorld.CreateObject("Wheel");
    wheel.AddComponent<Rigidbody2D>().SetBodyType(BodyType2D::Kinematic);
    for (int i = 0; i < 8; ++i)
    {
        // The half step of 22.5 degrees puts the pointer, at 90 degrees, midway between two pegs,
        // so none touches it at the start.
        const float angle = (45.0f * i + 22.5f) * k_degToRad;
        Object& peg = TheWorld.CreateObject("Peg", &wheel.GetTransform());
        peg.GetTransform().SetLocalPosition(Vec3{std::cos(angle), std::sin(angle), 0} * 2.0f);
        peg.AddComponent<CircleCollider2D>().SetRadius(0.1f);
    }
    Object& part = TheWorld.CreateObject("Part", &wheel.GetTransform());
    // Heights at the top of the wheel keep the pairs apart: the part reaches from 1.2 to 1.8 and
    // the tip from 1.5 to 1.7, while pegs and pointer both begin at 1.9. Pegs therefore meet only
    // the pointer, and the part only the tip.
    part.GetTransform().SetLocalPosition({0, 1.5f, 0});
    BoxCollider2D& partCollider = part.AddComponent<BoxCollider2D>();
    partCollider.SetSize({0.3f, 0.6f});
    partCollider.SetTrigger(true);

    Object& pointer = TheWorld.CreateObject("Pointer");
    pointer.GetTransform().SetPosition({0, 2.1f, 0});
    pointer.AddComponent<BoxCollider2D>().SetSize({0.1f, 0.4f});
    Object& tip = TheWorld.CreateObject("Tip", &pointer.GetTransform());
    tip.GetTransform().SetLocalPosition({0, -0.5f, 0});
    // The tip is solid; the trigger flag on the part alone makes their contact a trigger contact
    // for both.
    tip.AddComponent<BoxCollider2D>().SetSize({0.05f, 0.2f});
    ContactRecorder& pointerLog = Record(pointer);
    ContactRecorder& tipLog = Record(tip);

    Driver& spinner = wheel.AddComponent<Driver>();
    // Minus 3 degrees a frame is clockwise, and 120 frames make 360 degrees.
    spinner.Run = [&] { wheel.GetTransform().Rotate(Vec3{0, 0, -3.0f}); };
    TheRuntime.RunFrames(120); // a whole turn: the part starts under the tip and comes round again
    EXPECT_EQ(pointerLog.Count("CollisionEnter2D Peg"), 8);
    EXPECT_EQ(tipLog.Count("TriggerEnter2D Part"), 2);
}
} // namespace
} // namespace Engine
