#pragma once

// Fills an entry's left and right footstep tracks from the feet's movement in its clip, played on
// the character model at 60 Hz: a foot is planted while it moves slower than a speed limit and
// stays within a height band above the lowest height it reaches. Planted runs become ranges;
// close runs are merged and short ones dropped.

#include "motion/bake/kiv_anim.h"

namespace KivEditor
{
struct KivFootstepDetector
{
    // False (logged) when nothing was detected: no entry, no settings or module, no clip, no
    // model, a rig found by name, or feet the model lacks. The tracks are then untouched.
    static bool DetectFootsteps(IKivAnim* a_kivAnim, const ModelRef& a_targetModel, KivPreProcessData* a_preProcessData,
                                AnimationModule* a_animModule, float a_groundingThreshold, float a_minSpacing,
                                float a_minDuration, float a_maxFootSpeed);
};
} // namespace KivEditor
