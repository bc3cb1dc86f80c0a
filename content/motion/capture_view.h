#pragma once

// A captured clip shown on the runners' body, to lay its contact sheet beside the synthesised
// ones: each bone is turned to point where the capture's bone of the same humanoid part points
// (its twist is not read), the hips ride at the capture's height scaled to our legs, and the
// capture's root path is kept, scaled alike.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"

#include <memory>

namespace Content
{
// None when the capture's skeleton lacks the hips, the legs or the spine's top.
std::shared_ptr<Engine::AnimationClip> ShowOnBody(const Engine::AnimationClip& a_capture,
                                                  const Engine::Skeleton& a_captureSkeleton);
} // namespace Content
