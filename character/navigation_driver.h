#pragma once

// Moving the character to a scene object over the navigation mesh: the helper puts a navigation
// scheme in use in place of the character's own, checks every half second whether the character
// has arrived, and then puts the previous scheme and camera back and calls the completion
// callback. The scheme switch happens a frame after the check, outside the character's callback
// pass.

#include "character/character.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <memory>

namespace Vantrel
{
class VZInputScheme_NavMesh;

class VZCharacter_AIHelper : public VZCharacterHelper
{
public:
    using VZCharacterHelper::VZCharacterHelper;
    ~VZCharacter_AIHelper() override;

    float moveToDestination_DestinationCheckInterval = 0.5f;  // seconds between arrival checks
    float moveToDestination_DestinationCheckTolerance = 1.0f; // metres, measured on the ground

    bool moveTo_active = false;
    Engine::Ref<Engine::Object> moveTo_destination;
    Engine::Ref<Engine::Object> moveTo_backupCamTransform;
    std::shared_ptr<VZInputSchemeBase> moveTo_backupInputScheme;
    VZCharacter::VoidCompletionCallback moveTo_completionCallback;
    float moveTo_lastDestinationCheckTime = -1.0f; // game time
    bool moveTo_wasStrafing = false;

    void Initialize() override {}

    // Starts a move; nmis (may be none) is the navigation scheme to clone. During a move it only
    // changes the destination, the scheme and the callback: what is put back at the end stays what
    // was in use before the first move. A missing destination is refused.
    void MoveToDestination(Engine::Object* destination, VZCharacter::VoidCompletionCallback onComplete,
                           const std::shared_ptr<VZInputScheme_NavMesh>& nmis);
    // Ends the move and puts the previous scheme back; with complete, calls the callback, which may
    // start the next move.
    void CancelMoveToDestination(bool complete);
    // The arrival check, run among the character's per-frame callbacks while a move is under way.
    void MoveToDestination_CustomUpdate();
    Engine::Routine EndMoveTo(bool complete);
    void DisableMoveToDestinationVars();

private:
    VZCharacter::CustomUpdateMethod ArrivalCheck()
    {
        return VZCharacter::CustomUpdateMethod::Of<&VZCharacter_AIHelper::MoveToDestination_CustomUpdate>(this);
    }

    bool m_checkRegistered = false;
    Engine::RoutineHandle m_ending; // the routine that ends the move, while it waits
};
} // namespace Vantrel
