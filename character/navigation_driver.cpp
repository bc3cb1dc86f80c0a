/*
 * Runs a move as a small state machine around the character's input scheme: starting one saves
 * what was in use, a throttled check watches the distance, and a short routine carries the ending
 * over to a later frame. Cancelling directly and arriving both end in the same restore code. The
 * saved scheme, the registration flag and the ending handle are shared by all these steps, so each
 * must be cleared before the next move relies on it.
 */
#include "character/navigation_driver.h"

#include "character/input_scheme_nav_mesh.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
// The registered callback and the waiting routine both use this helper, so neither may outlive it.
// The saved scheme is not put back here and the completion callback is not called.
VZCharacter_AIHelper::~VZCharacter_AIHelper()
{
    if (!character)
        return;
    if (m_checkRegistered)
        character->UnregisterCustomUpdateMethod(ArrivalCheck());
    if (m_ending)
        character->StopRoutine(m_ending);
}

void VZCharacter_AIHelper::MoveToDestination(Engine::Object* destination,
                                             VZCharacter::VoidCompletionCallback onComplete,
                                             const std::shared_ptr<VZInputScheme_NavMesh>& nmis)
{
    if (!character)
        return;
    // Refused before any state changes, so a move already under way keeps its destination and
    // callback.
    if (!destination)
    {
        Engine::Log::Error("MoveToDestination on {}: no destination; the character keeps its input scheme",
                           character->Name());
        return;
    }
    Kiv::KivTrajectoryGenerator* generator = character->kivTrajectoryGenerator.Get();

    // A move started during another keeps the first move's backup, so its end restores what the
    // player had; the navigation scheme it replaces is its own and goes.
    const bool alreadyMoving = moveTo_active;
    if (!alreadyMoving)
    {
        moveTo_wasStrafing = character->Strafing();
        moveTo_backupCamTransform = generator ? generator->m_camTransform.Get() : nullptr;
        moveTo_backupInputScheme = character->inputScheme;
    }
    // An ending still waiting from the earlier destination would otherwise end the new move a
    // frame later.
    if (m_ending)
    {
        character->StopRoutine(m_ending);
        m_ending = {};
    }

    std::shared_ptr<VZInputScheme_NavMesh> scheme = nmis;
    if (!scheme)
    {
        scheme = Engine::Asset::Create<VZInputScheme_NavMesh>("MoveToDestination");
        scheme->doEnvironmentAwareTrajectories = false;
    }
    character->SetInputScheme(scheme, nullptr, alreadyMoving);
    // The target goes on the scheme the character now holds, because nmis serves as a template to
    // clone.
    if (auto* inUse = dynamic_cast<VZInputScheme_NavMesh*>(character->inputScheme.get()))
        inUse->wantedTargetTransform = destination;

    moveTo_destination = destination;
    moveTo_active = true;
    // A callback left from a replaced move is dropped without being called.
    moveTo_completionCallback = std::move(onComplete);
    if (!m_checkRegistered)
    {
        character->RegisterCustomUpdateMethod(ArrivalCheck());
        m_checkRegistered = true;
    }
}

void VZCharacter_AIHelper::MoveToDestination_CustomUpdate()
{
    const float now = static_cast<float>(Engine::Time::GameTime());
    // While an ending waits, m_ending blocks further checks, so a second routine is not started.
    if (!character || m_ending || now - moveTo_lastDestinationCheckTime <= moveToDestination_DestinationCheckInterval)
        return;
    moveTo_lastDestinationCheckTime = now;
    const Engine::Object* destination = moveTo_destination.Get();
    if (!destination)
    {
        // The destination was destroyed: nothing to arrive at, so the move ends without completing.
        m_ending = character->StartRoutine(EndMoveTo(false));
        return;
    }
    const Engine::Vec3 offset = destination->GetTransform().Position() - character->GetTransform().Position();
    const float tolerance = moveToDestination_DestinationCheckTolerance;
    // Height is ignored: an offset of (0.6, 3, 0.7) gives 0.36 + 0.49 = 0.85, within 1, and counts
    // as arrived.
    if (offset.x * offset.x + offset.z * offset.z <= tolerance * tolerance)
        m_ending = character->StartRoutine(EndMoveTo(true));
}

Engine::Routine VZCharacter_AIHelper::EndMoveTo(bool complete)
{
    co_await Engine::NextFrame();
    // Cleared first, or CancelMoveToDestination would stop the very routine that is calling it.
    m_ending = {};
    CancelMoveToDestination(complete);
    co_await Engine::NextFrame();
}

void VZCharacter_AIHelper::CancelMoveToDestination(bool complete)
{
    if (!character)
        return;
    if (m_ending)
    {
        character->StopRoutine(m_ending);
        m_ending = {};
    }
    if (moveTo_backupInputScheme)
    {
        if (auto* generator = character->kivTrajectoryGenerator.Get())
            generator->m_camTransform = moveTo_backupCamTransform;
        character->SetInputScheme(moveTo_backupInputScheme, moveTo_backupCamTransform.Get(), true);
    }
    else
        Engine::Log::Message("Input scheme already null somehow");
    if (moveTo_wasStrafing)
        character->SetStrafing(true);

    // Cleared before the callback, so that a move the callback starts is not undone.
    VZCharacter::VoidCompletionCallback callback = std::move(moveTo_completionCallback);
    // With moveTo_active false again, a move begun by the callback backs up the scheme and camera
    // just restored.
    DisableMoveToDestinationVars();
    if (complete && callback)
        callback();
}

void VZCharacter_AIHelper::DisableMoveToDestinationVars()
{
    moveTo_active = false;
    moveTo_completionCallback = nullptr;
    moveTo_backupCamTransform = nullptr;
    moveTo_destination = nullptr;
    moveTo_backupInputScheme = nullptr;
    if (character && m_checkRegistered)
        character->UnregisterCustomUpdateMethod(ArrivalCheck());
    m_checkRegistered = false;
}
} // namespace Vantrel
