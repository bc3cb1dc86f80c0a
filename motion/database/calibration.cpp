/*
 * Sizes the weights for match-bone positions and velocities to the bone list of a KivAnimData, and
 * can derive them from pose statistics. A CalibrationData holds one named group of weights; a
 * CalibrationModule holds a list of shared groups and the database they are sized for. The module
 * passes that target to each group, so it has to be set before groups are built or validated. A
 * handle is a group's index in the list and goes stale when the list is rebuilt.
 */
#include "motion/database/calibration.h"

#include "engine/core/log.h"
#include "motion/database/anim_data.h"

#include <cmath>

namespace Kiv
{
namespace
{
constexpr float k_defaultPositionWeight = 3.0f;
constexpr float k_defaultVelocityWeight = 1.0f;

void ReportMissingDatabase()
{
    Engine::Log::Error("Error: Trying to construct calibration data with null KivAnimData");
}

// Keeps the entries there are (up to a_count) and fills the rest with a_fill.
void Resize(std::vector<float>& a_weights, std::size_t a_count, float a_fill) { a_weights.resize(a_count, a_fill); }

// 1 / (standard deviation) of a_values about their mean; n is at least 1.
template <class Get>
float InverseDeviation(const std::vector<const PoseData*>& a_poses, Get&& a_get)
{
    // The floor of 1 avoids dividing by zero when there are no poses; the spread is then 0 and the
    // result is the neutral weight 1.
    const float n = static_cast<float>(std::max<std::size_t>(a_poses.size(), 1));
    Engine::Vec3 sum{0.0f};
    for (const PoseData* pose : a_poses)
    {
        sum += a_get(*pose);
    }
    const Engine::Vec3 mean = sum / n;
    float spread = 0.0f;
    for (const PoseData* pose : a_poses)
    {
        const Engine::Vec3 d = a_get(*pose) - mean;
        // The squared distance joins the three axes into one spread. Values (0,0,0) and (4,0,0)
        // have mean (2,0,0) and spread 4 + 4 = 8, so the deviation is sqrt(8 / 2) = 2 and the
        // weight is 0.5.
        spread += glm::dot(d, d);
    }
    const float deviation = std::sqrt(spread / n);
    // Values that never vary carry no scale: their weight stays neutral rather than infinite.
    return deviation > 0.0f && std::isfinite(deviation) ? 1.0f / deviation : 1.0f;
}
} // namespace

// Copies member by member, so a field added to the class must be added here too, or copies will
// start with its default. InitializeCalibration relies on this to make sets independent of their
// source.
CalibrationData::CalibrationData(const CalibrationData& a_copy)
    : CalibrationName(a_copy.CalibrationName),
      PoseTrajectoryRatio(a_copy.PoseTrajectoryRatio),
      PoseVelocityWeight(a_copy.PoseVelocityWeight),
      PoseAspectMultiplier(a_copy.PoseAspectMultiplier),
      PoseResultantVelocityMultiplier(a_copy.PoseResultantVelocityMultiplier),
      TrajPosMultiplier(a_copy.TrajPosMultiplier),
      TrajFAngleMultiplier(a_copy.TrajFAngleMultiplier),
      JointPositionWeights(a_copy.JointPositionWeights),
      JointVelocityWeights(a_copy.JointVelocityWeights)
{
}

void CalibrationData::Initialize(const std::string& a_name, const KivAnimData* a_animData)
{
    // The name is set before the null check, so a set without a database still gets its name while
    // its weight arrays stay as they were.
    CalibrationName = a_name;
    if (a_animData == nullptr)
    {
        ReportMissingDatabase();
        return;
    }
    JointPositionWeights.assign(a_animData->MatchBones.size(), k_defaultPositionWeight);
    JointVelocityWeights.assign(a_animData->MatchBones.size(), k_defaultVelocityWeight);
}

void CalibrationData::Validate(const KivAnimData* a_parentAnimData)
{
    if (a_parentAnimData == nullptr)
    {
        ReportMissingDatabase();
        return;
    }
    const std::size_t bones = a_parentAnimData->MatchBones.size();
    if (JointPositionWeights.size() == bones)
    {
        // The set already fits. Velocity weights short of the bone count are padded all the same, so
        // that nobody reads past them; longer ones are left as authored.
        if (JointVelocityWeights.size() < bones)
        {
            Resize(JointVelocityWeights, bones, k_defaultVelocityWeight);
        }
        return;
    }
    // Entries stay with their index, not with a particular bone; surplus ones are cut and new ones
    // get the default. With 5 bones, position weights {2, 2, 2} become {2, 2, 2, 3, 3}.
    Resize(JointPositionWeights, bones, k_defaultPositionWeight);
    Resize(JointVelocityWeights, bones, k_defaultVelocityWeight);
}

bool CalibrationData::IsValid(const KivAnimData* a_parentAnimData) const
{
    return a_parentAnimData != nullptr && JointPositionWeights.size() == a_parentAnimData->MatchBones.size() &&
           JointVelocityWeights.size() == JointPositionWeights.size();
}

void CalibrationData::GenerateStandardStandardDeviationWeights(const KivAnimData* a_animData, ETags a_tagSet)
{
    if (a_animData == nullptr)
    {
        Engine::Log::Message("Cannot generate standard deviation weights with null animData. Aborting operation.");
        return;
    }
    std::vector<const PoseData*> poses;
    for (const PoseData& pose : a_animData->Poses)
    {
        // This is equality, not a mask test: a pose that carries a further tag is left out. If no
        // pose matches, each weight written below becomes 1.
        if (pose.Tags == a_tagSet)
        {
            poses.push_back(&pose);
        }
    }
    PoseVelocityWeight = InverseDeviation(poses, [](const PoseData& a_pose) { return a_pose.LocalVelocity; });
    const std::size_t bones = a_animData->MatchBones.size();
    JointPositionWeights.resize(bones, k_defaultPositionWeight);
    JointVelocityWeights.resize(bones, k_defaultVelocityWeight);
    for (std::size_t j = 0; j < bones; ++j)
    {
        // A pose with fewer joints than match bones still counts and contributes a default
        // JointData, so each joint's statistics run over the same poses.
        auto joint = [j](const PoseData& a_pose)
        { return j < a_pose.JointsData.size() ? a_pose.JointsData[j] : JointData{}; };
        JointPositionWeights[j] =
            InverseDeviation(poses, [&](const PoseData& a_pose) { return joint(a_pose).Position; });
        JointVelocityWeights[j] =
            InverseDeviation(poses, [&](const PoseData& a_pose) { return joint(a_pose).Velocity; });
    }
}

bool CalibrationModule::IsValid() const
{
    // A module with a target and no sets is valid, whereas a null entry makes it invalid.
    if (!m_targetAnimData)
    {
        return false;
    }
    for (const auto& set : m_calibrationSets)
    {
        if (!set || !set->IsValid(m_targetAnimData.get()))
        {
            return false;
        }
    }
    return true;
}

bool CalibrationModule::IsCompatibleWith(const KivAnimData* a_animData) const
{
    // Compares the number of bones, not which bones they are.
    return a_animData != nullptr && m_targetAnimData &&
           a_animData->MatchBones.size() == m_targetAnimData->MatchBones.size();
}

void CalibrationModule::Initialize(const std::shared_ptr<KivAnimData>& a_targetAnimData)
{
    if (!a_targetAnimData)
    {
        return;
    }
    // The target must be stored first, because ValidateCalibrationSets sizes the sets against it.
    // Existing sets are kept; only an empty list gets a default set.
    m_targetAnimData = a_targetAnimData;
    if (!m_calibrationSets.empty())
    {
        ValidateCalibrationSets();
        return;
    }
    auto set = std::make_shared<CalibrationData>();
    set->Initialize("Calibration 0", m_targetAnimData.get());
    m_calibrationSets.push_back(std::move(set));
}

void CalibrationModule::InitializeCalibration(const std::vector<std::shared_ptr<CalibrationData>>& a_sourceCalibration)
{
    m_calibrationSets.clear();
    for (const auto& source : a_sourceCalibration)
    {
        if (source)
        {
            // Working on a copy keeps the resizing below away from the source's set. Null sources
            // are dropped, so handles can shift: {A, null, B} leaves B at index 1, not 2.
            auto copy = std::make_shared<CalibrationData>(*source);
            copy->Validate(m_targetAnimData.get());
            m_calibrationSets.push_back(std::move(copy));
        }
    }
    if (m_calibrationSets.empty())
    {
        auto set = std::make_shared<CalibrationData>();
        set->Initialize("Calibration 0", m_targetAnimData.get());
        m_calibrationSets.push_back(std::move(set));
    }
}

void CalibrationModule::ValidateCalibrationSets()
{
    if (m_calibrationSets.empty())
    {
        Engine::Log::Warning("No calibration sets added to calibration data: {}", Name());
        return;
    }
    for (const auto& set : m_calibrationSets)
    {
        if (!set)
        {
            Engine::Log::Warning("Null calibration set found in calibration set module during initialization");
            continue;
        }
        set->Validate(m_targetAnimData.get());
    }
}

int CalibrationModule::GetCalibrationHandle(const std::string& a_calibrationName) const
{
    for (std::size_t i = 0; i < m_calibrationSets.size(); ++i)
    {
        // Null entries are passed over but still take up an index. Among duplicate names the first
        // one wins.
        if (m_calibrationSets[i] && m_calibrationSets[i]->CalibrationName == a_calibrationName)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CalibrationModule::GetCalibrationHandle(const CalibrationData* a_calibData) const
{
    // The null test keeps a null argument from matching an empty entry. Sets are compared by
    // address, so an equal copy is not found.
    for (std::size_t i = 0; a_calibData != nullptr && i < m_calibrationSets.size(); ++i)
    {
        if (m_calibrationSets[i].get() == a_calibData)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<CalibrationData> CalibrationModule::GetCalibrationSet(const std::string& a_calibrationName) const
{
    const int handle = GetCalibrationHandle(a_calibrationName);
    return handle < 0 ? nullptr : m_calibrationSets[static_cast<std::size_t>(handle)];
}

std::shared_ptr<CalibrationData> CalibrationModule::GetCalibrationSet(int a_calibrationId) const
{
    if (a_calibrationId < 0 || a_calibrationId >= CalibrationSetCount())
    {
        return nullptr;
    }
    return m_calibrationSets[static_cast<std::size_t>(a_calibrationId)];
}

bool CalibrationModule::CheckUpdateAnimData(const KivAnimData* animData)
{
    // Only the very object this module targets is accepted, not another database with the same
    // bones. A true result means the sets were checked against it, not that each one is valid.
    if (animData == nullptr || animData != m_targetAnimData.get())
    {
        return false;
    }
    ValidateCalibrationSets();
    return true;
}
} // namespace Kiv
