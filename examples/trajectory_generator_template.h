#pragma once

// The skeleton of a new trajectory generator, to copy and fill in. It keeps the character where it
// is (the first predicted entry at zero offset, facing 0) and always claims movement input. It runs
// no per-frame step of its own, so it records no past and schedules no prediction: a generator made
// from it adds an Update that calls UpdatePastTrajectory, which then calls UpdatePrediction.

#include "motion/animator/trajectory.h"
#include "motion/database/records.h"

#include <vector>

class KivTrajectoryGeneratorTemplate : public Kiv::KivTrajectoryGeneratorBase
{
public:
    bool HasMovementInput() const override { return true; }
    void Pause() override { KivTrajectoryGeneratorBase::Pause(); }
    void UnPause() override { KivTrajectoryGeneratorBase::UnPause(); }
    void CopyGoalFromPose(const Kiv::PoseData& a_poseData) override
    {
        KivTrajectoryGeneratorBase::CopyGoalFromPose(a_poseData);
    }
    void ResetMotion(float a_rotation) override { KivTrajectoryGeneratorBase::ResetMotion(a_rotation); }

    // To be bound to the animator's footstep listeners.
    void NotifyLeftFootStep(const Kiv::FootStepData&) {}
    void NotifyRightFootStep(const Kiv::FootStepData&) {}

protected:
    void UpdatePrediction(float a_deltaTime) override;
    void Setup(const std::vector<float>&) override {}
    using KivTrajectoryGeneratorBase::Setup;
};
