#pragma once

// Hands and feet onto the obstacle during parkour events. Every clip of a parkour event carries
// timed actions; each action with limbs becomes a window in normalised clip time with a fade-in
// before and a fade-out after. While an event plays, the manager follows the clip the animator
// plays, computes each window's targets from the obstacle's edge that the parkour check found
// (a ledge, a wall or the ground surface) and sets the engine animator's limb goals and weights
// in its limb pass. It sits on the object of the character's animator and engine animator.

#include "character/parkour/parkour_event_def.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <map>
#include <string>
#include <vector>

namespace Engine
{
class Animator;
class AnimationClip;
class Transform;
} // namespace Engine

namespace Kiv
{
class KivAnimator;
}

namespace Vantrel
{
class VZAbilityParkour;
class VZCharacter;

class TRQEventIKManager : public Engine::Component
{
public:
    // One window of one action.
    struct EventDetails
    {
        TRQAnimationAction act;
        bool targetSet = false;
        Engine::Vec3 targetPositionLH{0.0f};
        Engine::Vec3 targetPositionRH{0.0f};
        Engine::Vec3 targetPositionLF{0.0f};
        Engine::Vec3 targetPositionRF{0.0f};
        float fadeInStartNormalized = 0.0f;
        float fadeInStopNormalized = 0.0f;
        float fadeOutStartNormalized = 0.0f;
        float fadeOutStopNormalized = 0.0f;
    };

    bool IKEnabled = true;
    bool wasIKEnabled = false;
    bool debugMode = false;
    std::map<std::string, std::vector<EventDetails>> animationClipEvents; // by clip name
    const Engine::AnimationClip* currentClip = nullptr;
    std::string currentClipName;
    std::vector<EventDetails>* currentClipEvents = nullptr;
    Engine::Vec3 leftHandIKOffsetLedge{0.0f, -0.03f, -0.07f}; // character space
    Engine::Vec3 rightHandIKOffsetLedge{0.0f, -0.03f, -0.07f};
    float leftFootIKOffsetWallZ = -0.2f; // metres along the character's forward
    float rightFootIKOffsetWallZ = -0.2f;
    float leftFootIKOffsetGroundY = 0.1f; // metres above the front edge
    float rightFootIKOffsetGroundY = 0.1f;
    float leftHandIKOffsetWallZ = -0.2f;
    float rightHandIKOffsetWallZ = -0.2f;
    float leftHandIKOffsetGroundY = 0.0f;
    float rightHandIKOffsetGroundY = 0.0f;
    Engine::Transform* handLeft = nullptr;
    Engine::Transform* handRight = nullptr;
    Engine::Transform* footLeft = nullptr;
    Engine::Transform* footRight = nullptr;
    float IKWeight_RightHand = 0.0f;
    float IKWeight_LeftHand = 0.0f;
    float IKWeight_RightFoot = 0.0f;
    float IKWeight_LeftFoot = 0.0f;
    Engine::Ref<VZAbilityParkour> parkour;
    Engine::Ref<Kiv::KivAnimator> kiva;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<VZCharacter> trqlCharacter;
    bool haveZeroized = false;

    void AddClipEvents(const Engine::AnimationClip* currClip, const TRQAnimationClipInfo& clipInfo);
    void ClearEventDetails() { animationClipEvents.clear(); }
    // Follows the clip being played; true when the clip in force changed.
    bool CheckCurrentClip(const Engine::AnimationClip* currClip);
    void ZeroizeIK();
    void GetTargetPosition(EventDetails& det);
    Engine::Vec3 RunHandLedge(const Engine::Transform* handPos, bool isLeft);
    Engine::Vec3 RunIKWall(const Engine::Transform* handPos);
    void SetIKTargetPositions(const EventDetails& det);
    void SetIKWeights(const TRQAnimationAction& act, float t);
    // One limb pass at normalised clip time a_time; the pass itself reads the time from the animator.
    void ApplyWindows(float a_time, bool a_changed, const std::string& a_previousClip);

    void Start() override;
    void OnAnimatorIK(int a_layer) override;

private:
    Engine::Transform* CharacterTransform() const;
};
} // namespace Vantrel
