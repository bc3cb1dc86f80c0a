/*
 * Keeps one mixer under a single input of the layer mixer and swaps or cross-fades animation
 * content inside it. The constructors wire that mixer up through Build. After that, the SetLayer
 * methods replace the content at once, while the TransitionTo methods put new content in another
 * slot at weight zero and make it primary. A transition moves only while UpdateTransition is
 * called, which shifts SubLayerWeights towards the primary slot and writes them, normalised, to
 * the mixer. Content handed to a layer belongs to it and is destroyed when its slot is cleared.
 */
#include "motion/animator/kiv_layer.h"

#include "engine/core/log.h"
#include "motion/bake/playable_utils.h"

#include <algorithm>
#include <limits>

namespace Kiv
{
namespace
{
// The smallest positive float, so a weight below it is zero or negative, and 1.0f - k_epsilon
// rounds back to exactly 1.0f.
constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();
}

// Shared first step of both public constructors; it stores settings and creates no nodes. Without
// a graph the public constructors skip Build, which leaves Mixer empty and SubLayerWeights without
// entries. MaxClips is raised to at least 1, so a request for 0 still gives Build a slot 0 to
// fill.
KivLayer::KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer, bool a_footIK, float a_playbackSpeed)
    : Id(a_id),
      MaxClips(std::max(a_maxClips, 1)),
      ApplyHumanoidFootIK(a_footIK),
      m_graph(a_layerMixer.Graph()),
      m_layerMixer(a_layerMixer),
      m_playbackSpeed(a_playbackSpeed)
{
    if (!m_graph)
        Engine::Log::Error("Error: Attempting to create an KivLayer with an invalid layerMixer.");
}

KivLayer::KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer,
                   std::shared_ptr<const Engine::AnimationClip> a_clip, std::shared_ptr<const Engine::BoneMask> a_mask,
                   float a_weight, bool a_additive, bool a_footIK, float a_playbackSpeed)
    : KivLayer(a_id, a_maxClips, a_layerMixer, a_footIK, a_playbackSpeed)
{
    PrimaryClip = std::move(a_clip);
    if (m_graph)
        Build(CreateClipNode(PrimaryClip), std::move(a_mask), a_weight, a_additive);
}

KivLayer::KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer, Engine::AnimationNode a_node,
                   std::shared_ptr<const Engine::BoneMask> a_mask, float a_weight, bool a_additive, bool a_footIK,
                   float a_playbackSpeed)
    : KivLayer(a_id, a_maxClips, a_layerMixer, a_footIK, a_playbackSpeed)
{
    if (!m_graph)
        return;
    if (!a_node.IsValid())
    {
        Engine::Log::Error("Error: Attempting to create an KivLayer with an invalid playable");
        return;
    }
    Build(a_node, std::move(a_mask), a_weight, a_additive);
}

void KivLayer::Build(Engine::AnimationNode a_content, std::shared_ptr<const Engine::BoneMask> a_mask, float a_weight,
                     bool a_additive)
{
    Mixer = m_graph->CreateMixer(MaxClips);
    // The layer joins at weight zero and gets its real weight only after its mask and blend mode
    // are set, so it adds nothing while half configured.
    m_layerMixer.Connect(Id, Mixer, 0.0f);
    Mixer.Connect(0, a_content, 1.0f);
    Mixer.SetSpeed(m_playbackSpeed);
    SetMask(std::move(a_mask));
    SetAdditive(a_additive);
    m_layerMixer.SetInputWeight(Id, std::clamp(a_weight, 0.0f, 1.0f));
    // These are the raw fade weights, one per mixer input. UpdateTransition indexes them by slot,
    // so their count must match the inputs of Mixer.
    SubLayerWeights.assign(std::size_t(MaxClips), 0.0f);
    SubLayerWeights[0] = 1.0f;
}

Engine::AnimationNode KivLayer::CreateClipNode(const std::shared_ptr<const Engine::AnimationClip>& a_clip)
{
    if (!a_clip || !m_graph)
        return {};
    Engine::AnimationNode node = m_graph->CreateClip(a_clip);
    node.SetApplyFootIK(ApplyHumanoidFootIK);
    return node;
}

void KivLayer::SetPlaybackSpeed(float a_speed)
{
    // Stored even when there is nothing to apply it to, because StartContent sets it on the mixer
    // again with each new content.
    m_playbackSpeed = a_speed;
    if (Mixer.IsValid())
        Mixer.SetSpeed(a_speed);
    else if (Engine::AnimationNode node = m_layerMixer.Input(Id); node.IsValid())
        node.SetSpeed(a_speed);
}

