/*
 * Exercises a list of callbacks: the order of calls, changes made while a raise is running, and
 * owners whose end drops their listeners. The tests add lambdas that write to a local vector,
 * counter or flag, raise the list, and compare what was recorded. Listeners leave the list through
 * the id that Add returned, through RemoveAll, or when the Lifetime whose Watch was passed to Add
 * ends.
 */
#include <gtest/gtest.h>

#include "engine/core/listeners.h"

#include <string>
#include <vector>

namespace Engine
{
namespace
{
TEST(Listeners, RaiseCallsEveryListenerInTheOrderAdded)
{
    Listeners<int, const std::string&> list;
    std::vector<std::string> calls;
    list.Add([&](int a_n, const std::string& a_s) { calls.push_back("a" + std::to_string(a_n) + a_s); });
    const ListenerId b = list.Add([&](int a_n, const std::string&) { calls.push_back("b" + std::to_string(a_n)); });
    list.Raise(1, "x");
    EXPECT_TRUE(list.Remove(b));
    // Remove reports whether it found the listener, so using the same id again gives false.
    EXPECT_FALSE(list.Remove(b)) << "removed once";
    list.Raise(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1", "a2y"}));
    list.RemoveAll();
    list.Raise(3, "z");
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(list.Empty());
}

// Each row changes the list from inside the first listener of a raise.
TEST(Listeners, ChangesDuringARaiseApplyFromTheRightListener)
{
    // FirstRaise is what gets recorded by the raise that makes the change, SecondRaise by the
    // raise after it.
    struct Case
    {
        const char* Change;
        std::vector<std::string> FirstRaise;
        std::vector<std::string> SecondRaise;
    };
    // An added listener waits for the next raise, while a removal also holds for listeners not yet
    // reached. For "raise again", the outer raise records first, the nested one first and second,
    // and the outer one then finishes with second.
    const Case cases[] = {
        {"add", {"first", "second"}, {"first", "second", "added"}},
        {"remove second", {"first"}, {"first"}},
        {"remove self", {"first", "second"}, {"second"}},
        {"remove all", {"first"}, {}},
        {"raise again", {"first", "first", "second", "second"}, {"first", "first", "second", "second"}},
    };
    for (const Case& c : cases)
    {
        Listeners<> list;
        std::vector<std::string> calls;
        ListenerId first;
        // Declared before the lambda, which captures it by reference and reads it only when
        // raised, after Add has filled it in.
        ListenerId second;
        bool changed = false;
        first = list.Add(
            [&]
            {
                calls.push_back("first");
                if (changed)
                    return;
                // Set before the change is made: the nested raise enters this lambda again, and
                // without the flag it would recurse without end.
                changed = true;
                const std::string change = c.Change;
                if (change == "add")
                    list.Add([&] { calls.push_back("added"); });
                else if (change == "remove second")
                    list.Remove(second);
                else if (change == "remove self")
                    list.Remove(first);
                else if (change == "remove all")
                    list.RemoveAll();
                else if (change == "raise again")
                    list.Raise();
            });
        second = list.Add([&] { calls.push_back("second"); });
        list.Raise();
        EXPECT_EQ(calls, c.FirstRaise) << c.Change;
        calls.clear();
        // Lets the second raise nest once more. The other rows keep the flag set, so their second
        // raise shows the list as the change left it.
        if (std::string(c.Change) == "raise again")
            changed = false;
        list.Raise();
        EXPECT_EQ(calls, c.SecondRaise) << c.Change;
    }
}

TEST(Listeners, AListenerAddedAndRemovedDuringOneRaiseIsNeverCalled)
{
    Listeners<> list;
    int late = 0;
    list.Add(
        [&]
        {
            const ListenerId id = list.Add([&] { ++late; });
            list.Remove(id);
        });
    list.Raise();
    // Drops the outer listener too, so the last raise would only reach an inner one that had
    // wrongly stayed behind.
    list.RemoveAll();
    list.Raise();
    EXPECT_EQ(late, 0);
}

TEST(Listeners, AreDroppedWithTheirOwner)
{
    Listeners<float> list;
    std::vector<float> heard;
    auto owner = std::make_unique<Lifetime>();
    list.Add(owner->Watch(), [&](float a_step) { heard.push_back(a_step); });
    // Has no owner and records negated steps, so the results show which of the two listeners ran.
    list.Add([&](float a_step) { heard.push_back(-a_step); });
    list.Raise(0.5f);
    owner.reset();
    // The count falls as soon as the owner is gone, before another raise.
    EXPECT_EQ(list.Count(), 1u);
    list.Raise(0.25f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, -0.5f, -0.25f}));

    // An owner that ended before the listener was added never hears anything.
    Lifetime ended;
    ended.End();
    list.Add(ended.Watch(), [&](float) { heard.push_back(99.0f); });
    list.Raise(1.0f);
    // The refused listener would have run last and left 99 at the back.
    EXPECT_EQ(heard.back(), -1.0f);
}

TEST(Listeners, AnOwnerDestroyedByAnEarlierListenerIsNotCalledInThatRaise)
{
    Listeners<> list;
    Lifetime owner;
    bool ownedCalled = false;
    // Must be added first, so that the owner ends before the raise reaches the listener tied to
    // it.
    list.Add([&] { owner.End(); });
    list.Add(owner.Watch(), [&] { ownedCalled = true; });
    list.Raise();
    EXPECT_FALSE(ownedCalled);
    EXPECT_EQ(list.Count(), 1u);
}
} // namespace
} // namespace Engine
