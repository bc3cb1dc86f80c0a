/*
 * Works as the data side of a clip composite: it repairs and copies authored data, chooses between
 * authored and generated variants, and answers questions about root motion. The Final getters and
 * AnimLength share one switch, UseGenerated, so clip, tags and events come from the same variant.
 * Root queries go through Locate, which builds the tables on first use and gives a place to
 * interpolate at, or nothing, in which case callers return neutral values. Tables then stay until
 * they are cleared or generated again.
 */
#include "motion/bake/clip_composite.h"

#include "motion/bake/bake_model.h"
#include "motion/bake/pre_process_data.h"

#include <cmath>

namespace KivEditor
{
void KivAnimationClipComposite::OnEnable()
{
    ValidateBaseData();
    // Reserves only while the vector has no storage, so curves already loaded are left alone.
    if (Curves.capacity() == 0)
        Curves.reserve(3);
}

// Adds the first after-clip only, whatever RuntimeSplicing says: a 2.0 s clip followed by
// after-clips of 0.5 s and 1.0 s gives 2.5 s. A missing clip counts as zero.
float KivAnimationClipComposite::AnimLength() const
{
    const ClipRef clip = UseGenerated() ? ClipOf(GeneratedClip) : ClipOf(PrimaryClip);
    float length = clip ? clip->Length : 0.0f;
    if (!AfterClips.empty())
        if (const ClipRef after = ClipOf(AfterClips.front()))
            length += after->Length;
    return length;
}

// After-clips alone do not make a composite; without RuntimeSplicing the entry is still reported
// as a plain clip.
EKivAnimtype KivAnimationClipComposite::AnimType() const
{
    return !AfterClips.empty() && RuntimeSplicing ? EKivAnimtype::Composite : EKivAnimtype::Clip;
}

ClipRef KivAnimationClipComposite::FinalClip() const
{
    return UseGenerated() ? ClipOf(GeneratedClip) : ClipOf(PrimaryClip);
}

std::vector<EventMarker>* KivAnimationClipComposite::FinalEventMarkers()
{
    return UseGenerated() ? &GeneratedEvents : &Events;
}

std::vector<TagTrack>* KivAnimationClipComposite::FinalTagTracks()
{
    return UseGenerated() ? &GeneratedTagTracks : &TagTracks;
}

std::vector<TagTrack>* KivAnimationClipComposite::FinalFavourTagTracks()
{
    return UseGenerated() ? &GeneratedFavourTagTracks : &FavourTagTracks;
}

std::vector<TagTrackBase*> KivAnimationClipComposite::FinalGenericTagTracks() const
{
    return UseGenerated() ? GeneratedTracks.List() : Tracks.List();
}

std::vector<std::shared_ptr<TagTrackBase>>* KivAnimationClipComposite::UserTagTracks() { return &UserBoolTracks; }

std::vector<std::shared_ptr<TagTrackBase>>* KivAnimationClipComposite::FinalUserTagTracks()
{
    return UseGenerated() ? &GeneratedUserBoolTracks : &UserBoolTracks;
}

void KivAnimationClipComposite::InitTagTracks() {}

// A file reference that is set but yields no clip is dropped too. The remaining clips keep their
// order, which BeforeClips relies on.
void KivAnimationClipComposite::DropMissingClips()
{
    std::erase_if(BeforeClips, [](const ClipFile& a_clip) { return !ClipOf(a_clip); });
    std::erase_if(AfterClips, [](const ClipFile& a_clip) { return !ClipOf(a_clip); });
}

void KivAnimationClipComposite::ValidateBaseData()
{
    DropMissingClips();
    // The modifier must exist before the OnEnable call below, and VerifyData also uses it without
    // a null check after calling this method.
    if (!MotionModifier)
        MotionModifier = std::make_shared<MotionModifyData>();
    // Track repair needs the clip's length, so it waits until there is a primary clip.
    if (const ClipRef primary = ClipOf(PrimaryClip))
        Tracks.Repair(primary->Length, false);
    MotionModifier->OnEnable(this);
}

void KivAnimationClipComposite::CopyData(const KivAnimationClipComposite& a_copy, bool a_mirrored)
{
    PrimaryClip = a_copy.PrimaryClip;
    BeforeClips = a_copy.BeforeClips;
    AfterClips = a_copy.AfterClips;
    CompositeName = a_copy.CompositeName;
    Looping = a_copy.Looping;
    IgnoreEdges = a_copy.IgnoreEdges;
    ExtrapolateTrajectory = a_copy.ExtrapolateTrajectory;
    FlattenTrajectory = a_copy.FlattenTrajectory;
    RuntimeSplicing = a_copy.RuntimeSplicing;
    UseSpeedMods = a_copy.UseSpeedMods;
    GlobalTags = a_copy.GlobalTags;
    GlobalFavourTags = a_copy.GlobalFavourTags;
    TagTracks = TrackCopies(a_copy.TagTracks);
    FavourTagTracks = TrackCopies(a_copy.FavourTagTracks);
    // User tracks are copied here, whereas CopyTagsAndEvents shares them with its source.
    UserBoolTracks = PlainCopies(a_copy.UserBoolTracks);
    // The list is emptied before a_copy is read, so a_copy must be a different entry.
    Events.clear();
    for (const EventMarker& marker : a_copy.Events)
        Events.push_back(EventMarker::CopyOf(marker));
    m_targetPreProcessData = a_copy.m_targetPreProcessData;
    m_targetAnimModule = a_copy.m_targetAnimModule;
    m_targetPrefab = a_copy.m_targetPrefab;
    PoseList.clear();
    CopyStandardTracks(Tracks, a_copy.Tracks, a_mirrored, true);
    // The copied modifier is made for this entry, not for the one it came from.
    MotionModifier = MotionModifyData::CopyFor(a_copy.MotionModifier, this);
}

void KivAnimationClipComposite::CopyTagsAndEvents(IKivAnim* a_target, bool a_mirrored)
{
    if (a_target == nullptr)
        return;
    // A null list means the source kind has no markers, and the present ones stay. An empty list
    // clears them.
    if (const std::vector<EventMarker>* markers = a_target->EventMarkers())
    {
        Events.clear();
        for (const EventMarker& marker : *markers)
            Events.push_back(EventMarker::CopyOf(marker));
    }
    CopyTracksFrom(*a_target, a_mirrored, TagTracks, FavourTagTracks, UserBoolTracks, Tracks);
}

void KivAnimationClipComposite::ShiftTrackTags(TagTrackBase* a_track, float a_startWarpTime, float a_endWarpTime,
                                               float a_warpScale, float a_cumTimeShift)
{
    if (a_track == nullptr)
        return;
    // Each range end is tested and moved by itself, so a range that straddles the window has only
    // its inner end moved. With a window of 1 to 3, scale 0.5 and shift 0.2, an end at 2 becomes
    // (2 - 1) * 0.5 + 1 - 0.2 = 1.3, while ends at exactly 1 or 3 stay.
    const auto shift = [&](float& a_x)
    {
        if (a_startWarpTime < a_x && a_x < a_endWarpTime)
            a_x = (a_x - a_startWarpTime) * a_warpScale + a_startWarpTime - a_cumTimeShift;
    };
    for (Engine::Vec2& range : a_track->TagPositions())
    {
        shift(range.x);
        shift(range.y);
    }
}

void KivAnimationClipComposite::VerifyEventMarkers(const std::vector<std::string>* a_eventNames)
{
    for (EventMarker& marker : Events)
        marker.Validate(a_eventNames);
}

void KivAnimationClipComposite::VerifyData()
{
    // Everything below is measured against the primary clip, so without one even the base data is
    // left unrepaired.
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return;
    ValidateBaseData();
    // Markers past the end are pulled back to it: an event at 2.5 s in a 2.0 s clip moves to 2.0
    // s.
    for (EventMarker& marker : Events)
        marker.EventTime = std::min(marker.EventTime, primary->Length);
    for (TagTrack& track : TagTracks)
        track.VerifyData(primary.get());
    for (TagTrack& track : FavourTagTracks)
        track.VerifyData(primary.get());
    Tracks.VerifyData(primary.get());
    MotionModifier->VerifyData();
}

bool KivAnimationClipComposite::CheckAnimationCompatibility(bool a_useGeneric) const
{
    // Empty references pass, so an entry without a primary clip can still be compatible. The
    // generated clip is not checked.
    return ClipsCompatible({PrimaryClip}, a_useGeneric) && ClipsCompatible(BeforeClips, a_useGeneric) &&
           ClipsCompatible(AfterClips, a_useGeneric);
}

void KivAnimationClipComposite::GenerateRootLookupTable()
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return;
    // A model already set on the entry wins. Otherwise the owner's model is taken and kept for
    // later calls.
    if (!m_targetPrefab)
        m_targetPrefab = OwnerModel(m_targetPreProcessData, m_targetAnimModule);
    if (!m_targetPrefab || !m_targetPrefab->Skeleton)
        return;
    // The tables are built aside and replaced together. The early returns above leave the previous
    // ones in place.
    RootTables tables;
    BuildRootTables(m_targetPrefab->Skeleton, primary, static_cast<double>(k_sixtyHz), tables);
    m_rootPosLookupTable = std::move(tables.Positions);
    m_rootRotLookupTable = std::move(tables.Rotations);
    m_rootSpeedLookupTable = std::move(tables.Speeds);
}

