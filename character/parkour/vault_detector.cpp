/*
 * Turns obstacle and ledge probes into vault events, and runs one event at a time. Awake folds the
 * definitions into shared rise, depth and drop limits, which set the start height, length and
 * number of the later casts, so it has to succeed before Update runs. Update has two modes, chosen
 * by m_isVaulting: searching, where a profile is measured, matched and passed to BeginVault, and
 * vaulting, where HandleCurrentVault follows the event to its end. m_advance, the probe distance,
 * carries over between frames and is changed by CanVault, by a wall hit and by the end of a vault.
 */
#include "character/parkour/vault_detector.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>
#include <cmath>

namespace KivGameplay
{
using Engine::Vec3;

namespace
{
// Trigger volumes count neither as walls nor as ground in these casts.
constexpr auto k_ignoreTriggers = Engine::QueryTriggers::Ignore;

Vec3 Horizontal(const Vec3& a_vector) { return {a_vector.x, 0.0f, a_vector.z}; }
} // namespace

// Destroying the component does not leave the calling function, so Awake returns by itself after
// each refusal.
bool VaultDetector::Refuse(std::string_view a_message)
{
    Engine::Log::Error("{}", a_message);
    GetWorld().Destroy(*this);
    return false;
}

void VaultDetector::Awake()
{
    if (m_vaultConfigurations.empty() || !m_vaultConfigurations.front())
    {
        Refuse("VaultDetector: Trying to Awake Vault Detector with null or empty vault configurations "
               "(m_vaultConfiguration)");
        return;
    }
    if (m_vaultDefinitions.empty())
    {
        Refuse(
            "VaultDetector: Trying to Awake Vault Detector with null or empty vault definitions (m_vaultDefinitions)");
        return;
    }
    Engine::Object& object = GetObject();
    m_kivAnimator = object.GetComponentInChildren<Kiv::KivAnimator>();
    if (!m_kivAnimator)
    {
        Refuse("VaultDetector: Trying to Awake Vault Detector but the KivAnimator component cannot be found");
        return;
    }
    m_trajectoryGenerator = object.GetComponentInChildren<Kiv::KivTrajectoryGenerator>();
    if (!m_trajectoryGenerator)
    {
        Refuse("VaultDetector: Trying to Awake Vault Detector but there is no Trajectory component found that "
               "implements IKivTrajectory.");
        return;
    }
    // These two may be missing without a refusal. CanVault answers false without a wrapper, while
    // a missing applicator just leaves gravity alone.
    m_rootMotionApplicator = object.GetComponentInChildren<Kiv::KivRootMotionApplicator>();
    m_controllerWrapper = object.GetComponentInChildren<GenericControllerWrapper>();

    // Each limit starts at the opposite extreme, so the first definition that contributes replaces
    // it.
    m_minVaultRise = m_minVaultDepth = m_minVaultDrop = Engine::k_floatMax;
    m_maxVaultRise = m_maxVaultDepth = m_maxVaultDrop = -Engine::k_floatMax;
    bool haveRise = false;
    for (const std::shared_ptr<VaultDefinition>& definition : m_vaultDefinitions)
    {
        if (!definition)
            continue;
        switch (definition->VaultType)
        {
        // Step-over alone sets the maximum depth, because ComputeBestVault gives a step-up no
        // upper depth limit. The fall through then adds the rise and minimum depth that both types
        // share.
        case EVaultType::StepOver: m_maxVaultDepth = std::max(m_maxVaultDepth, definition->MaxDepth); [[fallthrough]];
        case EVaultType::StepUp:
            m_minVaultRise = std::min(m_minVaultRise, definition->MinRise);
            m_maxVaultRise = std::max(m_maxVaultRise, definition->MaxRise);
            m_minVaultDepth = std::min(m_minVaultDepth, definition->MinDepth);
            haveRise = true;
            break;
        // The drop limits come from step-off entries alone, yet VaultShapeAnalysis also uses
        // m_minVaultDrop to recognise the far edge of an obstacle.
        case EVaultType::StepOff:
            m_minVaultDepth = std::min(m_minVaultDepth, definition->MinDepth);
            m_minVaultDrop = std::min(m_minVaultDrop, definition->MinDrop);
            m_maxVaultDrop = std::max(m_maxVaultDrop, definition->MaxDrop);
            break;
        default: break;
        }
    }
    // Without a rise range the probes would start at the largest float: nothing could be found.
    if (!haveRise)
    {
        Refuse("VaultDetector: Trying to Awake Vault Detector with vault definitions that have no step-up or step-over "
               "entry (m_vaultDefinitions)");
        return;
    }
    m_curConfig = m_vaultConfigurations.front();
    m_advance = m_desiredAdvance = 0.0f;
    const float rows = m_maxVaultDepth / m_curConfig->ShapeAnalysisSpacing;
    // A maximum depth of 2.0 with a spacing of 0.5 gives 4 rows and so 5 iterations; the analysis
    // loops then cast 4 rays, at 0.5 to 2.0. A spacing of zero or a negative depth gives 0, and
    // both analyses return before casting.
    m_vaultAnalysisIterations = std::isfinite(rows) && rows >= 0.0f ? static_cast<int>(rows) + 1 : 0;
}

// An empty result means either no hit or no physics scene. Update checks for the scene first, so
// the analyses it calls can read an empty result as open air.
std::optional<Engine::PhysicsHit> VaultDetector::Ray(const Vec3& a_origin, const Vec3& a_direction,
                                                     float a_distance) const
{
    Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics)
        return std::nullopt;
    return physics->Raycast(a_origin, a_direction, a_distance, m_layerMask, k_ignoreTriggers);
}

