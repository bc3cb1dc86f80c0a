// What game code steers the animator by: motion detection, generators, calibration, speed,
// warping, database swaps and the tag sets.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// Takes requests from game code, limits most numeric ones to usable ranges and stores them in the
// animator's state. Tag calls turn an id or a name into a single bit and merge it into m_tags;
// names are looked up in the current database, so a stored bit keeps its position but may mean
// another name after a swap. SwapAnimData is the long path: it finishes running jobs, replaces the
// database, rebuilds everything sized or indexed by it, and only then transitions to a start pose.
// While an event plays, QueueAnimDataSwap only records the request, and PerformQueuedSwap carries
// it out.
constexpr float k_largest = std::numeric_limits<float>::max();

// Tag id n (1 to 32) stands for bit n - 1.
ETags TagBit(int a_id) { return a_id >= 1 && a_id <= 32 ? static_cast<ETags>(1u << (a_id - 1)) : ETags::None; }

// The bit of a name's index in a list; none when the name is not there.
ETags NameBit(const std::vector<std::string>& a_names, const std::string& a_name)
{
    const auto found = std::find(a_names.begin(), a_names.end(), a_name);
    return found == a_names.end() || found - a_names.begin() >= 32
               ? ETags::None
               : static_cast<ETags>(1u << std::uint32_t(found - a_names.begin()));
}

// Clears the given bits and keeps the others: 0111 without 0010 is 0101. Removing a bit that is
// not set changes nothing.
ETags Without(ETags a_tags, ETags a_remove) { return static_cast<ETags>(Bits(a_tags) & ~Bits(a_remove)); }

// Negative values become 0 and infinity becomes the largest finite float.
float ClampFavour(float a_value) { return std::clamp(a_value, 0.0f, k_largest); }
} // namespace

// Averages how far the future goal points lie from the origin of their space. Distances of 1, 2
// and 3 give 2, which must be strictly above the minimum.
bool KivAnimator::DetectMovement(float a_minMotion) const
{
    const auto& goal = m_poses.DesiredGoalBase;
    // Past points come first in the goal and are skipped; a negative start index counts as 0.
    const std::size_t first = std::size_t(std::max(m_poses.StartFutureTrajIndex, 0));
    // Without future points there is no movement to see.
    if (first >= goal.size())
        return false;
    float sum = 0.0f;
    for (std::size_t i = first; i < goal.size(); ++i)
        sum += glm::length(goal[i].Position);
    return sum / float(goal.size() - first) > a_minMotion;
}

// Looks only at the last goal point, the furthest prediction, and measures its turn to either
// side.
bool KivAnimator::DetectAngularMovement(float a_minAngle) const
{
    if (m_poses.DesiredGoalBase.empty())
        return false;
    float facing = m_poses.DesiredGoalBase.back().FacingAngle;
    // Brings the angle into one turn and then to the signed short way round: 350 becomes -10, and
    // -370 becomes 350 and then -10, so both count as a turn of 10 degrees.
    facing -= 360.0f * std::floor(facing / 360.0f);
    facing = std::clamp(facing, 0.0f, 360.0f);
    if (facing > 180.0f)
        facing -= 360.0f;
    return std::abs(facing) > a_minAngle;
}

// The first enabled generator in list order wins. When none is enabled, the current one stays in
// place.
void KivAnimator::FetchTrajectoryGenerator()
{
    for (IKivTrajectory* generator : m_collaborators.TrajectoryGenerators)
    {
        if (generator->IsEnabled())
        {
            SetCurrentTrajectoryGenerator(generator);
            return;
        }
    }
}

// A request that cannot be met leaves the present calibration in use, so the search is not left
// without one by this call.
void KivAnimator::SetCalibrationData(int a_calibDataId)
{
    if (a_calibDataId < 0)
    {
        Engine::Log::Warning("Trying to Set calibration data but the passed calibration id is not valid (negative)");
        return;
    }
    const KivAnimData* data = m_data.CurrentAnimData.get();
    // A compatible override answers alone. An id it does not have is not looked for in the
    // database, since that would mix the two sources.
    if (m_calibrationOverride && m_calibrationOverride->IsCompatibleWith(data))
    {
        if (auto set = m_calibrationOverride->GetCalibrationSet(a_calibDataId))
            m_search.CurCalibData = set;
        return;
    }
    if (data && a_calibDataId < static_cast<int>(data->CalibrationSets.size()) &&
        data->CalibrationSets[std::size_t(a_calibDataId)])
        m_search.CurCalibData = data->CalibrationSets[std::size_t(a_calibDataId)];
}

