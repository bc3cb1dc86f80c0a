/*
 * Evaluates and edits a curve whose keys stay sorted by time with no two at the same time. The
 * constructor sets up that order and AddKey keeps it, which lets a binary search find the place of
 * a time. Evaluate folds the time into the keyed span by the wrap modes, finds the first key at or
 * after it, and interpolates from the key in front.
 */
#include "engine/animation/float_curve.h"

#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
bool EarlierKey(const CurveKey& a_key, float a_time) { return a_key.Time < a_time; }

// Cubic Hermite between two keys; tangents are slopes, so they scale with the segment's length.
float Segment(const CurveKey& a_from, const CurveKey& a_to, float a_time)
{
    const float span = a_to.Time - a_from.Time;
    // An infinite slope on either side holds the earlier value; in the polynomial it would turn
    // into infinities or NaN.
    if (!std::isfinite(a_from.OutTangent) || !std::isfinite(a_to.InTangent))
        return a_from.Value;
    const float t = (a_time - a_from.Time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // From value 0 at time 0 to value 4 at time 2 with flat tangents, time 1 gives t = 0.5, h00 =
    // h01 = 0.5 and so 2.
    return h00 * a_from.Value + h10 * span * a_from.OutTangent + h01 * a_to.Value + h11 * span * a_to.InTangent;
}
} // namespace

FloatCurve::FloatCurve(std::vector<CurveKey> a_keys) : m_keys(std::move(a_keys))
{
    // The sort must be stable: unique keeps the first of each run of equal times, which is the
    // first one given only if the sort leaves them in their given order.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const CurveKey& a_a, const CurveKey& a_b) { return a_a.Time < a_b.Time; });
    m_keys.erase(std::unique(m_keys.begin(), m_keys.end(),
                             [](const CurveKey& a_a, const CurveKey& a_b) { return a_a.Time == a_b.Time; }),
                 m_keys.end());
}

FloatCurve FloatCurve::Linear(float a_time0, float a_value0, float a_time1, float a_value1)
{
    if (a_time1 == a_time0)
        return Constant(a_value1);
    const float slope = (a_value1 - a_value0) / (a_time1 - a_time0);
    return FloatCurve{{{a_time0, a_value0, 0.0f, slope}, {a_time1, a_value1, slope, 0.0f}}};
}

FloatCurve FloatCurve::Constant(float a_value) { return FloatCurve{{{0.0f, a_value, 0.0f, 0.0f}}}; }

float FloatCurve::StartTime() const { return m_keys.empty() ? 0.0f : m_keys.front().Time; }
float FloatCurve::EndTime() const { return m_keys.empty() ? 0.0f : m_keys.back().Time; }

float FloatCurve::WrapTime(float a_time) const
{
    const float start = StartTime();
    const float span = EndTime() - start;
    const bool before = a_time < start;
    const CurveWrap wrap = before ? PreWrap : PostWrap;
    // A time exactly at the end is not wrapped, so a loop reads its last key there. With keys from
    // 1 to 3, looping takes 4.5 to 1 + 1.5 = 2.5.
    if (span <= 0.0f || wrap == CurveWrap::Clamp || (!before && a_time <= start + span))
        return Clamp(a_time, start, start + span);
    if (wrap == CurveWrap::Loop)
        return start + Repeat(a_time - start, span);
    return start + PingPong(a_time - start, span);
}

float FloatCurve::Evaluate(float a_time) const
{
    if (m_keys.empty())
        return 0.0f;
    // Infinite times (and NaN) read the ends rather than spreading NaN through a pose.
    if (m_keys.size() == 1 || !std::isfinite(a_time))
        return a_time > 0.0f ? m_keys.back().Value : m_keys.front().Value;
    const float time = WrapTime(a_time);
    const auto next = std::lower_bound(m_keys.begin(), m_keys.end(), time, EarlierKey);
    if (next == m_keys.begin())
        return m_keys.front().Value;
    if (next == m_keys.end())
        return m_keys.back().Value;
    // An exact hit must not reach Segment, which would still return the earlier value if the
    // segment is a step.
    if (next->Time == time)
        return next->Value;
    return Segment(*(next - 1), *next, time);
}

int FloatCurve::AddKey(const CurveKey& a_key)
{
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), a_key.Time, EarlierKey);
    if (at != m_keys.end() && at->Time == a_key.Time)
        return -1;
    return static_cast<int>(m_keys.insert(at, a_key) - m_keys.begin());
}

void FloatCurve::RemoveKey(int a_index)
{
    if (a_index >= 0 && a_index < KeyCount())
        m_keys.erase(m_keys.begin() + a_index);
}

int FloatCurve::MoveKey(int a_index, const CurveKey& a_key)
{
    if (a_index < 0 || a_index >= KeyCount())
        return -1;
    // Removing the key first lets it keep its own time without being refused as a duplicate. If
    // another key holds the new time, the old key goes back into the place it left.
    const CurveKey old = m_keys[static_cast<size_t>(a_index)];
    RemoveKey(a_index);
    const int index = AddKey(a_key);
    if (index < 0)
        AddKey(old);
    return index;
}
} // namespace Engine
