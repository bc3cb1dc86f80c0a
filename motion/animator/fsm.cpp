/*
 * Runs one current state and changes it through a pending id, where 0 means no request. A request
 * waits for the next phase 1 update unless it is forced at once. Both routes share one switch, and
 * its callers settle the ids after it succeeds.
 */
#include "motion/animator/fsm.h"

namespace Kiv
{
void FSM::AddState(std::unique_ptr<FsmState> a_state, std::uint32_t a_stateId, bool a_makeCurrent)
{
    if (!a_state || StateExists(a_stateId))
        return;
    a_state->SetParent(this);
    FsmState* state = a_state.get();
    // The move empties a_state, so the raw pointer was taken first; the map now owns the state.
    m_states.emplace(a_stateId, std::move(a_state));
    if (a_makeCurrent)
    {
        m_currentState = state;
        m_curStateId = a_stateId;
    }
}

FsmState* FSM::GetState(std::uint32_t a_stateId) const
{
    const auto found = m_states.find(a_stateId);
    return found == m_states.end() ? nullptr : found->second.get();
}

void FSM::GoToState(std::uint32_t a_stateId, bool a_forceNow)
{
    m_nextState = a_stateId;
    if (a_forceNow)
        ForceTransitionNow();
}

FsmState* FSM::Switch()
{
    FsmState* next = GetState(m_nextState);
    if (!next)
    {
        // An unknown id drops the request, and the current state stays without having exited.
        m_nextState = 0;
        return nullptr;
    }
    if (m_currentState)
        m_currentState->DoExit();
    m_currentState = next;
    next->DoEnter();
    return next;
}

void FSM::ForceTransitionNow()
{
    if (m_nextState == 0)
        return;
    const std::uint32_t id = m_nextState;
    if (Switch())
    {
        m_nextState = 0;
        m_curStateId = id;
    }
}

void FSM::Update_Phase1()
{
    if (m_nextState == 0)
    {
        if (m_currentState)
            m_currentState->Update_Phase1();
        return;
    }
    const std::uint32_t id = m_nextState;
    if (FsmState* next = Switch())
    {
        next->Update_Phase1();
        m_nextState = 0;
        m_curStateId = id;
    }
}

void FSM::Update_Phase2()
{
    // While a request waits, the state about to be left gets no phase 2; the next phase 1 makes
    // the switch.
    if (m_nextState == 0 && m_currentState)
        m_currentState->Update_Phase2();
}

void FSM::DoEnter()
{
    if (m_curStateId != 0 && m_currentState)
        m_currentState->DoEnter();
}

void FSM::DoExit()
{
    if (m_curStateId != 0 && m_currentState)
        m_currentState->DoExit();
}
} // namespace Kiv
