#pragma once

// The motion-matching animator: one per character. It owns the character's playback graph and
// pose slots, searches the database for the pose that best continues the current one toward the
// trajectory generator's goal, and hands the frame's root motion to its sink.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <vector>

namespace Kiv
{
class IKivTrajectory;

class KivAnimator : public Engine::Component
{
public:
    // The object under which the host animator and the root-motion sink are found; none means
    // this animator's own object.
    Engine::Object* AnimationRoot() const { return m_animationRoot.Get(); }
    void SetAnimationRoot(Engine::Object* a_root) { m_animationRoot = a_root; }

    IKivTrajectory* CurrentTrajectoryGenerator() const { return m_generators.Current; }
    void SetCurrentTrajectoryGenerator(IKivTrajectory* a_generator);

    float LongErrorWarpScale() const { return m_warp.LongErrorWarpScale; }
    void SetLongErrorWarpScale(float a_scale) { m_warp.LongErrorWarpScale = a_scale; }
    float LatErrorWarpAngle() const { return m_warp.LatErrorWarpAngle; }
    void SetLatErrorWarpAngle(float a_angle) { m_warp.LatErrorWarpAngle = a_angle; }

private:
    struct Generators
    {
        IKivTrajectory* Current = nullptr;
        std::vector<IKivTrajectory*> All;
    };
    struct Warp
    {
        float LongErrorWarpScale = 1.0f;
        float LatErrorWarpAngle = 0.0f; // degrees
    };

    Engine::Ref<Engine::Object> m_animationRoot;
    Generators m_generators;
    Warp m_warp;
};
} // namespace Kiv
