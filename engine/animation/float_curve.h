#pragma once

// A float over time: keys joined by cubic Hermite segments, used for clip curves, authored
// weights and speed profiles.

#include <vector>

namespace Engine
{
struct CurveKey
{
    float Time = 0.0f; // seconds, or whatever unit the curve's owner gives its input
    float Value = 0.0f;
    float InTangent = 0.0f;  // slope arriving at the key, value per unit of time
    float OutTangent = 0.0f; // slope leaving the key; an infinite tangent holds the value (a step)
};

// What the curve does before its first key and after its last.
enum class CurveWrap
{
    Clamp,    // the end key's value
    Loop,     // repeats the keyed span
    PingPong, // repeats it forward, then backward
};

class FloatCurve
{
public:
    FloatCurve() = default;
    // Keys in any order; they are sorted by time, and of two keys at one time the first is kept.
    explicit FloatCurve(std::vector<CurveKey> a_keys);

    // A straight line from (a_time0, a_value0) to (a_time1, a_value1), flat outside.
    static FloatCurve Linear(float a_time0, float a_value0, float a_time1, float a_value1);
    static FloatCurve Constant(float a_value);

    // 0 for a curve without keys.
    float Evaluate(float a_time) const;

    // Index of the new key; -1 (and no change) when a key already sits at that time.
    int AddKey(const CurveKey& a_key);
    int AddKey(float a_time, float a_value) { return AddKey(CurveKey{a_time, a_value, 0.0f, 0.0f}); }
    void RemoveKey(int a_index);
    // Replaces key a_index, which may move in the order; returns its new index, or -1 for a bad
    // index or a time taken by another key.
    int MoveKey(int a_index, const CurveKey& a_key);
    void Clear() { m_keys.clear(); }

    const std::vector<CurveKey>& Keys() const { return m_keys; }
    int KeyCount() const { return static_cast<int>(m_keys.size()); }
    bool Empty() const { return m_keys.empty(); }
    // Time of the first and the last key; 0 without keys.
    float StartTime() const;
    float EndTime() const;

    CurveWrap PreWrap = CurveWrap::Clamp;
    CurveWrap PostWrap = CurveWrap::Clamp;

private:
    float WrapTime(float a_time) const;
    std::vector<CurveKey> m_keys; // sorted by time, times distinct
};
} // namespace Engine
