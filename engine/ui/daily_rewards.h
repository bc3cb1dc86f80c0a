#pragma once

// The daily-rewards panel: a week of prizes, one claimed at a time, each at least a day after the
// last. Its object gets the panel's view when it wakes: seven day slots with their amounts (the
// day to claim next highlighted, days already claimed this week ticked), a claim button that shows
// while a prize is ready, a line saying how long until the next one otherwise, and a close button.
// Place the object under a canvas and give it a rect; the view is laid out in a 1500 × 760
// reference-pixel panel centred in it.
//
// Its state lives in the settings store under three keys:
//   "LastReward"      integer: the day last claimed, 1 to 7; 0 or missing before the first claim
//   "LastRewardTime"  text: the moment of that claim in UTC, e.g. "2026-12-29T07:52:07.1234567Z"
//   "DebugTime"       integer: hours added to the clock (0 in normal use)
// A prize is ready at first use and once 24 hours have passed since the stored claim time; a
// stored time that does not read as a date counts as no claim at all. After the seventh day the
// week starts over at the first. A stored day outside 0 to 7 is taken as the nearest of them.

#include "engine/core/clock.h"
#include "engine/core/listeners.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/key_value_store.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{
class Button;
class Canvas;
class Object;
class Text;
class UiImage;

struct DailyReward
{
    int Amount = 0;   // coins; below 1 the prize is a thing, named by Unit
    std::string Unit; // "Bucks" for coins, or the name of the thing
};

class DailyRewardsPanel : public Component
{
public:
    static constexpr int k_days = 7;
    static constexpr const char* k_lastRewardKey = "LastReward";
    static constexpr const char* k_lastRewardTimeKey = "LastRewardTime";
    static constexpr const char* k_debugTimeKey = "DebugTime";
    static constexpr DateTicks k_interval = std::chrono::hours(24);

    std::array<DailyReward, k_days> Rewards{{{100, "Bucks"},
                                             {200, "Bucks"},
                                             {300, "Bucks"},
                                             {400, "Bucks"},
                                             {500, "Bucks"},
                                             {750, "Bucks"},
                                             {1000, "Bucks"}}};
    // Where the keys are kept; must outlive the panel. Without one they last as long as the panel.
    KeyValueStore* Store = nullptr;

    // Whether the canvas stays shown when the game closes what it shows of a claimed prize.
    bool KeepOpen = true;

    // Raised once, when the panel starts.
    Listeners<> OnStarted;
    // Raised on each claim, after the keys are stored, with the day claimed (1 to 7) and its prize:
    // the game pays it here.
    Listeners<int, const DailyReward&> OnClaimed;

    // A prize can be claimed now.
    bool ReadyToClaim() const;
    // The day the next claim pays, 1 to 7.
    int NextDay() const;
    // The day last claimed, 0 to 7.
    int LastDay() const;
    // The stored claim moment, or none when there is none or it does not read as a date.
    std::optional<DateTime> LastClaimTime() const;
    // The panel's clock: the engine's UTC date plus the stored debug hours.
    DateTime Now() const;
    // How long until the next prize is ready; zero when it is.
    DateTicks TimeToNext() const;

    // Claims the next prize when one is ready: stores the keys, raises OnClaimed and refreshes the
    // view. False, with nothing changed, when none is ready.
    bool Claim();
    // Brings the view up to date with the store and the clock (the panel also does so each frame).
    void Refresh();

    // The panel's parts, for the game to hook its own behaviour to; none before the panel wakes.
    Button* ClaimButton() const { return m_claim.Get(); }
    Button* CloseButton() const { return m_close.Get(); }
    // The object of the canvas the panel sits on, which the game shows and hides.
    Object* CanvasObject() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Build();
    int DebugHours() const;
    KeyValueStore& Keys() const { return Store ? *Store : m_memory; }

    struct Slot
    {
        Ref<UiImage> Back;
        Ref<UiImage> Tick;
        Ref<Text> Day;
        Ref<Text> Amount;
    };
    std::array<Slot, k_days> m_slots;
    Ref<Button> m_claim;
    Ref<Button> m_close;
    Ref<Text> m_status;
    mutable MemoryKeyValueStore m_memory;
};

// The claim moment as stored: UTC, seven fractional-second digits, "Z", always with these digits
// whatever the device's language.
std::string FormatClaimTime(DateTime a_moment);
// Reads the stored form, and also an offset ("+02:00") or no zone (taken as UTC) in its place and
// fewer fractional digits; none for anything else or a date that does not exist.
std::optional<DateTime> ParseClaimTime(std::string_view a_text);
} // namespace Engine
