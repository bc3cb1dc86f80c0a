#pragma once

// Reaching a limb for a point: the upper bone turns at the root (shoulder, hip) and the lower
// bone at the middle joint (elbow, knee) so that the end (hand, foot) lands on the target, or as
// near as the limb reaches. Pure geometry in one space, world or model.

#include "engine/core/math.h"

namespace Engine
{
struct TwoBoneChain
{
    Vec3 Root{0.0f};
    Vec3 Middle{0.0f};
    Vec3 End{0.0f};
    Quat RootRotation = QuatIdentity();
    Quat MiddleRotation = QuatIdentity();
};

struct TwoBoneSolution
{
    Quat RootRotation = QuatIdentity();
    Quat MiddleRotation = QuatIdentity();
    Vec3 End{0.0f}; // where the end now is
};

// a_weight 0 keeps the chain as it is and 1 reaches the target; between, the end aims at the
// point that far along from where it is. The middle joint keeps bending in the plane it bends in;
// a straight limb bends toward a_bendHint (a direction, e.g. the character's forward for a knee).
// A target beyond reach straightens the limb toward it; one at the root leaves the limb alone.
TwoBoneSolution SolveTwoBoneIK(const TwoBoneChain& a_chain, const Vec3& a_target, float a_weight,
                               const Vec3& a_bendHint);
} // namespace Engine