void KivAnimationClipComposite::GenerateRootLookupTableIfRequired()
{
    // Only emptiness is checked, so after a change of clip or model the tables must be cleared or
    // generated directly to match it.
    if (!PrimaryClip || (!m_rootPosLookupTable.empty() && !m_rootRotLookupTable.empty()))
        return;
    GenerateRootLookupTable();
}

void KivAnimationClipComposite::ClearRootLookupTable()
{
    m_rootPosLookupTable.clear();
    m_rootRotLookupTable.clear();
    m_rootSpeedLookupTable.clear();
}

RootLookupTable KivAnimationClipComposite::GetRootLookupTable()
{
    if (!ClipOf(PrimaryClip))
        return {nullptr, nullptr};
    GenerateRootLookupTableIfRequired();
    // The pointers refer to this entry's own members and must not outlive it. Without a model they
    // are not null but point to empty tables.
    return {&m_rootPosLookupTable, &m_rootRotLookupTable};
}

std::optional<TablePlace> KivAnimationClipComposite::Locate(float a_time)
{
    const ClipRef primary = ClipOf(PrimaryClip);
    if (!primary)
        return std::nullopt;
    // Callers index all three tables with one place, so the rotation and speed tables must be at
    // least as long as the position table.
    GenerateRootLookupTableIfRequired();
    // Without a model no table is built: the answers are then the neutral ones.
    if (m_rootPosLookupTable.empty() || m_rootSpeedLookupTable.size() < m_rootPosLookupTable.size() ||
        m_rootRotLookupTable.size() < m_rootPosLookupTable.size())
        return std::nullopt;
    return PlaceInTable(m_rootPosLookupTable.size(), k_sixtyHz, primary->Length, a_time);
}

