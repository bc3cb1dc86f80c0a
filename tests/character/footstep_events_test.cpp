/*
 * Checks how events in animation clips become footstep notifications and sounds: which foot
 * stepped, how a step is typed and described, which repeats are dropped, and how volume and
 * playing order are chosen. The fixture sends events to an object by message name, and its
 * handlers write whatever is raised to one list, in order, for the tests to compare. The debounce
 * works on game time, so its test runs frames between steps. The rules for text, volume and
 * shuffling are tested by calling their functions directly.
 */
#include "character/footstep_events.h"

#include "engine/animation/animation_clip.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel
{
namespace
{
struct Footsteps : ::testing::Test
{
    // The order of these members matters: the body is made in the runtime's world and the
    // dispatcher is added to the body.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::Object& Body = TheRuntime.GetWorld().CreateObject("Body");
    VZDispatchAnimationEvents& Dispatch = Body.AddComponent<VZDispatchAnimationEvents>();
    std::vector<std::string> Raised; // "list foot", in order

    Footsteps()
    {
        Dispatch.onRightFootstep.Add([this](const VZFootstepEvent& e) { Raised.push_back("right " + e.ToString()); });
        Dispatch.onLeftFootstep.Add([this](const VZFootstepEvent& e) { Raised.push_back("left " + e.ToString()); });
        Dispatch.onAnyFootstep.Add([this](const VZFootstepEvent&) { Raised.push_back("any"); });
    }

    // The clip's event, delivered as the animator delivers it: a message to the animated object.
    void Step(int a_foot, std::string a_type = {}, float a_duration = 0.2f)
    {
        Engine::AnimationEvent event;
        event.FunctionName = "VZFootstepEvent";
        event.IntParameter = a_foot;
        event.StringParameter = std::move(a_type);
        event.FloatParameter = a_duration;
        Body.SendMessage(event.FunctionName, Engine::MessageArgument{event});
    }
    void RunSeconds(float a_seconds) { TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }
};

TEST_F(Footsteps, EachFootIsDebouncedOnItsOwn)
{
    Step(1); // 0 s since the start: within the debounce of a last time of 0
    EXPECT_TRUE(Raised.empty());
    RunSeconds(1.0f);
    Step(1);
    RunSeconds(0.1f);
    // The left foot has its own last time, still 0, so this step passes only 0.1 s after the right
    // one.
    Step(2);
    Step(3); // neither foot
    RunSeconds(0.1f);
    Step(1); // 0.2 s after the last right step
    RunSeconds(0.1f);
    Step(1, "scuff");
    // An accepted step adds two entries, the foot's own and then the one for any foot, so three
    // accepted steps make six.
    ASSERT_EQ(Raised.size(), 6u);
    EXPECT_EQ(Raised[0], "right VZFootstepEvent[Right, Step] tsl 1.00, dur 0.200");
    EXPECT_EQ(Raised[1], "any");
    EXPECT_EQ(Raised[2], "left VZFootstepEvent[Left, Step] tsl 1.10, dur 0.200");
    // The 0.30 s counts from the accepted step at 1.0 s. Had the dropped one at 1.2 s renewed the
    // time, only 0.1 s would have passed.
    EXPECT_EQ(Raised[4], "right VZFootstepEvent[Right, Scuff] tsl 0.30, dur 0.200, scuff");
}

TEST(FootstepEvent, TypeComesFromTheTextsFirstLetters)
{
    using Type = VZFootstepEvent::FootstepType;
    // Case does not matter and text after the type's letters is ignored. "sc" is too short to
    // match and falls back to Step, as empty text does.
    const std::pair<const char*, Type> rows[] = {
        {"SLIDE left", Type::Slide}, {"custom", Type::Custom}, {"Scuff", Type::Scuff},
        {"step", Type::Step},        {"", Type::Step},         {"sc", Type::Step},
    };
    for (const auto& [text, type] : rows)
        EXPECT_EQ(VZFootstepEvent::TypeFromText(text), type) << text;
    // A foot that is neither left nor right prints as its number, and empty text leaves off the
    // last part.
    const VZFootstepEvent other(Type::Custom, 7, 0.5f, 0.25f, "");
    EXPECT_EQ(other.ToString(), "VZFootstepEvent[7, Custom] tsl 0.50, dur 0.250");
}

TEST(FootstepEvent, RawAudioVolume)
{
    // Zero and negative values give full volume, not silence, and values above 1 are held at 1.
    const std::pair<float, float> rows[] = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {0.4f, 0.4f}, {2.5f, 1.0f}};
    for (const auto& [given, volume] : rows)
        EXPECT_FLOAT_EQ(VZDispatchAnimationEvents::RawEventVolume(given), volume) << given;
}

TEST_F(Footsteps, ARawAudioEventWithoutASoundIsRefused)
{
    Engine::LogCapture log;
    Engine::AnimationEvent event;
    event.FunctionName = "VZRawAudioEvent";
    event.ObjectParameter = std::string("not a sound");
    Body.SendMessage(event.FunctionName, Engine::MessageArgument{event});
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "carries no sound"), 1);
}

// Of two items, the second stays put when the draw in [0, 1.49] rounds to 1: two thirds of the time.
TEST(PlayRandomAudio, TheShuffleFavoursTheHigherIndices)
{
    // A fixed seed makes the count repeatable. The expected share is (1.49 - 0.5) / 1.49 = 0.664,
    // and the tolerance is narrow enough to tell it from the 0.5 of an even shuffle.
    Engine::Random::Global().Seed(7);
    int unchanged = 0;
    constexpr int k_draws = 6000;
    for (int i = 0; i < k_draws; ++i)
    {
        std::vector<int> items{0, 1};
        PlayRandomAudio::Shuffle(items);
        unchanged += items[1] == 1 ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<float>(unchanged) / k_draws, 0.99f / 1.49f, 0.02f);

    // Whatever order comes out, no item may be lost or doubled.
    std::vector<int> three{0, 1, 2};
    PlayRandomAudio::Shuffle(three);
    std::vector<int> sorted = three;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    std::vector<int> one{5};
    PlayRandomAudio::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
}
} // namespace
} // namespace Vantrel
