#pragma once

// A showcase of authored parkour clips on a character played by a plain engine animator (no
// motion matching): each move is described by an AnimationClipDemoInfo, and AnimatorSequential
// plays the moves one after another while an obstacle box and a platform box rise out of the
// ground before a move and sink back into it afterwards.
//
// The showcase runs along world z with the character at x = 0; prop distances along z are taken
// from the character's z when a move starts. The props are boxes of unit size centred on their
// own origin, so that their scale is their size and their top lies at y + y scale / 2. Waits are
// in scaled game seconds.

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class AnimationClip;
class Animator;
class Object;
class Text;
} // namespace Engine

namespace Vantrel
{
using ClipPtr = std::shared_ptr<const Engine::AnimationClip>;

// One move of the showcase and the props it needs, an authored asset. Edges are metres relative
// to the character at the move's start: y is a height, z a distance ahead. The clips are the
// engine animator's, found by name in its controller, so they are not stored with the move.
class AnimationClipDemoInfo : public Engine::AssetOf<AnimationClipDemoInfo>
{
public:
    static constexpr std::string_view k_assetType = "AnimationClipDemoInfo";

    enum class IKTargetLocation : std::int32_t
    {
        Front = 0, // the near face of the obstacle's top
        Back = 1,  // the far face
    };

    std::string animationName = "TYPE - sprint-to-sprint"; // shown while the main clip plays
    ClipPtr clip;
    std::vector<ClipPtr> preExitClips; // played after the main clip, in order
    std::string animatorStateName;     // the main clip's state; empty: the state named like the clip
    Engine::Vec3 obstacleFrontEdge{0.0f};
    Engine::Vec3 obstacleBackEdge{0.0f};
    Engine::Vec3 platformFrontEdge{0.0f};
    Engine::Vec3 platformBackEdge{0.0f};
    bool doLeftHandIK = false;
    Engine::Vec3 leftHandIKOffset{0.0f};
    float fullIKThreshDist = 0.25f;          // metres from the goal z inside which a hand is fully placed
    float animationDurationOverride = -1.0f; // seconds; above 0 it replaces the main clip's length
    bool rightWall = false;                  // show the wall with the platform
    Engine::Vec3 rightWallXOffHeightLength{1.0f, -1.0f, -1.0f}; // kept for the authored data; unused
    bool disappearObstacleImmediatelyAfterClip = false;
    bool doRightHandIK = false;
    Engine::Vec3 rightHandIKOffset{0.0f};
    float playerZForMaxIKWeight = -1.0f; // metres; -1: the obstacle's front edge
    IKTargetLocation IKTarget = IKTargetLocation::Front;
    ClipPtr entryClip;
    ClipPtr exitClip; // the props sink only while an exit clip plays
    bool doCrossfade = true;

    std::string GetClipName() const;
    bool HasObstacle() const;
    bool HasPlatform() const;

    template <class A>
    void Fields(A& a)
    {
        a("animationName", animationName);
        a.RunTime("clip", clip);
        a.RunTime("preExitClips", preExitClips);
        a("animatorStateName", animatorStateName);
        a("obstacleFrontEdge", obstacleFrontEdge);
        a("obstacleBackEdge", obstacleBackEdge);
        a("platformFrontEdge", platformFrontEdge);
        a("platformBackEdge", platformBackEdge);
        a("doLeftHandIK", doLeftHandIK);
        a("leftHandIKOffset", leftHandIKOffset);
        a("fullIKThreshDist", fullIKThreshDist);
        a("animationDurationOverride", animationDurationOverride);
        a("rightWall", rightWall);
        a("rightWallXOffHeightLength", rightWallXOffHeightLength);
        a("disappearObstacleImmediatelyAfterClip", disappearObstacleImmediatelyAfterClip);
        a("doRightHandIK", doRightHandIK);
        a("rightHandIKOffset", rightHandIKOffset);
        a("playerZForMaxIKWeight", playerZForMaxIKWeight);
        a("IKTarget", IKTarget);
        a.RunTime("entryClip", entryClip);
        a.RunTime("exitClip", exitClip);
        a("doCrossfade", doCrossfade);
    }
};

using DemoInfoPtr = std::shared_ptr<const AnimationClipDemoInfo>;

// Plays the moves on the engine animator of its own object. Keys: 1 and 2 play the first and the
// second move (left shift: stay in the move's last pose; right shift with 1: no cross-fade),
// space plays the whole list, 0 puts the character back at the origin, 9 toggles quarter speed.
class AnimatorSequential : public Engine::Component
{
public:
    static constexpr float k_fadeSeconds = 0.25f;

