/*
 * Toggles strafing around a target by key. While it is active, Update writes the direction to the
 * target into the trajectory generator, whose own camera reference is taken away; the
 * post-processor turns the input by that camera instead. SwitchOn and SwitchOff must alternate,
 * because the first saves the camera that the second gives back.
 */
#include "character/strafe_direction.h"

#include "character/character.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
namespace
{
Kiv::KivTrajectoryGenerator* GeneratorOf(const VZCharacter* a_character)
{
    return a_character ? a_character->kivTrajectoryGenerator.Get() : nullptr;
}
} // namespace

// Without a camera the input passes through unchanged.
void StrafeDirectionSetter::CustomStrafeIVPP::PostProcessInputVector(VZInputSchemeBase& /*a_inputScheme*/,
                                                                     Engine::Vec3& a_inputVectorLocalSpace)
{
    if (const Engine::Object* camera = camTransform.Get())
        a_inputVectorLocalSpace = TurnFromForward(a_inputVectorLocalSpace, FlatForward(*camera));
}

std::shared_ptr<Engine::Asset> StrafeDirectionSetter::CustomStrafeIVPP::CloneDisabled() const
{
    std::shared_ptr<Engine::Asset> clone = AssetOf::CloneDisabled();
    // The clone gets the same camera reference; the cast relies on the base returning an object of
    // this class.
    static_cast<CustomStrafeIVPP&>(*clone).camTransform = camTransform;
    return clone;
}

// The result is flat and not normalized: from (1, 0, 2) to (4, 5, 6) it is (3, 0, 4), of length 5.
Engine::Vec3 StrafeDirectionSetter::GetStrafeDirection(const Engine::Vec3& a_character, const Engine::Vec3& a_target)
{
    return {a_target.x - a_character.x, 0.0f, a_target.z - a_character.z};
}

void StrafeDirectionSetter::Start()
{
    if (!character)
        character = GetObject().GetComponent<VZCharacter>();
    ivpp = Engine::Asset::Create<CustomStrafeIVPP>("CustomStrafeIVPP");
    ivpp->postProcessorActive = true;
    // The camera has to be read here, before SwitchOn clears it on the generator.
    if (const Kiv::KivTrajectoryGenerator* generator = GeneratorOf(character.Get()))
        ivpp->camTransform = generator->RelativeCameraTransform();
}

void StrafeDirectionSetter::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    if (input && input->KeyWentDown(keyToggle))
    {
        directionSetterActive ? SwitchOff() : SwitchOn();
        directionSetterActive = !directionSetterActive;
    }

    Kiv::KivTrajectoryGenerator* generator = GeneratorOf(character.Get());
    // Skipped once strafing is off, so the direction reset by SwitchOff is not overwritten.
    if (directionSetterActive && generator && strafeTarget)
        generator->StrafeDirection =
            GetStrafeDirection(GetTransform().Position(), strafeTarget->GetTransform().Position());
}

void StrafeDirectionSetter::SwitchOff()
{
    if (Kiv::KivTrajectoryGenerator* generator = GeneratorOf(character.Get()))
    {
        generator->StrafeDirection = Engine::Vec3{0.0f, 0.0f, 1.0f};
        generator->SetRelativeCameraTransform(cameraTransform.Get());
    }
    if (ivpp)
        ivpp->postProcessorActive = false;
}

void StrafeDirectionSetter::SwitchOn()
{
    VZCharacter* owner = character.Get();
    // Added once, since a second entry would turn the input twice. If the character or its scheme
    // is missing, firstTime stays true and the next SwitchOn tries again.
    if (firstTime && owner && owner->inputScheme && ivpp)
    {
        // The add-on's own instance goes last, after whatever the scheme already turns the input by.
        owner->inputScheme->postProcessors.push_back(ivpp);
        firstTime = false;
    }
    if (ivpp)
        ivpp->postProcessorActive = true;
    if (Kiv::KivTrajectoryGenerator* generator = GeneratorOf(owner))
    {
        // Saved before it is cleared, or SwitchOff would have nothing to restore.
        cameraTransform = generator->RelativeCameraTransform();
        generator->SetRelativeCameraTransform(nullptr);
    }
}
} // namespace Vantrel
