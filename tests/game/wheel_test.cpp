/*
 * Plays a small fortune-wheel scene headless at a fixed frame step and checks payments, stored
 * settings and the free-spin wait. Begin() makes the runtime, its physics and a device and
 * registers the scenes. Open() starts the wheel scene, which calls Build() to create the objects,
 * and then fetches the live wheel and timer. Tests spin through SpinTo(), StartSpin() or the
 * timer, let game time pass with Seconds(), and compare the results. The date stands at k_now
 * unless a test shifts it, so waiting times come out exact.
 */
#include "tests/engine/device/temp_folder.h"
#include "tests/game/wheel_physics.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/economy.h"
#include "game/fortune_wheel.h"
#include "game/wheel_colliders.h"
#include "game/wheel_culture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Brenvale
{
namespace
{
using namespace std::chrono_literals;

// 2026-12-29 08:05:09 UTC.
const Engine::DateTime k_now = std::chrono::time_point_cast<Engine::DateTicks>(
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 29} + 8h + 5min + 9s);

// The counts Build() works from. By default every part has its own prize; the derived fixtures at
// the end choose counts that don't match.
struct WheelShape
{
    int Prizes = 12;
    int Parts = 12;
    int Lights = 20;
};

// The prize of part i is (i + 1) * 10, so every part pays a different amount.
int PrizeOfPart(int a_part) { return (a_part + 1) * 10; }

// A wheel scene as the game's is built: a turning body with the parts' triggers and the pegs, a
// fixed pointer at the top, the counter, the buttons and the free-spin timer, over real 2D physics.
class Wheel : public ::testing::Test
{
protected:
    // The members, the log capture among them, are all constructed before the body runs Begin(),
    // and the scene callback registered there reads shape later, when the scene loads.
    explicit Wheel(WheelShape a_shape = {}) : shape(a_shape) { Begin(); }
    ~Wheel() override
    {
        // Runs before any member is destroyed, so the settings folder still exists while the
        // device closes. The current culture is shared by the whole process, so a test that
        // changed it must not pass it on to the next.
        End();
        Culture::SetCurrent(Culture::EnUs());
    }

    // A fresh run on the same settings folder, as after the program quit.
    void Restart()
    {
        End();
        Begin();
    }

    // Physics and device are both built on the runtime, so the runtime comes first. No scene is
    // started here, which leaves a test free to write settings before Open().
    void Begin()
    {
        runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.FixedFrames = true});
        physics = WheelTesting::MakePhysics(*runtime);
        device = std::make_unique<Engine::Device>(
            *runtime, Engine::DeviceOptions{.DataFolder = folder.Path(), .Headless = true, .Scripted = true});
        // Running frames does not move this date; only SetDateOffset does, counted from k_now.
        world().Time().FixDate(k_now);
        // An empty scene that gives the back button somewhere to go.
        world().Scenes().Register(
            "Menu", [](Engine::World&) {}, 1);
        // The index 5 is the one Open() starts and LoadScene(5) returns to, so the three must
        // agree.
        world().Scenes().Register(
            "FortuneWheel", [this](Engine::World& a_world) { Build(a_world); }, 5);
    }

    // Takes the run down in the reverse order of Begin(): the world shuts down while device and
    // physics still exist, and the runtime they were built on goes last. Afterwards wheel, timer
    // and parts point at nothing usable until the next Open().
    void End()
    {
        world().Shutdown();
        device.reset();
        physics.reset();
        runtime.reset();
    }

    // Needed again after each Restart(), as the wheel and timer found here belong to one run. One
    // frame is played before they are fetched.
    void Open()
    {
        ASSERT_TRUE(runtime->StartIn(5));
        runtime->RunFrame();
        wheel = FortuneWheel::Instance();
        timer = TimerForSpin::_instance.Get();
        ASSERT_TRUE(wheel && timer && Wd::Orrindale::Economy::instance);
    }

    Engine::World& world() { return runtime->GetWorld(); }
    Engine::SettingsStore& settings() { return device->Settings(); }
    int Wallet() const { return Wd::Orrindale::Economy::instance->GetCoins(); }
    // Plays a_seconds of game time, not of real time: 3.0 s take 180 frames at time scale 1, but
    // 60 at scale 3, where each frame covers 0.05 s. The small subtraction keeps a quotient that
    // lands a hair above a whole number from costing an extra frame.
    void Seconds(double a_seconds)
    {
        const double frame = Engine::Runtime::k_fixedFrameSeconds * world().Time().TimeScale();
        runtime->RunFrames(static_cast<int>(std::ceil(a_seconds / frame - 1e-6)));
    }

    // Spins to a_stop (drawn from a seeded generator) and runs until the spin is paid.
    void SpinTo(int a_stop)
    {
        // Finds the first seed whose first draw is a_stop and gives it to the global generator.
        // This works only as long as the stop is the first number StartSpin() draws, from the same
        // range.
        std::uint64_t seed = 1;
        while (Engine::Random(seed).Range(0, FortuneWheel::k_stopCount) != a_stop)
            ++seed;
        Engine::Random::Global().Seed(seed);
        wheel->spinning = false;
        wheel->StartSpin();
        ASSERT_TRUE(wheel->IsTurning());
        // The limit turns a wheel that never stops into a failed assertion instead of a test that
        // hangs.
        for (int frame = 0; frame < 2000 && wheel->IsTurning(); ++frame)
            runtime->RunFrame();
        ASSERT_FALSE(wheel->IsTurning());
    }

    // Worked out from the geometry alone: the part whose middle points nearest the pointer above.
    int PartUnderPointer()
    {
        // Up().y is 1 for a part pointing straight up and -1 for one pointing down, so starting at
        // -2 lets the first part win whatever its angle. Example: part 3 is mounted at -90
        // degrees, so a wheel turned by 90 brings it upright. With no parts the result is -1.
        int best = -1;
        float bestUp = -2.0f;
        for (int i = 0; i < static_cast<int>(parts.size()); ++i)
            if (const float up = parts[static_cast<std::size_t>(i)]->GetTransform().Up().y; up > bestUp)
            {
                bestUp = up;
                best = i;
            }
        return best;
    }

    // Runs at each load of the wheel scene, so more than once in a test that leaves and comes
    // back.
    void Build(Engine::World& a_world)
    {
        // Skipped when a wallet already exists, so that a reload within the same run does not put
        // a second one beside it.
        if (!Wd::Orrindale::Economy::instance)
            a_world.CreateObject("Wallet").AddComponent<Wd::Orrindale::Economy>();
        Engine::Object& root = a_world.CreateObject("Root");
        auto child = [&a_world](Engine::Object& a_parent, const std::string& a_name) -> Engine::Object&
        { return a_world.CreateObject(a_name, &a_parent.GetTransform()); };

        FortuneWheelConfig& config = child(root, "Config").AddComponent<FortuneWheelConfig>();
        config.prizes.clear();
        for (int i = 0; i < shape.Prizes; ++i)
            config.prizes.push_back(PrizeOfPart(i));
        config.duration = 2;
        config.speedMultiplier = 3;
        config.illuminatiDots = {Engine::Vec4{0.2f}, Engine::Vec4{1.0f}};
        config.spinCurve = Engine::FloatCurve({{0.0f, 0.0f, 0.0f, 2.5f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        const std::vector<float> tick(200, 0.1f);
        config.tingSound = Engine::AudioClip::FromSamples("tick", tick, 1, 22050);

        Engine::Object& turning = child(root, "Wheel");
        AddTurningBody(turning);
        Engine::Object& partsParent = child(turning, "Parts");
        // A reload creates new parts; without this the pointers of the earlier visit would stay in
        // front of them and PartUnderPointer() would read those.
        parts.clear();
        for (int i = 0; i < shape.Parts; ++i)
        {
            Engine::Object& part = child(partsParent, "Part" + std::to_string(i));
            // Twelve steps of 30 degrees fill the circle, whatever the number of prizes. The minus
            // sign is why turning the wheel by +30 * i brings part i to the top.
            part.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -30.0f * static_cast<float>(i)});
            AddPartTrigger(part);
            WheelPart& wheelPart = part.AddComponent<WheelPart>();
            wheelPart.valueText = child(part, "Value").AddComponent<Engine::Text>();
            parts.push_back(&part);
        }
        Engine::Object& pegs = child(turning, "Pegs");
        for (int k = 0; k < 12; ++k)
        {
            Engine::Object& peg = child(pegs, "Peg" + std::to_string(k));
            // The extra 15 degrees put each peg on the border between two parts: peg 0 at -15 lies
            // between part 0 at 0 and part 1 at -30. A wheel resting on the middle of a part thus
            // has its nearest pegs 15 degrees to either side of the pointer.
            peg.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -30.0f * static_cast<float>(k) - 15.0f});
            AddPegCollider(peg);
            peg.AddComponent<DotForSound>();
        }
        AddPointerCollider(child(root, "Pointer"));
        Engine::Object& lights = child(root, "Lights");
        for (int k = 0; k < shape.Lights; ++k)
        {
            Engine::Object& light = child(lights, "Light" + std::to_string(k));
            light.AddComponent<DotLight>().spRend = light.AddComponent<RimDot>();
        }

        Engine::Button& spinButton = child(root, "SpinButton").AddComponent<Engine::Button>();
        Engine::Object& demi = child(root, "SpinButtonIdle");
        Engine::Object& doubleButton = child(root, "DoubleButton");
        Engine::Object& offer = child(root, "Offer");
        offer.SetActive(false);
        doubleButton.SetActive(false);

        // Timer and wheel refer to each other, so both are created before either is wired up.
        TimerForSpin& spinTimer = child(root, "Timer").AddComponent<TimerForSpin>();
        FortuneWheel& fortune = root.AddComponent<FortuneWheel>();
        spinTimer.spin = fortune;
        spinTimer.ClaimBtn = spinButton;
        spinTimer.DemiSpinBtn = demi;
        spinTimer.Status = {child(root, "Status").AddComponent<Engine::Text>()};
        spinTimer.watchVideoPanal = offer;
        spinTimer.lightobject = lights;
        fortune.spinButton = spinButton;
        fortune.coinsText = child(root, "Coins").AddComponent<Engine::Text>();
        fortune.selectedText = child(root, "Selected").AddComponent<Engine::Text>();
        fortune.timer4Spin = spinTimer;
        fortune.wheelToRotate = turning;
        fortune.wheelPartsParent = partsParent;
        fortune.lightsParent = lights;
        fortune.obj = doubleButton;
    }

    const std::string& Status() { return timer->Status[0]->Value; }
    // The result of Find is used unchecked, so the name must be one that Build() creates. Hidden
    // objects have to be found too, since the tests also ask for those.
    bool Shown(const char* a_name) { return world().Find(a_name, true)->ActiveInHierarchy(); }

    WheelShape shape;
    // Outlives every device of the fixture, which is how settings carry over a Restart().
    Engine::Testing::TempFolder folder;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<void> physics;
    std::unique_ptr<Engine::Device> device;
    // Keeps counting through the whole test, so a check for zero errors at the end covers every
    // spin before it.
    Engine::LogCapture log;
    FortuneWheel* wheel = nullptr;
    TimerForSpin* timer = nullptr;
    std::vector<Engine::Object*> parts;
};

