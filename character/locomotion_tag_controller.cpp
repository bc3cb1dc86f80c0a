/*
 * Steers the animator's choice of motion by favour tags: from the input strength and the canRun
 * flag it keeps one of three states, walk, run or sprint, and adds or removes the tags that go
 * with it. UpdateSpeedRamp moves between walk and run, while sprint is entered and left only
 * through BeginSprint and StopSprint. The tags are looked up by name once the animator has data,
 * so these methods begin with CheckTags. A missing animator, generator or character is tolerated:
 * tag calls do nothing, the input reads as zero and running counts as allowed.
 */
#include "character/movement_helper.h"

#include "engine/core/clock.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
VZLocomotionTagController::VZLocomotionTagController(Kiv::KivAnimator* a_animator,
                                                     Kiv::KivTrajectoryGenerator* a_generator, VZCharacter* a_character)
{
    Initialize(a_animator, a_generator, a_character);
}

void VZLocomotionTagController::Initialize(Kiv::KivAnimator* a_animator, Kiv::KivTrajectoryGenerator* a_generator,
                                           VZCharacter* a_character)
{
    kivAnimator = a_animator;
    kivTrajectoryGenerator = a_generator;
    character = a_character;
    tagsSet = false;
    CheckTags();
}

// Runs the lookup once per Initialize; until the animator has data it returns with tagsSet false,
// so a later call tries again.
void VZLocomotionTagController::CheckTags()
{
    if (tagsSet || !kivAnimator)
        return;
    const Kiv::KivAnimData* data = kivAnimator->CurrentAnimData();
    if (!data)
        return;
    runTag = data->FavourTagFromName("Run");
    sprintTag = data->FavourTagFromName("Sprint");
    walkTag = data->FavourTagFromName("Walk");
    tagsSet = true;
}

float VZLocomotionTagController::InputMagnitudeSquared() const
{
    if (!kivTrajectoryGenerator)
        return 0.0f;
    const Engine::Vec3 input = kivTrajectoryGenerator->InputVector;
    return input.x * input.x + input.y * input.y + input.z * input.z;
}

void VZLocomotionTagController::AddTags(Kiv::ETags a_tags)
{
    if (kivAnimator)
        kivAnimator->AddFavourTags(a_tags);
}

void VZLocomotionTagController::RemoveTags(Kiv::ETags a_tags)
{
    if (kivAnimator)
        kivAnimator->RemoveFavourTags(a_tags);
}

void VZLocomotionTagController::SetMultiplier()
{
    if (kivAnimator)
        kivAnimator->SetFavourMultiplier(favourMultiplier);
}

void VZLocomotionTagController::UpdateSpeedRamp()
{
    CheckTags();
    SetMultiplier();
    const float m = InputMagnitudeSquared();
    const bool canRun = !character || !character->movement || character->movement->canRun;
    switch (currentState)
    {
    case LocoState::Walk:
        // m is a squared length, so k_runThreshold is in squared units too: an input of length 0.5
        // counts as 0.25.
        if (m > k_runThreshold && canRun)
        {
            currentState = LocoState::Run;
            AddTags(runTag);
            RemoveTags(walkTag);
            SetMultiplier();
            return;
        }
        currentState = LocoState::Walk;
        RemoveTags(runTag);
        AddTags(walkTag);
        return;
    case LocoState::Run:
        if (m < k_runThreshold)
        {
            // Short dips add up until one downgrade fires.
            if (speedTimer < 0.0f)
                speedTimer = 0.0f;
            speedTimer += Engine::Time::DeltaTime();
            if (speedTimer > speedDowngradeTime)
            {
                RemoveTags(runTag);
                AddTags(walkTag);
                SetMultiplier();
                // The state stays Run after the downgrade, so stronger input brings the run tag
                // straight back; the negative value makes the next dip count from zero.
                speedTimer = -1.0f;
            }
        }
        else
        {
            AddTags(runTag);
            RemoveTags(walkTag);
            SetMultiplier();
        }
        if (!canRun)
        {
            currentState = LocoState::Walk;
            RemoveTags(runTag);
            AddTags(walkTag);
        }
        return;
    case LocoState::Sprint: return;
    }
}

void VZLocomotionTagController::BeginSprint()
{
    CheckTags();
    if (currentState == LocoState::Walk || currentState == LocoState::Run)
    {
        RemoveTags(runTag);
        RemoveTags(walkTag);
    }
    currentState = LocoState::Sprint;
    AddTags(sprintTag);
}

void VZLocomotionTagController::StopSprint(bool canRun)
{
    CheckTags();
    if (currentState != LocoState::Sprint)
        return;
    RemoveTags(sprintTag);
    speedTimer = 0.0f;
    if (canRun)
    {
        currentState = LocoState::Run;
        // The state is Run even when weak input earns the walk tag; the Run case of
        // UpdateSpeedRamp swaps the tag once the input grows.
        AddTags(InputMagnitudeSquared() > k_runThreshold ? runTag : walkTag);
    }
    else
    {
        AddTags(walkTag);
        currentState = LocoState::Walk;
    }
}
} // namespace Vantrel
