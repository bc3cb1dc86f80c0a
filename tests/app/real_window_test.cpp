#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/program_fixture.h"

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace Testing
{
namespace
{
// A program of that name on PATH, or nothing.
std::optional<std::filesystem::path> FindTool(const std::string& a_name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const std::filesystem::path candidate = std::filesystem::path(folder) / a_name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Polls a_done every 20 ms for up to ten seconds.
bool Within10Seconds(const std::function<bool()>& a_done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!a_done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A virtual X display on a number of its own choosing, gone with this.
class VirtualDisplay
{
public:
    VirtualDisplay(const std::filesystem::path& a_log)
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
        m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1600x900x24", "-nolisten", "tcp",
                       "-noreset"},
                      {}, a_log, a_log);
        close(pipe[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd wait{pipe[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&wait, 1, 10'000) == 1 && read(pipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipe[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// The texts logged in a trace, in order.
std::vector<std::string> LoggedTexts(const std::string& a_trace)
{
    std::vector<std::string> texts;
    for (const std::string& line : Lines(a_trace))
    {
        const nlohmann::json frame = nlohmann::json::parse(line, nullptr, false);
        if (frame.is_discarded()) // the line being written
            continue;
        for (const nlohmann::json& entry : frame["log"])
            texts.push_back(entry["text"]);
    }
    return texts;
}

bool Contains(const std::vector<std::string>& a_texts, const std::string& a_text)
{
    return std::find(a_texts.begin(), a_texts.end(), a_text) != a_texts.end();
}

// Whether a_first was logged and a_then after it.
bool LoggedInTurn(const std::vector<std::string>& a_texts, const std::string& a_first, const std::string& a_then)
{
    const auto first = std::find(a_texts.begin(), a_texts.end(), a_first);
    return first != a_texts.end() && std::find(first, a_texts.end(), a_then) != a_texts.end();
}

// The window is 1280 by 720: its widgets stand at 720/1080 of their reference size.
constexpr float k_scale = 720.0f / 1080.0f;

TEST_F(Program, TheRealWindowTakesAClickOnAButtonADragOfTheStickAndKeys)
{
    if (!FindTool("Xvfb") || !FindTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    const VirtualDisplay display(Path("xvfb.log"));
    ASSERT_FALSE(display.Name().empty()) << ReadFile(Path("xvfb.log"));
    const EnvironmentChange onDisplay{{"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}, {"DISPLAY=" + display.Name()}};
    auto xdotool = [&](std::vector<std::string> a_args)
    {
        a_args.insert(a_args.begin(), "xdotool");
        return WaitFor(Spawn(std::move(a_args), onDisplay, Path("xdotool.out"), Path("xdotool.err")),
                       Path("xdotool.out"), Path("xdotool.err"));
    };

    const pid_t game = Start({"--scene", "Controls", "--trace", Path("t.jsonl").string()}, onDisplay);
    ASSERT_GT(game, 0);
    const auto trace = [this] { return ReadFile(Path("t.jsonl")); };
    std::string window;
    const bool shown = Within10Seconds(
        [&]
        {
            const Outcome found = xdotool({"search", "--name", "^Parkour$"});
            window = found.Status == 0 && !Lines(found.Stdout).empty() ? Lines(found.Stdout).front() : "";
            return !window.empty() && Lines(trace()).size() >= 3;
        });
    if (!shown)
    {
        kill(game, SIGTERM);
        FAIL() << "no window: " << Wait(game).Stderr;
    }

    // "Ping" is 220 by 110, 40 in from the top right corner.
    const int pingX = int(1280.0f - (40.0f + 110.0f) * k_scale);
    const int pingY = int((40.0f + 55.0f) * k_scale);
    EXPECT_EQ(
        xdotool({"mousemove", "--window", window, std::to_string(pingX), std::to_string(pingY), "click", "1"}).Status,
        0);
    EXPECT_TRUE(Within10Seconds([&] { return Contains(LoggedTexts(trace()), "Ping"); }));

    // The stick is 340 across, 90 in from the left and 70 up from the bottom; a drag up from its
    // centre by more than its radius pushes it fully forward, and letting go centres it.
    const std::string stickX = std::to_string(int((90.0f + 170.0f) * k_scale));
    const int stickY = int(720.0f - (70.0f + 170.0f) * k_scale);
    std::vector<std::string> drag;
    for (const int rise : {0, 60, 160})
    {
        drag.insert(drag.end(), {"mousemove", "--window", window, stickX, std::to_string(stickY - rise)});
        drag.insert(drag.end(), {rise == 0 ? "mousedown" : "sleep", rise == 0 ? "1" : "0.1"});
    }
    drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
    EXPECT_EQ(xdotool(drag).Status, 0);
    EXPECT_TRUE(Within10Seconds([&] { return LoggedInTurn(LoggedTexts(trace()), "Stick 0.0 1.0", "Stick 0.0 0.0"); }))
        << fmt::format("{}", fmt::join(LoggedTexts(trace()), " | "));

    // Keys reach the input too: d holds the stick's axis to the right.
    EXPECT_EQ(
        xdotool({"mousemove", "--window", window, "640", "300", "keydown", "d", "sleep", "0.2", "keyup", "d"}).Status,
        0);
    EXPECT_TRUE(Within10Seconds([&] { return LoggedInTurn(LoggedTexts(trace()), "Stick 1.0 0.0", "Stick 0.0 0.0"); }))
        << fmt::format("{}", fmt::join(LoggedTexts(trace()), " | "));

    kill(game, SIGTERM);
    const Outcome outcome = Wait(game);
    EXPECT_TRUE(outcome.Exited) << outcome.Stderr;
    const nlohmann::json last = nlohmann::json::parse(Lines(trace()).back());
    EXPECT_EQ(last["scene"], "Controls");
    EXPECT_THAT(last["buttons"], testing::ElementsAre("Jump", "Sprint", "Crouch", "Strafe", "Ping"));
}
} // namespace
} // namespace Testing