// Each stop at 60 and at 20 frames a second (three times the game time per frame): the wallet and
// the counter get the prize of the part that stands under the pointer.
TEST_F(Wheel, EveryStopPaysThePartUnderThePointerAtSixtyAndTwentyFramesASecond)
{
    Open();
    for (const float timeScale : {1.0f, 3.0f})
    {
        world().Time().SetTimeScale(timeScale);
        for (int stop = 0; stop < FortuneWheel::k_stopCount; ++stop)
        {
            SCOPED_TRACE(testing::Message() << "stop " << stop << ", time scale " << timeScale);
            // Wallet and counter keep growing through both passes, so each spin is judged by its
            // difference. One pass over the twelve stops adds 10 + 20 + ... + 120 = 780.
            const int wallet = Wallet();
            const int counter = wheel->Coins();
            SpinTo(stop);
            const int under = PartUnderPointer();
            EXPECT_EQ(under, stop);
            EXPECT_EQ(Wallet() - wallet, PrizeOfPart(under));
            // The wallet is paid by the time the wheel stands still, but the counter follows only
            // with the later prize step, so it is read three seconds on.
            Seconds(3.0);
            EXPECT_EQ(wheel->Coins() - counter, PrizeOfPart(under));
            EXPECT_FALSE(wheel->spinning);
            EXPECT_EQ(wheel->SelectedReward(), 0);
        }
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(wheel->audSource[0]->Clip(), FortuneWheelConfig::Instance()->tingSound) << "a peg struck the pointer";
}

// The prize step of a spin comes some time after the wheel has stopped, so a second spin can
// already be running by then. The late step must neither stop that spin nor clear its spinning
// flag, and both prizes must reach the counter.
TEST_F(Wheel, ASpinStartedBeforeTheLastPrizeStepRunsToItsEndAndPays)
{
    Open();
    SpinTo(3);
    Seconds(2.2); // the buttons are back, the first win effect still runs
    ASSERT_TRUE(Shown("SpinButton"));
    timer->isGiveReward = true;
    timer->Refresh();
    // Read after the first prize of 40 was paid, so the difference below is the second prize
    // alone.
    const int wallet = Wallet();
    // Makes the second stop repeatable without choosing it; the expected prize is read from the
    // parts afterwards.
    Engine::Random::Global().Seed(7);
    timer->ClaimReward();
    ASSERT_TRUE(wheel->IsTurning());
    Seconds(0.5); // the first prize step falls inside the second spin
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_TRUE(wheel->spinning);
    for (int frame = 0; frame < 300 && wheel->IsTurning(); ++frame)
        runtime->RunFrame();
    ASSERT_FALSE(wheel->IsTurning());
    const int second = PrizeOfPart(PartUnderPointer());
    EXPECT_EQ(Wallet() - wallet, second);
    Seconds(2.1);
    EXPECT_TRUE(Shown("SpinButton"));
    EXPECT_FALSE(Shown("SpinButtonIdle"));
    Seconds(1.0);
    EXPECT_EQ(wheel->Coins(), PrizeOfPart(3) + second);
    EXPECT_FALSE(wheel->spinning);
}

// The ad may pay before or after the prize step resets the selection.
TEST_F(Wheel, TheDoublePrizePaysThePrizeWonAndCountsFromTheCounter)
{
    // At 2.2 s after the stop the prize step is still to come, at 3.0 s it is over. Either way
    // part 5 has paid 60 before the wallet is read, doubling adds another 60, and the counter ends
    // at 120.
    for (const double paidAfter : {2.2, 3.0})
    {
        SCOPED_TRACE(paidAfter);
        Open();
        SpinTo(5);
        const int wallet = Wallet();
        Seconds(paidAfter);
        const int counter = wheel->Coins();
        wheel->doubleCoin();
        EXPECT_EQ(wheel->coinsText->Value, std::to_string(counter)) << "the count starts at the counter";
        EXPECT_EQ(Wallet() - wallet, PrizeOfPart(5));
        EXPECT_FALSE(Shown("DoubleButton"));
        Seconds(3.0);
        EXPECT_EQ(wheel->Coins(), 2 * PrizeOfPart(5));
        EXPECT_EQ(wheel->coinsText->Value, std::to_string(2 * PrizeOfPart(5)));
        // The expected 120 assumes a counter that starts at 0, so each row gets a fresh run; the
        // counter was not stored, as the app never paused. The run left over after the last row is
        // ended by the destructor.
        Restart();
    }
}

TEST_F(Wheel, BackIsIgnoredWhileTheWheelTurnsAndLeavesForTheMenuOtherwise)
{
    Open();
    const int wallet = Wallet();
    wheel->StartSpin();
    Seconds(0.5);
    wheel->backbtn();
    // A scene change shows only once a frame has run, so without this frame the check would pass
    // even if the button had asked for the menu.
    runtime->RunFrame();
    EXPECT_EQ(world().ActiveScene().Name, "FortuneWheel");
    for (int frame = 0; frame < 300 && wheel->IsTurning(); ++frame)
        runtime->RunFrame();
    EXPECT_EQ(Wallet() - wallet, PrizeOfPart(PartUnderPointer()));
    wheel->backbtn();
    runtime->RunFrame();
    EXPECT_EQ(world().ActiveScene().Name, "Menu");
}

// Part 4 pays 50 and only 5 are left below INT_MAX, so a plain addition would overflow. The
// counter and the stored level points must both stop at the limit.
TEST_F(Wheel, TheCounterSaturates)
{
    // Written before Open(), because the wheel takes its starting count from the settings.
    settings().SetInt(FortuneWheel::COINS_COUNT, INT_MAX - 5);
    Open();
    SpinTo(4);
    Seconds(3.0);
    EXPECT_EQ(wheel->Coins(), INT_MAX);
    EXPECT_EQ(settings().GetInt(FortuneWheel::k_levelPointsKey), INT_MAX);
    world().SetApplicationPaused(true);
    EXPECT_EQ(settings().GetInt(FortuneWheel::COINS_COUNT), INT_MAX);
}

// The counter lives in memory: leaving the scene loses the visit's growth while the wallet keeps
// its coins, and only a pause of the app stores it.
TEST_F(Wheel, TheCounterIsStoredOnlyWhenTheAppPauses)
{
    Open();
    SpinTo(2);
    Seconds(3.0);
    ASSERT_EQ(wheel->Coins(), PrizeOfPart(2));
    const int wallet = Wallet();
    wheel->backbtn();
    runtime->RunFrame();
    ASSERT_EQ(world().ActiveScene().Name, "Menu");
    EXPECT_FALSE(settings().HasKey(FortuneWheel::COINS_COUNT));

    world().LoadScene(5);
    runtime->RunFrames(2);
    // The wheel of the first visit went with its scene. Build() has refilled parts, and timer is
    // not used below, so this is the only pointer to fetch again.
    wheel = FortuneWheel::Instance();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->Coins(), 0);
    EXPECT_EQ(Wallet(), wallet);
    SpinTo(4);
    Seconds(3.0);
    EXPECT_FALSE(settings().HasKey(FortuneWheel::COINS_COUNT));
    world().SetApplicationPaused(true);
    // Only the 50 of the second visit are stored; the 30 won before leaving are gone from the
    // counter, or this would be 80.
    EXPECT_EQ(settings().GetInt(FortuneWheel::COINS_COUNT), PrizeOfPart(4));
}

