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
// A float curve as the database stores it: its keys and what it does outside them.
struct MotionCurve
{
    struct Key
    {
        float Time = 0.0f; // seconds
        float Value = 0.0f;
        float InTangent = 0.0f;
        float OutTangent = 0.0f;

        template <class A>
        void Fields(A& a)
        {
            a("Time", Time);
            a("Value", Value);
            a("InTangent", InTangent);
            a("OutTangent", OutTangent);
        }
        bool operator==(const Key&) const = default;
    };

    std::vector<Key> Keys;
    Engine::CurveWrap PreWrap = Engine::CurveWrap::Clamp;
    Engine::CurveWrap PostWrap = Engine::CurveWrap::Clamp;

    static MotionCurve From(const AnimationCurve& a_curve);
    AnimationCurve ToCurve() const;

    template <class A>
    void Fields(A& a)
    {
        a("Keys", Keys);
        a("PreWrap", PreWrap);
        a("PostWrap", PostWrap);
    }
    bool operator==(const MotionCurve&) const = default;
};

class MotionCurveData
{
public:
    std::vector<MotionCurve> Curves;
    std::vector<std::int32_t> CurveHandles; // parallel to Curves: the curve id of each curve
    // Curve id to index in Curves; absent until InitializeCurvesRuntime runs.
    std::optional<std::map<std::int32_t, std::int32_t>> CurveHandleRemap;

    // Used by the bake: both lists are copied; a missing list leaves everything as it was.
    void SetCurves(const std::vector<AnimationCurve>* a_curves, const std::vector<std::int32_t>* a_curveHandles);
    // Builds the map and the curves that playback evaluates.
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

private:
    std::vector<AnimationCurve> m_runtimeCurves; // built with the map, parallel to Curves
};
} // namespace Kiv
