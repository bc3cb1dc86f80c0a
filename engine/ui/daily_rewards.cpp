/*
 * Builds a seven-day reward view and drives it from the key-value store, which is read again on
 * each call so that no claim state is kept in members. TimeToNext compares the stored claim time
 * with Now, and Claim and Refresh both rest on it and on NextDay, so what is shown and what can be
 * claimed follow the same rules. Awake builds the objects once and keeps references to the parts
 * that Refresh repaints; Start and each Update refresh them again. FormatClaimTime and
 * ParseClaimTime carry the claim time to text and back without losing a tick.
 */
#include "engine/ui/daily_rewards.h"

#include "engine/render/material.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Engine
{
namespace
{
using std::chrono::days;
using std::chrono::floor;

// Build and Refresh share these. k_accent fills both the claim button and the slot ready to be
// claimed, and k_panelColor doubles as the dark text colour on that bright slot.
const Vec4 k_panelColor = Rgb(0x1d2a44, 0.96f);
const Vec4 k_slotColor = Rgb(0x2d3e63);
const Vec4 k_accent = Rgb(0xff9f1c);
const Vec4 k_coin = Rgb(0xffd166);
const Vec4 k_cream = Rgb(0xfdf0d5);
const Vec4 k_tick = Rgb(0x06d6a0);

// Reads a_count digits at a_at; false unless they are all digits.
bool Digits(std::string_view a_text, std::size_t a_at, std::size_t a_count, int& a_value)
{
    // Refuses a text that ends early before reading any of it. a_value is then untouched, while a
    // non-digit further on leaves it partly read, so it has meaning only when the result is true.
    if (a_at + a_count > a_text.size())
        return false;
    a_value = 0;
    for (std::size_t i = a_at; i < a_at + a_count; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(a_text[i])))
            return false;
        a_value = a_value * 10 + (a_text[i] - '0');
    }
    return true;
}

bool At(std::string_view a_text, std::size_t a_at, char a_char)
{
    return a_at < a_text.size() && a_text[a_at] == a_char;
}

Object& Child(Object& a_parent, const std::string& a_name)
{
    return a_parent.GetWorld().CreateObject(a_name, &a_parent.GetTransform());
}

UiImage& Rounded(Object& a_object, const Vec4& a_color, float a_radius)
{
    UiImage& image = a_object.AddComponent<UiImage>();
    image.Color = a_color;
    image.Shape = ImageShape::RoundedRect;
    image.CornerRadius = a_radius;
    return image;
}

// The text goes on a child stretched over a_parent, which leaves a_parent free to carry an image
// or a button and to set the size.
Text& Label(Object& a_parent, const std::string& a_name, float a_size, bool a_bold)
{
    Object& object = Child(a_parent, a_name);
    RectTransform::Of(object).Stretch();
    Text& text = object.AddComponent<Text>();
    text.FontSize = a_size;
    text.Bold = a_bold;
    text.Wrap = false;
    return text;
}
} // namespace

std::string FormatClaimTime(DateTime a_moment)
{
    const DateTicks since = a_moment.time_since_epoch();
    // floor rounds towards the past even before 1970, so the ticks left over within the day are
    // never negative.
    const days day = floor<days>(since);
    const std::chrono::year_month_day date{std::chrono::sys_days{day}};
    // Ticks since midnight, ten million to the second. 07:52:07.1234567 is 283271234567 ticks:
    // divided by an hour's ticks it gives 7, by a minute's 472, which % 60 makes 52, and the
    // remainder below a second is 1234567.
    const std::int64_t ticks = (since - day).count();
    constexpr std::int64_t k_second = 10'000'000;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), ticks / (3600 * k_second), ticks / (60 * k_second) % 60,
                       ticks / k_second % 60, ticks % k_second);
}