// One stored claim time and the state a refresh must derive from it. A negative HoursAgo lies in
// the future.
struct ClaimCase
{
    const char* Name;
    double HoursAgo;  // when Text is empty
    const char* Text; // stored as it stands, when set
    bool Free;
    bool Kept; // the stored time is still there after the refresh
    const char* Status;
};

TEST_F(Wheel, TheStoredClaimTimeDecidesWhetherTheSpinIsFree)
{
    // The label shows what is left of 24 hours: after 23.9 hours that is 0.1 hours, or 00:06:00. A
    // full day left reads 00:00:00, as the hours wrap at 24. A time exactly 200 hours old is kept,
    // while one 36 seconds older is removed. Text that is no valid US date leaves the spin free
    // and stays stored.
    const std::vector<ClaimCase> cases = {
        {"23.9 hours ago", 23.9, nullptr, false, true, "00:06:00"},
        {"a second short of a day", 24.0 - 1.0 / 3600.0, nullptr, false, true, "00:00:01"},
        {"a day ago", 24.0, nullptr, true, true, "Spin"},
        // The clock was set back: the claim counts as made now, a whole day to wait.
        {"an hour in the future", -1.0, nullptr, false, true, "00:00:00"},
        {"200 hours ago", 200.0, nullptr, true, true, "Spin"},
        {"just past 200 hours", 200.01, nullptr, true, false, "Spin"},
        {"unreadable", 0.0, "yesterday", true, true, "Spin"},
        {"another culture's text", 0.0, "29.12.2026 08:05:09", true, true, "Spin"},
        {"an impossible date", 0.0, "2/30/2026 8:05:09 AM", true, true, "Spin"},
    };
    Open();
    const std::string key = timer->ClaimTimeKey();
    // Pins the name, since the test of the extra spin writes this key before any timer exists to
    // ask.
    EXPECT_EQ(key, "SpinlastClaimTime");
    for (const ClaimCase& row : cases)
    {
        SCOPED_TRACE(row.Name);
        const auto ago = std::chrono::duration_cast<Engine::DateTicks>(
            std::chrono::duration<double, std::ratio<3600>>(row.HoursAgo));
        // Each row overwrites the key, so no row depends on what the one before it left or
        // removed.
        settings().SetString(key, row.Text ? std::string(row.Text) : Culture::EnUs().FormatDateTime(k_now - ago));
        timer->Refresh();
        EXPECT_EQ(timer->canClaimReward, row.Free);
        EXPECT_EQ(settings().HasKey(key), row.Kept);
        EXPECT_EQ(Status(), row.Status);
    }
}