// Same order of sources as the overload by id, but an unknown name passes without a warning. In
// the database the first set with the name is taken.
void KivAnimator::SetCalibrationData(const std::string& a_calibDataName)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (m_calibrationOverride && m_calibrationOverride->IsCompatibleWith(data))
    {
        if (auto set = m_calibrationOverride->GetCalibrationSet(a_calibDataName))
            m_search.CurCalibData = set;
        return;
    }
    if (!data)
        return;
    for (const auto& set : data->CalibrationSets)
    {
        if (set && set->CalibrationName == a_calibDataName)
        {
            m_search.CurCalibData = set;
            return;
        }
    }
}

void KivAnimator::SetPlaybackSpeed(float a_speed, bool a_smooth)
{
    const float speed = std::clamp(a_speed, 0.0f, k_largest);
    // Written for an immediate change too, so that the desired speed and the speed in effect agree
    // and no smoothing pulls the new speed back.
    DesiredPlaybackSpeed = speed;
    if (!a_smooth)
        SetPlaybackSpeed(speed);
}

void KivAnimator::SetAngularErrorWarping(EAngularErrorWarp a_type, EAngularErrorWarpMethod a_method,
                                         float a_compensationRate, float a_distThreshold, float a_angleThreshold,
                                         float a_minAngleThreshold)
{
    m_angularWarpType = a_type;
    // Turning warping off keeps the method, rate and thresholds from before; the values passed
    // along with it are ignored.
    if (a_type == EAngularErrorWarp::Off)
        return;
    m_angularWarpMethod = a_method;
    m_angularErrorWarpRate = std::clamp(a_compensationRate, 0.0f, k_largest);
    m_angularErrorWarpThreshold = std::clamp(a_distThreshold, 0.0f, k_largest);
    m_angularErrorWarpAngleThreshold = std::clamp(a_angleThreshold, 0.0f, k_largest);
    m_angularErrorWarpMinAngleThreshold = std::clamp(a_minAngleThreshold, 0.0f, k_largest);
}

// The limits are stored exactly as given, with no clamping or ordering of the two values.
void KivAnimator::SetLongitudinalErrorWarping(ELongitudinalErrorWarp a_type, const Engine::Vec2& a_speedWarpLimits)
{
    m_longErrorWarpType = a_type;
    m_speedWarpLimits = a_speedWarpLimits;
}

void KivAnimator::SetFavourCurrentPose(bool a_favour, float a_favourMultiplier)
{
    m_favourCurrentPose = a_favour;
    // The multiplier is the same field the favour tags use, so whichever call comes last sets it
    // for both. Switching the favour off leaves it unchanged.
    if (a_favour)
        m_tags.FavourMultiplier = a_favourMultiplier;
}

