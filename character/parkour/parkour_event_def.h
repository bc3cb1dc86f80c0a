#pragma once

// What a parkour move is made of: its event definition (the animator's request, extended with the
// kind of move, the deepest obstacle it clears, the authored contact offsets and the clips with
// their timed limb goals) and the shared settings asset that lists which moves a character can do.

#include "engine/core/asset.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "motion/database/event_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class AnimationClip;
}

namespace Vantrel
{
// One timed limb goal of a clip. The limb IK turns the normalised times into a weight window.
struct TRQAnimationAction
{
    enum class ActionType : std::int32_t
    {
        BaseEvent = 0,
        IKEvent = 1,
    };
    // Limbs the action drives (compared as values, not as bits).
    enum class ActionSubType : std::int32_t
    {
        None = 0,
        IK_HAND_LEFT = 1,
        IK_HAND_RIGHT = 2,
        IK_HAND_BOTH = 3,
        IK_FOOT_LEFT = 4,
        IK_FOOT_RIGHT = 8,
        IK_FOOT_BOTH = 12,
    };
    // What the limbs reach for.
    enum class ActionSubType2 : std::int32_t
    {
        None = 0,
        TARGET_TYPE_WALL = 1,
        TARGET_TYPE_LEDGE = 2,
        TARGET_TYPE_GROUND_SURFACE = 4,
    };

    ActionType actionType = ActionType::BaseEvent;
    ActionSubType actionSubType = ActionSubType::None;
    ActionSubType2 actionSubType2 = ActionSubType2::None;
    bool lockToStartingRotation = false;
    float timeStartNormalized = -1.0f; // fraction of the clip at which the goal reaches full weight
    float timeStopNormalized = -1.0f;  // fraction of the clip until which it keeps full weight
    float timeFadeInGameTime = 0.1f;   // seconds before the start
    float timeFadeOutGameTime = 0.1f;  // seconds after the stop
    Engine::Listeners<const TRQAnimationAction&> onStart;
    Engine::Listeners<const TRQAnimationAction&> onStop;
    std::int32_t clipNameHash = -1;

    TRQAnimationAction() = default;
    TRQAnimationAction(const TRQAnimationAction& a_other);
    TRQAnimationAction& operator=(const TRQAnimationAction& a_other);

    template <class A>
    void Fields(A& a)
    {
        a("actionType", actionType);
        a("actionSubType", actionSubType);
        a("actionSubType2", actionSubType2);
        a("lockToStartingRotation", lockToStartingRotation);
        a("timeStartNormalized", timeStartNormalized);
        a("timeStopNormalized", timeStopNormalized);
        a("timeFadeInGameTime", timeFadeInGameTime);
        a("timeFadeOutGameTime", timeFadeOutGameTime);
        a("clipNameHash", clipNameHash);
    }
};

// The limb goals of one clip of a parkour event.
struct TRQAnimationClipInfo
{
    std::vector<TRQAnimationAction> actions;
    std::shared_ptr<const Engine::AnimationClip> clip; // carried by clones, not stored
    std::string clipName;           // as authored; the limb IK files windows under the clip's own name
    std::int32_t clipNameHash = -1; // -1 until first computed

    // The animator's string hash of clipName, computed on first use.
    std::int32_t ClipNameHash();

    template <class A>
    void Fields(A& a)
    {
        a("actions", actions);
        a.RunTime("clip", clip);
        a("clipName", clipName);
        a("clipNameHash", clipNameHash);
    }
};

class VZKivEventDef : public Engine::AssetOf<VZKivEventDef, Kiv::KivEventDefinition>
{
public:
    static constexpr std::string_view k_assetType = "VZKivEventDef";

    enum class VZAnimationEventType : std::int32_t
    {
        environment_wallstop = 0,
        parkour_vaultlow = 1,
        parkour_mantlelow = 2,
        parkour_vaultwindow = 3,
        parkour_vaultfenceclear = 4,
        parkour_vaultfenceclear_reallyhigh = 5,
        parkour_mantle = 6,
        parkour_mantle_reallyhigh = 7,
        parkour_drop = 8,
        climb = 9,
        ByStringName = 10,
        parkour_vaultfenceclear_leftwall = 11,
        parkour_vaultfenceclear_rightwall = 12,
    };
    enum class VZInboundMovementType : std::int32_t
    {
        WalkingOrIdle = 0,
        Running = 1,
        Climbing = 2,
    };

    // An authored contact offset; only its z is used, to place the landing spot.
    struct ContactInfo
    {
        bool warpable = true;
        Engine::Vec3 relativePosition{0.0f, 1.0f, 0.0f}; // metres

        ContactInfo() = default;
        ContactInfo(bool wrp, const Engine::Vec3& relpos) : warpable(wrp), relativePosition(relpos) {}

        template <class A>
        void Fields(A& a)
        {
            a("warpable", warpable);
            a("relativePosition", relativePosition);
        }
    };

