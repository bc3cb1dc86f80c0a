#pragma once

// The gameplay timer ad's hold, as the ad manager sees it. The game manager owns the countdown
// (its hold flag, remaining time and label); it binds itself here while it exists, and the ad
// manager reaches it only through this hook, so the services need nothing from the game.

namespace Game
{
class TimerAdHold
{
public:
    virtual ~TimerAdHold() = default;

    // A loading panel opened in a gameplay scene: hold the countdown (its hold flag set), restart
    // it from its full period and hide its label together with the label's parent.
    virtual void HoldTimerAd() = 0;
    // That panel closed: clear the hold and restart the countdown from its full period.
    virtual void ReleaseTimerAd() = 0;

    // The bound hold, or null. Binding replaces any earlier one; unbinding only clears a_hold.
    static TimerAdHold* Bound();
    static void Bind(TimerAdHold* a_hold);
    static void Unbind(const TimerAdHold* a_hold);
};
} // namespace Game
