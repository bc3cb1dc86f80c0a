/*
 * Feeds a table of strings to ColouredRuns and compares what comes back, run by run, with the
 * expected text and colour. The label's own colour goes in as the second argument and comes out on
 * the text between tags. The count is asserted first, because the loop after it indexes both lists
 * with one counter.
 */
#include "engine/ui/colour_tags.h"

#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine::Testing
{
namespace
{
struct ExpectedRun
{
    std::string Text;
    std::uint32_t Rgb;
    float Alpha = 1.0f;
};

TEST(ColouredRuns, SplitTaggedTextIntoRunsOfTheirColours)
{
    const std::uint32_t plain = 0x123456;
    const struct
    {
        const char* Text;
        std::vector<ExpectedRun> Runs; // empty: no tag, the label draws as it always did
    } rows[] = {
        {"007", {}},
        {"<color=#808080>00</color><color=#000000>7</color>", {{"00", 0x808080}, {"7", 0x000000}}},
        {"a <color=#ff0000>red</color> word", {{"a ", plain}, {"red", 0xff0000}, {" word", plain}}},
        {"<color=#00ff0080>half</color>", {{"half", 0x00ff00, 128.0f / 255.0f}}},
        {"<color=#0000ff>unclosed", {{"unclosed", 0x0000ff}}},
        {"<color=#zz0000>not a colour</color>", {}},
        {"<color=#ff00>short</color>", {}},
        {"<color=#ff0000></color>", {{"", plain}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Text);
        // An empty tagged span still gives one empty run in the plain colour, while a tag that
        // can't be read gives no runs.
        const std::vector<ColouredRun> runs = ColouredRuns(row.Text, Rgb(plain));
        ASSERT_EQ(runs.size(), row.Runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(std::string(runs[i].Text), row.Runs[i].Text);
            EXPECT_EQ(runs[i].Color, Rgb(row.Runs[i].Rgb, row.Runs[i].Alpha));
        }
    }
}
} // namespace
} // namespace Engine::Testing