// Replaces the database together with all state that holds its ids or sizes. Early returns leave
// the old database in use, though jobs may already have been completed by then.
void KivAnimator::SwapAnimData(int a_animDataId, int a_startPoseId)
{
    if (a_animDataId < 0 || a_animDataId >= static_cast<int>(m_animData.size()))
        return;
    // Nothing may still run on the buffers, and a search of the old database must not be applied.
    CompleteAllJobs();
    const std::shared_ptr<KivAnimData>& next = m_animData[std::size_t(a_animDataId)];
    if (next == m_data.CurrentAnimData)
        return;
    if (!next || next->Poses.empty())
    {
        Engine::Log::Error("Attempting to switch to null animation data. Aborted operation");
        return;
    }
    // A swap that goes through cancels one that was waiting, which would otherwise replace this
    // database later.
    m_data.QueueAnimDataSwapId = -1;
    m_data.CurrentAnimData = next;
    m_data.CurrentAnimDataId = a_animDataId;
    const KivAnimData& data = *next;
    const auto& times = data.PosePredictionTimes;
    const auto future = std::find_if(times.begin(), times.end(), [](float a_time) { return a_time > 0.0f; });
    // Index of the first prediction time above 0: times of -0.5, -0.2, 0.3 and 0.6 give 2. Without
    // future times it equals the count, and DetectMovement then reports no movement.
    m_poses.StartFutureTrajIndex = static_cast<int>(future - times.begin());

    const int requested = a_startPoseId >= 0 ? a_startPoseId : data.StartPoseId;
    // A negative request falls back to the database's own start pose. The result is then clamped,
    // so an id past the end picks the last pose; the check for empty poses above makes this index
    // valid.
    const PoseData& start = data.Poses[std::size_t(std::clamp(requested, 0, static_cast<int>(data.Poses.size()) - 1))];
    // Generators receive the address of this database's times, not of a local copy, so the pointer
    // outlives this call.
    for (IKivTrajectory* generator : m_collaborators.TrajectoryGenerators)
        generator->SetGoalRequirements(&times);
    // Both goals need one point per prediction time. Old points are cleared as they were laid out
    // for other times.
    m_poses.DesiredGoalBase.assign(times.size(), TrajectoryPoint{});
    m_poses.DesiredGoal.assign(times.size(), TrajectoryPoint{});
    KivUtility::CopyPose(start, m_poses.CurInterpolatedPose);
    // Chosen, dominant and interpolated pose all restart from the same pose, so none keeps an id
    // that belongs to the old database.
    m_poses.ChosenPose = start;
    m_poses.DominantPose = start;
    m_poses.CurChosenPoseId = start.PoseId;
    // An idle carries on timing its loops by the clip that now plays.
    m_idle.LastIdleGlobalClipId = start.PrimaryClipId;
    m_timing.TimeSinceMotionChosen = 0.0f;
    // Counts as a full pose interval since the last motion update, instead of starting the wait
    // from 0.
    m_timing.TimeSinceMotionUpdate = data.PoseInterval;

    SetupJobDelegates();
    // The packed set follows the database: the old one is never searched with the new ids.
    m_data.CurrentNativeAnimData = nullptr;
    FetchNativeAnimData();
    ChooseCalibration();
    // Must come before the transition, which would otherwise address inputs that still hold the
    // old database's clips.
    if (m_transitionMethod == ETransitionMethod::Inertialization)
        RebuildAllClipsMixer();
    TransitionToPose(start, 1.0f, 0.0f);
}

// The all-clips mixer holds one input per clip of the database in use.
void KivAnimator::RebuildAllClipsMixer()
{
    Engine::AnimationNode mixer = m_graph.AnimationMixer;
    // Without a mixer or graph there is nothing to rebuild. The new database must already be in
    // place, since its clips are read below.
    if (!mixer.IsValid() || !m_graph.Graph)
        return;
    for (int input = 0; input < mixer.InputCount(); ++input)
    {
        Engine::AnimationNode node = mixer.Input(input);
        // The input is released before its node is destroyed, so the mixer does not hold on to a
        // node that is gone.
        mixer.Disconnect(input);
        node.Destroy();
    }
    // These entries point at inputs of the old clips, whose numbers now mean other clips or none.
    m_graph.ActiveSlots.clear();
    const int clips = static_cast<int>(m_data.CurrentAnimData->Clips.size());
    mixer.SetInputCount(clips);
    // Input number equals clip id. All start at weight 0 and stay silent until a transition raises
    // one.
    for (int clip = 0; clip < clips; ++clip)
        mixer.Connect(clip, CreateClipNode(clip), 0.0f);
}

void KivAnimator::QueueAnimDataSwap(int a_animDataId, int a_startPoseId)
{
    if (CurrentState() != EKivStates::Event)
        SwapAnimData(a_animDataId, a_startPoseId);
    if (a_animDataId >= 0 && a_animDataId < static_cast<int>(m_animData.size()) &&
        m_animData[std::size_t(a_animDataId)])
    {
        m_data.QueueAnimDataSwapId = a_animDataId;
        m_data.QueueAnimDataStartPoseId = a_startPoseId;
    }
}

void KivAnimator::PerformQueuedSwap()
{
    if (m_data.QueueAnimDataSwapId < 0)
        return;
    const int id = m_data.QueueAnimDataSwapId;
    // Cleared before the swap because SwapAnimData can return early without clearing it; a refused
    // request is therefore not tried again.
    m_data.QueueAnimDataSwapId = -1;
    SwapAnimData(id, m_data.QueueAnimDataStartPoseId);
}

