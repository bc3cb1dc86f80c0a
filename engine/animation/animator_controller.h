#pragma once

// A small state machine of clips for characters that need no motion matching (the crowd, the
// showcase): named states, boolean and trigger parameters, and transitions that cross-fade from
// state to state when their conditions hold. AnimatorController is the shared, authored asset;
// AnimatorStateMachine is one character's run of it, playing into a graph node.

#include "engine/animation/animation_graph.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
enum class AnimatorParameterType
{
    Bool,
    Trigger, // set until a transition that tests it is taken
};

struct AnimatorParameter
{
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Bool;
    bool Default = false;
};

struct AnimatorState
{
    std::string Name;
    std::shared_ptr<const AnimationClip> Clip;
    float Speed = 1.0f;
};

struct AnimatorCondition
{
    std::string Parameter;
    bool When = true; // the value a bool must have; triggers hold when set
};

struct AnimatorTransition
{
    std::string From; // empty: from any state but To itself
    std::string To;
    std::vector<AnimatorCondition> Conditions;
    float Duration = 0.25f;   // seconds of cross-fade
    bool HasExitTime = false; // waits until the state has played ExitTime of its length
    float ExitTime = 1.0f;    // normalised time of the state
};

struct AnimatorController
{
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions; // tried in order
    std::string DefaultState;                    // empty: the first state

    int FindState(std::string_view a_name) const;
    int FindState(int a_hash) const;
    int FindParameter(std::string_view a_name) const;
    int FindParameter(int a_hash) const;
};

// The engine's string hash, which keys states, parameters and named events: FNV-1a over the
// bytes, as a signed 32-bit value. The same text gives the same number on every run.
int StringToHash(std::string_view a_text);

class AnimatorStateMachine
{
public:
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> a_controller);
    ~AnimatorStateMachine();
    AnimatorStateMachine(const AnimatorStateMachine&) = delete;
    AnimatorStateMachine& operator=(const AnimatorStateMachine&) = delete;

    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }

    // Builds the node that plays the machine in a_graph, entering the current state (the
    // default one at first). A machine plays into one node: a new node replaces the old, which
    // is destroyed with its clips.
    AnimationNode CreateNode(AnimationGraph& a_graph);
    AnimationNode Node() const { return m_node; }

    // Parameters by name or hash; an unknown one, or one of the other type, logs a warning and
    // changes nothing (reads false).
    void SetBool(std::string_view a_name, bool a_value) { SetBool(StringToHash(a_name), a_value, a_name); }
    void SetBool(int a_hash, bool a_value) { SetBool(a_hash, a_value, {}); }
    bool GetBool(std::string_view a_name) const { return GetBool(StringToHash(a_name)); }
    bool GetBool(int a_hash) const;
    void SetTrigger(std::string_view a_name) { SetTrigger(StringToHash(a_name), true, a_name); }
    void SetTrigger(int a_hash) { SetTrigger(a_hash, true, {}); }
    void ResetTrigger(std::string_view a_name) { SetTrigger(StringToHash(a_name), false, a_name); }
    void ResetTrigger(int a_hash) { SetTrigger(a_hash, false, {}); }

    // Enters a state at once, at a normalised time of it, or cross-fades into it over seconds.
    // An unknown state logs a warning and changes nothing (false).
    bool Play(std::string_view a_state, float a_normalizedTime = 0.0f);
    bool CrossFadeInFixedTime(std::string_view a_state, float a_seconds, float a_normalizedTime = 0.0f);
    // The same with the fade in normalised time of the state faded from.
    bool CrossFade(std::string_view a_state, float a_normalizedDuration, float a_normalizedTime = 0.0f);

    // Parameters to their defaults and the default state from its start.
    void Reset();

    // The state playing (the one faded from during a cross-fade); -1 when the controller has none.
    int CurrentState() const { return m_current; }
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view a_state) const { return CurrentStateName() == a_state; }
    // Time in the state over the state's clip length (not wrapped); 0 without a clip.
    float CurrentNormalizedTime() const;
    bool IsInTransition() const { return m_next >= 0; }
    int NextState() const { return m_next; }

private:
    void SetBool(int a_hash, bool a_value, std::string_view a_name);
    void SetTrigger(int a_hash, bool a_value, std::string_view a_name);
    int Parameter(int a_hash, AnimatorParameterType a_type, std::string_view a_name) const;
    bool Start(int a_state, float a_fadeSeconds, float a_normalizedTime);
    AnimationNode MakeStateNode(int a_state, float a_normalizedTime);
    void PrepareFrame(AnimationNode a_node, float a_deltaTime);
    bool Holds(const AnimatorTransition& a_transition) const;
    void Consume(const AnimatorTransition& a_transition);

    std::shared_ptr<const AnimatorController> m_controller;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // read by the node's callback
    std::vector<bool> m_values;
    AnimationNode m_node;
    int m_current = -1;
    int m_next = -1;
    float m_fadeTime = 0.0f;     // seconds faded so far
    float m_fadeDuration = 0.0f; // seconds
};
} // namespace Engine