TEST_F(Wheel, TheFreeSpinReturnsAfterADayAndNotBefore)
{
    Open();
    ASSERT_EQ(Status(), "Spin");
    timer->ClaimReward();
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_EQ(settings().GetString(timer->ClaimTimeKey()), "12/29/2026 8:05:09 AM");
    Seconds(5.0); // the spin, its prize step and the buttons
    ASSERT_FALSE(wheel->spinning);
    // Offsets replace one another and count from k_now, the moment of the claim. The seconds
    // played so far don't count, so exactly 6 s of the day are used up and 23:59:54 remain.
    world().Time().SetDateOffset(std::chrono::duration_cast<Engine::DateTicks>(6s));
    // Refresh() is not called by hand here; the second of play lets the timer update its label by
    // itself.
    Seconds(1.0);
    EXPECT_EQ(Status(), "23:59:54");

    world().Time().SetDateOffset(std::chrono::duration_cast<Engine::DateTicks>(24h - 1s));
    Seconds(1.0);
    EXPECT_EQ(Status(), "00:00:01");
    // One second early, the claim opens the offer and hides the wheel instead of spinning;
    // noPress() undoes both.
    timer->ClaimReward();
    EXPECT_FALSE(wheel->IsTurning()) << "no spin before the day is over";
    EXPECT_TRUE(Shown("Offer"));
    EXPECT_FALSE(Shown("Wheel"));
    timer->noPress();
    EXPECT_FALSE(Shown("Offer"));
    EXPECT_TRUE(Shown("Wheel"));

    world().Time().SetDateOffset(std::chrono::duration_cast<Engine::DateTicks>(24h));
    Seconds(1.0);
    EXPECT_EQ(Status(), "Spin");
    timer->ClaimReward();
    EXPECT_TRUE(wheel->IsTurning());
}

