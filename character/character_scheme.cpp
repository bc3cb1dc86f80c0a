#include "character/character.h"

#include "character/input_scheme.h"
#include "motion/animator/trajectory_generator.h"

namespace Vantrel
{
void VZCharacter::PutSchemeInUseAtInitialization()
{
    if (!inputScheme)
        return;
    // A second initialisation (a model swap) takes the clone in use out of service first, so its
    // actions and polling are not registered twice; the clone is then cloned afresh.
    if (inputScheme->character.Get() == this)
        inputScheme->Deactivate();
    std::shared_ptr<VZInputSchemeBase> clone = Engine::Asset::Clone(*inputScheme);
    inputScheme = clone;
    clone->Initialize(this, kivTrajectoryGenerator.Get());
    onInputSchemeChanged.Raise(true);
}

void VZCharacter::SetInputScheme(const std::shared_ptr<VZInputSchemeBase>& value, Engine::Object* pCameraTransform,
                                 bool destroyOldObject)
{
    // Cloned before the old scheme goes: value may be the very scheme in use.
    std::shared_ptr<VZInputSchemeBase> clone = value ? Engine::Asset::Clone(*value) : nullptr;

    SetCameraTransform(pCameraTransform);
    if (std::shared_ptr<VZInputSchemeBase> old = std::move(inputScheme))
    {
        old->Deactivate();
        if (destroyOldObject)
            Engine::Asset::Destroy(old);
    }
    if (clone)
    {
        inputScheme = clone;
        clone->Initialize(this, kivTrajectoryGenerator.Get());
    }
    onInputSchemeChanged.Raise(false);
}

void VZCharacter::UpdateInput()
{
    if (!inputScheme)
        return;
    // Held for the call: a post-processor may switch the scheme.
    const std::shared_ptr<VZInputSchemeBase> scheme = inputScheme;
    const Engine::Vec3 input = scheme->GetUpdatedInputVector();
    if (auto* generator = kivTrajectoryGenerator.Get())
        generator->InputVector = input;
}
} // namespace Vantrel
