// The game. Every option is optional; ./play --help lists them.

#include "app/options.h"
#include "app/run.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// A whole number from 0 to a_max, refused with a readable reason rather than the parser's own range.
CLI::Validator WholeNumber(std::uint64_t a_max)
{
    return CLI::Validator(
        [a_max](std::string& a_text) -> std::string
        {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(a_text.data(), a_text.data() + a_text.size(), value);
            if (error == std::errc{} && end == a_text.data() + a_text.size() && value <= a_max)
                return {};
            if (a_max >= std::numeric_limits<std::uint32_t>::max())
                return fmt::format("expected a whole number of 0 or more, found '{}'", a_text);
            return fmt::format("expected a whole number from 0 to {}, found '{}'", a_max, a_text);
        },
        "N");
}
} // namespace

int main(int argc, char** argv)
{
    App::Options options;
    CLI::App cli{"A third-person parkour game.", "parkour"};
    cli.add_option("--scene", options.Scene, "Start in this scene (default: the first of the build order)");
    cli.add_option("--data-dir", options.DataDir,
                   "Settings, services.json and analytics (default: the user's data folder)");
    cli.add_flag("--headless", options.Headless, "No window and no sound; a screenshot still renders off screen");
    cli.add_option("--frames", options.Frames, "Stop after N frames")
        ->check(WholeNumber(std::numeric_limits<std::int64_t>::max()));
    cli.add_option("--script", options.Script, "Take input from this file");
    cli.add_option("--trace", options.Trace, "Write one JSON line a frame to this file");
    cli.add_option("--seed", options.Seed, "Random seed (default 1 with --headless or --script)")
        ->check(WholeNumber(std::numeric_limits<std::uint64_t>::max()));
    std::string size;
    cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [&options](std::string& a_text) -> std::string
            {
                return App::ParseWindowSize(a_text, options)
                           ? std::string()
                           : fmt::format("expected WIDTHxHEIGHT, each 64 to 8192 pixels, found '{}'", a_text);
            },
            "WxH"));
    cli.add_option("--workers", options.Workers, "Worker threads; 0: none")->check(WholeNumber(App::k_maxWorkers));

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
        // One line, whatever the parser's own layout.
        std::string line = error.what();
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "%s (--help lists the options)\n", line.c_str());
        return error.get_exit_code() != 0 ? error.get_exit_code() : 2;
    }
    return App::Run(options);
}
