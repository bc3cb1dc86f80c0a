// The game. Every option is optional; ./play --help lists them.

#include "app/options.h"
#include "app/programs/command_line.h"
#include "app/run.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// Only collects the options: one left out keeps the value App::Options starts with, and App::Run
// turns its own failures into the status returned here.
int main(int argc, char** argv)
{
    App::Options options;
    CLI::App cli{"A third-person parkour game.", "parkour"};
    cli.add_option("--scene", options.Scene, "Start in this scene (default: the first of the build order)");
    cli.add_option("--data-dir", options.DataDir,
                   "Settings, services.json and analytics (default: the user's data folder)");
    cli.add_flag("--headless", options.Headless, "No window and no sound; a screenshot still renders off screen");
    // The check reads an unsigned number, so the bound is the largest signed one:
    // 9223372036854775807 passes, one more is refused.
    cli.add_option("--frames", options.Frames, "Stop after N frames")
        ->check(App::WholeNumber(std::numeric_limits<std::int64_t>::max()));
    cli.add_option("--script", options.Script, "Take input from this file");
    cli.add_option("--trace", options.Trace, "Write one JSON line a frame to this file");
    cli.add_option("--seed", options.Seed, "Random seed (default 1 with --headless or --script)")
        ->check(App::WholeNumber(std::numeric_limits<std::uint64_t>::max()));
    // Gives the parser a place for the raw text; width and height reach options through the
    // validator, which holds options by reference, so both must outlive the parse.
    std::string size;
    cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [&options](std::string& a_text) -> std::string
            {
                // An empty string tells the parser the value is accepted; any other text becomes
                // the reason for refusing it.
                return App::ParseWindowSize(a_text, options)
                           ? std::string()
                           : fmt::format("expected WIDTHxHEIGHT, each 64 to 8192 pixels, found '{}'", a_text);
            },
            "WxH"));
    cli.add_option("--workers", options.Workers, "Worker threads; 0: none")->check(App::WholeNumber(App::k_maxWorkers));

    if (const std::optional<int> status = App::ParseCommandLine(cli, argc, argv))
        return *status;
    return App::Run(options);
}
