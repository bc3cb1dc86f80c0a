#pragma once

// Input schemes turn one source of input into what the character needs: an input vector for the
// trajectory generator (x to the right, z forward, relative to the camera) and, for key-driven
// schemes, presses and releases routed into contextual actions. A scheme is a shared settings
// asset; the character clones it before use and initialises the clone, so all run-time state here
// belongs to one character. Post-processors, applied to the vector in array order, are cloned with
// it.

#include "engine/core/asset.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivTrajectoryGenerator;
}

namespace Vantrel
{
class VZCharacter;
class VZInputSchemeBase;

// Changes a scheme's input vector before the trajectory generator sees it.
class VZInputVectorPostProcessorBase : public Engine::Asset
{
public:
    bool postProcessorActive = true;
    bool wasPostProcessorActive = false; // as last seen by the scheme; run-time state

    // May change a_inputVectorLocalSpace in place; the next post-processor sees the change.
    virtual void PostProcessInputVector(VZInputSchemeBase& a_inputScheme, Engine::Vec3& a_inputVectorLocalSpace) = 0;
    // When postProcessorActive turns on (also at first use) and off, seen at the next read.
    virtual void Activate(VZInputSchemeBase& /*a_inputScheme*/) {}
    virtual void Deactivate(VZInputSchemeBase& /*a_inputScheme*/) {}

    template <class A>
    void Fields(A& a)
    {
        a("postProcessorActive", postProcessorActive);
    }
};

struct EnvironmentHit
{
    float Distance = 0.0f;             // metres from the ray's origin
    Engine::Ref<Engine::Object> Owner; // the collider's object; none once destroyed
};

class VZInputSchemeBase : public Engine::Asset
{
public:
    // Length of the obstacle ray: at 45 degrees upward it covers about 4.5 m of ground.
    static constexpr float k_envAwareRayLength = 6.3640223f;
    static constexpr float ENV_AWARE_RAYCAST_HIT_CHECK_INTERVAL = 0.25f; // seconds between two rays

    bool doEnvironmentAwareTrajectories = false; // scale the raw input down near obstacles
    float envAwareMinimumDistToObstacle = 0.5f;  // metres; the scale is 0 at this distance
    Engine::LayerMask envAwareIgnoreLayers = 0;
    float inputVectorChangeInterval = 0.05f; // seconds between two reads of the raw input
    std::vector<std::shared_ptr<VZInputVectorPostProcessorBase>> postProcessors;

    // Run-time state.
    float timeLastGetVectorCall = 0.0f; // game time of the last raw read
    Engine::Vec3 cachedVector{0.0f};
    Engine::Ref<VZCharacter> character;
    Engine::Ref<Kiv::KivTrajectoryGenerator> kivTrajectoryGenerator;
    float lastEnvAwareRaycastCheckTime = -1.0f;
    std::vector<EnvironmentHit> cachedHits;

    // Takes the character and its generator and gives this scheme its own post-processors. False,
    // with an error and nothing changed, without a character or a generator.
    virtual bool Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen);
    virtual std::string GetSchemeName() const = 0;
    // The raw input: x to the right, z forward, in the camera's frame.
    virtual Engine::Vec3 GetInputVector() = 0;
    virtual void Deactivate() {}
    virtual bool IsInputDriven() const { return false; }

    // The vector handed to the trajectory generator every frame: the raw input, read at most every
    // inputVectorChangeInterval, post-processed on every call.
    Engine::Vec3 GetUpdatedInputVector();
    void PostProcessInputVector(Engine::Vec3& a_rawInput);
    // A fresh raw read, post-processed and turned into world space by the camera's heading.
    Engine::Vec3 GetRawWorldSpaceInputVectorNoCache();
    // 0..1: how much of the input to keep, from an upward ray in the input's direction.
    float GetDesiredTrajectoryScale(const Engine::Object* a_camTransform, const Engine::Vec3& a_inputVector);

    static bool AreInSameHierarchy(const Engine::Object& a_first, const Engine::Object& a_second);
    static const Engine::Transform& GetTopmostParent(const Engine::Transform& a_transform);

    // Hands the generator settings for a direction given by code each frame: its speed, biases,
    // stopping distance and profile kept, plain movement, the direction reset without input.
    void ConfigureUserInputTrajectory();

    template <class A>
    void Fields(A& a)
    {
        a("doEnvironmentAwareTrajectories", doEnvironmentAwareTrajectories);
        a("envAwareMinimumDistToObstacle", envAwareMinimumDistToObstacle);
        a("envAwareIgnoreLayers", envAwareIgnoreLayers);
        a("inputVectorChangeInterval", inputVectorChangeInterval);
        a("postProcessors", postProcessors);
    }
};

// The camera's forward laid flat; nothing without a camera.
Engine::Vec3 FlatForward(const Engine::Object& a_camera);
// a_vector turned as world forward turns into a_flatForward.
Engine::Vec3 TurnFromForward(const Engine::Vec3& a_vector, const Engine::Vec3& a_flatForward);
} // namespace Vantrel
