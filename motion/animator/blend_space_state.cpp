/*
 * Turns a position among a blend space's clips into one weight per clip and writes the weights to
 * the mixer's inputs. Setting a position recalculates and applies the weights at once, while
 * Update moves toward DesiredPosition step by step and refreshes them when the step is large
 * enough. With normalised time, the weights also give a common length that sets clip speeds and
 * times, so they must be calculated before ApplyWeightings or SetTime runs.
 */
#include "motion/animator/blend_space_state.h"

#include "motion/bake/blend_space.h"

#include <algorithm>
#include <cmath>

namespace Kiv
{
namespace
{
// Against a squared distance this means a move of 0.01, as 0.01 x 0.01 = 0.0001. SetAxis compares
// it with a plain difference, so there a change of 0.0001 already counts.
constexpr float k_setThreshold = 0.0001f; // squared normalised units, and one axis's change
constexpr float k_moveThreshold = 0.00001f;

// Clamped to [0, 1], with a value that is not a number taken as 1.
float BandFactor(float a_value) { return std::isnan(a_value) ? 1.0f : std::clamp(a_value, 0.0f, 1.0f); }

float SmoothFactor(float a_rate, float a_deltaTime, float a_playbackSpeed)
{
    // A rate of 0.1 over 1/30 s at speed 1 gives 0.2. The cap at 1 prevents overshooting the
    // target, and a negative or not-a-number product gives 0, which means no movement.
    const float factor = a_rate * a_deltaTime * a_playbackSpeed * 60.0f;
    return factor > 0.0f ? std::min(factor, 1.0f) : 0.0f;
}

float SquaredDistance(const Engine::Vec2& a_a, const Engine::Vec2& a_b)
{
    const Engine::Vec2 d = a_a - a_b;
    return glm::dot(d, d);
}
} // namespace

// With clips at (0, 0), (1, 0) and (0, 1) and the position at (0.5, 0.5), each clip gets 0.5; the
// sum of 1.5 then brings each to 1/3.
void CalculateBlendSpaceWeightingsJob::Execute() const
{
    const std::size_t count = std::min(ClipPositions.size(), ClipWeights.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        float weight = 1.0f;
        const Engine::Vec2 fromClip = Position - ClipPositions[i];
        for (std::size_t j = 0; j < count; ++j)
        {
            if (j == i)
                continue;
            const Engine::Vec2 edge = ClipPositions[j] - ClipPositions[i];
            // The factor is 1 at clip i or behind it and falls to 0 at clip j or past it.
            // Coincident clips give 0 / 0, which BandFactor turns into 1.
            weight = std::min(weight, BandFactor(1.0f - glm::dot(fromClip, edge) / glm::dot(edge, edge)));
        }
        ClipWeights[i] = weight;
        sum += weight;
    }
    for (std::size_t i = 0; i < count; ++i)
        ClipWeights[i] = sum > 0.0f ? ClipWeights[i] / sum : 1.0f / static_cast<float>(count);
}

Engine::Vec2 SmoothBlendPosition(const Engine::Vec2& a_from, const Engine::Vec2& a_to, const Engine::Vec2& a_rate,
                                 float a_deltaTime, float a_playbackSpeed)
{
    const Engine::Vec2 factor{SmoothFactor(a_rate.x, a_deltaTime, a_playbackSpeed),
                              SmoothFactor(a_rate.y, a_deltaTime, a_playbackSpeed)};
    return a_from + (a_to - a_from) * factor;
}

std::optional<Engine::Vec2> BlendSmoothingRates(EBlendSpaceSmoothing a_kind, const Engine::Vec2& a_rate,
                                                const Engine::Vec2& a_blendSpaceRate)
{
    // The kinds without 2D use the x rate for both axes: with a rate of (0.2, 0.5), Lerp yields
    // (0.2, 0.2).
    switch (a_kind)
    {
    case EBlendSpaceSmoothing::Lerp: return Engine::Vec2{a_rate.x};
    case EBlendSpaceSmoothing::Lerp2D: return a_rate;
    case EBlendSpaceSmoothing::Unique: return Engine::Vec2{a_blendSpaceRate.x};
    case EBlendSpaceSmoothing::Unique2D: return a_blendSpaceRate;
    default: return std::nullopt;
    }
}

KivBlendSpaceState::KivBlendSpaceState() : SmoothRate(5.0f) { m_weightings.Allocate(4); }

KivBlendSpaceState::KivBlendSpaceState(std::shared_ptr<const KivEditor::KivBlendSpace> a_blendSpace,
                                       Engine::AnimationNode a_mixer)
    : Mixer(a_mixer),
      m_blendSpace(std::move(a_blendSpace))
{
    // The arrays are sized by the clips, not the positions: surplus positions are dropped, and the
    // copy never reads past a shorter position list.
    const std::size_t clips = m_blendSpace ? m_blendSpace->m_clips.size() : 0;
    m_clipPositions.Allocate(clips);
    m_weightings.Allocate(clips);
    if (m_blendSpace)
        std::copy_n(m_blendSpace->m_positions.begin(), std::min(clips, m_blendSpace->m_positions.size()),
                    m_clipPositions.Data());
    CalculateWeightings();
}

bool KivBlendSpaceState::NormalizeTime() const { return m_blendSpace && m_blendSpace->m_normalizeTime; }

float KivBlendSpaceState::ClipLength(int a_clip) const
{
    if (!m_blendSpace || a_clip < 0 || a_clip >= static_cast<int>(m_blendSpace->m_clips.size()))
        return 0.0f;
    const KivEditor::ClipRef clip = KivEditor::ClipOf(m_blendSpace->m_clips[std::size_t(a_clip)]);
    return clip ? clip->Length : 0.0f;
}

void KivBlendSpaceState::SetPosition(const Engine::Vec2& a_position)
{
    if (!m_blendSpace || SquaredDistance(a_position, m_position) < k_setThreshold)
        return;
    m_position = a_position;
    // Moving the target along keeps the next Update from pulling the position back to an older
    // one.
    DesiredPosition = a_position;
    PositionChanged();
}

void KivBlendSpaceState::SetPositionX(float a_x) { SetAxis(0, a_x); }

void KivBlendSpaceState::SetPositionY(float a_y) { SetAxis(1, a_y); }

// The other axis keeps its value, and the desired position follows the new one.
void KivBlendSpaceState::SetAxis(int a_axis, float a_value)
{
    if (!m_blendSpace || std::abs(a_value - m_position[a_axis]) < k_setThreshold)
        return;
    m_position[a_axis] = a_value;
    // Copying both axes also ends any smoothing still under way on the other axis.
    DesiredPosition = m_position;
    PositionChanged();
}

void KivBlendSpaceState::PositionChanged()
{
    CalculateWeightings();
    ApplyWeightings();
}

void KivBlendSpaceState::CalculateWeightings()
{
    const CalculateBlendSpaceWeightingsJob job{m_position, m_clipPositions.Span(), m_weightings.Span()};
    job.Execute();
    if (NormalizeTime())
        CalculateNormalizedLength();
}

// Clips of 1 s and 2 s weighted 0.75 and 0.25 give 1.25 s.
void KivBlendSpaceState::CalculateNormalizedLength()
{
    float length = 0.0f;
    for (int i = 0; i < ClipCount(); ++i)
        length += ClipLength(i) * m_weightings[std::size_t(i)];
    NormalizedLength = length;
}

void KivBlendSpaceState::ApplyWeightings()
{
    if (!Mixer.IsValid())
        return;
    const bool normalize = NormalizeTime() && NormalizedLength > 0.0f;
    for (int i = 0; i < Mixer.InputCount() && i < ClipCount(); ++i)
    {
        Mixer.SetInputWeight(i, m_weightings[std::size_t(i)]);
        // Clips of 1 s and 2 s with a normalised length of 1.25 s run at 0.8 and 1.6, so both
        // finish together. Without normalised time the speeds are left untouched.
        if (normalize)
            if (Engine::AnimationNode clip = Mixer.Input(i); clip.IsValid())
                clip.SetSpeed(PlayRate * ClipLength(i) / NormalizedLength);
    }
}

void KivBlendSpaceState::SetTime(float a_time)
{
    if (!Mixer.IsValid() || Mixer.InputCount() == 0)
        return;
    // With those same clips, a time of 0.5 s puts them at 0.4 s and 0.8 s, both 40% through.
    const float t = PlayRate * a_time;
    const bool normalize = NormalizeTime() && NormalizedLength > 0.0f;
    // Twice, so that the jump yields no motion and skips no clip event.
    for (int i = 0; i < Mixer.InputCount(); ++i)
        KivPlayableState::SetTimeRecursive(Mixer.Input(i), normalize ? t * ClipLength(i) / NormalizedLength : t);
}

// With a rate of 0.1, a gap of 1 shrinks to 0.9 after 1/60 s and to 0.81 after the next. Stepping
// stops once the gap is under 0.01, and the remainder is not closed.
void KivBlendSpaceState::Update(float a_deltaTime, float a_playbackSpeed)
{
    if (!m_blendSpace || SquaredDistance(m_position, DesiredPosition) < k_setThreshold)
        return;
    const std::optional<Engine::Vec2> rate = BlendSmoothingRates(Smoothing, SmoothRate, m_blendSpace->m_smoothing);
    if (!rate)
        return;
    const Engine::Vec2 before = m_position;
    m_position = SmoothBlendPosition(m_position, DesiredPosition, *rate * PlayRate, a_deltaTime, a_playbackSpeed);
    // A step shorter than about 0.0032 keeps the new position but leaves the weights as they were.
    if (SquaredDistance(m_position, before) >= k_moveThreshold)
        PositionChanged();
}

// The mixer is not touched; whoever owns the state deals with it separately.
void KivBlendSpaceState::DisposeNativeData()
{
    m_weightings.Dispose();
    m_clipPositions.Dispose();
}
} // namespace Kiv
