#pragma once

// A scene with physics for the character's tests: level ground, boxes, and a capsule body with
// the player's controller wrapper.

#include "character/character_controller_wrapper.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Vantrel::Testing
{
using Engine::Vec3;

// Runs a function every frame, after the wrapper's per-frame step and before its late step.
class Driver : public Engine::Component
{
public:
    std::function<void()> Run;
    void Update() override
    {
        if (Run)
            Run();
    }
};

inline constexpr float k_capsuleRadius = 0.3f;
inline constexpr float k_capsuleHeight = 1.8f;

struct CharacterStage : ::testing::Test
{
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::World& TheWorld = TheRuntime.GetWorld();
    Engine::PhysicsScene Physics{TheRuntime};

    CharacterStage() { Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

    Engine::Object& Box(const std::string& a_name, const Vec3& a_centre, const Vec3& a_size, bool a_trigger = false)
    {
        Engine::Object& object = TheWorld.CreateObject(a_name);
        object.GetTransform().SetPosition(a_centre);
        auto& box = object.AddComponent<Engine::BoxCollider>();
        box.SetSize(a_size);
        box.SetTrigger(a_trigger);
        return object;
    }

    // A capsule body standing at a_position; a_setup adjusts the wrapper before it wakes.
    KivGameplay::VZCharacterControllerWrapper&
    Body(const Vec3& a_position = Vec3{0.0f},
         const std::function<void(KivGameplay::VZCharacterControllerWrapper&)>& a_setup = {}, bool a_rigidbody = false)
    {
        Engine::Object& object = TheWorld.CreateObject("Player");
        object.GetTransform().SetPosition(a_position);
        if (a_rigidbody)
        {
            auto& body = object.AddComponent<Engine::Rigidbody>();
            body.SetKinematic(true);
            auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
            capsule.SetRadius(k_capsuleRadius);
            capsule.SetHeight(k_capsuleHeight);
            capsule.SetCenter({0, k_capsuleHeight / 2, 0});
        }
        else
        {
            auto& controller = object.AddComponent<Engine::CharacterController>();
            controller.SetRadius(k_capsuleRadius);
            controller.SetHeight(k_capsuleHeight);
            controller.SetCenter({0, k_capsuleHeight / 2, 0});
        }
        // The wrapper wakes once its object is activated, with its mode set.
        object.SetActive(false);
        auto& wrapper = object.AddComponent<KivGameplay::VZCharacterControllerWrapper>();
        wrapper.useRigidbody = a_rigidbody;
        wrapper.groundLayers = Engine::LayerBit(Engine::k_defaultLayer);
        if (a_setup)
            a_setup(wrapper);
        object.SetActive(true);
        return wrapper;
    }

    Driver& Drive(Engine::Object& a_object, std::function<void()> a_run)
    {
        auto& driver = a_object.AddComponent<Driver>();
        driver.Run = std::move(a_run);
        return driver;
    }

    float Dt() const { return TheWorld.Time().DeltaTime(); }
};
} // namespace Vantrel::Testing
