#pragma once

// Calibration sets: the named weights that balance pose against trajectory similarity.

#include "engine/core/asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "motion/database/tags.h"

namespace Kiv
{
class KivAnimData;

class CalibrationData
{
public:
    std::string CalibrationName;
    // Share r of the trajectory cost: trajectory terms weigh 2r, pose terms 2(1 - r).
    float PoseTrajectoryRatio = 0.6f;
    float PoseVelocityWeight = 3.0f;   // body-velocity weight and factor of every joint-velocity weight
    float PoseAspectMultiplier = 1.0f; // factor of the joint-position weights
    float PoseResultantVelocityMultiplier = 0.2f;
    float TrajPosMultiplier = 5.0f;
    float TrajFAngleMultiplier = 0.04f;      // per degree
    std::vector<float> JointPositionWeights; // one per match bone
    std::vector<float> JointVelocityWeights; // one per match bone

    CalibrationData() = default;
    CalibrationData(const CalibrationData& a_copy);
    CalibrationData& operator=(const CalibrationData&) = default;

    // One position weight of 3 and one velocity weight of 1 per match bone.
    void Initialize(const std::string& a_name, const KivAnimData* a_animData);
    // Brings both weight arrays to one entry per match bone, keeping the entries there are.
    void Validate(const KivAnimData* a_parentAnimData);
    bool IsValid(const KivAnimData* a_parentAnimData) const;
    // Weights from the reciprocal standard deviations of the poses carrying exactly a_tagSet.
    void GenerateStandardStandardDeviationWeights(const KivAnimData* a_animData, ETags a_tagSet);

    template <class A>
    void Fields(A& a)
    {
        a("CalibrationName", CalibrationName);
        a("PoseTrajectoryRatio", PoseTrajectoryRatio);
        a("PoseVelocityWeight", PoseVelocityWeight);
        a("PoseAspectMultiplier", PoseAspectMultiplier);
        a("PoseResultantVelocityMultiplier", PoseResultantVelocityMultiplier);
        a("TrajPosMultiplier", TrajPosMultiplier);
        a("TrajFAngleMultiplier", TrajFAngleMultiplier);
        a("JointPositionWeights", JointPositionWeights);
        a("JointVelocityWeights", JointVelocityWeights);
    }
};

// Calibration sets made for one database, which can override that database's own sets.
class CalibrationModule : public Engine::AssetOf<CalibrationModule>
{
public:
    static constexpr std::string_view k_assetType = "CalibrationModule";

    std::shared_ptr<KivAnimData> m_targetAnimData;
    std::vector<std::shared_ptr<CalibrationData>> m_calibrationSets; // an entry may be missing

    int CalibrationSetCount() const { return static_cast<int>(m_calibrationSets.size()); }
    bool IsValid() const;
    bool IsCompatibleWith(const KivAnimData* a_animData) const;
    void Initialize(const std::shared_ptr<KivAnimData>& a_targetAnimData);
    void InitializeCalibration(const std::vector<std::shared_ptr<CalibrationData>>& a_sourceCalibration);
    void ValidateCalibrationSets();
    int GetCalibrationHandle(const std::string& a_calibrationName) const;
    int GetCalibrationHandle(const CalibrationData* a_calibData) const;
    std::shared_ptr<CalibrationData> GetCalibrationSet(const std::string& a_calibrationName) const;
    std::shared_ptr<CalibrationData> GetCalibrationSet(int a_calibrationId) const;
    bool CheckUpdateAnimData(const KivAnimData* animData);

    template <class A>
    void Fields(A& a)
    {
        a("m_targetAnimData", m_targetAnimData);
        a("m_calibrationSets", m_calibrationSets);
    }
};
} // namespace Kiv
