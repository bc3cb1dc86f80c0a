/*
 * Keeps a pace of walk, run or sprint and mirrors it to the animator as favour tags. Start finds
 * the animator and generator under the player and looks up the tag handles. UpdateSpeedRamp moves
 * between walk and run from the stick, while BeginSprint and ResetFromSprint alone enter and leave
 * sprint.
 */
#include "examples/locomotion_speed_ramp.h"

#include "engine/core/clock.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

LocomotionSpeedRamp::LocomotionSpeedRamp()
{
    RegisterMethod("UpdateSpeedRamp", [this] { UpdateSpeedRamp(); });
    RegisterMethod("BeginSprint", [this] { BeginSprint(); });
    RegisterMethod("ResetFromSprint", [this] { ResetFromSprint(); });
}

void LocomotionSpeedRamp::Start()
{
    Engine::Object* player = m_playerTransform.Get();
    if (!player)
        return;
    m_kivAnimator = player->GetComponentInChildren<Kiv::KivAnimator>(true);
    m_trajectoryGenerator = player->GetComponentInChildren<Kiv::KivTrajectoryGenerator>(true);
    Kiv::KivAnimator* animator = m_kivAnimator.Get();
    if (!animator)
        return;
    // Before the animator's own start its first database is the one it is about to use.
    const Kiv::KivAnimData* data = animator->CurrentAnimData();
    if (!data && !animator->AnimData().empty())
        data = animator->AnimData()[0].get();
    // Without a database both handles keep their initial None.
    if (data)
    {
        m_runTagHandle = data->FavourTagFromName(m_runSpeedTagName);
        m_sprintTagHandle = data->FavourTagFromName(m_sprintSpeedTagName);
    }
    animator->SetFavourMultiplier(m_favourMultiplier);
}

float LocomotionSpeedRamp::InputMagnitudeSquared() const
{
    // Squared length avoids a root and matches the squared threshold. With no generator the stick
    // counts as centred.
    const Kiv::KivTrajectoryGenerator* generator = m_trajectoryGenerator.Get();
    return generator ? glm::dot(generator->InputVector, generator->InputVector) : 0.0f;
}

void LocomotionSpeedRamp::AddFavour(Kiv::ETags a_tags)
{
    if (Kiv::KivAnimator* animator = m_kivAnimator.Get())
        animator->AddFavourTags(a_tags);
}

void LocomotionSpeedRamp::RemoveFavour(Kiv::ETags a_tags)
{
    if (Kiv::KivAnimator* animator = m_kivAnimator.Get())
        animator->RemoveFavourTags(a_tags);
}

void LocomotionSpeedRamp::UpdateSpeedRamp()
{
    Kiv::KivAnimator* animator = m_kivAnimator.Get();
    if (!animator || !m_trajectoryGenerator)
        return;
    const float magnitude = InputMagnitudeSquared();
    // Sprint matches neither branch, so the stick cannot end it. A magnitude exactly at the
    // threshold changes nothing either.
    if (m_currentSpeed == 0 && magnitude > k_runThreshold)
    {
        m_currentSpeed = 1;
        AddFavour(m_runTagHandle);
        animator->SetFavourMultiplier(m_favourMultiplier);
    }
    else if (m_currentSpeed == 1 && magnitude < k_runThreshold)
    {
        // The timer keeps counting across short pushes above the threshold.
        if (m_speedTimer < 0.0f)
            m_speedTimer = 0.0f;
        // Because pushes do not clear the timer, two dips of 0.2 s in one run add up to 0.4 s and
        // pass the 0.3 s limit.
        m_speedTimer += Engine::Time::DeltaTime();
        if (m_speedTimer > m_speedDowngradeTime)
        {
            RemoveFavour(m_runTagHandle);
            animator->SetFavourMultiplier(m_favourMultiplier);
            m_currentSpeed = 0;
            m_speedTimer = -1.0f;
        }
    }
}

void LocomotionSpeedRamp::BeginSprint()
{
    // Only a run holds the run tag, so there is nothing to take away when sprinting straight from
    // a walk.
    if (m_currentSpeed == 1)
        RemoveFavour(m_runTagHandle);
    m_currentSpeed = 2;
    AddFavour(m_sprintTagHandle);
}

void LocomotionSpeedRamp::ResetFromSprint()
{
    // Makes the call harmless when not sprinting, as when the demo input starts a strafe from a
    // walk.
    if (m_currentSpeed != 2)
        return;
    // The pace falls to run even with the stick at rest. The timer starts at zero, so
    // UpdateSpeedRamp then brings it down to walk after the usual delay.
    m_currentSpeed = 1;
    m_speedTimer = 0.0f;
    if (InputMagnitudeSquared() > k_runThreshold)
        AddFavour(m_runTagHandle);
    RemoveFavour(m_sprintTagHandle);
}