    VZAnimationEventType VZEventType = VZAnimationEventType::parkour_mantle;
    std::string eventTypeName;
    VZInboundMovementType VZMovementType = VZInboundMovementType::Running;
    Engine::Vec2 zRangeToContact{1.0f, 2.0f};
    Engine::Vec2 yRangeToContact{0.3f, 0.6f};
    // Deepest obstacle the move clears, metres; -1 fits nothing.
    float maxPlatformDepth = -1.0f;
    Engine::Vec2 speedRange{0.0f, 50.0f};
    std::vector<ContactInfo> contactInfos{ContactInfo{}};
    Engine::Vec2 vaultObstacleLengthRange{0.1f, 3.0f};
    std::vector<TRQAnimationClipInfo> animationClipInfos;

    template <class A>
    void Fields(A& a)
    {
        Kiv::KivEventDefinition::Fields(a);
        a("VZEventType", VZEventType);
        a("eventTypeName", eventTypeName);
        a("VZMovementType", VZMovementType);
        a("zRangeToContact", zRangeToContact);
        a("yRangeToContact", yRangeToContact);
        a("maxPlatformDepth", maxPlatformDepth);
        a("speedRange", speedRange);
        a("contactInfos", contactInfos);
        a("vaultObstacleLengthRange", vaultObstacleLengthRange);
        a("animationClipInfos", animationClipInfos);
    }
};

using VZAnimationEventType = VZKivEventDef::VZAnimationEventType;

// The value's own name ("parkour_vaultlow"); empty for a value outside the list.
std::string_view EventTypeName(VZAnimationEventType a_type);

// The moves a character can do. Shared, never copied per character: the contacts a move writes into
// one of its definitions are seen by every user of that definition.
class VZParkourSettings : public Engine::AssetOf<VZParkourSettings>
{
public:
    static constexpr std::string_view k_assetType = "VZParkourSettings";

    struct ParkourCapability
    {
        VZAnimationEventType eventType = VZAnimationEventType::ByStringName; // also picks the behaviour
        std::string eventTypeName; // the behaviour's name when eventType is ByStringName
        std::shared_ptr<VZKivEventDef> standingEvent;
        std::shared_ptr<VZKivEventDef> runningEvent;
        bool activeByDefault = true; // not consulted: every listed capability takes part

        std::string GetCapabilityName() const;

        template <class A>
        void Fields(A& a)
        {
            a("eventType", eventType);
            a("eventTypeName", eventTypeName);
            a("standingEvent", standingEvent);
            a("runningEvent", runningEvent);
            a("activeByDefault", activeByDefault);
        }
    };

    std::string description;
    std::vector<ParkourCapability> capabilities;      // in the order the check tries them
    float mantleCheckCharacterHeightFactor = 1.8f;    // of the capsule height: the mantle's downward search
    float mantleReallyHighThreshold = 2.5f;           // metres above the feet
    float parkourCheckMaxDistToKneeCollision = 1.0f;  // metres; farther knee hits skip the incline test
    float kneeLevelObstacleCheckHeightFactor = 0.25f; // of the capsule height
    float headLevelObstacleCheckHeightFactor = 0.85f; // of the capsule height
    float inclineCheckMaxDist = 4.5f;                 // metres; the cast is this over 0.7071
    float inclineCheckOriginHeightFactor = 0.3f;      // metres above the feet (not a fraction)
    float inclineCheckRadius = 0.15f;                 // metres
    bool applyModelSpecificMultipliers = false;
    float gaitMultiplier = 1.0f;   // horizontal scale of the first contact's placement
    float heightMultiplier = 1.0f; // vertical scale of it
    float apeIndexMultiplier = 1.0f;

    template <class A>
    void Fields(A& a)
    {
        a("description", description);
        a("capabilities", capabilities);
        a("mantleCheckCharacterHeightFactor", mantleCheckCharacterHeightFactor);
        a("mantleReallyHighThreshold", mantleReallyHighThreshold);
        a("parkourCheckMaxDistToKneeCollision", parkourCheckMaxDistToKneeCollision);
        a("kneeLevelObstacleCheckHeightFactor", kneeLevelObstacleCheckHeightFactor);
        a("headLevelObstacleCheckHeightFactor", headLevelObstacleCheckHeightFactor);
        a("inclineCheckMaxDist", inclineCheckMaxDist);
        a("inclineCheckOriginHeightFactor", inclineCheckOriginHeightFactor);
        a("inclineCheckRadius", inclineCheckRadius);
        a("applyModelSpecificMultipliers", applyModelSpecificMultipliers);
        a("gaitMultiplier", gaitMultiplier);
        a("heightMultiplier", heightMultiplier);
        a("apeIndexMultiplier", apeIndexMultiplier);
    }
};

using ParkourCapability = VZParkourSettings::ParkourCapability;
} // namespace Vantrel
