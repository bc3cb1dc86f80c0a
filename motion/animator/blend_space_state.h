#pragma once

// Gradient-band weights of a blend space's clips, and the run-time state of one authored blend
// space played on an extra layer: its position, smoothing, clip weights and the mixer it drives.

#include "engine/animation/animation_graph.h"
#include "engine/core/math.h"
#include "engine/core/persistent_array.h"
#include "motion/animator/kiv_animator.h"

#include <memory>
#include <optional>
#include <span>

namespace KivEditor
{
class KivBlendSpace;
}

namespace Kiv
{
// Clip i weighs the least, over every other clip j, of how far the position still lies short of
// j along the edge from i to j; the weights are then brought to a sum of 1. Coincident clips set
// no limit on each other, a single clip weighs 1, and weights that sum to nothing are shared out
// equally. Runs at once on the calling thread; allocates nothing.
struct CalculateBlendSpaceWeightingsJob
{
    Engine::Vec2 Position{0.0f};
    std::span<const Engine::Vec2> ClipPositions;
    std::span<float> ClipWeights; // as many as ClipPositions; extra entries are left at 0

    void Execute() const;
};

// Blends a from toward b by a per-frame factor: rate x delta time x playback speed x 60 clamped to
// [0, 1], so that a rate is the share of the gap closed in 1/60 s; per axis.
Engine::Vec2 SmoothBlendPosition(const Engine::Vec2& a_from, const Engine::Vec2& a_to, const Engine::Vec2& a_rate,
                                 float a_deltaTime, float a_playbackSpeed);

// The per-axis rates a smoothing kind uses: a_rate is the caller's own, a_blendSpaceRate the blend
// space's. None for no smoothing.
std::optional<Engine::Vec2> BlendSmoothingRates(EBlendSpaceSmoothing a_kind, const Engine::Vec2& a_rate,
                                                const Engine::Vec2& a_blendSpaceRate);

class KivBlendSpaceState
{
public:
    KivBlendSpaceState();
    KivBlendSpaceState(std::shared_ptr<const KivEditor::KivBlendSpace> a_blendSpace, Engine::AnimationNode a_mixer);
    KivBlendSpaceState(const KivBlendSpaceState&) = delete;
    KivBlendSpaceState& operator=(const KivBlendSpaceState&) = delete;

    const std::shared_ptr<const KivEditor::KivBlendSpace>& BlendSpace() const { return m_blendSpace; }
    void SetBlendSpace(std::shared_ptr<const KivEditor::KivBlendSpace> a_blendSpace)
    {
        m_blendSpace = std::move(a_blendSpace);
    }
    Engine::Vec2 Position() const { return m_position; }

    EBlendSpaceSmoothing Smoothing = EBlendSpaceSmoothing::None;
    Engine::Vec2 SmoothRate{0.0f};      // Lerp uses x, Lerp2D both
    Engine::Vec2 DesiredPosition{0.0f}; // normalised units
    float Time = 0.0f;                  // stored for callers; nothing reads it
    float PlayRate = 1.0f;              // factor on clip speeds, times and smoothing
    float NormalizedLength = 0.0f;      // seconds: the clip lengths weighted
    Engine::AnimationNode Mixer;        // one input per clip

    // Each moves the position at once and leaves the desired position on it; a change smaller
    // than 0.01 in normalised units changes nothing.
    void SetPosition(const Engine::Vec2& a_position);
    void SetPositionX(float a_x);
    void SetPositionY(float a_y);
    void CalculateWeightings();
    void CalculateNormalizedLength();
    void ApplyWeightings();
    // Every clip to a_time of the blend, scaled to its own length when the time is normalised.
    void SetTime(float a_time);
    // One smoothing step toward the desired position; the weights follow when it moved.
    void Update(float a_deltaTime, float a_playbackSpeed);
    void DisposeNativeData();

    std::span<const float> Weightings() const { return m_weightings.Span(); }

private:
    int ClipCount() const { return static_cast<int>(m_weightings.Size()); }
    float ClipLength(int a_clip) const;
    bool NormalizeTime() const;
    void PositionChanged();
    void SetAxis(int a_axis, float a_value);

    Engine::PersistentArray<float> m_weightings;
    Engine::PersistentArray<Engine::Vec2> m_clipPositions;
    Engine::Vec2 m_position{0.0f};
    std::shared_ptr<const KivEditor::KivBlendSpace> m_blendSpace;
};
} // namespace Kiv
