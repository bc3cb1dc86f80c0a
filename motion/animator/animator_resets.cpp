// Putting the animator back: the database's start pose, and the layer mixer without its extra
// layers. Game code calls these; nothing in the animator does.

#include "motion/animator/kiv_animator.h"
#include "motion/animator/kiv_layer.h"

#include <algorithm>

namespace Kiv
{
void KivAnimator::ResetPose()
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (!data || data->Poses.empty())
        return;
    const int start = data->StartPoseId;
    const PoseData& pose = data->Poses[start >= 0 && start < static_cast<int>(data->Poses.size()) ? start : 0];
    // A search under way was made for the pose before the reset.
    CompleteAllJobs();
    m_timing.TimeSinceMotionChosen = 0.0f;
    m_timing.TimeSinceMotionUpdate = 0.0f;
    m_poses.ChosenPose = pose;
    m_poses.CurChosenPoseId = pose.PoseId;
    // The all-clips mixer has no slot to jump into: the pose starts on its own clip's input.
    if (m_transitionMethod == ETransitionMethod::Inertialization)
    {
        SetupPose(pose);
        m_poses.DominantPose = pose;
    }
    else
    {
        JumpToPose(pose);
    }
}

void KivAnimator::ResetPlayableGraph()
{
    Engine::AnimationNode mixer = m_graph.AnimationLayerMixer;
    if (!mixer.IsValid())
        return;
    RemoveAllLayers(true);
    StopRoutine(m_layers.ControllerFadeCoroutine);
    mixer.SetInputWeight(0, 1.0f);
    for (int input = 1; input < mixer.InputCount(); ++input)
    {
        mixer.SetInputWeight(input, 0.0f);
        Engine::AnimationNode node = mixer.Input(input);
        if (!node.IsValid() || node == m_graph.AnimControllerPlayable)
            continue;
        mixer.Disconnect(input);
        KivLayer::ClearPlayable(node);
    }
    mixer.SetInputCount(std::max(m_animControllerLayer + 1, 3));
}
} // namespace Kiv