// Left as stored, a claim 72 hours ahead would block the spin for 72 + 24 = 96 hours. The refresh
// replaces it with the present time, so the wait is 24 hours from now.
TEST_F(Wheel, AClaimTimeAheadOfTheClockWaitsOneDayAndNeverCountsBelowZero)
{
    Open();
    settings().SetString(timer->ClaimTimeKey(), Culture::EnUs().FormatDateTime(k_now + 72h));
    timer->Refresh();
    EXPECT_EQ(settings().GetString(timer->ClaimTimeKey()), Culture::EnUs().FormatDateTime(k_now));
    world().Time().SetDateOffset(std::chrono::duration_cast<Engine::DateTicks>(24h - 1s));
    Seconds(1.0);
    EXPECT_EQ(Status(), "00:00:01");
    EXPECT_FALSE(timer->canClaimReward);
    world().Time().SetDateOffset(std::chrono::duration_cast<Engine::DateTicks>(24h));
    Seconds(1.0);
    EXPECT_EQ(Status(), "Spin");
    EXPECT_TRUE(timer->canClaimReward);
}

TEST_F(Wheel, TheExtraSpinForAnAdTurnsTheWheelAndLeavesTheClaimTime)
{
    const std::string claimed = Culture::EnUs().FormatDateTime(k_now - 1h);
    // Stored before Open(), so that the timer starts with a claim one hour old and has no free
    // spin to give.
    settings().SetString("SpinlastClaimTime", claimed);
    Open();
    ASSERT_FALSE(timer->canClaimReward);
    timer->ClaimReward();
    ASSERT_TRUE(Shown("Offer"));
    timer->rewardDone();
    EXPECT_FALSE(Shown("Offer"));
    EXPECT_TRUE(Shown("Wheel"));
    EXPECT_TRUE(wheel->IsTurning());
    EXPECT_FALSE(Shown("SpinButton")) << "only the look-alike shows while the wheel turns";
    EXPECT_TRUE(Shown("SpinButtonIdle"));
    // Read while the wheel is still turning, so the difference also shows that the prize is paid
    // no earlier than this.
    const int wallet = Wallet();
    for (int frame = 0; frame < 300 && wheel->IsTurning(); ++frame)
        runtime->RunFrame();
    EXPECT_EQ(Wallet() - wallet, PrizeOfPart(PartUnderPointer()));
    // The extra spin must not restart the day: the free one is still due 24 hours after the old
    // claim.
    EXPECT_EQ(settings().GetString("SpinlastClaimTime"), claimed);
    Seconds(2.1);
    EXPECT_TRUE(Shown("SpinButton"));
}

