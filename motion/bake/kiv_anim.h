#pragma once

// The authored entries of a motion database (clip composites, blend spaces, the blend clips made
// from them during a bake, idle sets) as the bake reads them.

#include "engine/animation/animation_clip.h"
#include "motion/bake/tag_tracks.h"
#include "motion/database/motion_curve_data.h"
#include "motion/database/records.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv
{
class AnimationFile;
}

namespace KivEditor
{
class KivPreProcessData;
class AnimationModule;
class MotionModifyData;

using ClipRef = std::shared_ptr<const Engine::AnimationClip>;
using ClipFile = std::shared_ptr<Kiv::AnimationFile>;
using ModelRef = std::shared_ptr<Kiv::AnimationFile>;
using Kiv::EKivAnimtype;
using Kiv::PoseData;

// The clip a file reference stands for; none for none.
ClipRef ClipOf(const ClipFile& a_file);

// A named float curve over an entry's clip time.
struct KivCurveTrack
{
    std::string CurveName;
    Kiv::MotionCurve AnimCurve;

    KivCurveTrack() = default;
    // Keys (0, 0) and (a_animLength, 0).
    KivCurveTrack(std::string a_curveName, float a_animLength);
    // A new curve with a_copyCurve's keys.
    KivCurveTrack(std::string a_curveName, const Kiv::AnimationCurve& a_copyCurve);

    template <class A>
    void Fields(A& a)
    {
        a("CurveName", CurveName);
        a("AnimCurve", AnimCurve);
    }
};

// Root positions and rotations at 60 Hz: (none, none) when the entry has none.
using RootLookupTable = std::pair<const std::vector<Engine::Vec3>*, const std::vector<Engine::Quat>*>;

class IKivAnim
{
public:
    virtual ~IKivAnim() = default;

    virtual KivPreProcessData* TargetPreProcess() const = 0;
    virtual AnimationModule* TargetAnimModule() const = 0;
    virtual ModelRef TargetModel() const = 0;
    virtual float AnimLength() const = 0;
    virtual EKivAnimtype AnimType() const = 0;
    virtual ClipRef FinalClip() const = 0;
    virtual ClipRef TargetClip() const = 0;
    virtual Kiv::ETags AnimGlobalTags() const = 0;
    virtual Kiv::ETags AnimGlobalFavourTags() const = 0;
    virtual std::vector<PoseData>* AnimPoseList() = 0;
    virtual float PlaybackSpeed() const = 0;
    virtual void SetPlaybackSpeed(float a_speed) = 0;
    // None where the kind has no markers.
    virtual std::vector<EventMarker>* EventMarkers() { return nullptr; }
    virtual std::vector<EventMarker>* FinalEventMarkers() { return nullptr; }
    virtual std::vector<ClipFile>* AnimBeforeClips() { return nullptr; }
    virtual std::vector<ClipFile>* AnimAfterClips() { return nullptr; }
    virtual MotionModifyData* AnimMotionModifier() const { return nullptr; }
    virtual std::vector<TagTrack>* AnimTagTracks() { return nullptr; }
    virtual std::vector<TagTrack>* AnimFavourTagTracks() { return nullptr; }
    // Takes copies of a_target's markers and tracks (user tracks are shared), the footstep tracks
    // changing sides when mirrored. Nothing on kinds without tracks.
    virtual void CopyTagsAndEvents(IKivAnim* a_target, bool a_mirrored)
    {
        (void)a_target;
        (void)a_mirrored;
    }
    virtual bool IsLooping() const = 0;
    virtual bool UseIgnoreEdges() const { return false; }
    virtual bool UseExtrapolateTrajectory() const { return false; }
    virtual bool UseFlattenTrajectory() const { return false; }
    virtual bool UseRuntimeSplicing() const { return false; }
    virtual bool UsingSpeedMods() const { return false; }
    virtual void SetUsingSpeedMods(bool a_use) { (void)a_use; }
    virtual std::vector<TagTrack>* FinalTagTracks() { return nullptr; }
    virtual std::vector<TagTrack>* FinalFavourTagTracks() { return nullptr; }
    virtual ClipRef AnimGeneratedClip() const { return nullptr; }
    // The eight standard generic tracks in id order (a missing one is a null slot); empty where
    // the kind has none.
    virtual std::vector<TagTrackBase*> GenericTagTracks() const { return {}; }
    virtual std::vector<TagTrackBase*> FinalGenericTagTracks() const { return {}; }
    virtual std::vector<std::shared_ptr<TagTrackBase>>* UserTagTracks() { return nullptr; }
    virtual std::vector<std::shared_ptr<TagTrackBase>>* FinalUserTagTracks() { return nullptr; }
    virtual const std::vector<KivCurveTrack>* CurveTracks() const { return nullptr; }
    virtual RootLookupTable GetRootLookupTable() { return {nullptr, nullptr}; }
    virtual std::pair<Engine::Vec3, Engine::Quat> GetRoot(float a_time)
    {
        (void)a_time;
        return {Engine::Vec3{0.0f}, Engine::QuatIdentity()};
    }
    virtual float GetAverageRootSpeed(float a_startTime, float a_endTime)
    {
        (void)a_startTime;
        (void)a_endTime;
        return 0.0f;
    }
    virtual void InitPoseDataList() = 0;
    virtual void InitTagTracks() {}
    virtual void VerifyData() {}
    // Speed-modifying tooling and editing hooks: nothing in this system.
    virtual void GenerateModifiedAnimation(KivPreProcessData* a_data, const std::string& a_folderName)
    {
        (void)a_data;
        (void)a_folderName;
    }
    virtual void ScrapGeneratedClips() {}
    virtual void AddToPoseList(const PoseData& a_newPose) = 0;
    virtual void AddEvent(float a_time) { (void)a_time; }
    // Menu callbacks of the editing tool, given the index of what is deleted.
    virtual void OnDeleteEventMarker(int a_eventObj) { (void)a_eventObj; }
    virtual void OnDeleteTag(int a_tagObject) { (void)a_tagObject; }
    virtual void OnDeleteMotionSection(int a_motionObj) { (void)a_motionObj; }
    virtual bool CheckAnimationCompatibility(bool a_useGeneric) const = 0;
    virtual int GetTrackId() const { return -1; }
    virtual void SetTrackId(int a_trackId) { (void)a_trackId; }
};

// A clip is humanoid when the file it comes from has a humanoid skeleton. False when a clip's
// kind equals a_useGeneric: a humanoid clip for a generic rig or a generic one for a humanoid rig.
bool IsHumanoidClip(const ClipFile& a_clip);
bool ClipsCompatible(const std::vector<ClipFile>& a_clips, bool a_useGeneric);

// The model of the settings asset, else of the module, that owns an entry; none for neither.
ModelRef OwnerModel(const KivPreProcessData* a_settings, const AnimationModule* a_module);
// Editing copies of require or favour tracks.
std::vector<TagTrack> TrackCopies(const std::vector<TagTrack>& a_tracks);
// The track part of CopyTagsAndEvents: copies of a_source's require and favour tracks, its user
// tracks shared, and copies of its generic tracks (footsteps changing sides when mirrored).
void CopyTracksFrom(IKivAnim& a_source, bool a_mirrored, std::vector<TagTrack>& a_tagTracks,
                    std::vector<TagTrack>& a_favourTagTracks, std::vector<std::shared_ptr<TagTrackBase>>& a_userTracks,
                    StandardTracks& a_tracks);
} // namespace KivEditor