// Replaces the whole set with one tag. Id 3 gives bit 2, value 4; 0 or less clears the set, and
// ids above 32 count as 32.
void KivAnimator::SetRequiredTag(int a_id)
{
    m_tags.DesireRequiredTags = a_id <= 0 ? ETags::None : TagBit(std::min(a_id, 32));
}

// An unknown name leaves the required tags as they are; it does not clear them.
void KivAnimator::SetRequiredTag(const std::string& a_name)
{
    if (const ETags bit = NameBit(CurrentAnimData() ? CurrentAnimData()->TagNames : k_noNames, a_name);
        bit != ETags::None)
        m_tags.DesireRequiredTags = bit;
}

void KivAnimator::AddRequiredTags(ETags a_tags) { m_tags.DesireRequiredTags = m_tags.DesireRequiredTags | a_tags; }

void KivAnimator::RemoveRequiredTags(ETags a_tags)
{
    m_tags.DesireRequiredTags = Without(m_tags.DesireRequiredTags, a_tags);
}

// Unlike SetRequiredTag, an id outside 1 to 32 is not moved into range: it gives no bit and
// changes nothing.
void KivAnimator::AddRequiredTag(int a_id) { AddRequiredTags(TagBit(a_id)); }

void KivAnimator::RemoveRequiredTag(int a_id) { RemoveRequiredTags(TagBit(a_id)); }

// A name that is not found gives an empty mask, so the call has no effect.
void KivAnimator::AddRequiredTag(const std::string& a_name)
{
    AddRequiredTags(NameBit(CurrentAnimData() ? CurrentAnimData()->TagNames : k_noNames, a_name));
}

void KivAnimator::RemoveRequiredTag(const std::string& a_name)
{
    RemoveRequiredTags(NameBit(CurrentAnimData() ? CurrentAnimData()->TagNames : k_noNames, a_name));
}

// Removes first and adds second, so a tag in both masks ends up set.
void KivAnimator::AddAndRemoveRequiredTags(ETags a_add, ETags a_remove)
{
    m_tags.DesireRequiredTags = Without(m_tags.DesireRequiredTags, a_remove) | a_add;
}

void KivAnimator::AddAndRemoveRequiredTag(int a_addId, int a_removeId)
{
    AddAndRemoveRequiredTags(TagBit(a_addId), TagBit(a_removeId));
}

// One walk through the names serves both changes and stops after two matches. Within an entry the
// add comes first, so the same name passed twice ends up cleared, the reverse of the mask version.
void KivAnimator::AddAndRemoveRequiredTags(const std::string& a_add, const std::string& a_remove)
{
    const auto& names = CurrentAnimData() ? CurrentAnimData()->TagNames : k_noNames;
    int matches = 0;
    // Names from index 32 on have no bit in the mask, and shifting that far would be undefined.
    for (std::size_t i = 0; i < names.size() && i < 32 && matches < 2; ++i)
    {
        const ETags bit = static_cast<ETags>(1u << i);
        if (names[i] == a_add)
        {
            m_tags.DesireRequiredTags = m_tags.DesireRequiredTags | bit;
            ++matches;
        }
        if (names[i] == a_remove)
        {
            m_tags.DesireRequiredTags = Without(m_tags.DesireRequiredTags, bit);
            ++matches;
        }
    }
}

// Replaces the tags and the multiplier together; AddFavourTags changes the tags and keeps the
// multiplier.
void KivAnimator::SetFavourTags(ETags a_tags, float a_favour)
{
    m_tags.FavourTags = a_tags;
    m_tags.FavourMultiplier = ClampFavour(a_favour);
}

void KivAnimator::SetFavourTag(int a_id, float a_favour)
{
    // Ids wrap round instead of being rejected: 33 gives bit 0 like 1, and 0 gives bit 31 like 32.
    // AddFavourTag ignores both 33 and 0.
    SetFavourTags(static_cast<ETags>(1u << (std::uint32_t(a_id - 1) % 32u)), a_favour);
}

void KivAnimator::SetFavourTag(const std::string& a_name, float a_favour)
{
    const ETags bit = NameBit(CurrentAnimData() ? CurrentAnimData()->FavourTagNames : k_noNames, a_name);
    // Here an unknown name drops all favouring and resets the multiplier, where SetRequiredTag
    // would keep the old state. Favour tags have their own name list, apart from the required
    // tags.
    if (bit == ETags::None)
        ClearFavourTags();
    else
        SetFavourTags(bit, a_favour);
}

