#pragma once

// An idle set: a primary idle that loops, secondary idles played now and then between its loops,
// and transition clips that lead into it.

#include "engine/core/asset.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/kiv_anim.h"

#include <string>
#include <vector>

namespace KivEditor
{
class KivAnimationIdleSet : public Engine::AssetOf<KivAnimationIdleSet>, public IKivAnim
{
public:
    static constexpr std::string_view k_assetType = "KivAnimationIdleSet";

    ClipFile PrimaryClip;
    std::vector<ClipFile> SecondaryClips;
    std::vector<ClipFile> TransitionClips;
    Kiv::ETags Tags = Kiv::ETags::None;
    Kiv::ETags FavourTags = Kiv::ETags::None;
    int MinLoops = 1;
    int MaxLoops = 2;
    std::vector<std::string> Traits;
    float RuntimePlaybackSpeed = 1.0f;
    KivPreProcessData* m_targetPreProcessData = nullptr;
    AnimationModule* m_targetAnimModule = nullptr;

    std::vector<PoseData> PoseList;

    template <class A>
    void Fields(A& a)
    {
        a("PrimaryClip", PrimaryClip);
        a("SecondaryClips", SecondaryClips);
        a("TransitionClips", TransitionClips);
        a("Tags", Tags);
        a("FavourTags", FavourTags);
        a("MinLoops", MinLoops);
        a("MaxLoops", MaxLoops);
        a("Traits", Traits);
        a("RuntimePlaybackSpeed", RuntimePlaybackSpeed);
    }

    // The clips, tags, loop counts and owners of a_copy; traits and playback speed stay. Idle sets
    // have no sides to mirror.
    void CopyData(const KivAnimationIdleSet& a_copy, bool a_mirrored);
    void SetPrimaryAnim(const ClipFile& a_clip);
    void AddSecondaryAnim(const ClipFile& a_clip);
    void AddTransitionAnim(const ClipFile& a_clip);

    KivPreProcessData* TargetPreProcess() const override { return m_targetPreProcessData; }
    AnimationModule* TargetAnimModule() const override { return m_targetAnimModule; }
    ModelRef TargetModel() const override { return nullptr; }
    float AnimLength() const override
    {
        return PrimaryClip && PrimaryClip->Clip() ? PrimaryClip->Clip()->Length : 0.0f;
    }
    EKivAnimtype AnimType() const override { return EKivAnimtype::IdleSet; }
    ClipRef FinalClip() const override { return ClipOf(PrimaryClip); }
    ClipRef TargetClip() const override { return ClipOf(PrimaryClip); }
    Kiv::ETags AnimGlobalTags() const override { return Tags; }
    Kiv::ETags AnimGlobalFavourTags() const override { return FavourTags; }
    std::vector<PoseData>* AnimPoseList() override { return &PoseList; }
    float PlaybackSpeed() const override { return RuntimePlaybackSpeed; }
    void SetPlaybackSpeed(float a_speed) override { RuntimePlaybackSpeed = a_speed; }
    bool IsLooping() const override { return true; }
    // Idle trajectories have zero height.
    bool UseFlattenTrajectory() const override { return true; }
    void InitPoseDataList() override { PoseList.clear(); }
    // Drops missing secondary and transition clips.
    void VerifyData() override;
    void AddToPoseList(const PoseData& a_newPose) override { PoseList.push_back(a_newPose); }
    // Transition clips take no part.
    bool CheckAnimationCompatibility(bool a_useGeneric) const override;
};
} // namespace KivEditor
