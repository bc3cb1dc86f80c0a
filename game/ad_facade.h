#pragma once

// What the scene flow asks of the ad facade: the timer ad's period and switch, banners, the loading
// interstitial and the app-open ad. The facade registers itself in Instance when it wakes; every
// caller here tests for it and skips the call when there is none.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class AdFacade : public Engine::Component
{
public:
    static inline Engine::Ref<AdFacade> Instance;

    virtual float TimerAd() const = 0;         // seconds between timer ads
    virtual bool isTimerAdShowing() const = 0; // the timer ad is switched on
    virtual void ShowTopBanners() = 0;
    virtual void ShowBigBanner() = 0;
    virtual void HideBigBanner() = 0;
    virtual void ShowInter_Loading() = 0;
    virtual void ShowAppopen() = 0;
};

// The facade, or null.
inline AdFacade* Ads() { return AdFacade::Instance.Get(); }
