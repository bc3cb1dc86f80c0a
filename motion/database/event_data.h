#pragma once

// Events: the baked record of an authored action with its contacts and warp table, and the
// request that gameplay fills and hands to the animator.

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "motion/database/tags.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimData;

// A target of an event: world space in a request, an offset in a baked record.
struct EventContact
{
    Engine::Vec3 Position{0.0f}; // metres
    float RotationY = 0.0f;      // yaw, degrees

    EventContact() = default;
    EventContact(const Engine::Vec3& a_position, float a_rotationY) : Position(a_position), RotationY(a_rotationY) {}

    template <class A>
    void Fields(A& a)
    {
        a("Position", Position);
        a("RotationY", RotationY);
    }
    bool operator==(const EventContact&) const = default;
};

// One frame of an event's warp table, 1/60 s apart.
struct EventFrameData
{
    Engine::Vec3 relativeContactRoot{0.0f}; // where the root must be at the current contact, local
    float relativeContactRootRotY = 0.0f;   // yaw still to turn, degrees in (-180, 180]
    float RemainingWarpTime = 0.0f;         // seconds
    float RemainingRotWarpTime = 0.0f;      // seconds
    float Time = 0.0f;                      // seconds in the event clip
    bool WarpPosThisFrame = false;
    bool WarpRotThisFrame = false;

    EventFrameData() = default;
    // The frame a_lerp of the way from a_start to a_end (clamped), turning the short way; the flags
    // come from the nearer frame.
    EventFrameData(const EventFrameData& a_start, const EventFrameData& a_end, float a_lerp);

    template <class A>
    void Fields(A& a)
    {
        a("relativeContactRoot", relativeContactRoot);
        a("relativeContactRootRotY", relativeContactRootRotY);
        a("RemainingWarpTime", RemainingWarpTime);
        a("RemainingRotWarpTime", RemainingRotWarpTime);
        a("Time", Time);
        a("WarpPosThisFrame", WarpPosThisFrame);
        a("WarpRotThisFrame", WarpRotThisFrame);
    }
    bool operator==(const EventFrameData&) const = default;
};

struct EventData
{
    std::int32_t EventId = -1;  // index in EventNames
    float Windup = 0.0f;        // seconds
    std::vector<float> Actions; // seconds of each action phase; action i ends at contact i
    float FollowThrough = 0.0f;
    float Recovery = 0.0f;
    float Length = 0.0f;                                // Windup + TotalActionDuration + FollowThrough + Recovery
    float TimeToHit = 0.0f;                             // Windup + first action
    float TotalActionDuration = 0.0f;                   // sum of Actions
    std::int32_t StartPoseId = 0;                       // first pose of the windup
    std::vector<EventContact> WindupPoseContactOffsets; // one per windup pose
    std::vector<EventContact> SubEventContactOffsets;   // one per contact after the first
    std::vector<EventContact> RootContactOffset;        // one per contact
    std::vector<EventFrameData> WarpingLookupTable;

    EventData() = default;
    EventData(std::int32_t _eventId, float _windup, std::vector<float> _actions, float _followThrough, float _recovery,
              std::int32_t _poseId, std::vector<EventContact> _rootOffset, std::vector<EventContact> _offsets,
              std::vector<EventFrameData> _warpLookupTable, std::vector<EventContact> _subEventOffsets);

    template <class A>
    void Fields(A& a)
    {
        a("EventId", EventId);
        a("Windup", Windup);
        a("Actions", Actions);
        a("FollowThrough", FollowThrough);
        a("Recovery", Recovery);
        a("Length", Length);
        a("TimeToHit", TimeToHit);
        a("TotalActionDuration", TotalActionDuration);
        a("StartPoseId", StartPoseId);
        a("WindupPoseContactOffsets", WindupPoseContactOffsets);
        a("SubEventContactOffsets", SubEventContactOffsets);
        a("RootContactOffset", RootContactOffset);
        a("WarpingLookupTable", WarpingLookupTable);
    }
    bool operator==(const EventData&) const = default;
};

enum class EKivEventType : std::int32_t
{
    Standard = 0,
    Loop = 1,
    Sequence = 2,
};
enum class EPostEventTrajectoryMode : std::int32_t
{
    Reset = 0,
    Maintain = 1,
    InheritEvent = 2,
    Pause = 3,
};
enum class EEventWarpType : std::int32_t
{
    None = 0,
    Snap = 1,
    Linear = 2,
    Dynamic = 3,
};