    Engine::Ref<Engine::Animator> animator; // taken from the own object when it starts
    std::vector<DemoInfoPtr> clipInfos;     // in playing order
    Engine::Ref<Engine::Object> obstacleObject;
    Engine::Ref<Engine::Object> platformObject;
    Engine::Ref<Engine::Object> rightwallObject; // may be absent
    bool autoplayOnRun = true;                   // play the whole list again and again
    std::string stateToPlayOnStop = "RunFwdStop";
    Engine::Ref<Engine::Text> textObject; // shows the current move's name
    float goalZ = 0.0f;                   // world z at which the hand weight peaks
    Engine::Vec3 handGoalPos{0.0f};       // world point the hands aim at, before their offsets
    bool doingIK = false;
    DemoInfoPtr currentClip; // the move whose hand settings apply
    bool currentlyPlaying = false;

    void Start() override;
    void Update() override;
    void OnAnimatorIK(int a_layer) override;

    Engine::Routine PlayClips();
    Engine::Routine PlayClip(int a_index, bool a_playIdleOnComplete, bool a_crossfade);
    // Slides a_obj to a_finalPosition over a_duration seconds; with a_moveCharacter the character
    // rides on its top. a_playerYOffset is kept for the authored calls and not read.
    Engine::Routine MakeObjectAndCharacterAppear(Engine::Ref<Engine::Object> a_obj, Engine::Vec3 a_finalPosition,
                                                 float a_playerYOffset, float a_duration, bool a_moveCharacter);
    Engine::Routine MakeObjectAppear(Engine::Ref<Engine::Object> a_obj, Engine::Vec3 a_finalPosition, float a_duration);
    // Sinks a_obj until its top is a whole height below the ground; with a_sendPlayerBackToGround
    // the character comes down to the ground with it. A duration of 0 or less sinks it at once.
    Engine::Routine MakeObjectDisappear(Engine::Ref<Engine::Object> a_obj, float a_duration,
                                        bool a_sendPlayerBackToGround, float a_delayStart);

private:
    void PlayState(const std::string& a_state, bool a_crossfade);
    void SetCharacterY(float a_y);
    void PlacePlatform(const AnimationClipDemoInfo& a_info, const Engine::Vec3& a_own);
    void PlaceObstacle(const AnimationClipDemoInfo& a_info, const Engine::Vec3& a_own);
    void AimHands(const AnimationClipDemoInfo& a_info, const Engine::Vec3& a_own);
    void SinkProps(const AnimationClipDemoInfo& a_info, float a_exitLength);
};

// Plays one clip's state from its start and, when asked, again every time it has played through,
// putting the object back where it began.
class AnimatorStateSetter : public Engine::Component
{
public:
    ClipPtr stateToPlay; // the state named like this clip
    bool resetOnComplete = false;
    bool returnToInitialPositionOnReset = true;
    float animationTimeOverride = -1.0f; // seconds; above 0 it replaces the clip's length
    Engine::Vec3 initialPosition{0.0f};
    Engine::Quat initialRotation = Engine::QuatIdentity();
    float currentAnimStartTime = 0.0f; // game seconds
    Engine::Ref<Engine::Animator> animator;
    float TIME_TO_PLAY = 10.0f; // seconds between replays

    void Start() override;
    void Update() override;

private:
    void PlayFromStart();
};

// Follows a target at an offset with critically damped smoothing; the rotation is left alone.
class CameraSmoothFollow : public Engine::Component
{
public:
    Engine::Vec3 offset{0.0f, 0.0f, -10.0f}; // metres from the target
    float smoothTime = 0.25f;                // seconds
    Engine::Vec3 velocity{0.0f};             // metres a second; the smoothing's state
    Engine::Ref<Engine::Object> target;

    void Update() override;
};

// Keeps its object on the plane x = 0.
class ForceZeroXPostition : public Engine::Component
{
public:
    void LateUpdate() override;
};

// Shows one object of a list at a time, the next every changeInterval seconds; the reset key goes
// back to the first.
class ObjectCycler : public Engine::Component
{
public:
    std::vector<Engine::Ref<Engine::Object>> objects;
    int currIndex = 0;
    float lastChangeTime = 0.0f; // game seconds
    float changeInterval = 8.0f; // seconds
    Engine::KeyCode resetHotkey = Engine::KeyCode::R;

    void Update() override;

private:
    void Show(int a_index, bool a_active);
};
} // namespace Vantrel
