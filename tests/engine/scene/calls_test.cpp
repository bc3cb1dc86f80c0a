// Delayed calls by method name and messages sent to an object's components.

#include "tests/engine/scene/scene_test_support.h"

#include "engine/core/log.h"

#include <gmock/gmock.h>

using namespace Engine;
using SceneTest::Lines;
using testing::ElementsAre;

namespace
{
class CallsTest : public SceneTest::Fixture
{
};

// A component with methods callable by name, as a game component registers them.
class Panel : public Component
{
public:
    // The log is held by reference and must outlive the component. Each registered name maps to a
    // closure over this, and the template argument of RegisterMethod is the type of the one
    // parameter that the method takes.
    explicit Panel(Lines& a_log, std::string a_label = "panel") : m_log(a_log), m_label(std::move(a_label))
    {
        RegisterMethod("Close", [this] { Note("Close"); });
        RegisterMethod("Tick", [this] { Note(fmt::format("Tick {:.2f}", GetWorld().Time().GameTime())); });
        RegisterMethod<float>("Fade", [this](float a_seconds) { Note(fmt::format("Fade {}", a_seconds)); });
        RegisterMethod<std::string>("Say", [this](const std::string& a_text) { Note("Say " + a_text); });
    }
    void Note(const std::string& a_text) { m_log.push_back(m_label + "." + a_text); }

private:
    Lines& m_log;
    std::string m_label;
};
} // namespace

TEST_F(CallsTest, ACallRunsOnceItsDelayHasPassedInGameTime)
{
    Panel& panel = world.CreateObject("p").AddComponent<Panel>(log);
    panel.Invoke("Close", 0.05f);
    EXPECT_TRUE(panel.IsInvoking("Close"));
    Frames(2); // 0.033 s
    EXPECT_TRUE(log.empty());
    world.Time().SetTimeScale(0.0f);
    // Ten frames at time scale 0 add no game time, so the call stays 0.017 s short of its delay.
    // The single frame after them brings the total to 3/60 = 0.05 s and runs it.
    Frames(10);
    EXPECT_TRUE(log.empty());
    world.Time().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("panel.Close"));
    EXPECT_FALSE(panel.IsInvoking("Close"));
    Frames(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(CallsTest, RepeatingCallsAndCancelling)
{
    Panel& panel = world.CreateObject("p").AddComponent<Panel>(log);
    // The first call has no delay but still waits for a frame, and logs 1/60 = 0.017 s, printed as
    // 0.02. The later ones fall on frames 3, 6 and 9.
    panel.InvokeRepeating("Tick", 0.0f, 0.05f);
    panel.Invoke("Close", 0.5f);
    Frames(10); // to 0.167 s: due at 0, 0.05, 0.10 and 0.15, each run in the first frame at or past it
    EXPECT_THAT(Take(), ElementsAre("panel.Tick 0.02", "panel.Tick 0.05", "panel.Tick 0.10", "panel.Tick 0.15"));
    // Cancelling by name leaves the pending Close alone, which IsInvoking without a name still
    // reports. CancelInvoke without a name then drops that too.
    panel.CancelInvoke("Tick");
    EXPECT_FALSE(panel.IsInvoking("Tick"));
    EXPECT_TRUE(panel.IsInvoking());
    panel.CancelInvoke();
    EXPECT_FALSE(panel.IsInvoking());
    // Brings the total to 50 frames, 0.83 s, well past the 0.5 s at which Close was due.
    Frames(40);
    EXPECT_TRUE(log.empty());
}

TEST_F(CallsTest, CallsOutliveDeactivationButNotTheirComponent)
{
    Panel& kept = world.CreateObject("kept").AddComponent<Panel>(log, "kept");
    Panel& doomed = world.CreateObject("doomed").AddComponent<Panel>(log, "doomed");
    kept.Invoke("Close", 0.05f);
    doomed.Invoke("Close", 0.05f);
    kept.GetObject().SetActive(false);
    kept.SetEnabled(false);
    // Destruction happens at the end of the first frame, before the call falls due in the third,
    // and takes the pending call with it.
    world.Destroy(doomed.GetObject());
    Frames(5);
    EXPECT_THAT(Take(), ElementsAre("kept.Close"));
}

TEST_F(CallsTest, UnknownMethodsAreLoggedAndNotScheduled)
{
    LogCapture capture;
    Panel& panel = world.CreateObject("p").AddComponent<Panel>(log);
    panel.Invoke("Missing", 0.0f);
    // The name is looked up when Invoke is called, not when the delay ends: the warning is there
    // before any frame has run.
    EXPECT_FALSE(panel.IsInvoking("Missing"));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "Missing"), 1);
}

TEST_F(CallsTest, ACallScheduledByACallWaitsForTheNextFrame)
{
    Panel& panel = world.CreateObject("p").AddComponent<Panel>(log);
    struct Chain : Component
    {
        int calls = 0;
        Chain()
        {
            RegisterMethod("Again",
                           [this]
                           {
                               ++calls;
                               // Schedules itself again with no delay. If such a call ran in the
                               // pass that made it, that pass would never finish; held back to the
                               // next frame, it gives one call a frame, 3 in 3 frames.
                               Invoke("Again", 0.0f);
                           });
        }
    };
    Chain& chain = panel.GetObject().AddComponent<Chain>();
    chain.Invoke("Again", 0.0f);
    Frames(3);
    EXPECT_EQ(chain.calls, 3);
}

TEST_F(CallsTest, MessagesReachEveryComponentThatHasTheMethod)
{
    LogCapture capture;
    Object& object = world.CreateObject("o");
    object.AddComponent<Panel>(log, "first");
    object.AddComponent<SceneTest::Recorder>(log, "plain");
    Panel& second = object.AddComponent<Panel>(log, "second");
    second.SetEnabled(false); // disabled components receive messages too
    Take();

    object.SendMessage("Close");
    object.SendMessage("Fade", 0.25f);
    object.SendMessage("Fade", 2); // numbers convert
    object.SendMessage("Say", std::string{"hi"});
    // A string literal also reaches a method registered with a std::string parameter.
    object.SendMessage("Say", "there");
    // Without RequireReceiver, a message nobody handles passes without an error, hence the count
    // of 0 below.
    object.SendMessage("Nobody");
    EXPECT_THAT(Take(),
                ElementsAre("first.Close", "second.Close", "first.Fade 0.25", "second.Fade 0.25", "first.Fade 2",
                            "second.Fade 2", "first.Say hi", "second.Say hi", "first.Say there", "second.Say there"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);

    object.SendMessage("Nobody", SendMessageOptions::RequireReceiver);
    object.SendMessage("Fade"); // a parameter but no argument
    EXPECT_EQ(capture.Count(LogLevel::Error, "Nobody"), 1);
    // Both panels have the method and each refuses the missing argument, so one message logs two
    // errors and runs nothing.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Fade"), 2);
    EXPECT_THAT(log, ElementsAre());

    object.SetActive(false);
    // Drops the lines the recorder logs on deactivation, so that what remains can come only from
    // the message. An inactive object receives none, unlike a disabled component.
    Take();
    object.SendMessage("Close");
    EXPECT_TRUE(log.empty());
}
