/*
 * Plays clips on a skeleton outside a scene and gathers the root's movement, so that a bake can
 * sample it. SetupPlayableGraph has to come first, then PlayClip, then Evaluate or Advance to move
 * time on. Each evaluation adds its root motion to Root, and JointPosition places the current pose
 * on top of that. BuildRootTables runs this sequence over a whole clip, and the table functions
 * read evenly spaced samples like the ones it stores.
 */
#include "motion/bake/bake_model.h"

#include "motion/bake/playable_utils.h"
#include "motion/database/records.h"

#include <algorithm>
#include <cmath>

namespace KivEditor
{
float Wrap180(float a_angle) { return Kiv::ShortestSignedAngle(0.0f, a_angle); }

TablePlace PlaceInTable(size_t a_count, float a_step, float a_length, float a_time)
{
    const float a = Engine::Clamp(a_time, 0.0f, a_length);
    const size_t last = a_count - 1;
    const size_t i = std::min(static_cast<size_t>(std::floor(a / a_step)), last);
    return TablePlace{i, std::min(i + 1, last), Engine::Clamp01(std::fmod(a, a_step) / a_step)};
}

std::pair<Engine::Vec3, Engine::Quat> RootAt(const std::vector<Engine::Vec3>& a_positions,
                                             const std::vector<Engine::Quat>& a_rotations, const TablePlace& a_place)
{
    const Engine::Vec3& a = a_positions[a_place.I];
    return {a + a_place.F * (a_positions[a_place.J] - a),
            Engine::Slerp(a_rotations[a_place.I], a_rotations[a_place.J], a_place.F)};
}

float MeanSpeed(const std::vector<float>& a_speeds, size_t a_first, size_t a_end)
{
    // The range excludes a_end and is cut to the table; an empty one gives 0 instead of a division
    // by zero.
    a_end = std::min(a_end, a_speeds.size());
    if (a_end <= a_first)
        return 0.0f;
    float sum = 0.0f;
    for (size_t i = a_first; i < a_end; ++i)
        sum += a_speeds[i];
    return sum / static_cast<float>(a_end - a_first);
}

void BuildRootTables(const std::shared_ptr<const Engine::Skeleton>& a_skeleton,
                     const std::shared_ptr<const Engine::AnimationClip>& a_clip, double a_step, RootTables& a_tables)
{
    a_tables.Positions.clear();
    a_tables.Rotations.clear();
    a_tables.Speeds.clear();
    const auto step = static_cast<float>(a_step);
    {
        BakeModel model(a_skeleton);
        model.SetupPlayableGraph();
        model.PlayClip(a_clip, 0.0);
        // Comes after PlayClip, which already evaluates once and can thereby move Root.
        model.PlaceAtOrigin();
        model.Evaluate(0.0f);
        for (double t = 0.0; t <= static_cast<double>(a_clip->Length); t += a_step)
        {
            // Stored before the step is taken, so entry i belongs to the time i * a_step. A length
            // of 1 with a step of 0.25 gives five entries, from 0 to 1.
            a_tables.Positions.push_back(model.Root.Position);
            a_tables.Rotations.push_back(model.Root.Rotation);
            model.Evaluate(step);
        }
    }
    const size_t n = a_tables.Positions.size();
    if (n > 1)
        for (size_t i = 0; i + 1 < n; ++i)
            a_tables.Speeds.push_back(glm::length(a_tables.Positions[i + 1] - a_tables.Positions[i]) / step);
    else
        a_tables.Speeds.push_back(0.0f);
    // There is one step fewer than there are samples. Repeating the first speed aligns the tables:
    // with several samples, entry i is the speed of the step that led to sample i.
    a_tables.Speeds.insert(a_tables.Speeds.begin(), a_tables.Speeds.front());
}

BakeModel::BakeModel(std::shared_ptr<const Engine::Skeleton> a_skeleton) : m_skeleton(std::move(a_skeleton))
{
    // One slot per joint; JointPosition compares the pose with this size. The skeleton must not be
    // null.
    m_model.resize(static_cast<size_t>(m_skeleton->JointCount()));
}

BakeModel::~BakeModel() { DestroyPlayableGraph(); }

void BakeModel::SetupPlayableGraph()
{
    DestroyPlayableGraph();
    m_graph = std::make_unique<Engine::AnimationGraph>("KivTargetPrefab", m_skeleton);
    m_graph->UpdateMode = Engine::GraphUpdate::Manual;
    m_mixer = m_graph->CreateMixer(1);
    m_graph->SetOutput(m_mixer);
    m_mixer.SetInputWeight(0, 1.0f);
}

void BakeModel::DestroyPlayableGraph()
{
    if (!m_graph)
        return;
    // The nodes are destroyed while their graph still exists, and the handle is cleared so that it
    // does not refer to a graph that is gone.
    UTIL::PlayableUtils::DestroyPlayableRecursive(m_mixer);
    m_mixer = Engine::AnimationNode{};
    m_graph.reset();
}

Engine::AnimationNode BakeModel::PlayClip(std::shared_ptr<const Engine::AnimationClip> a_clip, double a_time)
{
    // The mixer has a single input, so the former clip has to leave before the new one is
    // connected.
    UTIL::PlayableUtils::DestroyChildPlayables(m_mixer);
    Engine::AnimationNode clip = m_graph->CreateClip(std::move(a_clip));
    clip.SetApplyFootIK(true);
    clip.SetTime(a_time);
    clip.SetTime(a_time);
    m_mixer.Connect(0, clip, 1.0f);
    m_mixer.SetInputWeight(0, 1.0f);
    // A step of zero makes the pose at a_time available without moving time on.
    Evaluate(0.0f);
    return clip;
}

void BakeModel::Evaluate(float a_step)
{
    m_graph->Evaluate(a_step);
    const Engine::RootMotionDelta& motion = m_graph->RootMotion();
    // The motion is relative to the root's own facing, so it is turned by the rotation from before
    // this step. Updating the rotation first would bend the path.
    Root.Position += Root.Rotation * motion.Position;
    // Normalising at each step keeps rounding errors from building up over a long clip.
    Root.Rotation = Engine::NormalizeSafe(Root.Rotation * motion.Rotation);
    m_modelValid = false;
}

void BakeModel::Advance(double a_seconds)
{
    // Rounded to float first, so the time added to the sum is exactly the step passed to Evaluate.
    // Advancing 0.04 seconds takes two full steps and a remainder of about 0.0067.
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
    // An index outside the skeleton, such as -1 for a missing joint, stands for the root.
    if (a_joint < 0 || a_joint >= m_skeleton->JointCount())
        return Root.Position;
    if (!m_modelValid)
    {
        const std::span<const Engine::JointTransform> pose = m_graph->Pose();
        // A pose that does not have one entry per joint is replaced by the rest pose.
        if (pose.size() == m_model.size())
            Engine::LocalToModel(*m_skeleton, pose, m_model);
        else
            Engine::LocalToModel(*m_skeleton, m_skeleton->RestPose(), m_model);
        // The joints are kept in model space until the next Evaluate, so several joints cost one
        // conversion and a change to Root alone does not make them stale.
        m_modelValid = true;
    }
    return Root.Position + Root.Rotation * m_model[static_cast<size_t>(a_joint)].Position;
}
} // namespace KivEditor
