#pragma once

// What every program does with its command line: --help prints the usage and ends well; anything
// the parser refuses ends the program with one line and a failing status.

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace App
{
// A whole number from 0 to a_max, refused with a readable reason rather than the parser's own range.
inline CLI::Validator WholeNumber(std::uint64_t a_max)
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

// Nothing when the program is to carry on; else the status to end with (0 after --help).
inline std::optional<int> ParseCommandLine(CLI::App& a_cli, int a_argc, char** a_argv)
{
    try
    {
        a_cli.parse(a_argc, a_argv);
        return std::nullopt;
    }
    catch (const CLI::Success& help)
    {
        return a_cli.exit(help);
    }
    catch (const CLI::ParseError& error)
    {
        // One line, whatever the parser's own layout.
        std::string line = error.what();
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "%s (--help lists the options)\n", line.c_str());
        return error.get_exit_code() != 0 ? error.get_exit_code() : 2;
    }
}
} // namespace App