void KivLayer::SetMask(std::shared_ptr<const Engine::BoneMask> a_mask)
{
    m_mask = std::move(a_mask);
    if (m_mask)
        m_layerMixer.SetLayerMask(Id, *m_mask);
}

void KivLayer::SetPrimaryClipTime(float a_time)
{
    Engine::AnimationNode node = Mixer.Input(PrimaryInputId);
    node.SetTime(a_time);
    node.SetTime(a_time);
}

bool KivLayer::IsDone() const
{
    if (!PrimaryClip)
        return true;
    if (PrimaryClip->Looping)
        return false;
    const Engine::AnimationNode node = Mixer.Input(PrimaryInputId);
    // The primary slot may hold a node tree instead of a clip node, which has no clip time to
    // compare, so it counts as done.
    if (!node.IsValid() || node.Kind() != Engine::AnimationNodeKind::Clip)
        return true;
    return node.Time() > PrimaryClip->Length;
}

// Returns -1 when no clip is there to measure and the largest float for a looping clip, so callers
// must test for both before using the result as a time.
float KivLayer::TimeRemaining() const
{
    if (!PrimaryClip)
        return -1.0f;
    if (PrimaryClip->Looping)
        return std::numeric_limits<float>::max();
    const Engine::AnimationNode node = Mixer.Input(PrimaryInputId);
    if (!node.IsValid() || node.Kind() != Engine::AnimationNodeKind::Clip)
        return -1.0f;
    const float left = std::clamp(PrimaryClip->Length - static_cast<float>(node.Time()), 0.0f, PrimaryClip->Length);
    return m_playbackSpeed * left;
}

float KivLayer::Duration() const { return PrimaryClip ? PrimaryClip->Length * m_playbackSpeed : 0.0f; }

// Speed goes on the mixer, not on the content, so all slots share one playback speed. With
// a_setTime false the node keeps the time it already has.
void KivLayer::StartContent(int a_input, Engine::AnimationNode a_node, float a_weight, float a_time, bool a_setTime)
{
    Mixer.Connect(a_input, a_node, a_weight);
    Mixer.SetSpeed(m_playbackSpeed);
    if (a_setTime)
    {
        a_node.SetTime(a_time);
        a_node.SetTime(a_time);
    }
}

// Switches without a fade. The null check comes before the clearing, so a rejected call leaves the
// current content playing. Taking a_clip by value keeps the clip alive while ClearLayerPlayables
// resets PrimaryClip, even if the caller passed that same member.
void KivLayer::SetLayerClip(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_time)
{
    if (!a_clip)
    {
        Engine::Log::Warning("Attempting to set an KivLayer clip with a null clip... action aborted");
        return;
    }
    ClearLayerPlayables();
    PrimaryClip = std::move(a_clip);
    StartContent(0, CreateClipNode(PrimaryClip), 1.0f, a_time, true);
}

void KivLayer::SetLayerPlayable(Engine::AnimationNode a_node)
{
    if (!a_node.IsValid())
    {
        Engine::Log::Warning("Attempting to set an KivLayer playable with an invalid playable... action aborded");
        return;
    }
    ClearLayerPlayables();
    // With no primary clip, IsDone returns true, Duration 0 and TimeRemaining -1 for as long as
    // this node plays.
    PrimaryClip = nullptr;
    StartContent(0, a_node, 1.0f, 0.0f, false);
}

void KivLayer::TransitionToClip(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_fadeRate, float a_time)
{
    if (!a_clip)
    {
        Engine::Log::Warning("Trying to transition KivLayer to a new clip, but the clip is null. Aborting operation.");
        return;
    }
    const int input = FindAvailableSlot();
    PrimaryClip = std::move(a_clip);
    // The content enters at weight zero, and UpdateTransition raises it from there. A fade rate of
    // 4 takes a weight from 0 to 1 in a quarter of a second.
    StartContent(input, CreateClipNode(PrimaryClip), 0.0f, a_time, true);
    PrimaryInputId = input;
    TransitionRate = a_fadeRate;
}

