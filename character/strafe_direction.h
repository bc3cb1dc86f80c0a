#pragma once

// Strafing toward a chosen object. A key switches the add-on on and off; while it is on, the
// character's trajectory generator, whenever it strafes, faces the flat direction from this
// component's object to strafeTarget. The generator faces its camera's heading while it has a
// camera, so the add-on takes the camera away and hands it to an input post-processor of its own,
// which turns the input by the camera's heading as the generator did: steering stays relative to
// the view. The add-on never switches strafing itself; that stays with the strafe key and code.

#include "character/input_scheme.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>

namespace Vantrel
{
class VZCharacter;

class StrafeDirectionSetter : public Engine::Component
{
public:
    // Turns the input by the flat heading of camTransform: world forward becomes the camera's.
    class CustomStrafeIVPP : public Engine::AssetOf<CustomStrafeIVPP, VZInputVectorPostProcessorBase>
    {
    public:
        static constexpr std::string_view k_assetType = "StrafeDirectionSetter.CustomStrafeIVPP";

        Engine::Ref<Engine::Object> camTransform; // none leaves the input as it is

        void PostProcessInputVector(VZInputSchemeBase& a_inputScheme, Engine::Vec3& a_inputVectorLocalSpace) override;

    protected:
        // The camera is a scene reference, which stored fields do not carry; a clone keeps it.
        std::shared_ptr<Engine::Asset> CloneDisabled() const override;
    };

    Engine::Ref<VZCharacter> character; // none at start: the character on this object
    Engine::Ref<Engine::Object> strafeTarget;
    Engine::KeyCode keyToggle = Engine::KeyCode::Q;
    bool directionSetterActive = false;
    Engine::Ref<Engine::Object> cameraTransform; // the generator's camera, held while the add-on is on
    std::shared_ptr<CustomStrafeIVPP> ivpp;      // made at start; the add-on's own instance
    bool firstTime = true;                       // ivpp is not yet in a scheme's list

    // The flat vector from a_character to a_target, not normalised.
    static Engine::Vec3 GetStrafeDirection(const Engine::Vec3& a_character, const Engine::Vec3& a_target);

    void Start() override;
    void Update() override;

private:
    void SwitchOn();
    void SwitchOff();
};
} // namespace Vantrel