float KivAnimationClipComposite::GetRootSpeed(float a_time)
{
    const std::optional<TablePlace> place = Locate(a_time);
    if (!place)
        return 0.0f;
    const float a = m_rootSpeedLookupTable[place->I];
    // Linear blend of two neighbouring samples: speeds 1.0 and 2.0 with F at 0.25 give 1.25.
    return a + place->F * (m_rootSpeedLookupTable[place->J] - a);
}

std::pair<Engine::Vec3, Engine::Quat> KivAnimationClipComposite::GetRoot(float a_time)
{
    const std::optional<TablePlace> place = Locate(a_time);
    if (!place)
        return {Engine::Vec3{0.0f}, Engine::QuatIdentity()};
    return RootAt(m_rootPosLookupTable, m_rootRotLookupTable, *place);
}

float KivAnimationClipComposite::GetAverageRootSpeed(float a_startTime, float a_endTime)
{
    const ClipRef primary = ClipOf(PrimaryClip);
    // Locate is called here to build and check the tables; its place is not used. Success means
    // the speed table has entries, so size() - 1 below cannot wrap around.
    if (!primary || !Locate(0.0f))
        return 0.0f;
    const float a = Engine::Clamp(a_startTime, 0.0f, primary->Length);
    const float b = Engine::Clamp(a_endTime, 0.0f, primary->Length);
    const size_t last = m_rootSpeedLookupTable.size() - 1;
    // The two times may come in either order. The first index stops at the last sample and the
    // second may reach one past it: 0.51 s and 1.01 s give indices 30 and 60 in a table long
    // enough.
    const size_t i0 = std::min(static_cast<size_t>(std::floor(std::min(a, b) / k_sixtyHz)), last);
    const size_t i1 = std::min(static_cast<size_t>(std::floor(std::max(a, b) / k_sixtyHz)), last + 1);
    return MeanSpeed(m_rootSpeedLookupTable, i0, i1);
}
} // namespace KivEditor
