#pragma once

// A stand-alone vault for any motion-matching character: each frame a probe goes ahead of the
// character by a distance that grows with its speed, a row of downward rays reads the shape of the
// ground there, and the shape (a step up, a step over, a step over a fall or a step off) picks the
// first vault definition whose ranges admit it. Its contacts go on the obstacle and its event is
// begun; while the event plays, the poses' first two user tags switch gravity and collision.

#include "engine/core/asset.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/database/event_data.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv
{
class KivAnimator;
class KivRootMotionApplicator;
class KivTrajectoryGenerator;
} // namespace Kiv

namespace KivGameplay
{
class GenericControllerWrapper;

enum class EVaultType : std::int32_t
{
    Invalid = 0,
    StepUp = 1,
    StepOver = 2,
    StepOff = 3,
    StepOverGap = 4,
    StepOverFall = 5,
};

enum class EVaultContactOffsetMethod : std::int32_t
{
    None = 0,
    Offset = 1,
    DepthProportion = 2,
    Natural = 3,
    HighestPoint = 4,
    LowestPoint = 5,
};

class VaultDefinition : public Engine::AssetOf<VaultDefinition>
{
public:
    static constexpr std::string_view k_assetType = "VaultDefinition";

    std::shared_ptr<Kiv::KivEventDefinition> EventDefinition; // its contacts are rewritten at every start
    float MinRise = 0.0f, MaxRise = 0.0f;                     // metres
    float MinDepth = 0.0f, MaxDepth = 0.0f;                   // metres
    float MinDrop = 0.0f, MaxDrop = 0.0f;                     // metres
    bool DisableCollision = true;
    bool LineUpWithObstacle = false;
    EVaultType VaultType = EVaultType::Invalid;
    EVaultContactOffsetMethod OffsetMethod_Contact1 = EVaultContactOffsetMethod::None;
    Engine::Vec3 Offset_Contact1{0.0f}; // the detector's space
    EVaultContactOffsetMethod OffsetMethod_Contact2 = EVaultContactOffsetMethod::None;
    Engine::Vec3 Offset_Contact2{0.0f};

    template <class A>
    void Fields(A& a)
    {
        a("EventDefinition", EventDefinition);
        a("MinRise", MinRise);
        a("MaxRise", MaxRise);
        a("MinDepth", MinDepth);
        a("MaxDepth", MaxDepth);
        a("MinDrop", MinDrop);
        a("MaxDrop", MaxDrop);
        a("DisableCollision", DisableCollision);
        a("LineUpWithObstacle", LineUpWithObstacle);
        a("VaultType", VaultType);
        a("OffsetMethod_Contact1", OffsetMethod_Contact1);
        a("Offset_Contact1", Offset_Contact1);
        a("OffsetMethod_Contact2", OffsetMethod_Contact2);
        a("Offset_Contact2", Offset_Contact2);
    }
};

class VaultDetectionConfig : public Engine::AssetOf<VaultDetectionConfig>
{
public:
    static constexpr std::string_view k_assetType = "VaultDetectionConfig";

    std::string ConfigName;
    float DetectProbeRadius = 0.0f;      // metres, both probe spheres
    float DetectProbeAdvanceTime = 0.0f; // seconds ahead the probe looks
    float ShapeAnalysisSpacing = 0.0f;   // metres between the analysis rays

    template <class A>
    void Fields(A& a)
    {
        a("ConfigName", ConfigName);
        a("DetectProbeRadius", DetectProbeRadius);
        a("DetectProbeAdvanceTime", DetectProbeAdvanceTime);
        a("ShapeAnalysisSpacing", ShapeAnalysisSpacing);
    }
};

struct VaultableProfile
{
    float Depth = 0.0f, Rise = 0.0f, Drop = 0.0f; // metres
    EVaultType VaultType = EVaultType::Invalid;
    Engine::Vec3 Contact1{0.0f}, Contact2{0.0f}; // world
};

class VaultDetector : public Engine::Component
{
public:
    std::vector<std::shared_ptr<VaultDefinition>> m_vaultDefinitions;
    std::vector<std::shared_ptr<VaultDetectionConfig>> m_vaultConfigurations; // the first is used
    float m_minStepUpDepth = 1.0f;                                            // metres
    Engine::LayerMask m_layerMask = 0;
    float m_minAdvance = 0.1f;        // metres
    float m_advanceSmoothing = 10.0f; // per-frame rate
    float m_maxApproachAngle = 60.0f; // degrees
    Engine::Ref<Kiv::KivAnimator> m_kivAnimator;
    Engine::Ref<Kiv::KivRootMotionApplicator> m_rootMotionApplicator;
    Engine::Ref<GenericControllerWrapper> m_controllerWrapper;
    Engine::Ref<Kiv::KivTrajectoryGenerator> m_trajectoryGenerator;
    int m_vaultAnalysisIterations = 0;
    std::shared_ptr<VaultDetectionConfig> m_curConfig;
    float m_minVaultRise = 0.0f, m_maxVaultRise = 0.0f;
    float m_minVaultDepth = 0.0f, m_maxVaultDepth = 0.0f;
    float m_minVaultDrop = 0.0f, m_maxVaultDrop = 0.0f;
    bool m_isVaulting = false;

    float Advance() const { return m_advance; }
    void SetAdvance(float a_value) { m_advance = a_value; }
    float DesiredAdvance() const { return m_desiredAdvance; }
    void SetDesiredAdvance(float a_value) { m_desiredAdvance = a_value; }

    bool CanVault();
    bool CheckCharacterHeightFit(const Engine::Vec3& a_fromPoint, const Engine::Vec3& a_forward);
    void VaultShapeAnalysis(const Engine::PhysicsHit& a_rayHit, VaultableProfile& a_vaultProfile);
    void VaultOffShapeAnalysis(const Engine::PhysicsHit& a_rayHit, VaultableProfile& a_vaultProfile, float hitOffset);
    std::shared_ptr<VaultDefinition> ComputeBestVault(const VaultableProfile& a_vaultable) const;
    void HandleCurrentVault();

    void Awake() override;
    void OnEnable() override { m_isVaulting = false; }
    void Update() override;

private:
    // Logs, removes the component and answers false.
    bool Refuse(std::string_view a_message);
    Engine::Vec3 ContactWithOffset(const Engine::Vec3& a_contact, EVaultContactOffsetMethod a_method,
                                   const Engine::Vec3& a_offset, float a_depth) const;
    void BeginVault(const VaultDefinition& a_definition, const VaultableProfile& a_profile, float a_yaw,
                    bool a_stepUpOrOver);
    std::optional<Engine::PhysicsHit> Ray(const Engine::Vec3& a_origin, const Engine::Vec3& a_direction,
                                          float a_distance) const;

    float m_advance = 0.0f;        // metres
    float m_desiredAdvance = 0.0f; // metres
};
} // namespace KivGameplay
