/*
 * Tests the daily reward panel from its stored time text up to its pixels. The first tests turn
 * moments into text and back without a panel. The fixture then fixes the date, puts a panel on the
 * canvas and points it at an in-memory store, so a test steers the panel through three keys
 * (LastReward, LastRewardTime, DebugTime) and the fixed date, and reads the result from the store
 * and from the payments recorded in paid. Refresh follows a change of keys where the test needs
 * the panel to take it in. The last test renders the panel off screen and samples single pixels.
 */
#include "offscreen_ui.h"
#include "ui_fixture.h"

#include "tests/engine/render/render_fixture.h"

#include "engine/scene/world.h"
#include "engine/ui/daily_rewards.h"
#include "tests/support/mutation.h"

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Testing
{
namespace
{
using namespace std::chrono_literals;
using std::chrono::sys_days;

// Builds a moment from a calendar day plus a time within it, counted in ticks since 1970. A tick
// is 100 ns, so 1234567 ticks are the .1234567 s seen in k_claimedText.
DateTime Date(std::chrono::year_month_day a_day, DateTicks a_time = DateTicks{0})
{
    return DateTime{sys_days{a_day}.time_since_epoch() + a_time};
}

const DateTime k_claimed = Date(2026y / 12 / 29, 7h + 52min + 7s + DateTicks{1234567});
const char* const k_claimedText = "2026-12-29T07:52:07.1234567Z";

struct FormatCase
{
    DateTime Moment;
    const char* Text;
};

TEST(ClaimTime, IsWrittenInUtcWithSevenFractionalDigits)
{
    // The rows cover the edges of the calendar: the epoch itself, the last tick of a leap day, and
    // one tick before the epoch. That last count is negative and must round down to the previous
    // day, giving 23:59:59.9999999 on 31 December 1969. Milliseconds are padded to seven digits.
    for (const FormatCase& row : {
             FormatCase{k_claimed, k_claimedText},
             FormatCase{DateTime{}, "1970-01-01T00:00:00.0000000Z"},
             FormatCase{Date(2024y / 2 / 29, 24h - DateTicks{1}), "2024-02-29T23:59:59.9999999Z"},
             FormatCase{DateTime{} - DateTicks{1}, "1969-12-31T23:59:59.9999999Z"},
             FormatCase{Date(2031y / 3 / 9, 13h + 5min + 30s + 1ms), "2031-03-09T13:05:30.0010000Z"},
         })
    {
        EXPECT_EQ(FormatClaimTime(row.Moment), row.Text);
        EXPECT_EQ(ParseClaimTime(row.Text), row.Moment) << row.Text;
    }
}

TEST(ClaimTime, ReadsOtherZonesAndFewerDigits)
{
    const DateTime noon = Date(2026y / 12 / 29, 12h);
    // An offset is subtracted to reach UTC: 14:00 at +02:00 and 06:30 at -05:30 are both noon. A
    // text without a zone is read as UTC, and a short fraction counts from the left, so .5 is 500
    // ms and not 5 ticks.
    for (const FormatCase& row : {
             FormatCase{noon, "2026-12-29T14:00:00.0000000+02:00"},
             FormatCase{noon, "2026-12-29T06:30:00.0000000-05:30"},
             FormatCase{noon, "2026-12-29T12:00:00"},
             FormatCase{noon + 500ms, "2026-12-29T12:00:00.5Z"},
             FormatCase{noon + 123ms, "2026-12-29T12:00:00.123Z"},
         })
        EXPECT_EQ(ParseClaimTime(row.Text), row.Moment) << row.Text;
}

TEST(ClaimTime, RefusesWhatIsNotAMoment)
{
    // Each text breaks one thing in the accepted form, such as a space for the T, a month 13, 29
    // February in a common year, hour 24, an eighth fractional digit, a dot without digits,
    // trailing text or a one-digit offset. All must give nullopt rather than a nearby moment.
    for (const char* text :
         {"", "yesterday", "2026-12-29", "12/29/2026 07:52:07", "29.12.2026 07:52:07", "2026-12-29 07:52:07.1234567Z",
          "2026-13-01T00:00:00.0000000Z", "2026-02-29T00:00:00.0000000Z", "2026-12-29T24:00:00.0000000Z",
          "2026-12-29T12:60:00.0000000Z", "2026-12-29T12:00:00.12345678Z", "2026-12-29T12:00:00.Z",
          "2026-12-29T12:00:00.0000000Zjunk", "2026-12-29T12:00:00+2", "+026-12-29T12:00:00Z",
          "2026-12-29T12:00:00,5Z"})
        EXPECT_EQ(ParseClaimTime(text), std::nullopt) << text;
}

class DailyRewardsTest : public UiTest
{
protected:
    DailyRewardsTest()
    {
        // The date is fixed before the panel exists, so a claim made in a test without moving the
        // clock is stored as exactly k_claimedText.
        Time::Current().FixDate(k_claimed);
        Object& object = world().CreateObject("Rewards", &canvasObject.GetTransform());
        RectTransform::Of(object).Stretch();
        panel = &object.AddComponent<DailyRewardsPanel>();
        panel->Store = &store;
        // Records payments as day and amount, which lets a test see that a refused claim paid
        // nothing.
        panel->OnClaimed.Add(
            [this](int a_day, const DailyReward& a_reward) {
                paid.push_back({a_day, a_reward.Amount});
            });
        panel->Refresh();
    }

    // Puts the store in the state a claim of a_day at a_moment leaves behind, then lets the panel
    // take it in. It bypasses Claim, so paid is not touched.
    void ClaimedAt(int a_day, DateTime a_moment)
    {
        store.SetInt("LastReward", a_day);
        store.SetString("LastRewardTime", FormatClaimTime(a_moment));
        panel->Refresh();
    }

    MemoryKeyValueStore store;
    DailyRewardsPanel* panel = nullptr;
    std::vector<std::pair<int, int>> paid; // day, amount
};

TEST_F(DailyRewardsTest, TheFirstClaimPaysDayOneAndStoresTheKeys)
{
    EXPECT_TRUE(panel->ReadyToClaim());
    EXPECT_EQ(panel->NextDay(), 1);
    ASSERT_TRUE(panel->Claim());
    EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{1, 100}}));
    EXPECT_EQ(store.GetInt("LastReward", -1), 1);
    EXPECT_EQ(store.GetString("LastRewardTime", ""), k_claimedText);
    // The first claim also writes the debug key, as zero hours.
    EXPECT_EQ(store.GetInt("DebugTime", -1), 0);

    // Only once in a day.
    EXPECT_FALSE(panel->ReadyToClaim());
    EXPECT_FALSE(panel->Claim());
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(store.GetInt("LastReward", -1), 1);
}