void VaultDetector::Update()
{
    if (m_isVaulting)
    {
        HandleCurrentVault();
        return;
    }
    // This is more than a query: it also moves m_advance towards its new length, which the casts
    // below use.
    if (!CanVault())
        return;
    Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld());
    if (!physics || !m_curConfig)
        return;
    const Engine::Transform& transform = GetTransform();
    const float r = m_curConfig->DetectProbeRadius;
    const Vec3 rawForward = transform.Forward();
    // A forward vector too short to normalize becomes zero instead of NaN.
    const Vec3 forward = glm::length(rawForward) > 0.00001f ? glm::normalize(rawForward) : Vec3{0.0f};

    float approach = 0.0f;
    // Lifting the centre by the radius plus the minimum rise puts the sphere's lowest point at the
    // minimum rise, so lower obstacles pass beneath it. With a radius of 0.2 and a minimum rise of
    // 0.3 the centre is at 0.5.
    if (auto wall = physics->SphereCast(transform.Position() + Engine::k_up * (r + m_minVaultRise), r, forward,
                                        m_advance, m_layerMask, k_ignoreTriggers))
    {
        // The downward probe must not land beyond the wall's face by more than the sphere
        // travelled, so the distance is cut to the hit and stays cut for the next frame's
        // smoothing.
        m_advance = std::min(m_advance, wall->Distance);
        // The flattened, negated normal points into the wall, so a head-on approach gives 0. The
        // sign is kept because the angle is later added to the yaw to face the obstacle.
        approach = Engine::SignedAngle(forward, -Horizontal(wall->Normal), Engine::k_up);
        if (std::abs(approach) > m_maxApproachAngle)
            return;
    }

    // The probe starts at the highest allowed rise and sweeps down past the character's level to
    // the deepest allowed drop.
    const Vec3 probe = transform.TransformPoint({0.0f, m_maxVaultRise, m_advance});
    const auto ground =
        physics->SphereCast(probe, r, -Engine::k_up, m_maxVaultRise + m_maxVaultDrop, m_layerMask, k_ignoreTriggers);
    // A hit at the very start of the sweep means there is no clearance at the top of the rise
    // range, so no height can be measured.
    if (!ground || ground->Distance < Engine::k_floatEpsilon)
        return;
    const float yaw = transform.EulerAngles().y;
    VaultableProfile profile;
    // A short sweep means raised ground. With rises from 0.3 to 1.5 the limit is 1.2: a sphere of
    // radius 0.2 stops after 0.8 on a flat top 0.5 high, but after 1.3 on level ground, which goes
    // on to the step-off test.
    if (ground->Distance < m_maxVaultRise - m_minVaultRise)
    {
        if (!CheckCharacterHeightFit(ground->Point, forward))
            return;
        VaultShapeAnalysis(*ground, profile);
        if (profile.VaultType == EVaultType::Invalid ||
            (profile.VaultType == EVaultType::StepUp && profile.Depth < m_minStepUpDepth))
            return;
        std::shared_ptr<VaultDefinition> definition = ComputeBestVault(profile);
        if (!definition)
            return;
        BeginVault(*definition, profile, definition->LineUpWithObstacle ? yaw + approach : yaw, true);
        return;
    }
    // On level ground the sphere touches straight below its centre; resting on a ledge's edge it
    // touches to one side. An offset above half the radius, such as 0.1 for a radius of 0.2, is
    // taken as an edge.
    const Vec3 offset = Horizontal(ground->Point - probe);
    const float offsetSquared = glm::dot(offset, offset);
    if (offsetSquared <= r * r / 4.0f)
        return;
    VaultOffShapeAnalysis(*ground, profile, std::sqrt(offsetSquared));
    if (profile.VaultType == EVaultType::Invalid)
        return;
    if (std::shared_ptr<VaultDefinition> definition = ComputeBestVault(profile))
        BeginVault(*definition, profile, yaw, false);
}

