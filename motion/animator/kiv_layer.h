#pragma once

// One extra layer of the animator's layer mixer: its own sub-mixer of contents (clip nodes or
// any node tree), cross-faded from one to the next, over a bone mask, overriding or additive.

#include "engine/animation/animation_graph.h"
#include "engine/animation/bone_mask.h"
#include "engine/scene/routine.h"

#include <memory>
#include <vector>

namespace Kiv
{
class KivLayer
{
public:
    Engine::RoutineHandle FadeCoroutine; // the running weight fade, or none

    // A layer whose sub-mixer of a_maxClips inputs sits at layer-mixer input a_id, playing a_clip
    // (or a_node) on input 0.
    KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer,
             std::shared_ptr<const Engine::AnimationClip> a_clip, std::shared_ptr<const Engine::BoneMask> a_mask = {},
             float a_weight = 0.0f, bool a_additive = false, bool a_footIK = true, float a_playbackSpeed = 1.0f);
    KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer, Engine::AnimationNode a_node,
             std::shared_ptr<const Engine::BoneMask> a_mask = {}, float a_weight = 0.0f, bool a_additive = false,
             bool a_footIK = true, float a_playbackSpeed = 1.0f);

    int Id = 0;
    std::shared_ptr<const Engine::AnimationClip> PrimaryClip;
    int MaxClips = 0;
    Engine::AnimationNode Mixer;
    int PrimaryInputId = 0;
    float TransitionRate = 0.0f; // weight per second
    std::vector<float> SubLayerWeights;
    bool ApplyHumanoidFootIK = true;

    float PlaybackSpeed() const { return m_playbackSpeed; }
    void SetPlaybackSpeed(float a_speed);
    float Weight() const { return m_layerMixer.InputWeight(Id); }
    void SetWeight(float a_weight) { m_layerMixer.SetInputWeight(Id, a_weight); }
    const std::shared_ptr<const Engine::BoneMask>& Mask() const { return m_mask; }
    void SetMask(std::shared_ptr<const Engine::BoneMask> a_mask);
    bool Additive() const { return m_layerMixer.IsLayerAdditive(Id); }
    void SetAdditive(bool a_additive) { m_layerMixer.SetLayerAdditive(Id, a_additive); }
    float PrimaryClipTime() const { return static_cast<float>(Mixer.Input(PrimaryInputId).Time()); }
    void SetPrimaryClipTime(float a_time);
    bool IsDone() const;
    float TimeRemaining() const; // seconds
    float Duration() const;      // seconds

    void SetLayerClip(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_time = 0.0f);
    void SetLayerPlayable(Engine::AnimationNode a_node);
    void TransitionToClip(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_fadeRate, float a_time = 0.0f);
    void TransitionToPlayable(Engine::AnimationNode a_node, float a_fadeRate, float a_time = 0.0f);
    // One step of the cross-fade; true once only the primary content plays, at full weight.
    bool UpdateTransition(float a_deltaTime);
    void ClearLayer();
    void ClearLayerPlayables();
    static void ClearPlayable(Engine::AnimationNode a_node);
    int FindAvailableSlot();

private:
    KivLayer(int a_id, int a_maxClips, Engine::AnimationNode a_layerMixer, bool a_footIK, float a_playbackSpeed);
    void Build(Engine::AnimationNode a_content, std::shared_ptr<const Engine::BoneMask> a_mask, float a_weight,
               bool a_additive);
    Engine::AnimationNode CreateClipNode(const std::shared_ptr<const Engine::AnimationClip>& a_clip);
    void StartContent(int a_input, Engine::AnimationNode a_node, float a_weight, float a_time, bool a_setTime);

    std::shared_ptr<const Engine::BoneMask> m_mask;
    Engine::AnimationGraph* m_graph = nullptr;
    Engine::AnimationNode m_layerMixer;
    float m_playbackSpeed = 1.0f;
};
} // namespace Kiv
