/*
 * Plays a controller's states as a cross-fade between two clip nodes under one script node. Input
 * 0 holds the state playing and input 1 the one fading in; m_current and m_next are their state
 * indices, with -1 for none. When the graph runs the node's callback, PrepareFrame either looks
 * for a transition to take or advances the fade under way. Play, the cross-fade calls and
 * transitions all end in Start, which rewires the inputs. m_values runs parallel to the
 * controller's parameter list, so one index serves both.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/log.h"

namespace Engine
{
namespace
{
// The inputs go first because their handles are read from the node. It is also called on empty
// handles, such as m_node before the first CreateNode.
void DestroyWithInputs(AnimationNode a_node)
{
    for (int input = 0; input < a_node.InputCount(); ++input)
        DestroyWithInputs(a_node.Input(input));
    a_node.Destroy();
}

float ClipLength(const AnimatorState& a_state) { return a_state.Clip ? a_state.Clip->Length : 0.0f; }
} // namespace

int StringToHash(std::string_view a_text)
{
    uint32_t hash = 2166136261u;
    for (const char c : a_text)
    {
        // The cast keeps bytes above 127 from being sign-extended, which would disturb the hash's
        // upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Hashes from 2^31 up come out negative: "a" hashes to 0xE40C292C, returned as -468965076. A
    // negative hash is therefore an ordinary key, not a sign of failure.
    return static_cast<int32_t>(hash);
}

int AnimatorController::FindState(std::string_view a_name) const
{
    for (size_t state = 0; state < States.size(); ++state)
        if (States[state].Name == a_name)
            return static_cast<int>(state);
    return -1;
}

int AnimatorController::FindState(int a_hash) const
{
    for (size_t state = 0; state < States.size(); ++state)
        if (StringToHash(States[state].Name) == a_hash)
            return static_cast<int>(state);
    return -1;
}

// Names are matched by hash here, not by text as in FindState, so if two parameter names shared a
// hash the earlier one would be found.
int AnimatorController::FindParameter(std::string_view a_name) const { return FindParameter(StringToHash(a_name)); }

int AnimatorController::FindParameter(int a_hash) const
{
    for (size_t parameter = 0; parameter < Parameters.size(); ++parameter)
        if (StringToHash(Parameters[parameter].Name) == a_hash)
            return static_cast<int>(parameter);
    return -1;
}

// A null controller becomes an empty one, so the other methods can use m_controller without a
// check. Reset finds no node yet and only records the starting state.
AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> a_controller)
    : m_controller(a_controller ? std::move(a_controller) : std::make_shared<const AnimatorController>())
{
    Reset();
}

// The flag is cleared before the nodes are destroyed, so a callback run from then on skips
// PrepareFrame instead of using a dead machine.
AnimatorStateMachine::~AnimatorStateMachine()
{
    *m_alive = false;
    DestroyWithInputs(m_node);
}

void AnimatorStateMachine::Reset()
{
    m_values.clear();
    // Triggers start unset whatever their Default says.
    for (const AnimatorParameter& parameter : m_controller->Parameters)
        m_values.push_back(parameter.Type == AnimatorParameterType::Bool && parameter.Default);
    // An unknown default name falls back to the first state. With no states at all, m_current
    // stays -1.
    int start = m_controller->FindState(m_controller->DefaultState);
    if (start < 0 && !m_controller->States.empty())
        start = 0;
    m_current = -1;
    m_next = -1;
    if (start >= 0)
        Start(start, 0.0f, 0.0f);
}

AnimationNode AnimatorStateMachine::CreateNode(AnimationGraph& a_graph)
{
    DestroyWithInputs(m_node);
    std::weak_ptr<bool> alive = m_alive;
    m_node = a_graph.CreateScript(
        2,
        [this, alive](AnimationNode a_node, float a_deltaTime)
        {
            if (const auto live = alive.lock(); live && *live)
                PrepareFrame(a_node, a_deltaTime);
        },
        ScriptTraversal::Mix);
    // Saved before the reset below, as Start needs it. A fade under way is dropped: the state
    // being faded from is entered again from its beginning.
    const int state = m_current;
    m_current = -1;
    m_next = -1;
    if (state >= 0)
        Start(state, 0.0f, 0.0f);
    return m_node;
}

// The hash decides the lookup; the name only makes the warning readable, and the hash is printed
// when the name is empty.
int AnimatorStateMachine::Parameter(int a_hash, AnimatorParameterType a_type, std::string_view a_name) const
{
    const int parameter = m_controller->FindParameter(a_hash);
    if (parameter < 0 || m_controller->Parameters[static_cast<size_t>(parameter)].Type != a_type)
    {
        Log::Warning("Animator: there is no {} parameter {}",
                     a_type == AnimatorParameterType::Bool ? "bool" : "trigger",
                     a_name.empty() ? std::to_string(a_hash) : std::string{a_name});
        return -1;
    }
    return parameter;
}

void AnimatorStateMachine::SetBool(int a_hash, bool a_value, std::string_view a_name)
{
    const int parameter = Parameter(a_hash, AnimatorParameterType::Bool, a_name);
    if (parameter >= 0)
        m_values[static_cast<size_t>(parameter)] = a_value;
}

bool AnimatorStateMachine::GetBool(int a_hash) const
{
    const int parameter = m_controller->FindParameter(a_hash);
    return parameter >= 0 && m_values[static_cast<size_t>(parameter)];
}

void AnimatorStateMachine::SetTrigger(int a_hash, bool a_value, std::string_view a_name)
{
    const int parameter = Parameter(a_hash, AnimatorParameterType::Trigger, a_name);
    if (parameter >= 0)
        m_values[static_cast<size_t>(parameter)] = a_value;
}

bool AnimatorStateMachine::Play(std::string_view a_state, float a_normalizedTime)
{
    return CrossFadeInFixedTime(a_state, 0.0f, a_normalizedTime);
}

bool AnimatorStateMachine::CrossFadeInFixedTime(std::string_view a_state, float a_seconds, float a_normalizedTime)
{
    const int state = m_controller->FindState(a_state);
    if (state < 0)
    {
        Log::Warning("Animator: there is no state {}", a_state);
        return false;
    }
    return Start(state, a_seconds, a_normalizedTime);
}

bool AnimatorStateMachine::CrossFade(std::string_view a_state, float a_normalizedDuration, float a_normalizedTime)
{
    // With no state playing, the target's own length is the measure. An unknown target gives
    // length 0 and is then reported by CrossFadeInFixedTime.
    const int from = m_current >= 0 ? m_current : m_controller->FindState(a_state);
    // Leaving a 2 second clip with a duration of 0.25 fades for 0.5 seconds. A state without a
    // clip gives 0, which switches at once.
    const float length = from >= 0 ? ClipLength(m_controller->States[static_cast<size_t>(from)]) : 0.0f;
    return CrossFadeInFixedTime(a_state, a_normalizedDuration * length, a_normalizedTime);
}

// Needs a valid m_node, whose graph the clip is created in. The caller must connect the returned
// node.
AnimationNode AnimatorStateMachine::MakeStateNode(int a_state, float a_normalizedTime)
{
    const AnimatorState& state = m_controller->States[static_cast<size_t>(a_state)];
    AnimationNode clip = m_node.Graph()->CreateClip(state.Clip);
    clip.SetSpeed(state.Speed);
    // Set twice: entering a state plays from its start time without a jump.
    const double time = static_cast<double>(a_normalizedTime) * ClipLength(state);
    clip.SetTime(time);
    clip.SetTime(time);
    return clip;
}

bool AnimatorStateMachine::Start(int a_state, float a_fadeSeconds, float a_normalizedTime)
{
    // Without a node there is nothing to wire, so just the index is kept for CreateNode to enter.
    if (!m_node.IsValid())
    {
        m_current = a_state;
        m_next = -1;
        return true;
    }
    // A fade already under way loses its incoming state here; the new fade starts again from
    // m_current.
    DestroyWithInputs(m_node.Input(1));
    if (a_fadeSeconds <= 0.0f || m_current < 0 || !m_node.Input(0).IsValid())
    {
        DestroyWithInputs(m_node.Input(0));
        m_node.Connect(0, MakeStateNode(a_state, a_normalizedTime), 1.0f);
        m_current = a_state;
        m_next = -1;
        return true;
    }
    // An interrupted fade may have left this weight lower, say 0.4 after 60 percent, so it is
    // restored before the new fade begins.
    m_node.SetInputWeight(0, 1.0f);
    m_node.Connect(1, MakeStateNode(a_state, a_normalizedTime), 0.0f);
    m_next = a_state;
    m_fadeTime = 0.0f;
    m_fadeDuration = a_fadeSeconds;
    return true;
}

std::string_view AnimatorStateMachine::CurrentStateName() const
{
    return m_current >= 0 ? std::string_view{m_controller->States[static_cast<size_t>(m_current)].Name}
                          : std::string_view{};
}

float AnimatorStateMachine::CurrentNormalizedTime() const
{
    if (m_current < 0)
        return 0.0f;
    const float length = ClipLength(m_controller->States[static_cast<size_t>(m_current)]);
    return length > 0.0f ? static_cast<float>(m_node.Input(0).Time()) / length : 0.0f;
}

bool AnimatorStateMachine::Holds(const AnimatorTransition& a_transition) const
{
    // Refusing an unknown target here is what lets PrepareFrame pass its FindState result to Start
    // unchecked.
    const int to = m_controller->FindState(a_transition.To);
    if (to < 0)
        return false;
    if (a_transition.From.empty() ? to == m_current : m_controller->FindState(a_transition.From) != m_current)
        return false;
    // The time is not wrapped, so an exit time of 1 keeps holding on later loops, not just at the
    // end of the first.
    if (a_transition.HasExitTime && CurrentNormalizedTime() < a_transition.ExitTime)
        return false;
    for (const AnimatorCondition& condition : a_transition.Conditions)
    {
        const int parameter = m_controller->FindParameter(condition.Parameter);
        if (parameter < 0)
            return false;
        const bool value = m_values[static_cast<size_t>(parameter)];
        const bool trigger =
            m_controller->Parameters[static_cast<size_t>(parameter)].Type == AnimatorParameterType::Trigger;
        // When is ignored for triggers: they must be set. A transition with no conditions gets
        // past this loop at once.
        if (trigger ? !value : value != condition.When)
            return false;
    }
    return true;
}

// Clears only the triggers the taken transition tests; others stay set for a later one.
void AnimatorStateMachine::Consume(const AnimatorTransition& a_transition)
{
    for (const AnimatorCondition& condition : a_transition.Conditions)
    {
        const int parameter = m_controller->FindParameter(condition.Parameter);
        if (parameter >= 0 &&
            m_controller->Parameters[static_cast<size_t>(parameter)].Type == AnimatorParameterType::Trigger)
            m_values[static_cast<size_t>(parameter)] = false;
    }
}

void AnimatorStateMachine::PrepareFrame(AnimationNode a_node, float a_deltaTime)
{
    // A callback from a node that CreateNode has since replaced must not advance this machine's
    // fade.
    if (a_node != m_node)
        return;
    // Transitions are tested only between fades, so a trigger set during a fade waits until it
    // ends. The first that holds wins, and at most one is taken per call.
    if (m_next < 0)
    {
        for (const AnimatorTransition& transition : m_controller->Transitions)
            if (Holds(transition))
            {
                Consume(transition);
                Start(m_controller->FindState(transition.To), transition.Duration, 0.0f);
                break;
            }
        return;
    }
    // With a duration of 0.25 and steps of 0.1, progress runs 0.4, 0.8, then 1.2, which completes
    // the fade.
    m_fadeTime += a_deltaTime;
    const float progress = m_fadeDuration > 0.0f ? m_fadeTime / m_fadeDuration : 1.0f;
    if (progress < 1.0f)
    {
        m_node.SetInputWeight(0, 1.0f - progress);
        m_node.SetInputWeight(1, progress);
        return;
    }
    // The incoming clip moves to input 0 and plays on from where it is. Its handle is taken before
    // input 1 is disconnected, and the old clip is destroyed before its place is reused.
    const AnimationNode next = m_node.Input(1);
    m_node.Disconnect(1);
    DestroyWithInputs(m_node.Input(0));
    m_node.Connect(0, next, 1.0f);
    m_current = m_next;
    m_next = -1;
}
} // namespace Engine
