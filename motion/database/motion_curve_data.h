#pragma once

// The float curves carried by a clip, composite, blend-space or blend-clip record, each tagged with
// a curve id (an index into the database's CurveNames).

#include "motion/database/animation_refs.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Kiv
{
class MotionCurveData
{
public:
    std::vector<AnimationCurve> Curves;
    std::vector<std::int32_t> CurveHandles; // parallel to Curves: the curve id of each curve
    // Curve id to index in Curves; absent until InitializeCurvesRuntime runs.
    std::optional<std::map<std::int32_t, std::int32_t>> CurveHandleRemap;

    // Used by the bake: both lists are copied; a missing list leaves everything as it was.
    void SetCurves(const std::vector<AnimationCurve>* a_curves, const std::vector<std::int32_t>* a_curveHandles);
    void InitializeCurvesRuntime();
    // 0 until the map is built and for a handle the record does not hold.
    float GetCurveValue(std::int32_t a_curveHandle, float a_time) const;
    const AnimationCurve* GetCurve(std::int32_t a_curveHandle) const;

    template <class A>
    void Fields(A& a)
    {
        a("Curves", Curves);
        a("CurveHandles", CurveHandles);
    }
};
} // namespace Kiv
