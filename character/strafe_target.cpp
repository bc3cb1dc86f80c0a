// The strafe target's input post-processor: the stick turned by the camera's heading while the
// trajectory generator itself has no camera.

#include "character/character.h"
#include "character/input_scheme.h"
#include "character/movement_helper.h"
#include "engine/core/log.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
void CustomStrafeIVPP::PostProcessInputVector(VZInputSchemeBase& /*inputScheme*/, Engine::Vec3& inputVectorLocalSpace)
{
    if (const Engine::Object* camera = camTransform.Get())
        inputVectorLocalSpace = TurnFromForward(inputVectorLocalSpace, FlatForward(*camera));
}

void VZCharacter_MovementHelper::AttachStrafePostProcessor()
{
    auto* scheme = character ? character->inputScheme.get() : nullptr;
    // Without a scheme in use there is no input to turn; the target is faced all the same.
    if (!scheme)
        return;
    Engine::Log::Message("setting strafeIVPP");
    auto processor = Engine::Asset::Create<CustomStrafeIVPP>("CustomStrafeIVPP");
    processor->camTransform = kivTrajectoryGenerator ? kivTrajectoryGenerator->m_camTransform.Get() : nullptr;
    scheme->postProcessors.push_back(processor);
    strafeIVPP = processor;
}

void VZCharacter_MovementHelper::SetStrafePostProcessorActive(bool a_active)
{
    if (strafeIVPP)
        strafeIVPP->postProcessorActive = a_active;
}
} // namespace Vantrel
