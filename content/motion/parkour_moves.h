#pragma once

// The parkour moves as key-pose tables over an obstacle of one authored size: the low vault and
// the fence clear go over it and land beyond, the mantles climb onto it and stand on top, each from
// a standing start and from a run. The event's contacts are where the obstacle's front edge, back
// edge and landing spot lie in the clip, so warping fits the move to the obstacle found; the hands
// come to the edge by the limb goals of the move's settings.

#include "content/motion/moves.h"

#include <vector>

namespace Content
{
std::vector<MoveClip> ParkourMoveClips();
} // namespace Content
