/*
 * Converts curves between a stored form of plain keys and the AnimationCurve that can be
 * evaluated, and looks them up by handle. SetCurves fills the stored curves and handles,
 * InitializeCurvesRuntime builds the runtime curves and the handle-to-index map from them, and the
 * getters read only those results. Newly set curves therefore stay invisible to lookups until
 * InitializeCurvesRuntime has run again.
 */
#include "motion/database/motion_curve_data.h"

#include "engine/core/log.h"

namespace Kiv
{
MotionCurve MotionCurve::From(const AnimationCurve& a_curve)
{
    MotionCurve stored;
    for (const Engine::CurveKey& key : a_curve.Keys())
    {
        stored.Keys.push_back(Key{key.Time, key.Value, key.InTangent, key.OutTangent});
    }
    stored.PreWrap = a_curve.PreWrap;
    stored.PostWrap = a_curve.PostWrap;
    return stored;
}

AnimationCurve MotionCurve::ToCurve() const
{
    std::vector<Engine::CurveKey> keys;
    keys.reserve(Keys.size());
    for (const Key& key : Keys)
    {
        keys.push_back(Engine::CurveKey{key.Time, key.Value, key.InTangent, key.OutTangent});
    }
    AnimationCurve curve{std::move(keys)};
    curve.PreWrap = PreWrap;
    curve.PostWrap = PostWrap;
    return curve;
}

void MotionCurveData::SetCurves(const std::vector<AnimationCurve>* a_curves,
                                const std::vector<std::int32_t>* a_curveHandles)
{
    // If either list is missing, the former curves and handles stay untouched.
    if (a_curves == nullptr || a_curveHandles == nullptr)
    {
        Engine::Log::Message("MotionCurveData: Trying to set curves during pre-process but the curves and/or handle "
                             "lists are null. No curves added.");
        return;
    }
    Curves.clear();
    for (const AnimationCurve& curve : *a_curves)
    {
        Curves.push_back(MotionCurve::From(curve));
    }
    CurveHandles = *a_curveHandles;
}

void MotionCurveData::InitializeCurvesRuntime()
{
    if (Curves.size() != CurveHandles.size())
    {
        Engine::Log::Error("MotionCurveData: Mismatch in number of curves and curve handles. MotionCurveData has "
                           "become corrupted. Try pre-processing the data again");
        // Without the map GetCurve returns null for any handle, rather than pairing a handle with
        // the wrong curve.
        CurveHandleRemap.reset();
        m_runtimeCurves.clear();
        return;
    }
    m_runtimeCurves.clear();
    for (const MotionCurve& curve : Curves)
    {
        m_runtimeCurves.push_back(curve.ToCurve());
    }
    std::map<std::int32_t, std::int32_t> remap;
    for (std::size_t i = 0; i < CurveHandles.size(); ++i)
    {
        // Handle i belongs to curve i: handles {7, 3} map 7 to 0 and 3 to 1. A repeated handle
        // ends up at its last curve.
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
    if (found == CurveHandleRemap->end() || found->second < 0 ||
        found->second >= static_cast<int>(m_runtimeCurves.size()))
    {
        return nullptr;
    }
    // The pointer leads into m_runtimeCurves, so the next InitializeCurvesRuntime call invalidates
    // it.
    return &m_runtimeCurves[static_cast<std::size_t>(found->second)];
}

float MotionCurveData::GetCurveValue(std::int32_t a_curveHandle, float a_time) const
{
    const AnimationCurve* curve = GetCurve(a_curveHandle);
    // An unknown handle reads as 0, just like a curve whose value is 0; GetCurve can tell the two
    // apart.
    return curve != nullptr ? curve->Evaluate(a_time) : 0.0f;
}
} // namespace Kiv