TEST_F(Wheel, NumbersAndDatesFollowTheCulture)
{
    struct Row
    {
        const Culture& Of;
        long long Value;
        const char* Number;
    };
    // 999 is the longest group without a separator. LLONG_MIN has no positive counterpart in long
    // long, so a formatter that negates the value first would overflow on it.
    for (const Row& row :
         {Row{Culture::EnUs(), 1234567, "1,234,567"}, Row{Culture::EnUs(), 999, "999"},
          Row{Culture::EnUs(), -1234, "-1,234"}, Row{Culture::EnUs(), LLONG_MIN, "-9,223,372,036,854,775,808"},
          Row{Culture::DeDe(), 1234567, "1.234.567"}, Row{Culture::DeDe(), 0, "0"}})
    {
        // GetValueFormated() takes no culture and follows the current one; the fixture's
        // destructor sets it back.
        Culture::SetCurrent(row.Of);
        EXPECT_EQ(FortuneWheelConfig::GetValueFormated(row.Value), row.Number);
    }
    const Engine::DateTime evening = k_now + 12h;
    EXPECT_EQ(Culture::EnUs().FormatDateTime(evening), "12/29/2026 8:05:09 PM");
    EXPECT_EQ(Culture::DeDe().FormatDateTime(evening), "29.12.2026 20:05:09");
    // The third moment is midnight, which the US form writes as hour 12 AM, the case a 12-hour
    // parser most easily gets wrong. All three are whole seconds, as the text holds nothing finer.
    for (const Culture* culture : {&Culture::EnUs(), &Culture::DeDe()})
        for (const Engine::DateTime moment : {k_now, evening, k_now - 8h - 5min - 9s})
            EXPECT_EQ(culture->ParseDateTime(culture->FormatDateTime(moment)), moment) << culture->Name;
}

