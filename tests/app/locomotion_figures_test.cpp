#include "app/locomotion_figures.h"
#include "tests/app/program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{
// Named for this process, so that two builds testing at once keep apart.
std::filesystem::path Folder(const char* a_name)
{
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / (std::string(a_name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

// The runner in Flat at full stick: steady speed and heading, toe slip and ground contact on a
// straight and in a slalom, the times to start, stop and reverse, and rest without drift. Each
// row names its figure and limit.
TEST(LocomotionFigures, EveryFigureInFlatIsWithinItsLimit)
{
    const std::vector<App::LocomotionFigure> figures = App::MeasureLocomotion(Folder("figures"), 0);
    EXPECT_EQ(figures.size(), 19u);
    for (const App::LocomotionFigure& figure : figures)
        EXPECT_TRUE(figure.Passes()) << figure.Name << ": " << figure.Value << " " << figure.Unit << " against "
                                     << (figure.AtMost ? "at most " : "at least ") << figure.Limit;
}

// The same input gives the same frames whatever the number of workers.
TEST(LocomotionFiguresThreaded, TracesMatchWithAndWithoutWorkers)
{
    const std::filesystem::path alone = Folder("figures_alone");
    const std::filesystem::path shared = Folder("figures_shared");
    App::MeasureLocomotion(alone, 0);
    App::MeasureLocomotion(shared, 8);
    const auto traces = App::LocomotionTraces(alone);
    const auto others = App::LocomotionTraces(shared);
    ASSERT_EQ(traces.size(), others.size());
    for (size_t i = 0; i < traces.size(); ++i)
    {
        const std::string trace = Testing::ReadFile(traces[i]);
        EXPECT_FALSE(trace.empty());
        EXPECT_TRUE(trace == Testing::ReadFile(others[i])) << traces[i].filename();
    }
}
} // namespace
