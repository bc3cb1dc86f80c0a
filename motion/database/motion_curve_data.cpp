#include "motion/database/motion_curve_data.h"

#include "engine/core/log.h"

namespace Kiv
{
void MotionCurveData::SetCurves(const std::vector<AnimationCurve>* a_curves,
                                const std::vector<std::int32_t>* a_curveHandles)
{
    if (a_curves == nullptr || a_curveHandles == nullptr)
    {
        Engine::Log::Message("MotionCurveData: Trying to set curves during pre-process but the curves and/or handle "
                             "lists are null. No curves added.");
        return;
    }
    Curves = *a_curves;
    CurveHandles = *a_curveHandles;
}

void MotionCurveData::InitializeCurvesRuntime()
{
    if (Curves.size() != CurveHandles.size())
    {
        Engine::Log::Error("MotionCurveData: Mismatch in number of curves and curve handles. MotionCurveData has "
                           "become corrupted. Try pre-processing the data again");
        CurveHandleRemap.reset();
        return;
    }
    std::map<std::int32_t, std::int32_t> remap;
    for (std::size_t i = 0; i < CurveHandles.size(); ++i)
    {
        remap[CurveHandles[i]] = static_cast<std::int32_t>(i);
    }
    CurveHandleRemap = std::move(remap);
}

const AnimationCurve* MotionCurveData::GetCurve(std::int32_t a_curveHandle) const
{
    if (!CurveHandleRemap)
    {
        return nullptr;
    }
    const auto found = CurveHandleRemap->find(a_curveHandle);
    if (found == CurveHandleRemap->end() || found->second < 0 || found->second >= static_cast<int>(Curves.size()))
    {
        return nullptr;
    }
    return &Curves[static_cast<std::size_t>(found->second)];
}

float MotionCurveData::GetCurveValue(std::int32_t a_curveHandle, float a_time) const
{
    const AnimationCurve* curve = GetCurve(a_curveHandle);
    return curve != nullptr ? curve->Evaluate(a_time) : 0.0f;
}
} // namespace Kiv