struct WaitCase
{
    const char* Name;
    DateTicks SinceClaim;
    bool Ready;
};

// The wait is a full 24 hours from the claim, not a change of calendar date: one tick less
// refuses, exactly 24 hours pays. A claim that lies in the future, after the clock went back an
// hour, is still waiting.
TEST_F(DailyRewardsTest, APrizeIsReadyOnceADayHasPassed)
{
    for (const WaitCase& row : {
             WaitCase{"at once", DateTicks{0}, false},
             WaitCase{"an hour", 1h, false},
             WaitCase{"a tick short of a day", 24h - DateTicks{1}, false},
             WaitCase{"a day", 24h, true},
             WaitCase{"a day and a half", 36h, true},
             WaitCase{"a month", 24h * 30, true},
             WaitCase{"the clock went back", -1h, false},
         })
    {
        // Starting again from day two in each row keeps a successful claim from leaking into the
        // next one, so the stored day is 3 after a claim and 2 after a refusal.
        ClaimedAt(2, k_claimed);
        Time::Current().FixDate(k_claimed + row.SinceClaim);
        EXPECT_EQ(panel->ReadyToClaim(), row.Ready) << row.Name;
        EXPECT_EQ(panel->Claim(), row.Ready) << row.Name;
        EXPECT_EQ(store.GetInt("LastReward", -1), row.Ready ? 3 : 2) << row.Name;
        if (row.Ready)
        {
            EXPECT_EQ(ParseClaimTime(store.GetString("LastRewardTime", "")), k_claimed + row.SinceClaim) << row.Name;
        }
    }
}

struct DayCase
{
    const char* Name;
    std::optional<int> Stored;
    int Next;
    int Amount;
};

// The stored day is the last one paid and the next is one more, with 7 wrapping to 1. Values
// outside the week are first limited to it: 99 counts as 7 and -4 as 0, and both lead to day 1.
TEST_F(DailyRewardsTest, DaysRunThroughTheWeekAndStartOver)
{
    for (const DayCase& row : {
             DayCase{"none", std::nullopt, 1, 100},
             DayCase{"first", 1, 2, 200},
             DayCase{"sixth", 6, 7, 1000},
             DayCase{"seventh starts over", 7, 1, 100},
             DayCase{"zero", 0, 1, 100},
             DayCase{"past the week saturates", 99, 1, 100},
             DayCase{"negative saturates", -4, 1, 100},
         })
    {
        // Empties the store, so the row without a stored day sees no keys at all.
        store = {};
        if (row.Stored)
            ClaimedAt(*row.Stored, k_claimed - 25h);
        paid.clear();
        EXPECT_EQ(panel->NextDay(), row.Next) << row.Name;
        ASSERT_TRUE(panel->Claim()) << row.Name;
        EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{row.Next, row.Amount}})) << row.Name;
        EXPECT_EQ(store.GetInt("LastReward", -1), row.Next) << row.Name;
    }
}

