// The checks a stored database passes before anything trusts it.

#include "motion/database/anim_data.h"

#include <fmt/format.h>

namespace Kiv
{
namespace
{
// Collects the first fault found.
class Checker
{
public:
    // The message doubles as the state: an empty string means no fault so far.
    bool Failed() const { return !m_fault.empty(); }
    const std::string& Fault() const { return m_fault; }

    template <typename... Args>
    void Fail(fmt::format_string<Args...> a_format, Args&&... a_args)
    {
        // Later faults are dropped, so the order of the checks decides which one gets reported.
        if (m_fault.empty())
        {
            m_fault = fmt::format(a_format, std::forward<Args>(a_args)...);
        }
    }
    // a_id indexes an array of a_count entries; with a_noneAllowed, -1 (or, for a_anyNegative, any
    // negative value) stands for none.
    void Index(std::int64_t a_id, std::size_t a_count, std::string_view a_what, bool a_noneAllowed = false,
               bool a_anyNegative = false)
    {
        // With a_noneAllowed alone, -1 passes but -2 is still a fault; a_anyNegative lets both
        // through.
        if ((a_noneAllowed && a_id == -1) || (a_anyNegative && a_id < 0))
        {
            return;
        }
        // The sign is tested first, because a negative id cast to an unsigned type would become a
        // huge number.
        if (a_id < 0 || static_cast<std::size_t>(a_id) >= a_count)
        {
            // The count is made signed before subtracting, so an empty array prints "0 to -1"
            // rather than a wrapped-around value.
            Fail("{} {} is out of range (0 to {})", a_what, a_id, static_cast<std::int64_t>(a_count) - 1);
        }
    }
    // No entry may stand for none here, so -1 in a list is a fault. An empty list passes.
    void Indices(const std::vector<std::int32_t>& a_ids, std::size_t a_count, std::string_view a_what)
    {
        for (const std::int32_t id : a_ids)
        {
            Index(id, a_count, a_what);
        }
    }
    template <class E>
    void Enum(E a_value, int a_first, int a_last, std::string_view a_what)
    {
        // Both bounds are inclusive. Widening to 64 bits lets the stored number be compared and
        // printed even when it matches no enumerator.
        const auto value = static_cast<std::int64_t>(a_value);
        if (value < a_first || value > a_last)
        {
            Fail("{} {} is not a known value", a_what, value);
        }
    }

private:
    std::string m_fault;
};

// Both ends must name existing poses, so any record checked here fails when the database has no
// poses.
template <class Record>
void PoseRange(Checker& a_check, const Record& a_record, std::size_t a_poses, std::string_view a_what)
{
    a_check.Index(a_record.StartPoseId, a_poses, fmt::format("{} start pose", a_what));
    a_check.Index(a_record.EndPoseId, a_poses, fmt::format("{} end pose", a_what));
}
} // namespace

std::string KivAnimData::Validate() const
{
    // The sections run on after a fault, and the checker keeps the first message. No step may
    // therefore index an array with an id checked earlier, since that id may have failed.
    Checker check;
    const std::size_t poses = Poses.size();
    const std::size_t clips = Clips.size();
    // A database without poses is allowed, and its StartPoseId then has nothing to point at.
    if (poses > 0)
    {
        check.Index(StartPoseId, poses, "StartPoseId");
    }
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too. The second test catches infinity.
    if (!(PoseInterval > 0.0f) || !std::isfinite(PoseInterval))
    {
        check.Fail("PoseInterval {} is not a positive time", PoseInterval);
    }
    for (const HumanBodyBones bone : MatchBones)
    {
        if (!Engine::IsHumanBone(static_cast<int>(bone)))
        {
            check.Fail("match bone {} is not a humanoid bone", static_cast<int>(bone));
        }
    }
    // Stops at the first faulty pose, which saves building label strings for the remaining ones
    // when their faults would be dropped anyway.
    for (std::size_t i = 0; i < poses && !check.Failed(); ++i)
    {
        const PoseData& pose = Poses[i];
        const std::string what = fmt::format("pose {}", i);
        // The pose's own id is read back as an index into Poses.
        check.Index(pose.PoseId, poses, what + " PoseId");
        // The range is fixed here, so an anim type numbered above 6 is refused until the bound is
        // raised.
        check.Enum(pose.AnimType, 0, 6, what + " anim type");
        // Holds the size of the array that AnimId indexes for this pose's type. It has to agree
        // with the arrays GetComplexAnim picks for the four types it copies.
        std::size_t records = 0;
        switch (pose.AnimType)
        {
        case EKivAnimtype::Composite: records = Composites.size(); break;
        // An idle pose names the clip it was sampled from.
        case EKivAnimtype::IdleSet: records = clips; break;
        case EKivAnimtype::BlendSpace: records = BlendSpaces.size(); break;
        case EKivAnimtype::Clip: records = ClipsData.size(); break;
        case EKivAnimtype::BlendClip: records = BlendClips.size(); break;
        default: records = 0; break;
        }
        // These two types have no record array here, and with a count of 0 every AnimId would
        // fail, so theirs is left unchecked.
        if (pose.AnimType != EKivAnimtype::Sequence && pose.AnimType != EKivAnimtype::BlendSpace1D)
        {
            check.Index(pose.AnimId, records, what + " AnimId");
        }
        check.Index(pose.PrimaryClipId, clips, what + " PrimaryClipId");
        // The first and last poses of a run may have no neighbour, so -1 is accepted for both
        // links.
        check.Index(pose.NextPoseId, poses, what + " NextPoseId", true);
        check.Index(pose.LastPoseId, poses, what + " LastPoseId", true);
        // One TracksId has to fit the left and the right list alike, hence the smaller size: with
        // 4 left and 3 right tracks the highest valid id is 2. Any negative value means no track.
        check.Index(pose.TracksId, std::min(LeftFootSteps.size(), RightFootSteps.size()), what + " TracksId", true,
                    true);
    }
    for (std::size_t i = 0; i < ClipsData.size(); ++i)
    {
        PoseRange(check, ClipsData[i], poses, fmt::format("clip record {}", i));
        check.Index(ClipsData[i].ClipId, clips, fmt::format("clip record {} clip", i));
    }
    for (std::size_t i = 0; i < Composites.size(); ++i)
    {
        PoseRange(check, Composites[i], poses, fmt::format("composite {}", i));
        check.Index(Composites[i].ClipIdA, clips, fmt::format("composite {} clip A", i));
        check.Index(Composites[i].ClipIdB, clips, fmt::format("composite {} clip B", i));
    }
    for (std::size_t i = 0; i < BlendSpaces.size(); ++i)
    {
        const BlendSpaceData& blendSpace = BlendSpaces[i];
        PoseRange(check, blendSpace, poses, fmt::format("blend space {}", i));
        check.Indices(blendSpace.ClipIds, clips, fmt::format("blend space {} clip", i));
        // Each clip needs a position at the same index, and at least one clip is required.
        if (blendSpace.ClipIds.empty() || blendSpace.Positions.size() != blendSpace.ClipIds.size())
        {
            check.Fail("blend space {} has {} clips and {} positions", i, blendSpace.ClipIds.size(),
                       blendSpace.Positions.size());
        }
    }
    for (std::size_t i = 0; i < BlendClips.size(); ++i)
    {
        PoseRange(check, BlendClips[i], poses, fmt::format("blend clip {}", i));
        check.Indices(BlendClips[i].ClipIds, clips, fmt::format("blend clip {} clip", i));
        // Weightings run parallel to ClipIds. Unlike a blend space, a blend clip with no clips and
        // no weights passes.
        if (BlendClips[i].Weightings.size() != BlendClips[i].ClipIds.size())
        {
            check.Fail("blend clip {} has {} clips and {} weights", i, BlendClips[i].ClipIds.size(),
                       BlendClips[i].Weightings.size());
        }
    }
    for (std::size_t i = 0; i < IdleSets.size(); ++i)
    {
        const IdleSetData& idle = IdleSets[i];
        const std::string what = fmt::format("idle set {}", i);
        check.Index(idle.PrimaryClipId, clips, what + " primary clip");
        check.Indices(idle.TransitionClipIds, clips, what + " transition clip");
        check.Indices(idle.SecondaryClipIds, clips, what + " secondary clip");
        check.Indices(idle.PrimaryPoseIds, poses, what + " primary pose");
        check.Indices(idle.TransitionPoseIds, poses, what + " transition pose");
        check.Indices(idle.SecondaryPoseIds, poses, what + " secondary pose");
        // Transition and secondary poses pair with their clips by index. The primary pose list has
        // no such check, as it belongs to the single primary clip.
        if (idle.TransitionPoseIds.size() != idle.TransitionClipIds.size() ||
            idle.SecondaryPoseIds.size() != idle.SecondaryClipIds.size())
        {
            check.Fail("{} has pose lists of other lengths than its clip lists", what);
        }
    }
    for (std::size_t i = 0; i < Events.size(); ++i)
    {
        const EventData& event = Events[i];
        const std::string what = fmt::format("event {}", i);
        // An event id of -1 is accepted, the same value EventIdFromName returns for an unknown
        // name.
        check.Index(event.EventId, EventNames.size(), what + " id", true);
        check.Index(event.StartPoseId, poses, what + " start pose");
        if (event.Actions.empty())
        {
            check.Fail("{} has no action", what);
        }
    }
    // Shared by both feet; it captures the checker by reference, so its faults land in the same
    // first-fault message.
    auto tracks = [&](const std::vector<FootstepTagTrackData>& a_tracks, std::string_view a_side)
    {
        for (std::size_t i = 0; i < a_tracks.size(); ++i)
        {
            // Tags holds the ranges and FootSteps the steps, matched by index, so a track with 3
            // ranges and 2 steps is refused.
            if (a_tracks[i].FootSteps.size() != a_tracks[i].Tags.size())
            {
                check.Fail("{} footstep track {} has {} ranges and {} steps", a_side, i, a_tracks[i].Tags.size(),
                           a_tracks[i].FootSteps.size());
            }
            for (const FootStepData& step : a_tracks[i].FootSteps)
            {
                check.Enum(step.Pace, 0, 6, fmt::format("{} footstep track {} pace", a_side, i));
                check.Enum(step.Type, 0, 4, fmt::format("{} footstep track {} type", a_side, i));
            }
        }
    };
    tracks(LeftFootSteps, "left");
    tracks(RightFootSteps, "right");
    // Fewer names than blend spaces is fine, but a surplus name would make BlendSpaceIdFromName
    // return an id with no blend space behind it.
    if (BlendSpaceNames.size() > BlendSpaces.size())
    {
        check.Fail("{} blend-space names for {} blend spaces", BlendSpaceNames.size(), BlendSpaces.size());
    }
    return check.Fault();
}

void KivAnimData::ReadFields(Engine::FieldReader& a_reader)
{
    AssetOf::ReadFields(a_reader);
    // After a failed read the fields may be only partly filled, so checking them could hide the
    // reader's own error behind a misleading one.
    if (a_reader.Failed())
    {
        return;
    }
    // Runs on the data as stored, before the missing curves are filled in. A fault fails the
    // reader but does not clear the fields already read.
    if (const std::string fault = Validate(); !fault.empty())
    {
        a_reader.Fail(fault);
        return;
    }
    // A stored record without curves gets the empty set the constructor gives.
    auto curves = [](auto& a_records)
    {
        // Only fills the gaps. The curves are made ready for run time later, by InitializeCurves
        // during the first InitializeNativeData.
        for (auto& record : a_records)
        {
            if (!record.CurveData)
            {
                record.CurveData = std::make_shared<MotionCurveData>();
            }
        }
    };
    curves(ClipsData);
    curves(Composites);
    curves(BlendSpaces);
    curves(BlendClips);
}
} // namespace Kiv