void KivAnimator::SetFavourMultiplier(float a_favour) { m_tags.FavourMultiplier = ClampFavour(a_favour); }

void KivAnimator::AddFavourTags(ETags a_tags) { m_tags.FavourTags = m_tags.FavourTags | a_tags; }

void KivAnimator::RemoveFavourTags(ETags a_tags) { m_tags.FavourTags = Without(m_tags.FavourTags, a_tags); }

void KivAnimator::AddFavourTag(int a_id) { AddFavourTags(TagBit(a_id)); }

void KivAnimator::RemoveFavourTag(int a_id) { RemoveFavourTags(TagBit(a_id)); }

void KivAnimator::AddFavourTag(const std::string& a_name)
{
    AddFavourTags(NameBit(CurrentAnimData() ? CurrentAnimData()->FavourTagNames : k_noNames, a_name));
}

void KivAnimator::RemoveFavourTag(const std::string& a_name)
{
    RemoveFavourTags(NameBit(CurrentAnimData() ? CurrentAnimData()->FavourTagNames : k_noNames, a_name));
}

// A multiplier of 1 is neutral. The reset also reaches SetFavourCurrentPose, which shares the
// field.
void KivAnimator::ClearFavourTags()
{
    m_tags.FavourTags = ETags::None;
    m_tags.FavourMultiplier = 1.0f;
}

// Same id rules as SetRequiredTag: 0 or less clears the traits and anything above 32 counts as 32.
void KivAnimator::SetIdleTrait(int a_id) { m_tags.IdleTraits = a_id <= 0 ? ETags::None : TagBit(std::min(a_id, 32)); }

// Replaces all traits with the named one, or keeps them when the name is unknown.
void KivAnimator::SetIdleTrait(const std::string& a_name)
{
    if (const ETags bit = NameBit(CurrentAnimData() ? CurrentAnimData()->IdleTraits : k_noNames, a_name);
        bit != ETags::None)
        m_tags.IdleTraits = bit;
}

void KivAnimator::AddIdleTrait(int a_id) { m_tags.IdleTraits = m_tags.IdleTraits | TagBit(a_id); }

void KivAnimator::RemoveIdleTrait(int a_id) { m_tags.IdleTraits = Without(m_tags.IdleTraits, TagBit(a_id)); }

void KivAnimator::AddIdleTrait(const std::string& a_name)
{
    m_tags.IdleTraits =
        m_tags.IdleTraits | NameBit(CurrentAnimData() ? CurrentAnimData()->IdleTraits : k_noNames, a_name);
}

void KivAnimator::RemoveIdleTrait(const std::string& a_name)
{
    m_tags.IdleTraits =
        Without(m_tags.IdleTraits, NameBit(CurrentAnimData() ? CurrentAnimData()->IdleTraits : k_noNames, a_name));
}

// Every bit of the mask must be present, so tags 0110 satisfy 0010 but not 0011. An empty mask is
// always satisfied.
bool KivAnimator::QueryUserTags(EUserTags a_mask) const
{
    return (Bits(m_poses.CurInterpolatedPose.UserTags) & Bits(a_mask)) == Bits(a_mask);
}

// The id wraps as in SetFavourTag, so 33 asks for the same tag as 1.
bool KivAnimator::QueryUserTag(int a_id) const
{
    return (Bits(m_poses.CurInterpolatedPose.UserTags) >> (std::uint32_t(a_id - 1) % 32u)) & 1u;
}

bool KivAnimator::QueryUserTag(const std::string& a_name) const
{
    const ETags bit = NameBit(CurrentAnimData() ? CurrentAnimData()->UserTagNames : k_noNames, a_name);
    // The test for an empty bit makes an unknown name answer false explicitly.
    return bit != ETags::None && (Bits(m_poses.CurInterpolatedPose.UserTags) & Bits(bit)) != 0;
}

// Clears what the game has requested. The user tags belong to the current pose and are not
// touched, and idle traits go only when asked for.
void KivAnimator::ClearAllTags(bool a_includingIdleTraits)
{
    ClearFavourTags();
    m_tags.DesireRequiredTags = ETags::None;
    if (a_includingIdleTraits)
        m_tags.IdleTraits = ETags::None;
}
} // namespace Kiv
