#include "character/movement_helper.h"

#include "character/character_controller_wrapper.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
VZCharacter_MovementHelper::VZCharacter_MovementHelper(VZCharacter* a_character) : VZCharacterHelper(a_character) {}

VZCharacter_MovementHelper::~VZCharacter_MovementHelper()
{
    if (character)
    {
        character->UnregisterCustomUpdateMethod(UpdateCallback());
        character->UnregisterCustomUpdateMethod(StrafeTargetCallback());
    }
}

void VZCharacter_MovementHelper::Initialize() {}
void VZCharacter_MovementHelper::SetSprinting(bool) {}
void VZCharacter_MovementHelper::SetCrouching(bool) {}
void VZCharacter_MovementHelper::SetStrafing(bool) {}
void VZCharacter_MovementHelper::SetTrajectoryData(const LocomotionModeSettings&,
                                                   const std::shared_ptr<Kiv::KivInputProfile>&, float)
{
}
void VZCharacter_MovementHelper::CustomUpdate() {}
void VZCharacter_MovementHelper::ClearStrafeTarget(bool) {}
void VZCharacter_MovementHelper::StrafeTarget_CustomUpdate() {}
void VZCharacter_MovementHelper::DoJump(bool) {}
} // namespace Vantrel
