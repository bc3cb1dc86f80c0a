#pragma once

// One pose slot of the animator: an input of the slot mixer, what plays there and how far its
// cross-fade has gone.

#include "engine/animation/animation_graph.h"
#include "motion/database/records.h"

#include <cstdint>

namespace Kiv
{
enum class EBlendStatus : std::int32_t
{
    None = 0,     // empty
    Chosen = 1,   // newly started
    Dominant = 2, // highest weight
    Decaying = 3,
};

struct KivPlayableState
{
    Engine::AnimationNode TargetPlayable; // a clip node or a mixer of clip nodes; none when empty
    Engine::AnimationNode ParentMixer;    // the slot mixer
    int m_inputIndex = 0;
    float Weight = 0.0f;        // cross-fade weight before normalisation
    float HighestWeight = 0.0f; // where the decay starts
    EKivAnimtype AnimType = EKivAnimtype::Clip;
    int AnimId = -1;
    int StartPoseId = -1;
    float StartTime = 0.0f; // seconds: the start pose's Time
    float Age = 0.0f;       // seconds, scaled by playback speed, since the slot started
    float DecayAge = 0.0f;  // seconds since the decay began
    EBlendStatus BlendStatus = EBlendStatus::None;
    int AnimDataId = 0; // the database the slot plays, in the animator's list

    KivPlayableState() = default;
    KivPlayableState(int a_inputIndex, Engine::AnimationNode a_mixer) : ParentMixer(a_mixer), m_inputIndex(a_inputIndex)
    {
    }

    int InputIndex() const { return m_inputIndex; }
    float Time() const { return StartTime + Age; }
    void SetTime(float a_time) { TargetPlayable.SetTime(a_time); }
    // Twice, so that the jump yields no motion delta and skips no clip event.
    void SetTimeX2(float a_time)
    {
        if (TargetPlayable.IsValid())
        {
            TargetPlayable.SetTime(a_time);
            TargetPlayable.SetTime(a_time);
        }
    }
    float Speed() const { return TargetPlayable.IsValid() ? TargetPlayable.Speed() : 1.0f; }
    void SetSpeed(float a_speed)
    {
        if (TargetPlayable.IsValid())
            TargetPlayable.SetSpeed(a_speed);
    }
    static void SetTimeRecursive(Engine::AnimationNode a_node, float a_time)
    {
        if (!a_node.IsValid())
            return;
        a_node.SetTime(a_time);
        a_node.SetTime(a_time);
        for (int i = 0; i < a_node.InputCount(); ++i)
            SetTimeRecursive(a_node.Input(i), a_time);
    }
    void SetAsChosenWithPose(const PoseData& a_pose, float a_startAge)
    {
        SetChosen(a_pose, a_startAge, 0.0f, EBlendStatus::Chosen);
    }
    void SetAsChosenWithPoseNoBlend(const PoseData& a_pose, float a_startAge)
    {
        SetChosen(a_pose, a_startAge, 1.0f, EBlendStatus::Dominant);
    }

private:
    void SetChosen(const PoseData& a_pose, float a_startAge, float a_weight, EBlendStatus a_status)
    {
        Weight = HighestWeight = a_weight;
        AnimType = a_pose.AnimType;
        AnimId = a_pose.AnimId;
        StartPoseId = a_pose.PoseId;
        StartTime = a_pose.Time;
        Age = a_startAge;
        DecayAge = 0.0f;
        BlendStatus = a_status;
    }
};
} // namespace Kiv
