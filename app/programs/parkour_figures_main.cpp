// Prints how the runner moves in Flat: parkour-figures [FOLDER] [--workers N]. The scripts and
// traces go into FOLDER (default: a folder under the system's temporary folder).
// parkour-figures --sheets FOLDER draws instead a contact sheet of each parkour move in Playground,
// at the lowest and the highest obstacle of its kind, standing and running.

#include "app/error.h"
#include "app/locomotion_figures.h"
#include "app/parkour_sheets.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "parkour-figures";
    int workers = 0;
    bool sheets = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--workers") == 0 && i + 1 < argc)
            workers = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--sheets") == 0)
            sheets = true;
        else
            folder = argv[i];
    }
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
