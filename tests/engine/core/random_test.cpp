/*
 * Checks the random source for exact repeatability from a seed, for its bounds, and for an even
 * spread. The seeds are fixed, so the sampled checks see the same draws on every run and do not
 * fail by chance. A change in how draws are made or consumed shows up first in the exact values.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

namespace Engine
{
namespace
{
// Expected draws come from a separate implementation of the generator, in exact integer arithmetic.
TEST(Random, DrawsAreTheSameEverywhere)
{
    Random one(1);
    for (const std::uint32_t expected : {1412771199u, 1791099446u, 124312908u, 1968572995u, 1080415314u})
        EXPECT_EQ(one.Next(), expected);
    Random other(42);
    for (const std::uint32_t expected : {3270867926u, 1795671209u, 1924641435u})
        EXPECT_EQ(other.Next(), expected);

    // Same seed as above: the first value, about 0.329, agrees with 1412771199 / 2^32. Hexadecimal
    // literals state the floats exactly, so no tolerance is needed.
    Random values(1);
    for (const float expected : {0x1.50d4b6p-2f, 0x1.ab080ap-2f, 0x1.da3742p-6f})
        EXPECT_EQ(values.Value(), expected);

    // One source feeds both loops, so an extra draw in the first would shift the values expected
    // in the second.
    Random ranges(7);
    for (const int expected : {7, 2, 2, 2, 2, 9, 6, 2})
        EXPECT_EQ(ranges.Range(0, 10), expected);
    for (const int expected : {1, -3, -3, -1})
        EXPECT_EQ(ranges.Range(-3, 3), expected);
}

TEST(Random, ReseedingRepeatsTheSequenceAndSourcesAreIndependent)
{
    Random a(5);
    Random b(5);
    std::vector<float> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(a.Range(-2.0f, 2.0f));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(b.Range(-2.0f, 2.0f), first[static_cast<std::size_t>(i)]);
    a.Seed(5);
    // Given the same seed as a: if the two shared state, the Next below would use up the draw that
    // a is about to repeat.
    Random::Global().Seed(5);
    Random::Global().Next(); // drawing from one source leaves another untouched
    EXPECT_EQ(a.Range(-2.0f, 2.0f), first[0]);
}

TEST(Random, WholeNumbersCoverTheHalfOpenRange)
{
    Random random(3);
    struct Case
    {
        int Min;
        int Max;
    };
    for (const Case c : {Case{0, 1}, Case{0, 3}, Case{-2, 2}, Case{10, 17}})
    {
        std::set<int> seen;
        for (int i = 0; i < 500; ++i)
        {
            const int draw = random.Range(c.Min, c.Max);
            ASSERT_GE(draw, c.Min);
            ASSERT_LT(draw, c.Max);
            seen.insert(draw);
        }
        // With the bounds checked above, the count proves that every value turned up: -2..2 must
        // give the four values -2, -1, 0 and 1.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.Max - c.Min)) << c.Min << ".." << c.Max;
    }
    EXPECT_EQ(random.Range(0, 0), 0) << "an empty range gives its start";
    // A reversed range also gives its first argument.
    EXPECT_EQ(random.Range(5, 3), 5);
    // The width of this range, 2^32 - 1, does not fit in an int.
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, FloatsStayInsideTheClosedRange)
{
    Random random(11);
    struct Case
    {
        float A;
        float B;
    };
    // The rows cover ends of very different size, where rounding could step past a bound, reversed
    // ends, and a range of zero width, where each draw must equal 1.
    for (const Case c : {Case{0.0f, 1.0f}, Case{-0.1f, 1e8f}, Case{2.0f, -3.0f}, Case{1.0f, 1.0f}})
    {
        float low = INFINITY;
        float high = -INFINITY;
        for (int i = 0; i < 2000; ++i)
        {
            const float draw = random.Range(c.A, c.B);
            ASSERT_GE(draw, std::min(c.A, c.B));
            ASSERT_LE(draw, std::max(c.A, c.B));
            low = std::min(low, draw);
            high = std::max(high, draw);
        }
        // Spread over the range: the extremes of 2000 draws lie within a percent of its ends.
        const float width = std::fabs(c.B - c.A);
        EXPECT_LE(low - std::min(c.A, c.B), 0.01f * width);
        EXPECT_LE(std::max(c.A, c.B) - high, 0.01f * width);
    }
}

TEST(Random, PointsInsideTheSphere)
{
    Random random(2);
    Vec3 sum{0.0f};
    int outerHalf = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const Vec3 p = random.InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        sum += p;
        // Volume grows with the cube of the radius, so half of it lies within cbrt(0.5), about
        // 0.794.
        outerHalf += glm::length(p) > std::cbrt(0.5f) ? 1 : 0;
    }
    // Without a favoured direction the points cancel out and their mean stays near the centre.
    EXPECT_LT(glm::length(sum / 4000.0f), 0.05f);
    // Uniform in volume: half of the points lie beyond the radius that holds half the volume.
    EXPECT_NEAR(outerHalf / 4000.0f, 0.5f, 0.04f);
}

TEST(Random, ShuffleGivesAPermutationThatTheSeedFixes)
{
    std::array<int, 20> items{};
    std::iota(items.begin(), items.end(), 0);
    auto a = items;
    auto b = items;
    // Each temporary source starts from seed 9, so both copies must be shuffled alike.
    Random(9).Shuffle(std::span<int>(a));
    Random(9).Shuffle(std::span<int>(b));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, items);
    std::sort(a.begin(), a.end());
    // Sorting brings back 0 to 19 only if the shuffle lost and doubled nothing.
    EXPECT_EQ(a, items);

    // Each of the 6 orders of three items turns up.
    std::set<std::array<int, 3>> orders;
    Random random(4);
    for (int i = 0; i < 200; ++i)
    {
        // Starts in order each time, so the variety comes from the draws alone.
        std::array<int, 3> three{0, 1, 2};
        random.Shuffle(std::span<int>(three));
        orders.insert(three);
    }
    EXPECT_EQ(orders.size(), 6u);
}
} // namespace
} // namespace Engine
