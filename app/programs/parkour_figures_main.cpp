// Prints how the runner moves in Flat: parkour-figures [FOLDER] [--workers N]. The scripts and
// traces go into FOLDER (default: a folder under the system's temporary folder).
// parkour-figures --sheets FOLDER draws instead a contact sheet of each parkour move in Playground,
// at the lowest and the highest obstacle of its kind, standing and running.

#include "app/error.h"
#include "app/locomotion_figures.h"
#include "app/options.h"
#include "app/parkour_sheets.h"
#include "app/programs/command_line.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "parkour-figures";
    int workers = 0;
    bool sheets = false;
    CLI::App cli{"Measures how the runner moves in Flat (speed, heading, toe slip, starts, stops, turns) from "
                 "scripted runs of the game, and prints each figure against its limit.",
                 "parkour-figures"};
    cli.add_option("folder", folder, "Where the scripts and traces (or the sheets) go")->capture_default_str();
    cli.add_option("--workers", workers, "Worker threads of the runs; 0: none")
        ->capture_default_str()
        ->check(App::WholeNumber(App::k_maxWorkers));
    cli.add_flag("--sheets", sheets,
                 "Draw a contact sheet of each parkour move in Playground instead, at the lowest and the highest "
                 "obstacle of its kind, standing and running");
    if (const std::optional<int> status = App::ParseCommandLine(cli, argc, argv))
        return *status;
    try
    {
        if (sheets)
        {
            for (const App::ParkourSheet& sheet : App::SaveParkourSheets(folder))
                std::printf("%s\n", fmt::format("{:<40} legs {:.3f} m into the obstacle, hands {:.3f} m from its top "
                                                "and {:.3f} m from a thigh",
                                                sheet.Path.filename().string(), sheet.LegDepth, sheet.HandToTop,
                                                sheet.HandToThigh)
                                        .c_str());
            return 0;
        }
        int failed = 0;
        for (const App::LocomotionFigure& figure : App::MeasureLocomotion(folder, workers))
        {
            std::printf("%s\n",
                        fmt::format("{:<40} {:>9.3f} {:<4} {} {:.3f}  {}", figure.Name, figure.Value, figure.Unit,
                                    figure.AtMost ? "<=" : ">=", figure.Limit, figure.Passes() ? "ok" : "FAILS")
                            .c_str());
            failed += figure.Passes() ? 0 : 1;
        }
        return failed == 0 ? 0 : 1;
    }
    catch (const App::Error& error)
    {
        std::fprintf(stderr, "parkour-figures: %s\n", error.what());
        return 1;
    }
}