struct OddWheel : Wheel
{
    OddWheel() : Wheel(WheelShape{.Prizes = 8, .Parts = 12, .Lights = 20}) {}
};

// Eight prizes on twelve parts: the spare parts are reported, their labels stay empty, and the
// twelve stops land on the eight parts' angles.
TEST_F(OddWheel, PartsBeyondThePrizeTableAreReportedAndStopsRepeatTheAngles)
{
    Open();
    // Prizes 0 to 7 cover parts 0 to 7, so parts 8 to 11 give one error each.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "beyond the prize table"), 4);
    EXPECT_EQ(parts[9]->GetComponent<WheelPart>()->valueText->Value, "");
    EXPECT_EQ(parts[2]->GetComponent<WheelPart>()->valueText->Value, "30");
    // 360 degrees shared by eight prizes, not by twelve parts.
    EXPECT_EQ(wheel->anglePerReward, 45.0f);
    const int wallet = Wallet();
    SpinTo(10); // 450 degrees: the angle of stop 2
    // The remainder folds whole turns away: 450 - 90 = 360 becomes 0, and so does an angle
    // reported as 90.
    EXPECT_NEAR(std::remainder(wheel->wheelToRotate->GetTransform().LocalEulerAngles().z - 90.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_EQ(Wallet() - wallet, PrizeOfPart(2));

    // Light k sits in slot k below 7 and in slot k + 7 from 7 on, 13 degrees apart.
    EXPECT_EQ(wheel->anglePerLight, 13.0f);
    // The pairs cover both ends and the jump between lights 6 and 7, from -78 to -182 degrees. The
    // remainder lets -182 match an angle reported as 178.
    for (const auto& [light, slot] : {std::pair{0, 0}, {6, 6}, {7, 14}, {19, 26}})
        EXPECT_NEAR(std::remainder(wheel->lightObjs[light]->GetTransform().LocalEulerAngles().z + 13.0f * slot, 360.0f),
                    0.0f, 1e-3f)
            << light;
}

struct EmptyWheel : Wheel
{
    EmptyWheel() : Wheel(WheelShape{.Prizes = 0, .Parts = 12, .Lights = 0}) {}
};

// With no prizes there is nothing to divide the circle by, so the angle per reward must be 0.
// SpinTo() still requires the wheel to start and come to rest; only the payment is missing.
TEST_F(EmptyWheel, AnEmptyPrizeTableAndNoLightsAreReportedAndASpinPaysNothing)
{
    Open();
    // The empty table may be reported more than once, the lack of lights exactly once.
    EXPECT_GE(log.Count(Engine::LogLevel::Error, "prize table is empty"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "fewer than 7"), 1);
    EXPECT_EQ(wheel->anglePerReward, 0.0f);
    const int wallet = Wallet();
    SpinTo(4);
    Seconds(3.0);
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_EQ(wheel->Coins(), 0);
    EXPECT_EQ(wheel->SelectedReward(), 0);
}
} // namespace
} // namespace Brenvale
