/*
 * Carries input from a scheme's raw read to the vector the character moves by.
 * GetUpdatedInputVector reads GetInputVector at intervals and runs the post-processors on each
 * call, while GetRawWorldSpaceInputVectorNoCache reads afresh and also turns the result by the
 * camera. GetDesiredTrajectoryScale works beside them, measuring how close an obstacle is in the
 * input's direction. Initialize has to succeed first, since the other steps take the character,
 * the generator and the camera from what it stores.
 */
#include "character/input_scheme.h"

#include "character/character.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
Engine::Vec3 FlatForward(const Engine::Object& a_camera)
{
    const Engine::Vec3 forward = a_camera.GetTransform().Forward();
    const Engine::Vec3 up{0.0f, 1.0f, 0.0f};
    // The result is not of unit length: a camera pitched 60 degrees down gives a vector of length
    // 0.5, and one pointing straight down gives zero.
    return forward - up * glm::dot(forward, up);
}

Engine::Vec3 TurnFromForward(const Engine::Vec3& a_vector, const Engine::Vec3& a_flatForward)
{
    // Only x and z of the heading are used, as sine and cosine, so a_flatForward must have no
    // height or the result would shrink. For a heading of (1, 0, 0), forward input (0, 0, 1)
    // becomes (1, 0, 0) and right input (1, 0, 0) becomes (0, 0, -1).
    const Engine::Vec3 heading = Engine::SafeNormalize(a_flatForward);
    if (heading == Engine::Vec3{0.0f})
        return a_vector; // a camera looking straight up or down gives no heading
    // Positive yaw turns z toward x: forward goes to (sin, 0, cos), right to (cos, 0, -sin).
    const float sine = heading.x;
    const float cosine = heading.z;
    return {a_vector.x * cosine + a_vector.z * sine, a_vector.y, -a_vector.x * sine + a_vector.z * cosine};
}

bool VZInputSchemeBase::Initialize(VZCharacter* pCharacter, Kiv::KivTrajectoryGenerator* pTrajGen)
{
    if (!pCharacter || !pTrajGen)
    {
        Engine::Log::Error("Input scheme {} needs a character and its KivTrajectoryGenerator; it stays unused",
                           GetSchemeName());
        return false;
    }
    character = pCharacter;
    kivTrajectoryGenerator = pTrajGen;
    // Each clone of the scheme gets post-processors of its own; empty entries are dropped.
    std::vector<std::shared_ptr<VZInputVectorPostProcessorBase>> own;
    // A post-processor remembers whether it was last seen active, so sharing one between two
    // characters would let one scheme swallow the other's Activate call.
    for (const auto& processor : postProcessors)
        if (processor)
            own.push_back(Engine::Asset::Clone(*processor));
    postProcessors = std::move(own);
    return true;
}

void VZInputSchemeBase::ConfigureUserInputTrajectory()
{
    Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get();
    if (!generator)
        return;
    // The generator's settings are read once, at this call, so a later change to them needs
    // another call to reach the module.
    auto module = Engine::Asset::Create<Kiv::TrajectoryGeneratorModule>("UserInput");
    module->MaxSpeed = generator->m_maxSpeed;
    module->PosBias = generator->m_posBias;
    module->DirBias = generator->m_dirBias;
    module->ControlMode = Kiv::ETrajectoryControlMode::UserInput;
    module->TrajectoryMode = Kiv::ETrajectoryMoveMode::Normal;
    module->FlattenTrajectory = false;
    module->CustomInput = true;
    module->FaceDirectionOnIdle = generator->m_faceDirectionOnIdle;
    module->StoppingDistance = generator->m_stoppingDistance;
    module->ApplyRootSpeedToNavAgent = generator->m_applyRootSpeedToNavAgent;
    module->InputProfile = generator->m_kivInputProfile;
    module->ResetDirectionOnNoInput = true;
    generator->SetTrajectoryModule(module);
}

Engine::Vec3 VZInputSchemeBase::GetUpdatedInputVector()
{
    const float now = static_cast<float>(Engine::Time::GameTime());
    // Until the first interval of game time has passed this returns the initial zero vector,
    // post-processed. An interval of 0 reads the input on every call.
    if (now - timeLastGetVectorCall >= inputVectorChangeInterval)
    {
        cachedVector = GetInputVector();
        timeLastGetVectorCall = now;
    }
    // The post-processors work on a copy so that the cache stays raw. Otherwise one that halves
    // the vector would turn 1 into 0.5, then 0.25, on successive calls between two reads.
    Engine::Vec3 vector = cachedVector;
    PostProcessInputVector(vector);
    return vector;
}

