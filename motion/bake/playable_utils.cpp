/*
 * Takes an animation graph apart depth first: a node is destroyed only after its inputs have been
 * disconnected and destroyed in turn. The variant for children runs the same recursion on each
 * connected input and spares the node it was given.
 */
#include "motion/bake/playable_utils.h"

namespace UTIL
{
void PlayableUtils::DestroyPlayableRecursive(Engine::AnimationNode a_playable)
{
    const int count = a_playable.InputCount();
    for (int i = 0; i < count; ++i)
    {
        const Engine::AnimationNode input = a_playable.Input(i);
        // An input slot with nothing connected has no branch to destroy.
        if (!input.IsValid())
            continue;
        a_playable.Disconnect(i);
        DestroyPlayableRecursive(input);
    }
    a_playable.Destroy();
}

void PlayableUtils::DestroyChildPlayables(Engine::AnimationNode a_playable)
{
    const int count = a_playable.InputCount();
    for (int i = 0; i < count; ++i)
        if (const Engine::AnimationNode input = a_playable.Input(i); input.IsValid())
        {
            // Disconnected first, so that the node never holds an input being torn down.
            a_playable.Disconnect(i);
            DestroyPlayableRecursive(input);
        }
}
} // namespace UTIL