// Without an animator or event nothing changes and m_isVaulting stays false, so Update keeps
// searching on the next frame.
void VaultDetector::BeginVault(const VaultDefinition& a_definition, const VaultableProfile& a_profile, float a_yaw,
                               bool a_stepUpOrOver)
{
    Kiv::KivAnimator* animator = m_kivAnimator.Get();
    Kiv::KivEventDefinition* event = a_definition.EventDefinition.get();
    if (!animator || !event)
        return;
    // The event belongs to the definition and is reused, so contacts from an earlier vault must go
    // before new ones are added.
    event->ClearContacts();
    event->AddEventContact(ContactWithOffset(a_profile.Contact1, a_definition.OffsetMethod_Contact1,
                                             a_definition.Offset_Contact1, a_profile.Depth),
                           a_yaw);
    // A step-over is the one raised shape with a measured landing point; a step over a fall found
    // no ground there and leaves Contact2 at zero.
    if (a_stepUpOrOver && a_profile.VaultType == EVaultType::StepOver)
        event->AddEventContact(ContactWithOffset(a_profile.Contact2, a_definition.OffsetMethod_Contact2,
                                                 a_definition.Offset_Contact2, a_profile.Depth),
                               a_yaw);
    animator->BeginEvent(event, Kiv::ETags::DoNotUse);
    animator->SetPostEventTrajectoryMode(Kiv::EPostEventTrajectoryMode::Pause);
    // A step-off keeps gravity and collision as they are here; from the next Update the tags
    // decide for it too.
    if (a_stepUpOrOver)
    {
        if (Kiv::KivRootMotionApplicator* applicator = m_rootMotionApplicator.Get())
            applicator->SetEnableGravity(false);
        if (GenericControllerWrapper* wrapper = m_controllerWrapper.Get(); wrapper && a_definition.DisableCollision)
            wrapper->SetCollisionEnabled(false);
    }
    m_isVaulting = true;
}

// Offsets are in the detector's local space and go through its current transform. With
// DepthProportion, a forward offset of 0.5 on an obstacle 1.2 deep moves the contact 0.6. Methods
// without a case return the contact as measured.
Vec3 VaultDetector::ContactWithOffset(const Vec3& a_contact, EVaultContactOffsetMethod a_method, const Vec3& a_offset,
                                      float a_depth) const
{
    switch (a_method)
    {
    case EVaultContactOffsetMethod::Offset: return a_contact + GetTransform().TransformVector(a_offset);
    case EVaultContactOffsetMethod::DepthProportion:
        return a_contact + GetTransform().TransformVector(a_offset * a_depth);
    default: return a_contact;
    }
}

bool VaultDetector::CanVault()
{
    const GenericControllerWrapper* wrapper = m_controllerWrapper.Get();
    const Kiv::KivTrajectoryGenerator* generator = m_trajectoryGenerator.Get();
    const Kiv::KivAnimator* animator = m_kivAnimator.Get();
    if (!wrapper || !generator || !animator || !wrapper->IsGrounded() || !generator->HasMovementInput())
        return false;
    const Vec3 forward = GetTransform().Forward();
    const Vec3 input = generator->LinearInputVector;
    // The angle test is skipped when either vector is almost zero, as no angle is defined then.
    // Input more than 45 degrees off forward refuses the vault and leaves m_advance untouched.
    if (glm::length(forward) * glm::length(input) >= 1e-15f && Engine::Angle(forward, input) > 45.0f)
        return false;
    // At 4 m/s with an advance time of 0.5 s the probe aims 2 m ahead.
    m_desiredAdvance = glm::length(animator->BodyVelocity() * m_curConfig->DetectProbeAdvanceTime);
    // Each call closes a fixed fraction of the gap: about 0.5 for a smoothing of 0.7, and nearly
    // all of it for the default of 10.
    m_advance += (m_desiredAdvance - m_advance) * Engine::Clamp01(1.0f - std::exp(-m_advanceSmoothing));
    return m_advance >= m_minAdvance;
}

