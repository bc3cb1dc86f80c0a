/*
 * Places animation clips at points of a 2D space, turns a position in that space into clip
 * weights, and plays the weighted clips on a graph mixer. The clip list and the position list are
 * parallel, and the validation methods cut or erase them together to keep them so. The clip
 * nearest the origin is the target clip: its root motion fills tables that are built on first use
 * and then serve the root position and average speed queries. A blend clip takes its weights from
 * the space when it is constructed, while its clips and tracks are still read from the space on
 * each call.
 */
#include "motion/bake/blend_space.h"

#include "motion/bake/bake_model.h"
#include "motion/bake/pre_process_data.h"

#include <algorithm>
#include <cmath>

namespace KivEditor
{
// With a spacing of 0.4, n = ceil(2.5) = 3, and the seven values run -1.2, -0.8, -0.4, 0, 0.4,
// 0.8, 1.2 before the clamp pulls the ends to -1 and 1. The outermost step may therefore be
// shorter than the others.
std::vector<float> ScatterAxis(float a_spacing)
{
    // The negated test also catches NaN, and it keeps an infinite quotient from reaching the cast
    // to int below.
    if (!(a_spacing > 0.0f))
        return {0.0f};
    const int n = static_cast<int>(std::ceil(1.0f / a_spacing));
    std::vector<float> values;
    values.reserve(static_cast<size_t>(2 * n + 1));
    for (int i = 0; i <= 2 * n; ++i)
        values.push_back(
            Engine::Clamp(a_spacing * static_cast<float>(i) - a_spacing * static_cast<float>(n), -1.0f, 1.0f));
    return values;
}

// Each clip starts at weight 1 and is limited by every other clip: the limit falls from 1 at its
// own position to 0 at the other's, measured along the line between them. For clips at (0,0) and
// (1,0) and the position (0.25,0), the first gets 1 - 0.25 = 0.75 and the second 1 - 0.75 = 0.25.
std::vector<float> GradientBandWeights(const std::vector<Engine::Vec2>& a_positions, const Engine::Vec2& a_position)
{
    const size_t n = a_positions.size();
    std::vector<float> weights(n, 1.0f);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            if (i == j)
                continue;
            const Engine::Vec2 edge = a_positions[j] - a_positions[i];
            const float lengthSquared = glm::dot(edge, edge);
            if (!(lengthSquared > 0.0f))
                continue;
            const float f = Engine::Clamp01(1.0f - glm::dot(a_position - a_positions[i], edge) / lengthSquared);
            weights[i] = std::min(weights[i], f);
        }
    float sum = 0.0f;
    for (const float w : weights)
        sum += w;
    // When every weight was limited to 0 there is nothing to scale, so the clips share equally.
    // With no clips the loop does not run, so n is not 0 in the division.
    for (float& w : weights)
        w = sum > 0.0f ? w / sum : 1.0f / static_cast<float>(n);
    return weights;
}

void KivBlendSpace::OnEnable()
{
    VerifyData();
    if (Curves.capacity() == 0)
        Curves.reserve(3);
}

void KivBlendSpace::Initialize(const ClipFile& a_clip)
{
    m_clips.clear();
    m_positions.clear();
    if (a_clip)
    {
        m_clips.push_back(a_clip);
        m_positions.emplace_back(0.0f, 0.0f);
    }
}

// Adds to the clips already there rather than replacing them. Validation comes first because it
// evens out the two lists; only then do the new clip and its position land at the same index.
void KivBlendSpace::SetPrimaryAnim(const ClipFile& a_clip)
{
    if (!a_clip)
        return;
    ValidateBaseData();
    m_clips.push_back(a_clip);
    m_positions.emplace_back(0.0f, 0.0f);
    GlobalTags = Kiv::ETags::None;
    GlobalFavourTags = Kiv::ETags::None;
}

void KivBlendSpace::ValidateBaseData()
{
    if (!MotionModifier)
        MotionModifier = std::make_shared<MotionModifyData>();
    if (const auto first =
            std::find_if(m_clips.begin(), m_clips.end(), [](const ClipFile& a_c) { return ClipOf(a_c); });
        first != m_clips.end())
        Tracks.Repair(ClipOf(*first)->Length, true);
    // A clip without a position, or a position without a clip, is dropped from the end: three
    // clips with two positions leave two of each.
    const size_t count = std::min(m_clips.size(), m_positions.size());
    m_clips.resize(count);
    m_positions.resize(count);
    MotionModifier->OnEnable(this);
}

