/*
 * Switches a set of objects on and off with the H key, and brings out one character from a list,
 * keeping the camera target and button colours in step with the choice.
 */
#include "examples/help_ui_control.h"

#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphics.h"

namespace KivExamples
{
HelpUIControl::HelpUIControl()
{
    RegisterMethod<int>("SetActiveCharacter", [this](int a_characterId) { SetActiveCharacter(a_characterId); });
}

void HelpUIControl::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    // Only the press itself counts, so holding H toggles once.
    if (!input || !input->KeyWentDown(Engine::KeyCode::H))
        return;
    m_uiHidden = !m_uiHidden;
    // The objects listed are the help itself, so "hidden" shows them.
    for (const Engine::Ref<Engine::Object>& object : m_objectsToHide)
        if (object)
            object->SetActive(m_uiHidden);
}

void HelpUIControl::SetActiveCharacter(int a_characterId)
{
    // The whole list is walked so that the characters not chosen are put away too. An id such as
    // -1 matches no entry, and the camera then keeps its last target.
    for (int i = 0; i < static_cast<int>(m_characters.size()); ++i)
    {
        const bool chosen = i == a_characterId;
        Kiv::KivAnimator* character = m_characters[i].Get();
        if (character)
        {
            character->GetObject().SetActive(chosen);
            if (chosen && m_freeLookCamera)
                m_freeLookCamera->Follow = &character->GetObject();
        }
        // There may be fewer buttons than characters; an entry without one only misses the
        // recolouring.
        if (i >= static_cast<int>(m_profileButtons.size()) || !m_profileButtons[i])
            continue;
        if (auto* image = m_profileButtons[i]->GetObject().GetComponent<Engine::UiImage>())
            image->Color = chosen ? k_chosenColor : k_otherColor;
    }
}
} // namespace KivExamples
