#pragma once

// A small state machine. A transition runs the old state's exit and the new one's enter inside
// the call that causes it; while the new state enters, the current id is still the old one.

#include <cstdint>
#include <map>
#include <memory>

namespace Kiv
{
class FSM;

class FsmState
{
public:
    virtual ~FsmState() = default;
    virtual void DoEnter() {}
    virtual void DoExit() {}
    virtual void Update_Phase1() {}
    virtual void Update_Phase2() {}

    void SetParent(FSM* a_parent) { p_parent = a_parent; }

protected:
    FSM* p_parent = nullptr;
};

class FSM
{
public:
    // Each id is added once; a state made current this way does not enter.
    void AddState(std::unique_ptr<FsmState> a_state, std::uint32_t a_stateId, bool a_makeCurrent);
    void GoToState(std::uint32_t a_stateId, bool a_forceNow);
    void ForceTransitionNow();
    void Update_Phase1();
    void Update_Phase2();

    std::uint32_t CurrentStateId() const { return m_curStateId; }
    FsmState* GetState(std::uint32_t a_stateId) const;
    bool StateExists(std::uint32_t a_stateId) const { return m_states.count(a_stateId) != 0; }
    void DoEnter();
    void DoExit();

private:
    // Exit, switch, enter; the pending id is cleared and the current id set afterwards.
    FsmState* Switch();

    std::uint32_t m_nextState = 0; // pending transition; 0 for none
    std::uint32_t m_curStateId = 0;
    std::map<std::uint32_t, std::unique_ptr<FsmState>> m_states;
    FsmState* m_currentState = nullptr;
};
} // namespace Kiv