// A time that can't be parsed makes the prize ready at once but does not reset the week: the
// stored 3 still leads to day 4. The new claim overwrites the bad text, which brings the normal
// wait back.
TEST_F(DailyRewardsTest, AStoredTimeThatDoesNotReadCountsAsNoClaim)
{
    for (const char* text : {"", "garbage", "12/29/2026 07:52:07", "2026-02-30T00:00:00.0000000Z"})
    {
        store.SetInt("LastReward", 3);
        store.SetString("LastRewardTime", text);
        EXPECT_EQ(panel->LastClaimTime(), std::nullopt) << text;
        EXPECT_TRUE(panel->ReadyToClaim()) << text;
        ASSERT_TRUE(panel->Claim()) << text;
        EXPECT_EQ(store.GetInt("LastReward", -1), 4) << "the day carries on";
        EXPECT_EQ(store.GetString("LastRewardTime", ""), k_claimedText) << "and a readable time replaces it";
    }
}

TEST_F(DailyRewardsTest, DebugHoursMoveThePanelsClock)
{
    ClaimedAt(1, k_claimed);
    // The hours are added to the fixed date, so the panel sees 30 December at the same time of
    // day. The claim is stored in that shifted time, and the key keeps its 24.
    store.SetInt("DebugTime", 24);
    EXPECT_TRUE(panel->ReadyToClaim());
    ASSERT_TRUE(panel->Claim());
    EXPECT_EQ(store.GetString("LastRewardTime", ""), "2026-12-30T07:52:07.1234567Z");
    EXPECT_EQ(store.GetInt("DebugTime", -1), 24);
}

// Hours beyond any clock once overflowed the panel's; they count as a century at most.
TEST_F(DailyRewardsTest, DebugHoursStopAtACentury)
{
    // The limit is 100 × 366 = 36,600 days either way from 29 December 2026, which lands on 15
    // March 2127 and 15 October 1926 rather than on the same calendar day.
    const std::pair<int, const char*> cases[] = {
        {std::numeric_limits<int>::max(), "2127-03-15T07:52:07.1234567Z"},
        {std::numeric_limits<int>::min(), "1926-10-15T07:52:07.1234567Z"},
    };
    for (const auto& [hours, claimed] : cases)
    {
        store.SetInt("DebugTime", hours);
        // Clears the time from the row before. Otherwise the second row, with its clock in 1926,
        // would find a claim made in 2127 and have to wait.
        store.SetString("LastRewardTime", "");
        panel->Refresh();
        ASSERT_TRUE(panel->Claim()) << hours;
        EXPECT_EQ(store.GetString("LastRewardTime", ""), claimed);
    }
}

TEST_F(DailyRewardsTest, TheClaimButtonShowsWhileAPrizeIsReady)
{
    ASSERT_NE(panel->ClaimButton(), nullptr);
    ASSERT_NE(panel->CloseButton(), nullptr);
    EXPECT_EQ(panel->CanvasObject(), &canvasObject);
    EXPECT_EQ(ui.VisibleButtons(), (std::vector<std::string>{"Claim", "Close"}));

    int gameHooks = 0;
    // The game's own handler shares the button with the panel's claim, and one tap must run both.
    panel->ClaimButton()->OnClick.Add([&gameHooks] { ++gameHooks; });
    ASSERT_TRUE(ui.TapButton("Claim"));
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_EQ(gameHooks, 1);
    // No frame has run since the tap, so the claim itself hides the button.
    EXPECT_EQ(ui.VisibleButtons(), (std::vector<std::string>{"Close"}));

    // A day later the frame's refresh brings the button back.
    Time::Current().FixDate(k_claimed + 24h);
    runtime.RunFrame();
    EXPECT_EQ(ui.VisibleButtons(), (std::vector<std::string>{"Claim", "Close"}));
}

TEST_F(DailyRewardsTest, TheGameHearsThePanelStartOnce)
{
    int started = 0;
    // Added after the panel was created but before the first frame, which is when the panel
    // starts. The second frame must not report it again.
    panel->OnStarted.Add([&started] { ++started; });
    runtime.RunFrame();
    runtime.RunFrame();
    EXPECT_EQ(started, 1);
}

