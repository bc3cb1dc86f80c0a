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
    if (!a_options.Seed)
        a_options.Seed =
            a_options.FixedStep() ? 1 : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
    if (!a_options.Workers)
        a_options.Workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, k_maxWorkers);
    return a_options;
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