void VZInputSchemeBase::PostProcessInputVector(Engine::Vec3& a_rawInput)
{
    // By index, each entry held while it runs: a post-processor's callbacks may change the array.
    for (std::size_t i = 0; i < postProcessors.size(); ++i)
    {
        const std::shared_ptr<VZInputVectorPostProcessorBase> processor = postProcessors[i];
        if (!processor)
            continue;
        // Switches are noticed by comparing flags at each read, so turning a post-processor off
        // and on again between two reads triggers neither callback.
        if (processor->postProcessorActive != processor->wasPostProcessorActive)
        {
            if (processor->postProcessorActive)
                processor->Activate(*this);
            else
                processor->Deactivate(*this);
            processor->wasPostProcessorActive = processor->postProcessorActive;
        }
        if (processor->postProcessorActive)
            processor->PostProcessInputVector(*this, a_rawInput);
    }
}

Engine::Vec3 VZInputSchemeBase::GetRawWorldSpaceInputVectorNoCache()
{
    Engine::Vec3 vector = GetInputVector();
    const Kiv::KivTrajectoryGenerator* generator = kivTrajectoryGenerator.Get();
    const Engine::Object* camera = generator ? generator->m_camTransform.Get() : nullptr;
    // Post-processing comes before the turn because post-processors expect the camera's frame.
    // This is an extra run for them besides GetUpdatedInputVector, which matters to one that keeps
    // state. The cached vector and its time stay untouched.
    PostProcessInputVector(vector);
    if (!camera)
        return vector;
    return TurnFromForward(vector, FlatForward(*camera));
}

float VZInputSchemeBase::GetDesiredTrajectoryScale(const Engine::Object* a_camTransform,
                                                   const Engine::Vec3& a_inputVector)
{
    const VZCharacter* owner = character.Get();
    if (!owner)
        return 1.0f;
    const Engine::Vec3 direction =
        a_camTransform ? TurnFromForward(a_inputVector, FlatForward(*a_camTransform)) : a_inputVector;
    const Engine::Vec3 origin = owner->GetTransform().Position() + Engine::Vec3{0.0f, 0.3f, 0.0f};

    const float now = static_cast<float>(Engine::Time::GameTime());
    // Between two rays the cached hits are used again, even if the direction has changed since.
    // The start value of -1 lets the first call cast at once, even at game time 0.
    if (now > lastEnvAwareRaycastCheckTime + ENV_AWARE_RAYCAST_HIT_CHECK_INTERVAL)
    {
        lastEnvAwareRaycastCheckTime = now;
        cachedHits.clear();
        // Adding up to a unit input tilts the ray 45 degrees; a weaker input makes it steeper, and
        // no input sends it straight up.
        const Engine::Vec3 ray = Engine::SafeNormalize(direction + Engine::Vec3{0.0f, 1.0f, 0.0f});
        if (Engine::PhysicsScene* physics = Engine::PhysicsScene::For(owner->GetWorld()))
            for (const Engine::PhysicsHit& hit : physics->RaycastAll(
                     origin, ray, k_envAwareRayLength, ~envAwareIgnoreLayers, Engine::QueryTriggers::Ignore))
                if (hit.HitCollider)
                    cachedHits.push_back({hit.Distance, &hit.HitCollider->GetObject()});
    }

    // The last hit whose object still exists; one destroyed since the ray counts as no hit.
    const auto last = std::find_if(cachedHits.rbegin(), cachedHits.rend(),
                                   [](const EnvironmentHit& a_hit) { return static_cast<bool>(a_hit.Owner); });
    if (last == cachedHits.rend())
        return 1.0f;
    // A hit on the character's own parts is no obstacle.
    if (AreInSameHierarchy(*last->Owner, owner->GetObject()))
        return 1.0f;
    // The scale rises in a line from the minimum distance to the ray's length. With a minimum of
    // 0.5 the span is about 5.86 m, so a hit at 3.43 m gives 0.5 and one at 0.4 m is held at 0. A
    // minimum as long as the ray leaves nothing to divide by, hence the plain step.
    const float span = k_envAwareRayLength - envAwareMinimumDistToObstacle;
    if (span <= 0.0f)
        return last->Distance > envAwareMinimumDistToObstacle ? 1.0f : 0.0f;
    const float scale = (last->Distance - envAwareMinimumDistToObstacle) / span;
    return scale < 0.0f ? 0.0f : std::min(scale, 1.0f);
}

const Engine::Transform& VZInputSchemeBase::GetTopmostParent(const Engine::Transform& a_transform)
{
    // An object without a parent is its own topmost one, so the result always refers to an
    // existing transform.
    const Engine::Transform* top = &a_transform;
    while (top->Parent())
        top = top->Parent();
    return *top;
}

bool VZInputSchemeBase::AreInSameHierarchy(const Engine::Object& a_first, const Engine::Object& a_second)
{
    // Compares the roots by address, so siblings under one common parent count as the same
    // hierarchy, not just ancestors and descendants.
    return &GetTopmostParent(a_first.GetTransform()) == &GetTopmostParent(a_second.GetTransform());
}
} // namespace Vantrel
