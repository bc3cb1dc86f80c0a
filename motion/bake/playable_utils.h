#pragma once

// Taking a branch of a playback graph apart.

#include "engine/animation/animation_graph.h"

namespace UTIL
{
struct PlayableUtils
{
    // Destroys a_playable and every node that feeds it; each input is disconnected before its
    // branch is destroyed.
    static void DestroyPlayableRecursive(Engine::AnimationNode a_playable);
    // Disconnects and destroys every node that feeds a_playable; the node itself stays, with its
    // input count.
    static void DestroyChildPlayables(Engine::AnimationNode a_playable);
};
} // namespace UTIL