void KivBlendSpace::VerifyData()
{
    ValidateBaseData();
    if (m_clips.empty())
        return;
    // The tracks are fitted to the clip that was first before the missing ones went; when that
    // one is missing, they are left as they are.
    const ClipRef first = ClipOf(m_clips.front());
    // Walking backwards means an erase shifts only entries already visited. Both lists lose the
    // same index so that they stay parallel.
    for (size_t i = m_clips.size(); i-- > 0;)
        if (!ClipOf(m_clips[i]))
        {
            m_clips.erase(m_clips.begin() + static_cast<std::ptrdiff_t>(i));
            m_positions.erase(m_positions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    for (TagTrack& track : TagTracks)
        track.VerifyData(first.get());
    for (TagTrack& track : FavourTagTracks)
        track.VerifyData(first.get());
    Tracks.VerifyData(first.get());
}

void KivBlendSpace::CopyData(const KivBlendSpace& a_copy, bool a_mirrored)
{
    ValidateBaseData();
    m_magnitude = a_copy.m_magnitude;
    m_smoothing = a_copy.m_smoothing;
    m_scatterSpace = a_copy.m_scatterSpace;
    m_scatterSpacing = a_copy.m_scatterSpacing;
    UseSpeedMods = a_copy.UseSpeedMods;
    GlobalTags = a_copy.GlobalTags;
    GlobalFavourTags = a_copy.GlobalFavourTags;
    m_blendSpaceName = a_copy.m_blendSpaceName;
    m_clips = a_copy.m_clips;
    m_positions = a_copy.m_positions;
    // The grid follows from the type and spacing just copied, so the old one is dropped until
    // CalculateScatterPositions fills it again.
    m_scatterPositions.clear();
    if (!m_targetPrefab)
        m_targetPrefab = a_copy.m_targetPrefab;
    TagTracks = TrackCopies(a_copy.TagTracks);
    FavourTagTracks = TrackCopies(a_copy.FavourTagTracks);
    UserBoolTracks = PlainCopies(a_copy.UserBoolTracks);
    CopyStandardTracks(Tracks, a_copy.Tracks, a_mirrored, false);
    MotionModifier = MotionModifyData::CopyFor(a_copy.MotionModifier, this);
}

void KivBlendSpace::CopyTagsAndEvents(IKivAnim* a_target, bool a_mirrored)
{
    if (a_target != nullptr)
        CopyTracksFrom(*a_target, a_mirrored, TagTracks, FavourTagTracks, UserBoolTracks, Tracks);
}

// Without a target clip, a model with a skeleton or a positive frame rate, it returns early and
// the existing tables stay as they were. A model found through the owner is kept for later calls.
void KivBlendSpace::GenerateRootLookupTable()
{
    const ClipRef target = TargetClip();
    if (!target)
        return;
    if (!m_targetPrefab)
        m_targetPrefab = OwnerModel(m_targetPreProcessData, m_targetAnimModule);
    if (!m_targetPrefab || !m_targetPrefab->Skeleton || !(target->FrameRate > 0.0f))
        return;
    RootTables tables;
    BuildRootTables(m_targetPrefab->Skeleton, target, 1.0 / static_cast<double>(target->FrameRate), tables);
    m_rootPosLookupTable = std::move(tables.Positions);
    m_rootRotLookupTable = std::move(tables.Rotations);
    m_rootSpeedLookupTable = std::move(tables.Speeds);
}

// Existing tables are reused whatever clip they came from, so a change of target clip needs
// ClearRootLookupTable first. Speeds are not tested because generation replaces all three tables
// together.
void KivBlendSpace::GenerateRootLookupTableIfRequired()
{
    if (m_clips.empty() || (!m_rootPosLookupTable.empty() && !m_rootRotLookupTable.empty()))
        return;
    GenerateRootLookupTable();
}

void KivBlendSpace::ClearRootLookupTable()
{
    m_rootPosLookupTable.clear();
    m_rootRotLookupTable.clear();
    m_rootSpeedLookupTable.clear();
}

// The pointers lead to this object's own tables, so a later clear or rebuild shows through them.
// The tables can be empty when generation could not run.
RootLookupTable KivBlendSpace::GetRootLookupTable()
{
    if (!TargetClip())
        return {nullptr, nullptr};
    GenerateRootLookupTableIfRequired();
    return {&m_rootPosLookupTable, &m_rootRotLookupTable};
}

std::pair<Engine::Vec3, Engine::Quat> KivBlendSpace::GetRoot(float a_time)
{
    const ClipRef target = TargetClip();
    if (!target)
        return {Engine::Vec3{0.0f}, Engine::QuatIdentity()};
    GenerateRootLookupTableIfRequired();
    // PlaceInTable needs at least one sample, and RootAt indexes both tables with the same place.
    if (m_rootPosLookupTable.empty() || m_rootRotLookupTable.size() != m_rootPosLookupTable.size())
        return {Engine::Vec3{0.0f}, Engine::QuatIdentity()};
    // The step must match the one used to build the tables. At 30 frames a second, 0.05 s is 1.5
    // steps in: samples 1 and 2, blended by half.
    return RootAt(m_rootPosLookupTable, m_rootRotLookupTable,
                  PlaceInTable(m_rootPosLookupTable.size(), 1.0f / target->FrameRate, target->Length, a_time));
}

// The two times may come in either order. At 30 frames a second, 0.25 s and 0.5 s give indices 7
// and 15, so entries 7 to 14 are averaged; two times within the same frame give an empty range and
// 0.
float KivBlendSpace::GetAverageRootSpeed(float a_startTime, float a_endTime)
{
    const ClipRef target = TargetClip();
    if (!target)
        return 0.0f;
    GenerateRootLookupTableIfRequired();
    if (m_rootSpeedLookupTable.empty())
        return 0.0f;
    const float a = Engine::Clamp(a_startTime, 0.0f, target->Length);
    const float b = Engine::Clamp(a_endTime, 0.0f, target->Length);
    const size_t end = m_rootSpeedLookupTable.size();
    const size_t i0 = std::min(static_cast<size_t>(std::floor(target->FrameRate * std::min(a, b))), end);
    const size_t i1 = std::min(static_cast<size_t>(std::floor(target->FrameRate * std::max(a, b))), end);
    return MeanSpeed(m_rootSpeedLookupTable, i0, i1);
}

// An axis the type does not use contributes the single value 0, so a standard space yields just
// (0,0). With type Scatter and spacing (0.05, 1), x has 41 values and y has 3, making 123
// positions.
std::vector<Engine::Vec2> KivBlendSpace::CalculateScatterPositions()
{
    const bool alongX = m_scatterSpace == EBlendSpaceType::Scatter || m_scatterSpace == EBlendSpaceType::ScatterX;
    const bool alongY = m_scatterSpace == EBlendSpaceType::Scatter || m_scatterSpace == EBlendSpaceType::ScatterY;
    const std::vector<float> xs = alongX ? ScatterAxis(m_scatterSpacing.x) : std::vector<float>{0.0f};
    const std::vector<float> ys = alongY ? ScatterAxis(m_scatterSpacing.y) : std::vector<float>{0.0f};
    m_scatterPositions.clear();
    for (const float y : ys)
        for (const float x : xs)
            m_scatterPositions.emplace_back(x, y);
    return m_scatterPositions;
}

std::vector<float> KivBlendSpace::CalculateWeightings(const Engine::Vec2& a_position) const
{
    return GradientBandWeights(m_positions, a_position);
}

std::vector<ClipRef> KivBlendSpace::FinalClips() const
{
    // Weights are matched to clips by index, so generated clips serve only when their count equals
    // that of the clips.
    const std::vector<ClipFile>& files =
        UseGenerated() && GeneratedClips.size() == m_clips.size() ? GeneratedClips : m_clips;
    std::vector<ClipRef> clips;
    clips.reserve(files.size());
    // A missing clip stays as a null entry, which keeps later indices in line with the weights.
    for (const ClipFile& file : files)
        clips.push_back(ClipOf(file));
    return clips;
}

float KivBlendSpace::AnimLength() const
{
    const std::vector<ClipFile>& files = UseGenerated() ? GeneratedClips : m_clips;
    const ClipRef first = files.empty() ? nullptr : ClipOf(files.front());
    return first ? first->Length : 0.0f;
}

// On equal distances the lower index wins, because only a strictly smaller distance replaces the
// best. Returns -1 when there is no clip with a position.
int KivBlendSpace::TargetIndex() const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < m_positions.size() && i < m_clips.size(); ++i)
    {
        const float distance = glm::length(m_positions[i]);
        if (best < 0 || distance < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

ClipRef KivBlendSpace::TargetClip() const
{
    const int index = TargetIndex();
    return index < 0 ? nullptr : ClipOf(m_clips[static_cast<size_t>(index)]);
}

// The index is chosen among the source positions but applied to the generated list when that is in
// use, hence the range check.
ClipRef KivBlendSpace::FinalClip() const
{
    const int index = TargetIndex();
    if (index < 0)
        return nullptr;
    const std::vector<ClipFile>& files = UseGenerated() ? GeneratedClips : m_clips;
    return static_cast<size_t>(index) < files.size() ? ClipOf(files[static_cast<size_t>(index)]) : nullptr;
}

// Unlike FinalClip, this ignores UseSpeedMods and takes the first entry, not the one nearest the
// origin.
ClipRef KivBlendSpace::AnimGeneratedClip() const
{
    if (!GeneratedClips.empty())
        return ClipOf(GeneratedClips.front());
    return m_clips.empty() ? nullptr : ClipOf(m_clips.front());
}

// The source must not be null and must outlive this object, which keeps the plain pointer. Clips
// of 1 s and 2 s weighted 0.75 and 0.25 give a NormalizedLength of 1.25 s; a missing clip adds
// nothing.
KivBlendClip::KivBlendClip(KivBlendSpace* a_sourceBlendSpace, const Engine::Vec2& a_position)
    : SourceBlendSpace(a_sourceBlendSpace),
      Position(a_position),
      Weightings(a_sourceBlendSpace->CalculateWeightings(a_position)),
      NormalizeTime(a_sourceBlendSpace->m_normalizeTime),
      RuntimePlaybackSpeed(a_sourceBlendSpace->RuntimePlaybackSpeed)
{
    const std::vector<ClipRef> clips = FinalClips();
    for (size_t i = 0; i < clips.size() && i < Weightings.size(); ++i)
        if (clips[i])
            NormalizedLength += clips[i]->Length * Weightings[i];
}

void KivBlendClip::SetupPlayables(Engine::AnimationGraph& a_graph, Engine::AnimationNode a_mixer,
                                  float a_startTime) const
{
    const std::vector<ClipRef> clips = FinalClips();
    a_mixer.SetInputCount(static_cast<int>(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i)
    {
        // The input of a missing clip stays unconnected, so the others keep their own indices and
        // weights.
        if (!clips[i])
            continue;
        Engine::AnimationNode node = a_graph.CreateClip(clips[i]);
        node.SetApplyFootIK(true);
        // With clips of 1 s and 2 s and a NormalizedLength of 1.25 s, the speeds are 0.8 and 1.6,
        // so both end together. A start time of 0.5 s becomes 0.4 s and 0.8 s, which is 40% of
        // each clip.
        const float speed = NormalizeTime && NormalizedLength > 0.0f ? clips[i]->Length / NormalizedLength : 1.0f;
        node.SetTime(static_cast<double>(speed * a_startTime));
        // Set a second time, as in PlayClip, so that the jump to the start time yields no motion.
        node.SetTime(static_cast<double>(speed * a_startTime));
        a_mixer.Connect(static_cast<int>(i), node, i < Weightings.size() ? Weightings[i] : 0.0f);
        node.SetSpeed(speed);
    }
}

void KivBlendSpace::SetTargetPreProcessor(KivPreProcessData* a_preProcessor)
{
    if (a_preProcessor == nullptr)
        return;
    m_targetPreProcessData = a_preProcessor;
    // An owner without a model leaves the model set earlier in place.
    if (ModelRef model = a_preProcessor->Prefab())
        m_targetPrefab = std::move(model);
    m_targetAnimModule = nullptr;
}

void KivBlendSpace::SetTargetAnimModule(AnimationModule* a_animModule)
{
    if (a_animModule == nullptr)
        return;
    m_targetAnimModule = a_animModule;
    if (ModelRef model = a_animModule->Prefab())
        m_targetPrefab = std::move(model);
    m_targetPreProcessData = nullptr;
}
} // namespace KivEditor