bool VaultDetector::CheckCharacterHeightFit(const Vec3& a_fromPoint, const Vec3& a_forward)
{
    const GenericControllerWrapper* wrapper = m_controllerWrapper.Get();
    if (!wrapper)
        return false;
    const float radius = wrapper->Radius();
    // One ray goes up from just past the edge, and a clear ray means the character fits. For
    // radius 0.3 and height 1.8 it starts 0.6 ahead and 0.33 above the surface and ends 2.13 above
    // it.
    return !Ray(a_fromPoint + a_forward * 2.0f * radius + Engine::k_up * 1.1f * radius, Engine::k_up,
                wrapper->Height());
}

// Walks rays forward from the first contact until the surface drops, vanishes or the rays run out.
// With fewer than two iterations the type stays Invalid, which Update rejects.
void VaultDetector::VaultShapeAnalysis(const Engine::PhysicsHit& a_rayHit, VaultableProfile& a_vaultProfile)
{
    a_vaultProfile = {};
    a_vaultProfile.Contact1 = a_rayHit.Point;
    const float originY = GetTransform().Position().y;
    a_vaultProfile.Rise = a_rayHit.Point.y - originY;
    if (m_vaultAnalysisIterations < 2)
        return;
    const float spacing = m_curConfig->ShapeAnalysisSpacing;
    float previous = a_rayHit.Point.y;
    for (int i = 0; i + 2 <= m_vaultAnalysisIterations; ++i)
    {
        const Vec3 q =
            a_rayHit.Point + GetTransform().TransformVector({0.0f, 0.0f, spacing * static_cast<float>(i + 1)});
        // All rays start at the same height, the maximum rise above the character, whatever the
        // surface below does.
        const auto hit = Ray({q.x, originY + m_maxVaultRise, q.z}, -Engine::k_up, m_maxVaultRise + m_maxVaultDrop);
        if (!hit)
        {
            a_vaultProfile.Drop = m_maxVaultDrop;
            a_vaultProfile.VaultType = EVaultType::StepOverFall;
            a_vaultProfile.Depth = spacing * static_cast<float>(i);
            return;
        }
        const float y = hit->Point.y;
        // The edge test compares neighbouring rays, so a gentle slope is no edge, while Drop is
        // measured from the first contact. For heights 1.0, 0.9 and 0.1, a spacing of 0.25 and a
        // minimum drop of 0.5, the last ray gives Depth 0.25 and Drop 0.9.
        if (y - previous < -m_minVaultDrop)
        {
            a_vaultProfile.Depth = spacing * static_cast<float>(i);
            a_vaultProfile.Drop = a_rayHit.Point.y - y;
            a_vaultProfile.VaultType = EVaultType::StepOver;
            a_vaultProfile.Contact2 = hit->Point;
            return;
        }
        // No edge was met up to the last ray, so the top is ground to stand on. Five iterations at
        // 0.5 report a depth of 1.5.
        if (i + 2 == m_vaultAnalysisIterations)
        {
            a_vaultProfile.Drop = 0.0f;
            a_vaultProfile.VaultType = EVaultType::StepUp;
            a_vaultProfile.Depth = spacing * static_cast<float>(i);
        }
        previous = y;
    }
}

