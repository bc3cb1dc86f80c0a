#pragma once

// Runs the built program as a player would, in a folder of its own, with its output in files.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace Testing
{
struct Outcome
{
    bool Exited = false; // false when a signal ended it
    int Status = -1;
    std::string Stdout;
    std::string Stderr;
};

inline std::string ReadFile(const std::filesystem::path& a_file)
{
    std::ifstream in(a_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& a_text)
{
    std::vector<std::string> lines;
    std::istringstream in(a_text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What a started program sees of the environment: this process's, less the names in Unset, with
// the "NAME=value" entries of Set.
struct EnvironmentChange
{
    std::vector<std::string> Unset;
    std::vector<std::string> Set;
};

// Starts a_argv[0] (a path, or a name looked up on PATH) with its output going to the files given;
// -1 when it cannot start.
inline pid_t Spawn(std::vector<std::string> a_argv, const EnvironmentChange& a_environment,
                   const std::filesystem::path& a_stdout, const std::filesystem::path& a_stderr)
{
    std::vector<char*> argv;
    for (std::string& arg : a_argv)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> hidden = a_environment.Unset;
    for (const std::string& set : a_environment.Set)
        hidden.push_back(set.substr(0, set.find('=')));
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        if (std::none_of(hidden.begin(), hidden.end(),
                         [variable](const std::string& a_name)
                         { return std::string_view(*variable).starts_with(a_name + "="); }))
            environment.push_back(*variable);
    std::vector<std::string> set = a_environment.Set;
    for (std::string& variable : set)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    const std::string out = a_stdout.string();
    const std::string err = a_stderr.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The status of a process started by Spawn, once it has ended.
inline Outcome WaitFor(pid_t a_pid, const std::filesystem::path& a_stdout, const std::filesystem::path& a_stderr)
{
    Outcome outcome;
    int status = 0;
    if (a_pid > 0 && waitpid(a_pid, &status, 0) == a_pid)
    {
        outcome.Exited = WIFEXITED(status);
        outcome.Status = outcome.Exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    outcome.Stdout = ReadFile(a_stdout);
    outcome.Stderr = ReadFile(a_stderr);
    return outcome;
}

// Runs the built program in its own folder, with a data folder of its own.
class Program : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::path(testing::TempDir()) /
                fmt::format("parkour_program_test_{}_{}", getpid(),
                            testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path Path(const std::string& a_name) const { return m_dir / a_name; }

    void Write(const std::string& a_name, const std::string& a_text) const { std::ofstream(Path(a_name)) << a_text; }

    // Starts the program with its output going to files in the test's folder; -1 when it cannot start.
    pid_t Start(std::vector<std::string> a_args, const EnvironmentChange& a_environment = {}) const
    {
        a_args.insert(a_args.begin(), {PARKOUR_PROGRAM, "--data-dir", Path("data").string()});
        return Spawn(std::move(a_args), a_environment, Path("stdout"), Path("stderr"));
    }

    Outcome Wait(pid_t a_pid) const { return WaitFor(a_pid, Path("stdout"), Path("stderr")); }

    Outcome Run(std::vector<std::string> a_args, const EnvironmentChange& a_environment = {}) const
    {
        return Wait(Start(std::move(a_args), a_environment));
    }

    std::filesystem::path m_dir;
};
} // namespace Testing
