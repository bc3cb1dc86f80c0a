/*
 * Builds poses and a linked database whose numbers can be predicted from the pose id, joint index
 * and point index, so that a test can tell where a packed value came from. MakeDatabase calls
 * MakePose for each pose, joins the poses into a chain and then adds records and name lists that
 * refer to them by position. Tests may change the result before packing it.
 */
#pragma once

// A small database with one of every record, for the tests of the database and its stored form.

#include "motion/database/anim_data.h"

#include <memory>

namespace Kiv::Testing
{
// Joint k sits at (id, k, 0.5) and moves at (0, k, 2), while point q lies at z = q - 2 and faces
// 10q degrees. Pose 3 thus has joint 1 at (3, 1, 0.5). The neighbour ids are left for the caller
// to set.
inline PoseData MakePose(int a_id, ETags a_tags, int a_joints = 3, int a_points = 6)
{
    PoseData pose{a_id,
                  0,
                  0,
                  0.1f * float(a_id),
                  Engine::Vec3{0.1f * float(a_id), 0.0f, 1.0f},
                  a_joints,
                  a_points,
                  1.0f,
                  a_tags,
                  ETags::Tag2,
                  EGenericTags::FootStep_Left,
                  EUserTags::UserTag3,
                  EKivAnimtype::Clip};
    for (int k = 0; k < a_joints; ++k)
    {
        pose.JointsData[k] = JointData{Engine::Vec3{float(a_id), float(k), 0.5f}, Engine::Vec3{0.0f, float(k), 2.0f}};
    }
    for (int q = 0; q < a_points; ++q)
    {
        pose.Trajectory[q] = TrajectoryPoint{Engine::Vec3{0.0f, 0.0f, float(q) - 2.0f}, 10.0f * float(q)};
    }
    return pose;
}

// Poses 0 to a_poses - 1, all of one clip record, with tag values from a_tags in turn.
inline std::shared_ptr<KivAnimData> MakeDatabase(int a_poses = 6, std::vector<ETags> a_tags = {ETags::Tag1})
{
    auto data = Engine::Asset::Create<KivAnimData>("Walks");
    // Six times and three bones match the default counts of MakePose. If they differed, packing
    // would treat the poses as too short.
    data->PosePredictionTimes = {-0.2f, -0.1f, 0.1f, 0.2f, 0.4f, 0.6f};
    data->MatchBones = {Engine::HumanBone::LeftFoot, Engine::HumanBone::RightFoot, Engine::HumanBone::Hips};
    data->MatchBonesGeneric = {"LeftFoot", "RightFoot", "Hips"};
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = "Walk";
    clip->Length = 1.2f;
    clip->Looping = true;
    data->Clips = {ClipReference::Of(clip)};
    for (int i = 0; i < a_poses; ++i)
    {
        // Tags repeat by index, so with two values pose 2 gets the first again. The list needs at
        // least one entry, as its size is the divisor.
        PoseData pose = MakePose(i, a_tags[std::size_t(i) % a_tags.size()]);
        // The ends of the chain are marked by -1: the last pose has no next, and i - 1 gives the
        // same for pose 0.
        pose.NextPoseId = i + 1 < a_poses ? i + 1 : -1;
        pose.LastPoseId = i - 1;
        data->Poses.push_back(pose);
    }
    ClipData record{0, a_poses - 1, 0, true, 1.2f, 1.0f};
    std::vector<AnimationCurve> curves{AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f)};
    std::vector<std::int32_t> handles{0};
    record.CurveData->SetCurves(&curves, &handles);
    data->ClipsData.push_back(record);
    data->Composites.push_back(CompositeData{0, 1, 0, 0, 0.6f, 0.6f, 1.0f});
    // The constructor orders entries by descending y, so these two positions swap. Both clip ids
    // are 0 and look unchanged.
    data->BlendSpaces.push_back(BlendSpaceData{0,
                                               1,
                                               true,
                                               Engine::Vec2{1.0f},
                                               Engine::Vec2{0.2f},
                                               {0, 0},
                                               {Engine::Vec2{1.0f, 0.0f}, Engine::Vec2{0.0f, 0.5f}},
                                               1.2f,
                                               1.0f});
    data->BlendSpaces.back().CurveData->SetCurves(&curves, &handles);
    data->BlendClips.push_back(BlendClipData{0, 1, false, {0}, {1.0f}, 1.2f, 1.0f});
    data->IdleSets.push_back(IdleSetData{ETags::Tag3, 0, {0, 1}, {0}, {1}, {}, {}, 1, 3, 1.0f, ETags::Tag1});
    data->Events.push_back(EventData{0,
                                     0.2f,
                                     {0.3f, 0.4f},
                                     0.5f,
                                     0.1f,
                                     1,
                                     {EventContact{}},
                                     {EventContact{}},
                                     {EventFrameData{}},
                                     {EventContact{}}});
    // Order matters in these lists, since a name's index is its id or its tag bit.
    data->EventNames = {"Vault", "Land"};
    data->TagNames = {"Crouch", "Strafe"};
    data->FavourTagNames = {"Walk", "Run", "Sprint"};
    data->UserTagNames = {"GravityOff", "CollisionOff"};
    data->IdleTraits = {"Calm", "Bored", "Tired"};
    data->BlendSpaceNames = {"Falling"};
    data->CurveNames = {"FootLock"};
    FootstepTagTrackData left{0, 2};
    left.SetFootStep(0, Engine::Vec2{0.1f, 0.3f}, EFootstepPace::Walk, EFootstepType::Step);
    left.SetFootStep(1, Engine::Vec2{0.7f, 0.9f}, EFootstepPace::Run, EFootstepType::Scuff);
    data->LeftFootSteps = {left};
    data->RightFootSteps = {FootstepTagTrackData{0, 1}};
    auto calibration = std::make_shared<CalibrationData>();
    calibration->Initialize("General", data.get());
    data->CalibrationSets = {calibration};
    return data;
}
} // namespace Kiv::Testing