TEST_F(DailyRewardsTest, WithoutAStoreClaimsLastAsLongAsThePanel)
{
    Object& object = world().CreateObject("Loose", &canvasObject.GetTransform());
    DailyRewardsPanel& loose = object.AddComponent<DailyRewardsPanel>();
    // With Store left null the panel remembers the claim itself, so the second one is refused and
    // the day has moved to 1.
    ASSERT_TRUE(loose.Claim());
    EXPECT_FALSE(loose.ReadyToClaim());
    EXPECT_EQ(loose.LastDay(), 1);
}

// Whatever the stored keys hold, by damage or by hand, the panel reads a day, a time to wait and a
// claim without overflowing its clock, and a claim stores a time it can read again.
TEST_F(DailyRewardsTest, StoredKeysOfAnyValueKeepThePanelWorking)
{
    constexpr int k_ints[] = {
        0, 1, 7, 8, -1, 24, 1'000'000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    ::Testing::FeedSeeds("daily rewards keys", ::Testing::FuzzInputs(300),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // The values sit on and around the limits: the ends of the week, just
                             // past them, the extremes of int, and a million hours, which is more
                             // than the 878,400 the debug shift allows.
                             const auto pick = [&] { return k_ints[mutator.Below(std::size(k_ints))]; };
                             store.SetInt("LastReward", pick());
                             store.SetInt("DebugTime", pick());
                             // Damaging a valid time, instead of making up random text, gives
                             // inputs that are nearly right and get further into the parser.
                             store.SetString("LastRewardTime", mutator.MutateText(k_claimedText));
                             panel->Refresh();
                             EXPECT_GE(panel->TimeToNext(), DateTicks{0});
                             const int day = panel->NextDay();
                             EXPECT_TRUE(day >= 1 && day <= 7) << day;
                             // A claim may well be refused here, when the damaged text still reads
                             // as a recent time. The stored time is checked after a successful
                             // claim.
                             if (panel->Claim())
                             {
                                 EXPECT_TRUE(ParseClaimTime(store.GetString("LastRewardTime", "")))
                                     << store.GetString("LastRewardTime", "");
                             }
                         });
}

// The panel on day three, ready and then waiting, saved for a look.
TEST(DailyRewardsPicture, ShowsTheWeekWithTheDayToClaim)
{
    std::vector<Image> pictures;
    {
        OffscreenUi screen({1280, 720});
        ASSERT_TRUE(screen.Opened()) << screen.Error();
        Time::Current().FixDate(k_claimed);
        World& world = screen.world();
        Object& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        Object& backdrop = world.CreateObject("Backdrop", &canvas.GetTransform());
        RectTransform::Of(backdrop).Stretch();
        backdrop.AddComponent<UiImage>().Color = Rgb(0x8ecae6);
        Object& object = world.CreateObject("Rewards", &canvas.GetTransform());
        RectTransform::Of(object).Stretch();
        MemoryKeyValueStore store;
        DailyRewardsPanel& panel = object.AddComponent<DailyRewardsPanel>();
        panel.Store = &store;
        // Day seven gives a named item and no amount, so the picture shows that kind of slot too.
        panel.Rewards[6] = {0, "Jetpack"};
        store.SetInt("LastReward", 2);
        // Day two was claimed 30 hours ago, which makes day three the one to claim.
        store.SetString("LastRewardTime", FormatClaimTime(k_claimed - 30h));

        for (const char* name : {"ui_daily_rewards_ready.png", "ui_daily_rewards_waiting.png"})
        {
            pictures.push_back(screen.Shot(name));
            // The claim after the first shot turns the panel to waiting for the second. The claim
            // after the second shot is refused, as no time has passed.
            panel.Claim();
        }
        Time::Current().FreeDate();
    }
    // Slot three (index 2) at reference x 210 + 2 × 204 + 90 from the panel's left, 160 + 60 down.
    const float scale = 720.0f / 1080.0f;
    // The canvas is 1280 pixels wide and the panel 1500 × 2/3 = 1000, which leaves 140 on its
    // left. For index 2 the sample is then at x 140 + 476 × 2/3, cut to 457, and y 520 × 2/3, cut
    // to 346.
    const float panelLeft = (1920.0f * 720.0f / 1080.0f - 1500.0f * scale) * 0.5f;
    const auto slot = [&](const Image& a_picture, int a_index)
    { return PixelAt(a_picture, int(panelLeft + (48 + 204 * a_index + 20) * scale), int((160 + 160 + 200) * scale)); };
    EXPECT_LT(Difference(slot(pictures[0], 2), {0xff, 0x9f, 0x1c}), 40) << "day three is highlighted";
    EXPECT_GT(Difference(slot(pictures[0], 3), {0xff, 0x9f, 0x1c}), 100);
    EXPECT_GT(Difference(slot(pictures[1], 2), {0xff, 0x9f, 0x1c}), 100) << "claimed, it is no longer";
}
} // namespace
} // namespace Engine::Testing
