/*
 * Holds the helpers that entry kinds share: resolving file references to clips, matching clips to
 * a rig, finding the owner's model and copying tracks between entries. They accept missing
 * references, so callers need not test for them first.
 */
#include "motion/bake/kiv_anim.h"

#include "motion/bake/animation_file.h"
#include "motion/bake/pre_process_data.h"

namespace KivEditor
{
ClipRef ClipOf(const ClipFile& a_file) { return a_file ? a_file->Clip() : nullptr; }

// A file without a skeleton counts as generic.
bool IsHumanoidClip(const ClipFile& a_clip) { return a_clip && a_clip->Skeleton && a_clip->Skeleton->IsHumanoid(); }

// Empty references are skipped, and an empty list is compatible with either rig.
bool ClipsCompatible(const std::vector<ClipFile>& a_clips, bool a_useGeneric)
{
    for (const ClipFile& clip : a_clips)
        if (clip && IsHumanoidClip(clip) == a_useGeneric)
            return false;
    return true;
}

KivCurveTrack::KivCurveTrack(std::string a_curveName, float a_animLength)
    : CurveName(std::move(a_curveName)),
      AnimCurve(
          Kiv::MotionCurve::From(Engine::FloatCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {a_animLength, 0.0f, 0.0f, 0.0f}})))
{
}

KivCurveTrack::KivCurveTrack(std::string a_curveName, const Kiv::AnimationCurve& a_copyCurve)
    : CurveName(std::move(a_curveName)),
      AnimCurve(Kiv::MotionCurve::From(a_copyCurve))
{
}

ModelRef OwnerModel(const KivPreProcessData* a_settings, const AnimationModule* a_module)
{
    // Settings decide alone once given: if they have no model, the module is not asked.
    if (a_settings != nullptr)
        return a_settings->Prefab();
    return a_module != nullptr ? a_module->Prefab() : nullptr;
}

std::vector<TagTrack> TrackCopies(const std::vector<TagTrack>& a_tracks)
{
    std::vector<TagTrack> copies;
    copies.reserve(a_tracks.size());
    for (const TagTrack& track : a_tracks)
        copies.push_back(TagTrack::CopyOf(track));
    return copies;
}

void CopyTracksFrom(IKivAnim& a_source, bool a_mirrored, std::vector<TagTrack>& a_tagTracks,
                    std::vector<TagTrack>& a_favourTagTracks, std::vector<std::shared_ptr<TagTrackBase>>& a_userTracks,
                    StandardTracks& a_tracks)
{
    // A null list means the source kind lacks such tracks, and the target keeps its own. An empty
    // list replaces them with nothing.
    if (const std::vector<TagTrack>* tracks = a_source.AnimTagTracks())
        a_tagTracks = TrackCopies(*tracks);
    if (const std::vector<TagTrack>* tracks = a_source.AnimFavourTagTracks())
        a_favourTagTracks = TrackCopies(*tracks);
    if (const std::vector<std::shared_ptr<TagTrackBase>>* users = a_source.UserTagTracks())
    {
        a_userTracks.clear();
        for (const std::shared_ptr<TagTrackBase>& track : *users)
            if (track)
                a_userTracks.push_back(track);
    }
    CopyGenericTracks(a_tracks, a_source.GenericTagTracks(), a_mirrored);
}
} // namespace KivEditor
