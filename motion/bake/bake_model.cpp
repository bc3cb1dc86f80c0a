#include "motion/bake/bake_model.h"

#include "motion/bake/playable_utils.h"

namespace KivEditor
{
BakeModel::BakeModel(std::shared_ptr<const Engine::Skeleton> a_skeleton)
    : m_skeleton(std::move(a_skeleton)),
      m_graph(std::make_unique<Engine::AnimationGraph>("KivTargetPrefab", m_skeleton))
{
    m_graph->UpdateMode = Engine::GraphUpdate::Manual;
    m_mixer = m_graph->CreateMixer(1);
    m_graph->SetOutput(m_mixer);
    m_model.resize(static_cast<size_t>(m_skeleton->JointCount()));
}

BakeModel::~BakeModel()
{
    UTIL::PlayableUtils::DestroyPlayableRecursive(m_mixer);
    m_graph.reset();
}

Engine::AnimationNode BakeModel::PlayClip(std::shared_ptr<const Engine::AnimationClip> a_clip, double a_time)
{
    UTIL::PlayableUtils::DestroyChildPlayables(m_mixer);
    Engine::AnimationNode clip = m_graph->CreateClip(std::move(a_clip));
    clip.SetApplyFootIK(true);
    clip.SetTime(a_time);
    clip.SetTime(a_time);
    m_mixer.Connect(0, clip, 1.0f);
    m_mixer.SetInputWeight(0, 1.0f);
    Evaluate(0.0f);
    return clip;
}

void BakeModel::Evaluate(float a_step)
{
    m_graph->Evaluate(a_step);
    const Engine::RootMotionDelta& motion = m_graph->RootMotion();
    Root.Position += Root.Rotation * motion.Position;
    Root.Rotation = Engine::NormalizeSafe(Root.Rotation * motion.Rotation);
    m_modelValid = false;
}

void BakeModel::Advance(double a_seconds)
{
    constexpr double k_step = static_cast<double>(1.0f / 60.0f);
    double done = 0.0;
    while (done + k_step <= a_seconds)
    {
        Evaluate(static_cast<float>(k_step));
        done += k_step;
    }
    if (a_seconds - done > 0.0)
        Evaluate(static_cast<float>(a_seconds - done));
}

Engine::Vec3 BakeModel::JointPosition(int a_joint)
{
    if (a_joint < 0 || a_joint >= m_skeleton->JointCount())
        return Root.Position;
    if (!m_modelValid)
    {
        const std::span<const Engine::JointTransform> pose = m_graph->Pose();
        if (pose.size() == m_model.size())
            Engine::LocalToModel(*m_skeleton, pose, m_model);
        else
            Engine::LocalToModel(*m_skeleton, m_skeleton->RestPose(), m_model);
        m_modelValid = true;
    }
    return Root.Position + Root.Rotation * m_model[static_cast<size_t>(a_joint)].Position;
}
} // namespace KivEditor
