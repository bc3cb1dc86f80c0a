#pragma once

// Turns a standing character on the spot. While the animator idles, or while a turn started here
// is in its follow-through, the character's facing is compared with the desired facing; a
// difference inside one profile's range starts that profile's left or right turn event, with one
// contact that holds the character's position and the desired facing, so that the event's warping
// can finish the rotation exactly. Movement input cancels a running turn.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/extension.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimator;
class KivEventDefinition;
class KivTrajectoryGenerator;

// One kind of turn: the database holds its events as EventName + "_Left" and EventName + "_Right".
struct TurnInPlaceProfile
{
    std::string EventName;
    Engine::Vec2 TriggerRange{0.0f}; // degrees of turn served, x < |angle| < y
    bool Warp = false;               // warp the rotation linearly toward the contact
    int LeftEventHandle = -1;        // event ids in the animator's current database; -1 when absent
    int RightEventHandle = -1;

    void FetchEventHandles(const KivAnimator* a_animator);
};

class KivTIPExtension : public Engine::Component, public IKivExtension
{
public:
    bool m_useCustomTIPVector = false; // the desired facing is TIPVector, not the trajectory generator's
    float m_blendTime = 0.5f;          // seconds: the animator's blend time while a turn plays
    std::vector<TurnInPlaceProfile> m_turnInPlaceProfiles; // searched in order

    Engine::Vec3 TIPVector{0.0f};  // world direction of the custom desired facing
    int CurrentTurnProfileId = -1; // the profile whose turn plays; -1 for none
    int CurrentTurnEventHandle = -1;

    bool IsEnabled() const override { return Enabled(); }
    bool DoUpdatePhase1() const override { return true; }
    bool DoUpdatePhase2() const override { return false; }
    bool DoUpdatePost() const override { return false; }
    void Initialize() override;
    void UpdatePhase1() override;
    void UpdatePhase2() override {}
    void UpdatePost() override {}
    void Terminate() override {}

    void DetectAndTurn();

    // The smallest lower bound over the profiles: smaller differences are never turned.
    float MinAngleToTrigger() const { return m_minAngleToTriggerTIP; }
    // The definition every turn is started with.
    const KivEventDefinition* EventDefinition() const { return m_eventDef.get(); }

private:
    // Both collaborators, or none (logged, and the component disabled) once either is gone.
    bool Collaborators(KivAnimator*& a_animator, KivTrajectoryGenerator*& a_generator);
    void EndTurn(KivAnimator& a_animator);

    float m_minAngleToTriggerTIP = 0.0f; // degrees
    Engine::Ref<KivAnimator> m_kivAnimator;
    Engine::Ref<KivTrajectoryGenerator> m_trajectoryGenerator;
    std::shared_ptr<KivEventDefinition> m_eventDef;
    float m_kivBlendTime = 0.25f; // seconds: the animator's own, restored after a turn
};
} // namespace Kiv