// Works like TransitionToClip for a ready-made node. Unlike SetLayerPlayable it also sets the
// node's time, to 0 unless the caller gives another.
void KivLayer::TransitionToPlayable(Engine::AnimationNode a_node, float a_fadeRate, float a_time)
{
    if (!a_node.IsValid())
    {
        Engine::Log::Warning(
            "Trying to transition KivLayer to a new playable, but the playable is invalid. Aborting operation.");
        return;
    }
    const int input = FindAvailableSlot();
    StartContent(input, a_node, 0.0f, a_time, true);
    PrimaryInputId = input;
    TransitionRate = a_fadeRate;
}

// Raises the primary weight and lowers the others by the same step, then divides by their sum so
// the mixer inputs add up to 1. If a fade is interrupted at 0.5 and 0.5 and a third slot becomes
// primary, a step of 0.25 gives 0.25 in each slot, a sum of 0.75, and one third per input.
bool KivLayer::UpdateTransition(float a_deltaTime)
{
    int active = 0;
    float sum = 0.0f;
    for (int i = 0; i < static_cast<int>(SubLayerWeights.size()); ++i)
    {
        float& w = SubLayerWeights[std::size_t(i)];
        if (i == PrimaryInputId)
        {
            w = std::clamp(w + TransitionRate * a_deltaTime, 0.0f, 1.0f);
            ++active;
        }
        else if (w > k_epsilon)
        {
            // Counted before the weight drops, so a slot that fades out in this step still counts
            // as active. The method can therefore return true at the earliest on the following
            // call.
            ++active;
            w -= TransitionRate * a_deltaTime;
            if (w < k_epsilon)
            {
                // The node is fetched before the disconnect, since afterwards the input no longer
                // leads to it.
                if (Engine::AnimationNode node = Mixer.Input(i); node.IsValid())
                {
                    Mixer.Disconnect(i);
                    ClearPlayable(node);
                }
                w = std::clamp(w, 0.0f, 1.0f);
            }
        }
        sum += w;
    }
    // Normalised values go only to the mixer. SubLayerWeights keeps the raw ones, so the fade
    // speed does not depend on how many slots are active.
    for (int i = 0; i < static_cast<int>(SubLayerWeights.size()); ++i)
        Mixer.SetInputWeight(i, sum > 0.0f ? SubLayerWeights[std::size_t(i)] / sum : 0.0f);
    const float primary = PrimaryInputId >= 0 && PrimaryInputId < static_cast<int>(SubLayerWeights.size())
                              ? SubLayerWeights[std::size_t(PrimaryInputId)]
                              : 0.0f;
    return active == 1 && primary >= 1.0f - k_epsilon;
}

void KivLayer::ClearLayer()
{
    ClearLayerPlayables();
    if (Mixer.IsValid())
    {
        m_layerMixer.Disconnect(Id);
        Mixer.Destroy();
    }
    // Dropping the handle makes a second call skip the mixer, and SetPlaybackSpeed then falls back
    // to whatever node sits at the layer's input.
    Mixer = {};
}

// Empties the slots but keeps the mixer connected for new content. PrimaryInputId returns to 0,
// the slot that SetLayerClip and SetLayerPlayable fill next.
void KivLayer::ClearLayerPlayables()
{
    if (Mixer.IsValid())
    {
        for (int i = 0; i < MaxClips; ++i)
        {
            Engine::AnimationNode node = Mixer.Input(i);
            if (node.IsValid())
            {
                Mixer.Disconnect(i);
                ClearPlayable(node);
            }
        }
    }
    PrimaryClip = nullptr;
    PrimaryInputId = 0;
}

void KivLayer::ClearPlayable(Engine::AnimationNode a_node)
{
    if (a_node.IsValid())
        UTIL::PlayableUtils::DestroyPlayableRecursive(a_node);
}

// Returns the first empty slot. If all are taken it destroys the content with the lowest mixer
// weight, so call it only when the slot will be filled at once. Weights of 0.5, 0.2 and 0.3 give
// up slot 1; on a tie the lower index goes.
int KivLayer::FindAvailableSlot()
{
    for (int i = 0; i < MaxClips; ++i)
        if (!Mixer.Input(i).IsValid())
            return i;
    int lowest = 0;
    for (int i = 1; i < MaxClips; ++i)
        if (Mixer.InputWeight(i) < Mixer.InputWeight(lowest))
            lowest = i;
    Engine::AnimationNode node = Mixer.Input(lowest);
    Mixer.Disconnect(lowest);
    ClearPlayable(node);
    return lowest;
}
} // namespace Kiv
