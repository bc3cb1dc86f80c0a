#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/program_fixture.h"

#include <string>
#include <vector>

namespace Testing
{
namespace
{
// The scene's keys pressed one after another, each followed by what the readout (or an example
// itself) must log once the key has acted.
struct Step
{
    const char* Keys;     // script lines, one a frame from the step's first
    const char* Expected; // a log line within the step that contains this
    int Frames = 10;
};

TEST_F(Program, ThePlaygroundsCharacterExamplesDoWhatTheirKeysSay)
{
    const std::vector<Step> steps = {
        {"key k down|key k up", "Runner: walks"},
        {"key k down|key k up", "Runner: runs"},
        {"key t down|key t up", "faces the beacon"},
        {"key left-alt down", "strafes, faces the beacon"},
        {"key left-alt up", "Runner: runs, faces the beacon"},
        {"key t down|key t up", "Runner: runs, outfit"},
        {"key v down|key v up", "strafes, circles the beacon"},
        {"key v down|key v up", "Runner: runs, outfit Runner"},
        {"key b down|key b up", "action executed: Example_ContextualActionBoilerplate"},
        {"key x down|key x up", "Enabling function Example_KeyToggleBoilerplate"},
        {"key y down|key y up", "outfit Hoodie"},
        {"key h down|key h up", "waves"},
        {"key h down|key h up", "Runner: runs, outfit Hoodie"},
        {"key 8 down|key 8 up", "input ActionMaps"},
        {"key 7 down|key 7 up", "input InputManager"},
        {"key g down|key g up", "in the air", 90}, // up and down again before the next step
        // The action, then a big jump: the press is held, as nothing lets it go. Landing takes a while.
        {"tap Jump from code", "action executed: Example_ContextualActionBoilerplate", 210},
        {"key space down|key space up", "in the air", 90},
        {"key q down|key q up", "in a parkour move", 150}, // and back on its feet before the end
    };
    std::string script = "# the runner settles first\n";
    std::vector<int> starts;
    int frame = 120;
    for (const Step& step : steps)
    {
        starts.push_back(frame);
        const std::string keys = step.Keys;
        int line = frame;
        for (std::size_t from = 0; from <= keys.size();)
        {
            const std::size_t bar = std::min(keys.find('|', from), keys.size());
            script += std::to_string(line++) + " " + keys.substr(from, bar - from) + "\n";
            from = bar + 1;
        }
        frame += step.Frames;
    }
    // The wall between the camera and the runner has been found in the way by then.
    script += std::to_string(frame) + " screenshot " + Path("shot.png").string() + "\n";
    Write("examples.txt", script);
    const int frames = frame + 5;
    const Outcome outcome = Run({"--headless", "--scene", "Playground", "--script", Path("examples.txt").string(),
                                 "--frames", std::to_string(frames), "--trace", Path("t.jsonl").string()});
    ASSERT_EQ(outcome.Status, 0) << outcome.Stderr;

    // Every log line with the frame it came in.
    std::vector<std::pair<int, std::string>> log;
    for (const std::string& line : Lines(ReadFile(Path("t.jsonl"))))
    {
        const nlohmann::json frame = nlohmann::json::parse(line);
        for (const nlohmann::json& entry : frame["log"])
        {
            EXPECT_NE(entry["level"], "error") << entry["text"];
            log.emplace_back(frame["frame"].get<int>(), entry["text"].get<std::string>());
        }
    }
    const auto loggedWithin = [&log](int a_from, int a_to, const std::string& a_text)
    {
        for (const auto& [frame, text] : log)
            if (frame >= a_from && frame < a_to && text.find(a_text) != std::string::npos)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const int from = starts[i];
        EXPECT_TRUE(loggedWithin(from, from + steps[i].Frames, steps[i].Expected))
            << "after \"" << steps[i].Keys << "\" at frame " << from << ", no line with \"" << steps[i].Expected
            << "\"";
    }
    EXPECT_TRUE(loggedWithin(0, frames, "wall see-through"));
    EXPECT_TRUE(loggedWithin(starts.back(), frames, "Firing specific event"));
    std::string last;
    for (const auto& [frame, text] : log)
        if (text.starts_with("Runner: "))
            last = text;
    EXPECT_EQ(last.find("in a parkour move"), std::string::npos) << last;
    EXPECT_TRUE(std::filesystem::exists(Path("shot.png")));
}
} // namespace
} // namespace Testing