// A request to play an event. The asset is shared, so every user sees one contact list: fill it
// and begin the event in one call chain.
class KivEventDefinition : public Engine::AssetOf<KivEventDefinition>
{
public:
    static constexpr std::string_view k_assetType = "KivEventDefinition";

    std::int32_t Id = 0;
    std::string EventName;
    EKivEventType EventType = EKivEventType::Standard;
    std::int32_t Priority = -1;
    std::int32_t ContactCountToMatch = 1;
    std::int32_t ContactCountToWarp = 1;
    bool ExitWithMotion = true;
    bool MatchPose = true;
    bool MatchTrajectory = true;
    bool MatchRequireTags = false;
    EFavourTagMethod FavourTagMethod = EFavourTagMethod::Exclusive;
    EPostEventTrajectoryMode PostEventTrajectoryMode = EPostEventTrajectoryMode::Maintain;
    bool MatchTiming = false;
    bool ExactTimeMatch = false;
    float TimingWeight = 0.0f;
    EEventWarpType TimingWarpType = EEventWarpType::None;
    bool MatchPosition = false;
    float PositionWeight = 0.0f;
    EEventWarpType MotionWarpType = EEventWarpType::None;
    bool WarpTimeScaling = false;
    std::int32_t ContactCountToTimeScale = 1;
    float MinWarpTimeScale = 0.9f;
    float MaxWarpTimeScale = 1.2f;
    bool MatchRotation = false;
    float RotationWeight = 0.0f;
    EEventWarpType RotationWarpType = EEventWarpType::None;
    std::shared_ptr<KivAnimData> m_targetAnimData;

    bool HasEventContacts() const { return m_hasContacts; }
    const std::vector<EventContact>& EventContacts() const { return m_eventContacts; }
    void SetEventContacts(std::vector<EventContact> a_contacts);
    std::vector<EventContact> EventContactsArray() const { return m_eventContacts; }
    float DesiredDelay() const { return m_desiredDelay; }
    void SetDesiredDelay(float a_delay) { m_desiredDelay = a_delay; }

    void ClearContacts();
    void AddEventContact(const EventContact& a_contact);
    void AddEventContact(const Engine::Vec3& a_position, float a_rotationY);
    void AddEventContact(const Engine::Vec3& a_position, const Engine::Quat& a_rotation);
    // One contact per world pose (position, rotation), in order.
    void AddEventContacts(std::span<const std::pair<Engine::Vec3, Engine::Quat>> a_contactPoses);
    void AddDummyContacts(int a_dummyContactCount);
    void ValidateEventId(const KivAnimData* targetAnimData);

    template <class A>
    void Fields(A& a)
    {
        a("Id", Id);
        a("EventName", EventName);
        a("EventType", EventType);
        a("Priority", Priority);
        a("ContactCountToMatch", ContactCountToMatch);
        a("ContactCountToWarp", ContactCountToWarp);
        a("ExitWithMotion", ExitWithMotion);
        a("MatchPose", MatchPose);
        a("MatchTrajectory", MatchTrajectory);
        a("MatchRequireTags", MatchRequireTags);
        a("FavourTagMethod", FavourTagMethod);
        a("PostEventTrajectoryMode", PostEventTrajectoryMode);
        a("MatchTiming", MatchTiming);
        a("ExactTimeMatch", ExactTimeMatch);
        a("TimingWeight", TimingWeight);
        a("TimingWarpType", TimingWarpType);
        a("MatchPosition", MatchPosition);
        a("PositionWeight", PositionWeight);
        a("MotionWarpType", MotionWarpType);
        a("WarpTimeScaling", WarpTimeScaling);
        a("ContactCountToTimeScale", ContactCountToTimeScale);
        a("MinWarpTimeScale", MinWarpTimeScale);
        a("MaxWarpTimeScale", MaxWarpTimeScale);
        a("MatchRotation", MatchRotation);
        a("RotationWeight", RotationWeight);
        a("RotationWarpType", RotationWarpType);
        a("m_targetAnimData", m_targetAnimData);
        a.RunTime("EventContacts", m_eventContacts);
        a.RunTime("HasEventContacts", m_hasContacts);
        a.RunTime("DesiredDelay", m_desiredDelay);
    }

protected:
    // Creates the contact list and resolves the event id against the target database, if any.
    void OnEnable() override;

private:
    std::vector<EventContact> m_eventContacts;
    bool m_hasContacts = false; // none until the asset is enabled
    float m_desiredDelay = 0.0f;
};
} // namespace Kiv
