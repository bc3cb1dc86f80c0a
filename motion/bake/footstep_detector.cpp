/*
 * Detects when each foot is planted by playing the clip twice on a temporary model instance. The
 * first pass finds the lowest height of each foot; the second compares every sample with that
 * height and with a speed limit, and collects runs of planted samples. MergeRanges then joins and
 * filters the runs before they replace the tags of the two footstep tracks. All checks that can
 * fail come before playback, so a failed call has not changed the tracks.
 */
#include "motion/bake/footstep_detector.h"

#include "engine/core/log.h"
#include "motion/bake/bake_model.h"
#include "motion/bake/pre_process_data.h"

#include <array>

namespace KivEditor
{
namespace
{
constexpr float k_step = 1.0f / 60.0f;

// Expects ranges in time order, as the sampling loop produces them. Merging comes before the
// duration test, so short contacts can survive together. With spacing 0.1 and duration 0.2, (0,
// 0.1) and (0.15, 0.3) join into (0, 0.3), which is kept; (0.6, 0.7) is too far away to join and
// too short to stay.
std::vector<Engine::Vec2> MergeRanges(const std::vector<Engine::Vec2>& a_ranges, float a_minSpacing,
                                      float a_minDuration)
{
    std::vector<Engine::Vec2> kept;
    for (size_t i = 0; i < a_ranges.size();)
    {
        Engine::Vec2 range = a_ranges[i++];
        while (i < a_ranges.size() && a_ranges[i].x - range.y < a_minSpacing)
            range.y = a_ranges[i++].y;
        if (range.y - range.x >= a_minDuration)
            kept.push_back(range);
    }
    return kept;
}
} // namespace

bool KivFootstepDetector::DetectFootsteps(IKivAnim* a_kivAnim, const ModelRef& a_targetModel,
                                          KivPreProcessData* a_preProcessData, AnimationModule* a_animModule,
                                          float a_groundingThreshold, float a_minSpacing, float a_minDuration,
                                          float a_maxFootSpeed)
{
    // One of the two owners must be given: the model fallback and the rig setting below use the
    // module without a check when there are no settings.
    if (a_kivAnim == nullptr || (a_preProcessData == nullptr && a_animModule == nullptr))
        return false;
    const ClipRef clip = a_kivAnim->TargetClip();
    if (!clip)
        return false;
    ModelRef model = a_targetModel;
    // The caller's model comes first, then that of the settings, then that of the module.
    if (!model)
        model = a_preProcessData != nullptr ? a_preProcessData->Prefab() : a_animModule->Prefab();
    if (!model || !model->Skeleton)
    {
        Engine::Log::Error("Kiv Footstep Detection - The KivAnim you are trying to detect footsteps for has no "
                           "targetmodel. This could occur if your target model is not set on the pre-processor, or "
                           "your animation moduledoesn't have a MotionMatch Config referenced.");
        return false;
    }
    // The instance lives in this scope: every way out releases it.
    BakeModel instance(model->Skeleton);
    instance.SetupPlayableGraph();
    const bool byName =
        a_preProcessData != nullptr ? a_preProcessData->GetBonesByName() : a_animModule->GetBonesByName();
    if (byName)
    {
        Engine::Log::Warning("Automatic detection of footsteps is not currently supported for generic rigs");
        return false;
    }
    const Engine::Skeleton& skeleton = instance.Skeleton();
    // Index 0 is left and 1 is right in every array below, matching the first two generic tracks.
    // Toes are preferred, and each side falls back to its foot joint separately.
    std::array<int, 2> feet{skeleton.HumanJoint(Engine::HumanBone::LeftToes),
                            skeleton.HumanJoint(Engine::HumanBone::RightToes)};
    if (feet[0] < 0)
        feet[0] = skeleton.HumanJoint(Engine::HumanBone::LeftFoot);
    if (feet[1] < 0)
        feet[1] = skeleton.HumanJoint(Engine::HumanBone::RightFoot);
    if (feet[0] < 0 || feet[1] < 0)
    {
        Engine::Log::Error(
            "Could not find toe or foot joint on humanoid body rig. Aborting automatic footstep detection");
        return false;
    }
    const std::vector<TagTrackBase*> generic = a_kivAnim->GenericTagTracks();
    // An entry kind without tracks returns an empty list, and a missing track is a null slot; both
    // end here.
    if (generic.size() < 2 || generic[0] == nullptr || generic[1] == nullptr)
        return false;

    Engine::AnimationNode node = instance.PlayClip(clip, 0.0);
    instance.PlaceAtOrigin();
    // The floor is measured per foot from the clip itself, so the threshold does not depend on how
    // high the joint sits above the ground.
    std::array<float, 2> lowest{instance.JointPosition(feet[0]).y, instance.JointPosition(feet[1]).y};
    for (double t = 0.0; t <= static_cast<double>(clip->Length); t += static_cast<double>(k_step))
    {
        for (size_t f = 0; f < 2; ++f)
            lowest[f] = std::min(lowest[f], instance.JointPosition(feet[f]).y);
        instance.Evaluate(k_step);
    }

    // The second pass must start from the same state as the first, at time 0 and at the origin,
    // because its heights are compared with those found before.
    node.SetTime(0.0);
    node.SetTime(0.0);
    instance.Evaluate(0.0f);
    instance.PlaceAtOrigin();
    std::array<std::vector<Engine::Vec2>, 2> runs;
    // Starting from the current positions makes the speed at the first sample zero, so there
    // height alone can rule a foot out.
    std::array<Engine::Vec3, 2> previous{instance.JointPosition(feet[0]), instance.JointPosition(feet[1])};
    std::array<bool, 2> planted{false, false};
    std::array<float, 2> runStart{0.0f, 0.0f};
    for (double t = 0.0; t <= static_cast<double>(clip->Length); t += static_cast<double>(k_step))
    {
        for (size_t f = 0; f < 2; ++f)
        {
            const Engine::Vec3 position = instance.JointPosition(feet[f]);
            // Distance over one step, vertical movement included: 0.005 units in 1/60 s is a speed
            // of 0.3.
            const float speed = glm::length(position - previous[f]) / k_step;
            previous[f] = position;
            // Both limits are strict. With a lowest height of 0.02 and a threshold of 0.05, a foot
            // at 0.06 can be down and one at 0.08 cannot.
            const bool down = speed < a_maxFootSpeed && position.y - lowest[f] < a_groundingThreshold;
            if (down && !planted[f])
                runStart[f] = static_cast<float>(t);
            else if (!down && planted[f])
                runs[f].emplace_back(runStart[f], static_cast<float>(t));
            planted[f] = down;
        }
        instance.Evaluate(k_step);
    }
    for (size_t f = 0; f < 2; ++f)
    {
        // Existing tags go even when no range was found, so running the detection again does not
        // pile up tags.
        generic[f]->RemoveAllTags();
        for (const Engine::Vec2& range : MergeRanges(runs[f], a_minSpacing, a_minDuration))
            generic[f]->AddTag(range.x, range.y);
    }
    return true;
}
} // namespace KivEditor
