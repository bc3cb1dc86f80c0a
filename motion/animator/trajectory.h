#pragma once

// Trajectory generators produce the goal the animator searches for: one point per prediction time
// of the database, negative times in the past, positive ones in the future. Goal and prediction
// positions are offsets from the character's current world position along world axes; facings
// are world yaw in degrees.

#include "engine/core/jobs.h"
#include "engine/core/math.h"
#include "engine/core/persistent_array.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/database/records.h"

#include <utility>
#include <vector>

namespace Engine
{
class Animator;
}

namespace Kiv
{
class KivAnimator;

class IKivTrajectory
{
public:
    virtual ~IKivTrajectory() = default;
    // The live goal array: callers copy what they keep.
    virtual std::vector<TrajectoryPoint>& GetCurrentGoal() = 0;
    virtual Engine::Transform& GetTransform() const = 0;
    virtual void SetGoalRequirements(const std::vector<float>* a_predictionTimes) = 0;
    virtual void SetGoal(const std::vector<TrajectoryPoint>& a_goal) = 0;
    virtual void CopyGoalFromPose(const PoseData& a_poseData) = 0;
    virtual void Pause() = 0;
    virtual void UnPause() = 0;
    virtual void ResetMotion(float a_rotation) = 0; // yaw, degrees
    virtual bool HasMovementInput() const = 0;
    virtual bool IsEnabled() const = 0;
};

// Records the past at a fixed interval, owns the predicted future (filled by a worker job each
// update) and turns both into the goal on demand.
class KivTrajectoryGeneratorBase : public Engine::Component, public IKivTrajectory
{
public:
    ~KivTrajectoryGeneratorBase() override;

    float p_recordingFrequency = 0.0f; // seconds between record entries; 0 or less: 1/30
    float p_sampleRate = 20.0f;        // prediction entries per second
    bool p_flattenTrajectory = false;  // goal heights are zero
    float p_timeHorizon = 0.0f;        // seconds: the last prediction time
    float p_timeStep = 0.0f;           // seconds
    int p_trajectoryIterations = 0;
    float p_curFacingAngle = 0.0f; // degrees, 0..360
    bool m_extractedThisFrame = false;
    std::vector<TrajectoryPoint> p_goal;
    Engine::PersistentArray<Engine::Vec3> p_trajPositions; // entry i: i prediction steps ahead
    Engine::PersistentArray<float> p_trajFacingAngles;
    std::vector<float> p_predictionTimes;
    float p_recordingTimer = 0.0f;                     // game time of the newest record entry
    float p_maxRecordTime = 0.0f;                      // seconds the record reaches back
    std::vector<Engine::Vec3> p_recordedPastPositions; // world, newest first
    std::vector<float> p_recordedPastFacingAngles;
    std::vector<float> p_recordedPastTimes;
    Engine::Ref<KivAnimator> p_kivAnimator;
    Engine::Ref<Engine::Animator> p_animator;
    Engine::JobHandle m_predictionJob;
    bool IsPaused = false;

    // Updates run so far in this cycle, and generators enabled and not paused.
    static int s_curTrajectoryGeneratorId;
    static int s_trajectoryGeneratorCount;

    std::vector<TrajectoryPoint>& GetCurrentGoal() override;
    Engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    void SetGoalRequirements(const std::vector<float>* a_predictionTimes) override;
    bool IsEnabled() const override { return Enabled(); }
    void Pause() override;
    void UnPause() override;
    void CopyGoalFromPose(const PoseData& a_poseData) override;
    void SetGoal(const std::vector<TrajectoryPoint>& a_trajectory) override;
    void ResetMotion(float a_rotation) override;

    // The goal from the record and the prediction; the goal is then current until the next update.
    void ExtractGoal();
    // Predicted (offset, facing) a_time seconds ahead.
    std::pair<Engine::Vec3, float> ExtractMotion(float a_time);
    // Rewrites the record as if the character had moved at a constant world velocity.
    void ForcePastTrajectoryByVelocity(const Engine::Vec3& a_velocity);
    // The step a concrete generator runs each frame or physics step.
    void UpdatePastTrajectory(float a_deltaTime);

    void Awake() override { Setup(); }
    void OnDestroy() override { DisposeNativeData(); }
    void OnDisable() override;
    void OnEnable() override;

protected:
    virtual void UpdatePrediction(float a_deltaTime) = 0;
    virtual void Setup(const std::vector<float>& a_predictionTimes) = 0;
    // Run when the component is created.
    virtual void Setup();
    virtual void InitializeNativeData();
    virtual void DisposeNativeData();

    void CompletePrediction() { Engine::Jobs::Complete(m_predictionJob); }
    static float CurrentYaw(const Engine::Transform& a_transform);
    // The host animator advances with the physics step, so the past is recorded there too.
    bool UpdatesWithPhysics() const;

private:
    void RecordPast();
    TrajectoryPoint PastPoint(float a_time, const Engine::Vec3& a_position) const;
};

// The point a_t of the way from a to b (clamped), the facing turning the shorter way.
float LerpFacing(float a_from, float a_to, float a_t);
} // namespace Kiv
