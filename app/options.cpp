/*
 * Completes and checks what the command line asked for: empty options get their defaults, a size
 * text becomes width and height, and the data folder is created. Failures that end the program are
 * thrown as Error, while a malformed size only returns false.
 */
#include "app/options.h"

#include "app/error.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <system_error>
#include <thread>

namespace App
{
std::filesystem::path DefaultDataDir(const char* a_xdgDataHome, const char* a_home)
{
    // An empty variable is not an absolute path either, so it also falls through to HOME.
    if (a_xdgDataHome && std::filesystem::path(a_xdgDataHome).is_absolute())
        return std::filesystem::path(a_xdgDataHome) / "parkour";
    if (a_home && *a_home)
        return std::filesystem::path(a_home) / ".local" / "share" / "parkour";
    throw Error("no data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
}

Options Resolve(Options a_options)
{
    if (a_options.DataDir.empty())
        a_options.DataDir = DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // Two 32-bit draws fill the halves of the 64-bit seed.
    if (!a_options.Seed)
        a_options.Seed =
            a_options.FixedStep() ? 1 : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
    // The core count may be reported as 0 when unknown; the clamp turns the resulting -1 into 0
    // workers. Eight cores give 7.
    if (!a_options.Workers)
        a_options.Workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, k_maxWorkers);
    return a_options;
}

bool ParseWindowSize(const std::string& a_text, Options& a_options)
{
    constexpr int k_smallest = 64;
    constexpr int k_largest = 8192;
    const std::size_t cross = a_text.find('x');
    if (cross == std::string::npos || cross == 0 || cross + 1 == a_text.size())
        return false;
    int sides[2] = {0, 0};
    const std::string parts[2] = {a_text.substr(0, cross), a_text.substr(cross + 1)};
    for (int i = 0; i < 2; ++i)
    {
        // Five digits always fit an int, so stoi cannot overflow. Signs, spaces and a second 'x'
        // are refused here.
        if (parts[i].size() > 5 ||
            !std::all_of(parts[i].begin(), parts[i].end(), [](char a_c) { return a_c >= '0' && a_c <= '9'; }))
            return false;
        sides[i] = std::stoi(parts[i]);
        if (sides[i] < k_smallest || sides[i] > k_largest)
            return false;
    }
    // Written only once both sides have passed, so a refused text leaves the options unchanged.
    a_options.Width = sides[0];
    a_options.Height = sides[1];
    return true;
}

void PrepareDataDir(const std::filesystem::path& a_dir)
{
    std::error_code error;
    std::filesystem::create_directories(a_dir, error);
    if (error)
        throw Error(fmt::format("{}: cannot create the data folder: {}", a_dir.string(), error.message()));
    if (!std::filesystem::is_directory(a_dir, error))
        throw Error(fmt::format("{}: the data folder is not a folder", a_dir.string()));
}
} // namespace App