// Reads the fixed part by position, then moves a cursor over the optional fraction and zone. The
// text is accepted only if the cursor ends exactly at its end.
std::optional<DateTime> ParseClaimTime(std::string_view a_text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(a_text, 0, 4, year) || !At(a_text, 4, '-') || !Digits(a_text, 5, 2, month) || !At(a_text, 7, '-') ||
        !Digits(a_text, 8, 2, day) || !At(a_text, 10, 'T') || !Digits(a_text, 11, 2, hour) || !At(a_text, 13, ':') ||
        !Digits(a_text, 14, 2, minute) || !At(a_text, 16, ':') || !Digits(a_text, 17, 2, second))
        return std::nullopt;
    std::size_t at = 19;
    std::int64_t fraction = 0; // ticks of 100 ns
    if (At(a_text, at, '.'))
    {
        std::size_t digits = 0;
        // Digits past the seventh are counted but not added, so a long run cannot overflow the
        // fraction before it is refused below.
        for (++at; at < a_text.size() && std::isdigit(static_cast<unsigned char>(a_text[at])); ++at, ++digits)
            if (digits < 7)
                fraction = fraction * 10 + (a_text[at] - '0');
        if (digits == 0 || digits > 7)
            return std::nullopt;
        // Pads to whole ticks: ".5" is read as 5 and becomes 5000000, half a second.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    std::chrono::minutes offset{0};
    if (At(a_text, at, 'Z'))
        ++at;
    else if (At(a_text, at, '+') || At(a_text, at, '-'))
    {
        int offsetHours = 0, offsetMinutes = 0;
        if (!Digits(a_text, at + 1, 2, offsetHours) || !At(a_text, at + 3, ':') ||
            !Digits(a_text, at + 4, 2, offsetMinutes) || offsetHours > 14 || offsetMinutes > 59)
            return std::nullopt;
        // The sign is read from a_text[at], so this must come before the cursor moves past the six
        // characters of the offset.
        offset = std::chrono::minutes((offsetHours * 60 + offsetMinutes) * (a_text[at] == '-' ? -1 : 1));
        at += 6;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                           std::chrono::day{unsigned(day)}};
    // date.ok() refuses days that do not exist, such as 30 February. A second of 60 is refused
    // too.
    if (at != a_text.size() || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Subtracting the offset turns local time into UTC: 09:52:07+02:00 becomes 07:52:07.
    const DateTicks since = std::chrono::sys_days{date}.time_since_epoch() + std::chrono::hours(hour) +
                            std::chrono::minutes(minute) + std::chrono::seconds(second) + DateTicks(fraction) - offset;
    return DateTime{since};
}

// Within a century either way, so that the panel's clock stays a date it can write and read back
// and no stored number overflows it.
int DailyRewardsPanel::DebugHours() const
{
    constexpr int k_century = 100 * 366 * 24; // hours
    return std::clamp(Keys().GetInt(k_debugTimeKey, 0), -k_century, k_century);
}

DateTime DailyRewardsPanel::Now() const { return Time::UtcNow() + std::chrono::hours(DebugHours()); }

int DailyRewardsPanel::LastDay() const { return std::clamp(Keys().GetInt(k_lastRewardKey, 0), 0, k_days); }

// 0 gives 1, 3 gives 4, and 7 wraps round to 1.
int DailyRewardsPanel::NextDay() const { return LastDay() % k_days + 1; }

std::optional<DateTime> DailyRewardsPanel::LastClaimTime() const
{
    if (!Keys().HasKey(k_lastRewardTimeKey))
        return std::nullopt;
    return ParseClaimTime(Keys().GetString(k_lastRewardTimeKey, ""));
}

DateTicks DailyRewardsPanel::TimeToNext() const
{
    const std::optional<DateTime> last = LastClaimTime();
    if (!last)
        return DateTicks{0};
    // The lower bound of zero is what lets ReadyToClaim test for equality, however long ago the
    // prize became due.
    return std::max(DateTicks{0}, *last + k_interval - Now());
}

bool DailyRewardsPanel::ReadyToClaim() const { return TimeToNext() == DateTicks{0}; }

bool DailyRewardsPanel::Claim()
{
    if (!ReadyToClaim())
        return false;
    // Must be read before the store is written, because NextDay works from the stored last day.
    const int day = NextDay();
    Keys().SetInt(k_lastRewardKey, day);
    Keys().SetString(k_lastRewardTimeKey, FormatClaimTime(Now()));
    Keys().SetInt(k_debugTimeKey, DebugHours());
    // A copy, so a listener that edits Rewards does not change the prize handed to the others.
    const DailyReward prize = Rewards[std::size_t(day - 1)];
    OnClaimed.Raise(day, prize);
    Refresh();
    return true;
}

Object* DailyRewardsPanel::CanvasObject() const
{
    Canvas* canvas = GetObject().GetComponentInParent<Canvas>(true);
    return canvas ? &canvas->GetObject() : nullptr;
}

void DailyRewardsPanel::Awake()
{
    Build();
    Refresh();
}

// Refreshes before raising OnStarted, so changes made to Store or Rewards since Awake are already
// on view when the listeners run.
void DailyRewardsPanel::Start()
{
    Refresh();
    OnStarted.Raise();
}

void DailyRewardsPanel::Update() { Refresh(); }

// Creates new objects on each run, so it is called once, from Awake. What depends on the claim
// state is left for Refresh to set.
void DailyRewardsPanel::Build()
{
    Object& panel = Child(GetObject(), "DailyRewards");
    RectTransform::Of(panel).Anchor({0.5f, 0.5f}, {1500, 760});
    UiImage& back = Rounded(panel, k_panelColor, 40);
    back.Outline = 4;
    back.OutlineColor = Rgb(0xffffff, 0.3f);

    Object& title = Child(panel, "Title");
    RectTransform::Of(title).Anchor({0.5f, 0}, {1200, 90}, {0, 36});
    Label(title, "TitleText", 64, true).Value = "Daily Rewards";

    constexpr float k_slotWidth = 180.0f;
    constexpr float k_gap = 24.0f;
    // Centres the row: seven slots of 180 and six gaps of 24 take 1404 of the 1500, leaving 48 on
    // each side. Slots then start every 204, the last at 1272.
    const float left = (1500.0f - k_days * k_slotWidth - (k_days - 1) * k_gap) * 0.5f;
    for (int i = 0; i < k_days; ++i)
    {
        Slot& slot = m_slots[std::size_t(i)];
        Object& object = Child(panel, fmt::format("Day{}", i + 1));
        RectTransform::Of(object).Anchor({0, 0}, {k_slotWidth, 320}, {left + float(i) * (k_slotWidth + k_gap), 160});
        slot.Back = Rounded(object, k_slotColor, 28);

        Object& day = Child(object, "Label");
        RectTransform::Of(day).Anchor({0.5f, 0}, {k_slotWidth, 56}, {0, 16});
        slot.Day = Label(day, "DayText", 36, true);
        slot.Day->Value = fmt::format("Day {}", i + 1);

        Object& coin = Child(object, "Coin");
        RectTransform::Of(coin).Anchor({0.5f, 0}, {100, 100}, {0, 88});
        UiImage& disc = coin.AddComponent<UiImage>();
        disc.Shape = ImageShape::Circle;
        disc.Color = k_coin;
        disc.RaycastTarget = false;
        Object& star = Child(coin, "Star");
        RectTransform::Of(star).Stretch(22);
        UiImage& starImage = star.AddComponent<UiImage>();
        starImage.Glyph = Icon::Star;
        starImage.Color = Rgb(0xf4a100);

        Object& amount = Child(object, "Amount");
        RectTransform::Of(amount).Anchor({0.5f, 1}, {k_slotWidth, 90}, {0, 24});
        slot.Amount = Label(amount, "AmountText", 40, true);
        // Label turned wrapping off, but this text may be the name of a thing, which can be wider
        // than the slot.
        slot.Amount->Wrap = true;

        Object& tick = Child(object, "Tick");
        RectTransform::Of(tick).Anchor({1, 0}, {64, 64}, {-14, -14});
        slot.Tick = tick.AddComponent<UiImage>();
        slot.Tick->Glyph = Icon::Check;
        slot.Tick->Color = k_tick;
    }

    Object& claim = Child(panel, "Claim");
    RectTransform::Of(claim).Anchor({0.5f, 1}, {440, 116}, {0, 56});
    Rounded(claim, k_accent, 58);
    // No TargetGraphic is set, so the button tints the image on its own object, the rounded back
    // added just before.
    m_claim = claim.AddComponent<Button>();
    // Claim checks readiness itself, so a click that comes when no prize is due changes nothing.
    m_claim->OnClick.Add(Watch(), [this] { Claim(); });
    Label(claim, "ClaimText", 52, true).Value = "Claim";

    // Takes the same place as the claim button; Refresh shows only one of the two at a time.
    Object& status = Child(panel, "Status");
    RectTransform::Of(status).Anchor({0.5f, 1}, {1000, 116}, {0, 56});
    m_status = Label(status, "StatusText", 40, false);
    m_status->Color = k_cream;

    Object& close = Child(panel, "Close");
    RectTransform::Of(close).Anchor({1, 0}, {100, 100}, {28, 28});
    UiImage& closeBack = close.AddComponent<UiImage>();
    closeBack.Shape = ImageShape::Circle;
    closeBack.Color = Rgb(0xe63946);
    // Gets no listener here. The game adds its own through CloseButton.
    m_close = close.AddComponent<Button>();
    Object& cross = Child(close, "Cross");
    RectTransform::Of(cross).Stretch(24);
    cross.AddComponent<UiImage>().Glyph = Icon::Close;
}

void DailyRewardsPanel::Refresh()
{
    // Before Build has run there are no parts to repaint.
    if (!m_claim)
        return;
    // After day 3, three slots are ticked both while waiting and once day 4 is ready. After day 7,
    // all seven stay ticked while waiting, then none once day 1 is ready.
    const bool ready = ReadyToClaim();
    const int next = NextDay();
    // A finished week shows all seven ticked until the first day of the next one is ready.
    const int ticked = ready ? next - 1 : LastDay();
    for (int i = 0; i < k_days; ++i)
    {
        Slot& slot = m_slots[std::size_t(i)];
        const DailyReward& reward = Rewards[std::size_t(i)];
        const bool current = i + 1 == next;
        const bool claimed = i < ticked;
        // The order of the tests matters: while waiting after day 7, slot 1 is both claimed and
        // next, so it is dimmed and ticked but still carries the outline.
        slot.Back->Color = current && ready ? k_accent : claimed ? k_slotColor * Vec4{1, 1, 1, 0.55f} : k_slotColor;
        slot.Back->Outline = current ? 6.0f : 0.0f;
        slot.Back->OutlineColor = current && ready ? k_cream : k_accent;
        slot.Tick->GetObject().SetActive(claimed);
        slot.Amount->Value = reward.Amount >= 1 ? std::to_string(reward.Amount) : reward.Unit;
        slot.Day->Color = current && ready ? k_panelColor : k_cream;
        slot.Amount->Color = slot.Day->Color;
    }
    m_claim->GetObject().SetActive(ready);
    m_status->GetObject().SetActive(!ready);
    if (!ready)
    {
        // Rounded up, so a last fraction of a second still reads 00:00:01. Hours are not wrapped
        // at a day: 86400 seconds reads 24:00:00, and 3725 reads 01:02:05.
        const auto left = std::chrono::ceil<std::chrono::seconds>(TimeToNext()).count();
        m_status->Value = fmt::format("Next reward in {:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60);
    }
}
} // namespace Engine
