#pragma once

// The animation types the database records refer to.

#include "engine/animation/animation_clip.h"
#include "engine/animation/float_curve.h"
#include "engine/animation/human_bone.h"

#include <memory>

namespace Kiv
{
using AnimationCurve = Engine::FloatCurve;
using HumanBodyBones = Engine::HumanBone;
using AnimationClipRef = std::shared_ptr<const Engine::AnimationClip>;
} // namespace Kiv
