/*
 * Checks how a key's list of contextual actions is walked on press, hold and release, and how
 * actions are registered, found by name, fired from code and removed. The fixture registers
 * callbacks that log to one shared list, and the tests empty that list between steps to see what
 * each event caused. Names are tied to callbacks when a list is set, so a test registers its
 * actions before it builds the processor, unless that order is what it checks. Holds advance only
 * as the runtime runs frames, so time passes in the tests only through the fixture's frame helper.
 */
#include "character/character.h"
#include "character/contextual_action.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel
{
namespace
{
using Condition = TriggeringCondition;

// A character whose actions note each call as "name:condition" (0 press, 1 hold, 2 release,
// 3 code) and answer as the test says.
struct ActionStage : testing::Test
{
    struct Behaviour
    {
        // The answer to the action's "can it run" question; when false, Answer is never reached.
        bool Can = true;
        Propagation Answer = Propagation::ContinuePropagation;
    };

    // The order of these members matters: the object is made in the runtime's world, and the
    // character is then added to that object, so each needs the one above it already constructed.
    Engine::Runtime TheRuntime{Engine::RuntimeOptions{true}};
    Engine::Object& Object = TheRuntime.GetWorld().CreateObject("Runner");
    VZCharacter& Character = AddCharacter();
    std::map<std::string, Behaviour> Behaviours;
    std::vector<std::string> Calls;

    VZCharacter& AddCharacter()
    {
        auto& character = Object.AddComponent<VZCharacter>();
        character.manuallyInitialize = true;
        return character;
    }

    // Adds a registration on top of those already there, even for a name in use. The behaviour is
    // kept per name, so two registrations of "A" share one record and write the same text to
    // Calls.
    void Register(const std::string& a_name, Behaviour a_behaviour = Behaviour{true, Propagation::ContinuePropagation})
    {
        Behaviours[a_name] = a_behaviour;
        // Both callbacks look the behaviour up when called, not when registered, so a later change
        // to the record also reaches actions registered earlier. The name is captured by value
        // because a_name is gone by then.
        Character.RegisterContextualAction(
            a_name, [this, a_name](Condition) { return Behaviours[a_name].Can; },
            [this, a_name](Condition a_condition)
            {
                Calls.push_back(a_name + ":" + std::to_string(static_cast<int>(a_condition)));
                return Behaviours[a_name].Answer;
            });
    }

    // Returns what was logged since the last call and leaves the log empty, so each expectation
    // sees only its own step.
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }
    // Seconds become frames at 60 a second, rounded to the nearest: 0.35 gives 21 frames, 0.2
    // gives 12. The added half keeps a product just under a whole number from losing a frame.
    void RunSeconds(float a_seconds) { TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }
};

using Strings = std::vector<std::string>;

// Press, hold and release entries of the jump key's kind of list.
std::vector<ContextualActionTrigger> PressHoldRelease()
{
    // The last value is the hold time in seconds; the entries that aren't holds carry -1. C
    // therefore needs the key down for 0.35 s.
    return {{"A", Condition::InputTriggered, -1.0f},
            {"B", Condition::InputTriggered, -1.0f},
            {"C", Condition::InputHeldDown, 0.35f},
            {"D", Condition::InputReleased, -1.0f}};
}

TEST_F(ActionStage, APressRunsTheLeadingPressEntriesAndEachAnswerDecidesWhatFollows)
{
    struct Row
    {
        const char* What;
        bool ACan;
        Propagation AAnswer;
        // Compared with C's 0.35 s: 0.4 lets the hold complete, 0.2 releases too early.
        float HeldFor; // seconds before the release
        Strings OnPress, WhileHeld, OnRelease;
    };
    // In the first row A continues and B stops, giving A:0 and B:0. In the second A's stop ends
    // only the press entries, so C and D still run. In the third the wider stop also silences the
    // hold and the release. In the fourth A refuses, so its own StopPropagation never counts and B
    // gets its turn.
    const Row rows[] = {
        {"A goes on to B", true, Propagation::ContinuePropagation, 0.4f, {"A:0", "B:0"}, {"C:1"}, {"D:2"}},
        {"A stops the press entries", true, Propagation::StopPropagation, 0.4f, {"A:0"}, {"C:1"}, {"D:2"}},
        {"A stops everything", true, Propagation::StopPropagationForAllSuccessiveEvents, 0.4f, {"A:0"}, {}, {}},
        {"A cannot act, so B is asked", false, Propagation::StopPropagation, 0.4f, {"B:0"}, {"C:1"}, {"D:2"}},
        {"an early release cancels the hold", true, Propagation::StopPropagation, 0.2f, {"A:0"}, {}, {"D:2"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        // Registrations pile up rather than replace each other, so the previous row's are cleared
        // to leave one per name.
        Character.registeredContextualActions = {};
        Register("A", {row.ACan, row.AAnswer});
        Register("B", {true, Propagation::StopPropagation});
        Register("C");
        Register("D");
        ContextualActionProcessor processor(&Character, PressHoldRelease());
        processor.ProcessEvent_InputTrigger();
        EXPECT_EQ(Take(), row.OnPress);
        // The hold is a routine of the character, so C can only run while frames pass here, before
        // the release.
        RunSeconds(row.HeldFor);
        EXPECT_EQ(Take(), row.WhileHeld);
        processor.ProcessEvent_InputRelease();
        EXPECT_EQ(Take(), row.OnRelease);
    }
}

TEST_F(ActionStage, TheListsShapeDecidesWhichEntriesCanRun)
{
    struct Row
    {
        const char* What;
        std::vector<ContextualActionTrigger> Triggers;
        // One list covers the whole press, hold and release, as the log is read only at the end.
        Strings AfterHoldAndRelease;
    };
    // The 0.3 s hold outlasts both the 0.1 and 0.2 s entries, so in the third row A is absent
    // because C replaces it, not because time ran out. In the last row C's 5 s are never reached;
    // its place between D and A is what keeps A from running on release.
    const Row rows[] = {
        {"press entries after a hold entry never run",
         {{"C", Condition::InputHeldDown, 0.1f}, {"A", Condition::InputTriggered, -1.0f}},
         {"C:1"}},
        {"a release entry first: no press action",
         {{"D", Condition::InputReleased, -1.0f}, {"A", Condition::InputTriggered, -1.0f}},
         {"D:2"}},
        {"of two hold entries only the last runs",
         {{"A", Condition::InputHeldDown, 0.1f}, {"C", Condition::InputHeldDown, 0.2f}},
         {"C:1"}},
        {"a disabled entry anywhere switches the key off",
         {{"A", Condition::InputTriggered, -1.0f},
          {"C", Condition::InputHeldDown, 0.1f},
          {"D", Condition::InputReleased, -1.0f},
          {"", Condition::TriggerDisabled, -1.0f}},
         {}},
        {"the walk over the release run stops at another kind of entry",
         {{"D", Condition::InputReleased, -1.0f},
          {"C", Condition::InputHeldDown, 5.0f},
          {"A", Condition::InputReleased, -1.0f}},
         {"D:2"}},
    };
    // All three are willing and answer ContinuePropagation, so whatever fails to run was held back
    // by the list's order, not by an answer.
    Register("A");
    Register("C");
    Register("D");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        ContextualActionProcessor processor(&Character, row.Triggers);
        processor.ProcessEvent_InputTrigger();
        RunSeconds(0.3f);
        processor.ProcessEvent_InputRelease();
        EXPECT_EQ(Take(), row.AfterHoldAndRelease);
    }
}

TEST_F(ActionStage, SwitchingAKeyOffStopsAHoldAlreadyRunning)
{
    Register("C");
    ContextualActionProcessor processor(&Character, {{"C", Condition::InputHeldDown, 0.35f}});
    processor.ProcessEvent_InputTrigger();
    RunSeconds(0.1f);
    // Six of the 21 frames have passed. The hold entry itself is still in the new list, so only
    // the disabled entry can account for the silence.
    processor.SetTriggers({{"C", Condition::InputHeldDown, 0.35f}, {"", Condition::TriggerDisabled, -1.0f}});
    processor.ProcessEvent_InputTrigger();
    // 30 frames are enough for either the first hold or one begun by the second press to finish,
    // had it been left running.
    RunSeconds(0.5f);
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(ActionStage, ActionsAreFoundByNameInAnyCaseAndResolvedOncePerList)
{
    Register("JumpDelayed");
    // Capturing starts before the processor exists, so a report made while it is being built is
    // counted too.
    Engine::LogCapture log;
    ContextualActionProcessor processor(
        &Character, {{"jumpdelayed", Condition::InputTriggered, -1.0f}, {"Later", Condition::InputTriggered, -1.0f}});
    processor.ProcessEvent_InputTrigger();
    // The log shows the registered spelling, although the key asked for "jumpdelayed".
    EXPECT_EQ(Take(), Strings{"JumpDelayed:0"});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "character[Runner] Can't find ContextualAction[Later]"), 1);

    // Registered after the key resolved its list: unseen until the list is set again, and the
    // missing name is reported once per setting.
    Register("Later");
    processor.ProcessEvent_InputTrigger();
    EXPECT_EQ(Take(), Strings{"JumpDelayed:0"});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    // Setting the very same list is enough to look the names up again.
    processor.SetTriggers(processor.Triggers());
    processor.ProcessEvent_InputTrigger();
    // JumpDelayed answers ContinuePropagation, which is what lets Later have its turn in the same
    // press.
    EXPECT_EQ(Take(), (Strings{"JumpDelayed:0", "Later:0"}));
    EXPECT_TRUE(VZCharacter::ActionNamesMatch("StrafeToggle", "STRAFEtoggle"));
}

// D is willing and its entry is valid, so only the lack of a press can keep it quiet.
TEST_F(ActionStage, AReleaseBeforeAnyPressRunsNothing)
{
    Register("D");
    ContextualActionProcessor processor(&Character, {{"D", Condition::InputReleased, -1.0f}});
    processor.ProcessEvent_InputRelease();
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(ActionStage, FiringFromCodeAsksWithOtherAndReportsWhetherTheActionRan)
{
    // Collects the condition from both callbacks, so one successful firing leaves two entries: the
    // question, then the action.
    std::vector<Condition> asked;
    Character.RegisterContextualAction(
        "Wave",
        [&asked](Condition a_condition)
        {
            asked.push_back(a_condition);
            return true;
        },
        [&asked](Condition a_condition)
        {
            asked.push_back(a_condition);
            return Propagation::StopPropagation;
        });
    Register("Unwilling", {false, Propagation::ContinuePropagation});

    EXPECT_TRUE(Character.FireContextualAction("wave"));
    EXPECT_EQ(asked, (std::vector<Condition>{Condition::Other, Condition::Other}));
    // False covers both an action that refuses and a name nobody registered; the caller can't tell
    // them apart.
    EXPECT_FALSE(Character.FireContextualAction("Unwilling"));
    EXPECT_FALSE(Character.FireContextualAction("Missing"));
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(ActionStage, UnregisteringRemovesTheFirstOfTwoAndIsNeverCalledAgainByAKeyThatFoundIt)
{
    Register("A", {true, Propagation::StopPropagation});
    Register("A", {true, Propagation::StopPropagation});
    ContextualActionProcessor processor(&Character, {{"A", Condition::InputTriggered, -1.0f}});
    processor.ProcessEvent_InputTrigger();
    // Only one entry although two actions are called "A": the key's entry is tied to a single
    // registration.
    EXPECT_EQ(Take(), Strings{"A:0"});

    Character.UnregisterContextualAction("a");
    // Both registrations log the same text, so the count is what shows that just one was removed.
    ASSERT_EQ(Character.registeredContextualActions.Actions().size(), 1u);
    // The key resolved the first registration, which is gone: it runs nothing rather than a
    // callback whose owner may be gone too.
    processor.ProcessEvent_InputTrigger();
    EXPECT_EQ(Take(), Strings{});
    // Looking the name up again finds the second registration, which was there all along.
    processor.SetTriggers(processor.Triggers());
    processor.ProcessEvent_InputTrigger();
    EXPECT_EQ(Take(), Strings{"A:0"});
}

TEST_F(ActionStage, AHoldEndsWithItsProcessor)
{
    Register("C");
    auto processor = std::make_unique<ContextualActionProcessor>(
        &Character, std::vector<ContextualActionTrigger>{{"C", Condition::InputHeldDown, 0.35f}});
    processor->ProcessEvent_InputTrigger();
    ASSERT_TRUE(Character.IsRoutineRunning(processor->currentHoldAction));
    // The handle is copied because the member is destroyed with the processor, and the routine
    // still has to be asked about afterwards.
    const Engine::RoutineHandle hold = processor->currentHoldAction;
    processor.reset();
    EXPECT_FALSE(Character.IsRoutineRunning(hold));
    // Longer than the 0.35 s hold, so a routine that had survived would have run C by now.
    RunSeconds(0.5f);
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(ActionStage, AnActionThatEndsItsOwnKeyLeavesTheKeyUntouched)
{
    // Ending the scheme from an action destroys the key's processor while it is still walking its
    // list; nothing of it may be used after that.
    std::unique_ptr<ContextualActionProcessor> processor;
    // Answers ContinuePropagation on purpose: that asks for the next entry, so a walk that carried
    // on would run After. End logs nothing itself, so an empty log means After never ran.
    Character.RegisterContextualAction(
        "End", [](Condition) { return true; },
        [&processor](Condition)
        {
            processor.reset();
            return Propagation::ContinuePropagation;
        });
    Register("After");
    // One list for each event that can run End: press, hold and release.
    const std::vector<ContextualActionTrigger> lists[] = {
        {{"End", Condition::InputTriggered, -1.0f},
         {"After", Condition::InputTriggered, -1.0f},
         {"After", Condition::InputHeldDown, 0.1f}},
        {{"End", Condition::InputHeldDown, 0.1f}, {"After", Condition::InputReleased, -1.0f}},
        {{"End", Condition::InputReleased, -1.0f}, {"After", Condition::InputReleased, -1.0f}},
    };
    for (const auto& list : lists)
    {
        SCOPED_TRACE(static_cast<int>(list.front().trigger));
        processor = std::make_unique<ContextualActionProcessor>(&Character, list);
        processor->ProcessEvent_InputTrigger();
        // 12 frames take the second list past its 0.1 s hold; by then the first list's processor
        // is already gone.
        RunSeconds(0.2f);
        // Only the third list still has a processor here, as its End waits for the release.
        if (processor)
            processor->ProcessEvent_InputRelease();
        EXPECT_EQ(processor, nullptr);
        EXPECT_EQ(Take(), Strings{});
    }
}
} // namespace
} // namespace Vantrel
