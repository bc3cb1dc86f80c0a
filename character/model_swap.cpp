/*
 * On a press of swapKey, advances to the next model in the list, wrapping at its end, and hands
 * that model's avatar to the animator.
 */
#include "character/model_swap.h"

#include "engine/animation/animator.h"
#include "engine/input/input_state.h"

namespace Vantrel
{
void SwapModel::Start() { animator = GetObject().GetComponent<Engine::Animator>(); }

void SwapModel::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    if (!input || !input->KeyWentDown(swapKey) || modelInfos.empty())
        return;
    const auto count = static_cast<std::int32_t>(modelInfos.size());
    // An index set out of range in scene data starts over at the first model.
    if (currModelIndex < 0 || currModelIndex >= count)
        currModelIndex = 0;

    // Must come before the index moves, since the helper acts on the current model: with three
    // models, index 2 is switched off, then (2 + 1) % 3 gives 0.
    SetModelObjectsActive(false);
    currModelIndex = (currModelIndex + 1) % count;
    if (Engine::Animator* target = animator.Get())
        target->SetAvatar(modelInfos[static_cast<std::size_t>(currModelIndex)].avatar);
    SetModelObjectsActive(true);
}

void SwapModel::SetModelObjectsActive(bool a_active) const
{
    for (const Engine::Ref<Engine::Object>& object :
         modelInfos[static_cast<std::size_t>(currModelIndex)].objectsToEnable)
        if (object)
            object->SetActive(a_active);
}
} // namespace Vantrel