// Works in two phases: find the first drop between neighbouring rays, then see how far the lower
// ground runs before it rises or ends. A drop first seen on the last ray leaves the type Invalid.
void VaultDetector::VaultOffShapeAnalysis(const Engine::PhysicsHit& a_rayHit, VaultableProfile& a_vaultProfile,
                                          float hitOffset)
{
    a_vaultProfile = {};
    float previous = a_rayHit.Point.y;
    if (m_vaultAnalysisIterations < 2)
        return;
    const float spacing = m_curConfig->ShapeAnalysisSpacing;
    bool dropped = false;
    // Ground that is cut short must run for more than 1 m. At a spacing of 0.25, stopping at i = 5
    // gives 1.25 and a step-off, while i = 4 gives 1.0 and Invalid. The depth counts from the
    // start of the scan, not from the ledge.
    const auto stepOffOrNothing = [&a_vaultProfile](float a_depth, float a_rise)
    {
        a_vaultProfile.Depth = a_depth;
        if (a_depth > 1.0f)
        {
            a_vaultProfile.Rise = a_rise;
            a_vaultProfile.VaultType = EVaultType::StepOff;
        }
        else
        {
            a_vaultProfile.VaultType = EVaultType::Invalid;
        }
    };
    for (int i = 0; i + 2 <= m_vaultAnalysisIterations; ++i)
    {
        const Vec3 q =
            GetTransform().TransformPoint({0.0f, 0.0f, m_advance + hitOffset + spacing * static_cast<float>(i + 1)});
        const auto hit = Ray(q + Engine::k_up * m_maxVaultRise, -Engine::k_up, m_maxVaultRise + m_maxVaultDrop);
        if (!hit)
        {
            stepOffOrNothing(spacing * static_cast<float>(i), 0.0f);
            return;
        }
        const float y = hit->Point.y;
        const float diff = y - previous;
        if (dropped)
        {
            if (diff > m_minVaultRise)
            {
                stepOffOrNothing(spacing * static_cast<float>(i), diff);
                return;
            }
            // Lower ground that lasts to the final ray is accepted without the 1 m test.
            if (i + 2 == m_vaultAnalysisIterations)
            {
                a_vaultProfile.Rise = 0.0f;
                a_vaultProfile.VaultType = EVaultType::StepOff;
                a_vaultProfile.Depth = spacing * static_cast<float>(i);
                return;
            }
        }
        else if (diff < -m_minVaultDrop)
        {
            // The contact is the first point below the edge, and Drop is the fall between these
            // two rays. Later rays leave both unchanged.
            a_vaultProfile.Drop = std::abs(diff);
            a_vaultProfile.Contact1 = hit->Point;
            dropped = true;
        }
        previous = y;
    }
}

// The first match in list order wins, so a narrow definition has to stand before a wider one of
// the same type. Range ends are inclusive, and null means no vault starts.
std::shared_ptr<VaultDefinition> VaultDetector::ComputeBestVault(const VaultableProfile& a_vaultable) const
{
    for (const std::shared_ptr<VaultDefinition>& definition : m_vaultDefinitions)
    {
        if (!definition || definition->VaultType != a_vaultable.VaultType)
            continue;
        const VaultDefinition& d = *definition;
        const bool rise = d.MinRise <= a_vaultable.Rise && a_vaultable.Rise <= d.MaxRise;
        const bool drop = d.MinDrop <= a_vaultable.Drop && a_vaultable.Drop <= d.MaxDrop;
        switch (d.VaultType)
        {
        case EVaultType::StepUp:
            if (a_vaultable.Depth >= d.MinDepth && rise)
                return definition;
            break;
        case EVaultType::StepOver:
            if (d.MinDepth <= a_vaultable.Depth && a_vaultable.Depth <= d.MaxDepth && rise && drop)
                return definition;
            break;
        // Rise is not tested here, since for a step-off it holds the height of whatever ends the
        // landing ground.
        case EVaultType::StepOff:
            if (a_vaultable.Depth >= d.MinDepth && drop)
                return definition;
            break;
        // Other types, such as a step over a fall, match on type alone.
        default: return definition;
        }
    }
    return nullptr;
}

void VaultDetector::HandleCurrentVault()
{
    Kiv::KivAnimator* animator = m_kivAnimator.Get();
    Kiv::KivRootMotionApplicator* applicator = m_rootMotionApplicator.Get();
    GenericControllerWrapper* wrapper = m_controllerWrapper.Get();
    if (!animator)
    {
        m_isVaulting = false;
        return;
    }
    if (applicator)
    {
        // A set tag switches the feature off for as long as the pose carries it. The setters are
        // called just when the state differs.
        const bool gravity = !animator->QueryUserTags(Kiv::EUserTags::UserTag1);
        if (applicator->EnableGravity() != gravity)
            applicator->SetEnableGravity(gravity);
    }
    if (wrapper)
    {
        const bool collision = !animator->QueryUserTags(Kiv::EUserTags::UserTag2);
        if (wrapper->CollisionEnabled() != collision)
            wrapper->SetCollisionEnabled(collision);
    }
    // This comes after the tag handling so that gravity and collision end up on even if the last
    // pose still carries a tag. Zeroing m_advance makes the probe grow again from nothing before
    // another vault.
    if (animator->IsEventComplete())
    {
        m_isVaulting = false;
        if (applicator)
            applicator->SetEnableGravity(true);
        if (wrapper)
            wrapper->SetCollisionEnabled(true);
        m_advance = 0.0f;
    }
}
} // namespace KivGameplay
