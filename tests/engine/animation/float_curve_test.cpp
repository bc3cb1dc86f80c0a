/*
 * Checks curves against values worked out by hand: Hermite segments between keys, wrapping outside
 * them, times that are not finite, and edits to the key list. The first tests evaluate short
 * curves and compare the results. The last one holds the list to its rule through construction,
 * adding, moving and removing: keys sorted by time, no two at the same time.
 */
#include <gtest/gtest.h>

#include "engine/animation/float_curve.h"

#include <cmath>
#include <limits>

namespace Engine
{
namespace
{
TEST(FloatCurve, HermiteSegmentsMatchHandWorkedValues)
{
    struct Row
    {
        const char* Name;
        // A key is written as time, value, incoming slope, outgoing slope; a segment uses the
        // outgoing slope of its left key and the incoming slope of its right key.
        FloatCurve Curve;
        float Time, Expected;
    };
    // An infinite outgoing slope makes a step: the left value holds up to the next key, whose own
    // value applies from its time on.
    const float inf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {"line middle", FloatCurve::Linear(0, 0, 2, 4), 1.0f, 2.0f},
        {"line quarter", FloatCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        // Flat ends: -2 t^3 + 3 t^2 at t = 1/4.
        {"flat ends", FloatCurve{{{0, 0, 0, 0}, {1, 1, 0, 0}}}, 0.25f, 0.15625f},
        // Opposite slopes cancel in the middle of a unit segment...
        {"tangents cancel", FloatCurve{{{0, 0, 0, 1}, {1, 0, 1, 0}}}, 0.5f, 0.0f},
        // ...and add up when they bend the same way: (1/8 + 1/8) x slope 1.
        {"tangents bend", FloatCurve{{{0, 0, 0, 1}, {1, 0, -1, 0}}}, 0.5f, 0.25f},
        // Slopes are per second: the same shape over 2 s rises twice as high.
        {"tangents scale with span", FloatCurve{{{0, 0, 0, 1}, {2, 0, -1, 0}}}, 1.0f, 0.5f},
        {"on a key", FloatCurve{{{0, 5, 0, 9}, {1, 7, 3, 0}, {2, 1, 0, 0}}}, 1.0f, 7.0f},
        {"step holds", FloatCurve{{{0, 1, 0, inf}, {1, 3, 0, 0}}}, 0.99f, 1.0f},
        {"step lands", FloatCurve{{{0, 1, 0, inf}, {1, 3, 0, 0}}}, 1.0f, 3.0f},
        {"single key", FloatCurve::Constant(2.5f), -10.0f, 2.5f},
        {"no keys", FloatCurve{}, 1.0f, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(row.Curve.Evaluate(row.Time), row.Expected, 1e-5f) << row.Name;
}

TEST(FloatCurve, WrapModesOutsideTheKeys)
{
    struct Row
    {
        CurveWrap Pre, Post;
        float Time, Expected;
    };
    // The keys span 2 s, from 1 to 3. Looping takes 3.5 back to 1.5; ping-pong reflects it to 2.5,
    // and 5.5 is half a second into the next forward run, at 1.5. Before the keys, 0.5 loops to
    // 2.5 or reflects to 1.5.
    const Row rows[] = {
        {CurveWrap::Clamp, CurveWrap::Clamp, -1.0f, 1.0f},   {CurveWrap::Clamp, CurveWrap::Clamp, 9.0f, 3.0f},
        {CurveWrap::Clamp, CurveWrap::Loop, 3.5f, 1.5f},     {CurveWrap::Clamp, CurveWrap::Loop, 4.0f, 2.0f},
        {CurveWrap::Clamp, CurveWrap::PingPong, 3.5f, 2.5f}, {CurveWrap::Clamp, CurveWrap::PingPong, 5.5f, 1.5f},
        {CurveWrap::Loop, CurveWrap::Clamp, 0.5f, 2.5f},     {CurveWrap::PingPong, CurveWrap::Clamp, 0.5f, 1.5f},
        {CurveWrap::Loop, CurveWrap::Loop, 2.0f, 2.0f},
    };
    for (const Row& row : rows)
    {
        // A line from (1, 1) to (3, 3).
        FloatCurve curve = FloatCurve::Linear(1, 1, 3, 3);
        curve.PreWrap = row.Pre;
        curve.PostWrap = row.Post;
        EXPECT_NEAR(curve.Evaluate(row.Time), row.Expected, 1e-5f) << row.Time;
    }
}

TEST(FloatCurve, NonFiniteTimesReadTheEnds)
{
    FloatCurve curve = FloatCurve::Linear(0, 1, 1, 2);
    // Looping is set to show that infinity does not go through the wrap, where it would have no
    // remainder; it reads the last key, and NaN reads the first.
    curve.PostWrap = CurveWrap::Loop;
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 2.0f);
    EXPECT_EQ(curve.Evaluate(-std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(curve.Evaluate(std::nanf("")), 1.0f);
}

TEST(FloatCurve, KeysStaySortedAndDistinct)
{
    // Given out of order and with time 2 twice: the keys are sorted, and the first one given for a
    // time wins, so 20 stays and 99 is dropped.
    FloatCurve curve{{{2, 20, 0, 0}, {0, 0, 0, 0}, {2, 99, 0, 0}}};
    ASSERT_EQ(curve.KeyCount(), 2);
    EXPECT_EQ(curve.Keys()[1].Value, 20.0f);

    EXPECT_EQ(curve.AddKey(1, 10), 1);
    // A taken time gives -1 and leaves the existing key's value as it was.
    EXPECT_EQ(curve.AddKey(1, 11), -1);
    EXPECT_EQ(curve.Keys()[1].Value, 10.0f);
    EXPECT_EQ(curve.StartTime(), 0.0f);
    EXPECT_EQ(curve.EndTime(), 2.0f);

    // Moving the middle key past the last reorders; moving onto another key's time is refused.
    EXPECT_EQ(curve.MoveKey(1, {3, 30, 0, 0}), 2);
    EXPECT_EQ(curve.MoveKey(2, {0, 5, 0, 0}), -1);
    ASSERT_EQ(curve.KeyCount(), 3);
    // The refused move must not lose the key: it is still last, with its value of 30.
    EXPECT_EQ(curve.Keys()[2].Value, 30.0f);
    EXPECT_EQ(curve.MoveKey(7, {4, 0, 0, 0}), -1);

    curve.RemoveKey(0);
    // An index outside the list removes nothing, so only the key at time 0 is gone and the curve
    // now starts at 2.
    curve.RemoveKey(-1);
    EXPECT_EQ(curve.KeyCount(), 2);
    EXPECT_EQ(curve.StartTime(), 2.0f);
}
} // namespace
} // namespace Engine
