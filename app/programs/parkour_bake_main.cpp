// Bakes a motion database from a settings asset: parkour-bake SETTINGS.json -o DATABASE

#include "app/programs/command_line.h"
#include "motion/bake/bake_file.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <string>

// The exit status is 0 after a bake or --help, 1 when the bake fails, and whatever
// ParseCommandLine hands back for a refused command line.
int main(int argc, char** argv)
{
    std::string settings;
    std::string database;
    CLI::App cli{"Bakes a motion database from a settings asset and the model and clip files it names.",
                 "parkour-bake"};
    cli.add_option("settings", settings, "The settings asset (JSON); the files it names lie in its folder")->required();
    cli.add_option("-o,--output", database, "The database to write (binary stored form)")->required();
    // The test is for a status being present, not for its value: --help yields 0, which must still
    // end the program before unset paths reach the bake.
    if (const std::optional<int> status = App::ParseCommandLine(cli, argc, argv))
        return *status;
    const Engine::Result<KivEditor::BakeFileSummary> baked = KivEditor::BakeSettingsFile(settings, database);
    if (!baked)
    {
        // The figures exist only when the bake succeeded, so a failure has to leave before they
        // are read.
        std::fprintf(stderr, "parkour-bake: %s\n", baked.Error().Message().c_str());
        return 1;
    }
    std::printf("%s\n", fmt::format("{}: {} poses, {} clips, {} events in {:.3f} s", database, baked->Poses,
                                    baked->Clips, baked->Events, baked->Seconds)
                            .c_str());
    return 0;
}
