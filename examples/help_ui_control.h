#pragma once

// The demonstration's help screen: H shows and hides the help objects, and the profile buttons
// choose which of the characters is out, with the camera following it and its button lit.

#include "engine/render/render_components.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/controls.h"
#include "motion/animator/kiv_animator.h"

#include <vector>

namespace KivExamples
{
class HelpUIControl : public Engine::Component
{
public:
    static constexpr Engine::Vec4 k_chosenColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr Engine::Vec4 k_otherColor{1.0f, 1.0f, 1.0f, 1.0f};

    std::vector<Engine::Ref<Engine::Object>> m_objectsToHide;
    std::vector<Engine::Ref<Kiv::KivAnimator>> m_characters;
    std::vector<Engine::Ref<Engine::Button>> m_profileButtons; // one per character, in the same order
    Engine::Ref<Engine::FreeLookCamera> m_freeLookCamera;
    bool m_uiHidden = false;

    HelpUIControl();

    // Brings character a_characterId out and puts the others away; an id outside the list puts
    // them all away.
    void SetActiveCharacter(int a_characterId);

    void Update() override;
};
} // namespace KivExamples
