#include "character/character.h"
#include "character/movement_helper.h"

#include "motion/animator/trajectory_generator.h"

#if __has_include("character/input_scheme.h")
#include "character/input_scheme.h"
#define PARKOUR_HAS_INPUT_SCHEMES 1
#endif

namespace Vantrel
{
#ifdef PARKOUR_HAS_INPUT_SCHEMES
void VZCharacter::PutSchemeInUseAtInitialization() {}

void VZCharacter::SetInputScheme(const std::shared_ptr<VZInputSchemeBase>& value, Engine::Object* pCameraTransform,
                                 bool destroyOldObject)
{
}

void VZCharacter::UpdateInput() {}
#else
// Without input schemes in the build the character takes its input vector from code.
void VZCharacter::PutSchemeInUseAtInitialization() {}

void VZCharacter::SetInputScheme(const std::shared_ptr<VZInputSchemeBase>& /*value*/, Engine::Object* pCameraTransform,
                                 bool /*destroyOldObject*/)
{
    SetCameraTransform(pCameraTransform);
    inputScheme = nullptr;
    onInputSchemeChanged.Raise(false);
}

void VZCharacter::UpdateInput() {}

Engine::Vec3 VZCharacter_MovementHelper::StandingJumpInput()
{
    return kivTrajectoryGenerator ? kivTrajectoryGenerator->LinearInputVector : Engine::Vec3{0.0f};
}

void VZCharacter_MovementHelper::AttachStrafePostProcessor() {}

void VZCharacter_MovementHelper::SetStrafePostProcessorActive(bool /*a_active*/) {}
#endif
} // namespace Vantrel
