// Bakes a motion database from a settings asset: parkour-bake SETTINGS.json -o DATABASE

#include "motion/bake/bake_file.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string settings;
    std::string database;
    CLI::App cli{"Bakes a motion database from a settings asset and the model and clip files it names.",
                 "parkour-bake"};
    cli.add_option("settings", settings, "The settings asset (JSON); the files it names lie in its folder")->required();
    cli.add_option("-o,--output", database, "The database to write (binary stored form)")->required();
    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::Success& help)
    {
        return cli.exit(help);
    }
    catch (const CLI::ParseError& error)
    {
        std::string line = error.what();
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "%s (--help lists the options)\n", line.c_str());
        return error.get_exit_code() != 0 ? error.get_exit_code() : 2;
    }
    const Engine::Result<KivEditor::BakeFileSummary> baked = KivEditor::BakeSettingsFile(settings, database);
    if (!baked)
    {
        std::fprintf(stderr, "parkour-bake: %s\n", baked.Error().Message().c_str());
        return 1;
    }
    std::printf("%s\n", fmt::format("{}: {} poses, {} clips, {} events in {:.3f} s", database, baked->Poses,
                                    baked->Clips, baked->Events, baked->Seconds)
                            .c_str());
    return 0;
}
