// The ad manager's interstitial and rewarded ads of both networks, with the mediation network's
// load retries and the way a reward callback reaches the player.

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/services/ads_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Game
{
using Engine::AdFormat;

namespace
{
// Runs a reward callback at most once: the slot is emptied before the call.
void RunOnce(Engine::OwnedCallback<>& a_slot)
{
    // The callback may itself ask for another rewarded ad and so refill the slot. Emptying the
    // slot after the call would wipe that new callback; emptying it first keeps it. The explicit
    // reset is needed because a moved-from object is not guaranteed to be empty.
    Engine::OwnedCallback<> callback = std::move(a_slot);
    a_slot = {};
    callback();
}
} // namespace

// ---- interstitials ----------------------------------------------------------------------------

std::string& AdsManager::InterstitialUnit(int a_slot)
{
    // Slots are numbered from 1, and any number other than 1 or 2 selects the third.
    // InterstitialSlot must map the numbers the same way, or an ad would be stored under another
    // unit's slot.
    return a_slot == 1   ? admobInterstitialAdUnitId
           : a_slot == 2 ? admobInterstitialAdUnitId2
                         : admobInterstitialAdUnitId3;
}

Engine::FullScreenAdPtr& AdsManager::InterstitialSlot(int a_slot)
{
    return a_slot == 1 ? admobInterstitial : a_slot == 2 ? admobInterstitial2 : admobInterstitial3;
}

// Prefers the mediation network when its ad is ready and its switch is on, and otherwise falls
// back to AdMob if that is switched on. With no mediation ad ready and only that network enabled,
// the call shows nothing and just starts a load for the next request.
void AdsManager::ShowInterstitialWithMediation()
{
    Engine::Services* services = ServicesOrNull();
    const bool ready = services && services->Mediation().IsReady(AdFormat::Interstitial, maxID.InterstitialadUnitId);
    if (ready)
    {
        if (MAXInterstitialADSwitch)
            ShowMaxInterstitial();
        else if (AdMobInterstitialADSwitch)
            ShowAdMobInterstitial();
    }
    else if (AdMobInterstitialADSwitch)
    {
        // The load is for a later request; this one is served by AdMob straight away.
        if (MAXInterstitialADSwitch)
            LoadMaxInterstitial();
        ShowAdMobInterstitial();
    }
    else if (MAXInterstitialADSwitch)
        LoadMaxInterstitial();
    // Reached from every branch, including those in which no ad was shown.
    CanShowAppOpenAfterDelay();
}

void AdsManager::ShowMaxInterstitial()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    // Two show requests in a row, the second with the placement label; the network shows one.
    services->Mediation().Show(AdFormat::Interstitial, maxID.InterstitialadUnitId);
    services->Mediation().Show(AdFormat::Interstitial, maxID.InterstitialadUnitId, k_placement);
}

void AdsManager::ShowInterstitialSlot(int a_slot)
{
    // Works on its own copy of the pointer, so a slot emptied by the close handler does not affect
    // the call in progress. An empty slot shows nothing and starts no load.
    if (const Engine::FullScreenAdPtr ad = InterstitialSlot(a_slot))
        ad->Show();
}

void AdsManager::ShowAdMobInterstitial() { ShowInterstitialSlot(1); }
void AdsManager::ShowAdMobInterstitial2() { ShowInterstitialSlot(2); }
void AdsManager::ShowAdMobInterstitial3() { ShowInterstitialSlot(3); }

// Loads one ad into its slot and attaches a close handler that requests the next, so a slot
// refills itself after each ad that closes. A failed load leaves the slot as it was and schedules
// no retry, unlike the mediation loads.
void AdsManager::RequestInterstitialSlot(int a_slot)
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Ads().Load(AdFormat::Interstitial, InterstitialUnit(a_slot),
                         Engine::OwnedCallback<Engine::FullScreenAdPtr, const Engine::AdError*>(
                             Watch(),
                             [this, a_slot](Engine::FullScreenAdPtr a_ad, const Engine::AdError* a_error)
                             {
                                 // A load that brings no ad has failed, whatever code came with it.
                                 if (!a_ad || (a_error && a_error->Code != 0))
                                     return;
                                 InterstitialSlot(a_slot) = a_ad;
                                 // The handler captures the raw pointer because an owning one,
                                 // stored inside the ad's own event, would make the ad keep itself
                                 // alive.
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 a_ad->OnClosed.Add(Watch(),
                                                    [this, a_slot, raw]
                                                    {
                                                        // Destroy has to come before the reset, which may
                                                        // release the last reference. After that, raw must
                                                        // not be used.
                                                        raw->Destroy();
                                                        // Another load may have replaced the ad while this
                                                        // one was on screen; the comparison keeps the newer
                                                        // ad in its slot.
                                                        if (InterstitialSlot(a_slot).get() == raw)
                                                            InterstitialSlot(a_slot).reset();
                                                        RequestInterstitialSlot(a_slot);
                                                        // Only the first slot leads on to an app-open ad;
                                                        // closing slots 2 and 3 just requests their next ad.
                                                        if (a_slot == 1 && AppOpenAfterInter)
                                                            ShowAdMobAppOpen();
                                                    });
                             }));
}

void AdsManager::RequestAdMobInterstitial() { RequestInterstitialSlot(1); }
void AdsManager::RequestAdMobInterstitial2() { RequestInterstitialSlot(2); }
void AdsManager::RequestAdMobInterstitial3() { RequestInterstitialSlot(3); }

// Schedules another load after a wait that doubles with each failure in a row. The counter is
// passed by reference, so interstitial and rewarded loads back off independently, and a_method
// must be the exact name of the load method to run.
void AdsManager::OnMaxLoadFailed(int& a_attempt, const char* a_method)
{
    ++a_attempt;
    // The first failure waits 2 seconds, the second 4, the sixth 64. The exponent is capped at 6,
    // so the seventh and later ones also wait 64.
    const float delay = std::pow(2.0f, static_cast<float>(std::min(6, a_attempt)));
    Invoke(a_method, delay);
}

// Subscribes the handlers first and loads last, so that the first load's answer finds them in
// place.
void AdsManager::InitializeMaxInterstitialAds()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationEvents& events = services->Mediation().Events(AdFormat::Interstitial);
    const Engine::LifetimeWatch watch = Watch();
    // A successful load clears the counter, so the next failure starts again from a 2 second wait.
    events.Loaded.Add(watch, [this](const std::string&, const Engine::MediationAdInfo&) { retryAttempt = 0; });
    events.LoadFailed.Add(watch, [this](const std::string&, const Engine::MediationError&)
                          { OnMaxLoadFailed(retryAttempt, "LoadMaxInterstitial"); });
    events.Hidden.Add(watch,
                      [this](const std::string&, const Engine::MediationAdInfo&)
                      {
                          LoadMaxInterstitial();
                          Engine::Log::Message("Check.B");
                          if (AppOpenAfterInter)
                          {
                              Engine::Log::Message("Check.A");
                              ShowAdMobAppOpen();
                          }
                      });
    // An ad that fails to display is replaced by a new load, but does not lead on to the app-open
    // ad as a closed one does.
    events.DisplayFailed.Add(watch, [this](const std::string&, const Engine::MediationError&,
                                           const Engine::MediationAdInfo&) { LoadMaxInterstitial(); });
    events.RevenuePaid.Add(watch,
                           [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                           {
                               OnAdRevenuePaidEvent(a_unit, a_info);
                               onInterstitialRevenuePaidEventSolarSDK(a_unit, a_info);
                           });
    LoadMaxInterstitial();
}

void AdsManager::LoadMaxInterstitial()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().Load(AdFormat::Interstitial, maxID.InterstitialadUnitId);
}

// ---- rewarded ---------------------------------------------------------------------------------

void AdsManager::ShowRewardedWithMediation(Engine::OwnedCallback<> a_onReward)
{
    // Without a connection the callback is dropped unrun, and the player sees the panel instead of
    // an ad.
    if (!HasInternet())
    {
        ShowNoInternetPanel();
        return;
    }
    Engine::Services* services = ServicesOrNull();
    if (services && services->Mediation().IsReady(AdFormat::Rewarded, maxID.RewardadUnitId))
        ShowMaxRewardedAd(std::move(a_onReward));
    else
    {
        // The fallback order is the AdMob rewarded ad, then the rewarded interstitial. The
        // rewarded ad is requested here only when its slot is empty, and the mediation ad is
        // reloaded in both cases.
        if (admobRewardedAd)
            ShowADMobRewarded(std::move(a_onReward));
        else
        {
            // A mediation ad that closed before its reward earned nothing: its callback is
            // dropped, never paid at a later request.
            NotifyReward = {};
            ShowAdMobRewardedInterstitial(std::move(a_onReward));
            RequestAdMobRewarded();
        }
        LoadMaxRewardedAd();
    }
    CanShowAppOpenAfterDelay();
}

void AdsManager::ShowMaxRewardedAd(Engine::OwnedCallback<> a_delegate)
{
    // Stored before Show because the ReceivedReward handler takes the callback from here. A
    // callback still waiting from an earlier ad is replaced and will not run.
    NotifyReward = std::move(a_delegate);
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Mediation().Show(AdFormat::Rewarded, maxID.RewardadUnitId);
    services->Mediation().Show(AdFormat::Rewarded, maxID.RewardadUnitId, k_placement);
}

void AdsManager::ShowADMobRewarded(Engine::OwnedCallback<> a_onRewarded)
{
    // With no ad loaded the callback is dropped without being run; the caller above tests the slot
    // first.
    if (admobRewardedAd)
    {
        // Copies of the reward handler share this one slot, so once any of them has run the
        // callback it is emptied for all.
        auto once = std::make_shared<Engine::OwnedCallback<>>(std::move(a_onRewarded));
        admobRewardedAd->Show([once](const Engine::AdReward&) { RunOnce(*once); });
    }
    AdToCall = {};
}

void AdsManager::ShowAdMobRewardedInterstitial(Engine::OwnedCallback<> a_onReward)
{
    if (admobRewardedInterstitialAd)
    {
        auto once = std::make_shared<Engine::OwnedCallback<>>(std::move(a_onReward));
        admobRewardedInterstitialAd->Show([once](const Engine::AdReward&) { RunOnce(*once); });
    }
    else
    {
        // With no rewarded interstitial loaded, an ordinary interstitial is requested and the
        // reward is paid at once, without waiting for that ad to be shown or closed.
        ShowInterstitialWithLoading();
        a_onReward();
    }
    CanShowAppOpenAfterDelay();
    AdToCall = {};
}

void AdsManager::RequestAdMobRewarded()
{
    RequestRewardedKind(AdFormat::Rewarded, &AdsManager::admobRewardedAdUnitId, &AdsManager::admobRewardedAd,
                        &AdsManager::UsePreLoadRewarded);
}

void AdsManager::RequestAdMobRewardedInterstitial()
{
    RequestRewardedKind(AdFormat::RewardedInterstitial, &AdsManager::admobRewardedInterstitialAdUnitId,
                        &AdsManager::admobRewardedInterstitialAd, &AdsManager::UsePreLoadRewardedInterstitial);
}

// Shared by both AdMob rewarded formats. Member pointers name the unit, the slot and the preload
// flag, so the callbacks read the flag's value at the time they run and not at the time of the
// request.
void AdsManager::RequestRewardedKind(AdFormat a_format, std::string AdsManager::*a_unit,
                                     Engine::FullScreenAdPtr AdsManager::*a_slot, bool AdsManager::*a_preload)
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Ads().Load(
        a_format, this->*a_unit,
        Engine::OwnedCallback<Engine::FullScreenAdPtr, const Engine::AdError*>(
            Watch(),
            [this, a_format, a_unit, a_slot, a_preload](Engine::FullScreenAdPtr a_ad, const Engine::AdError* a_error)
            {
                if (!a_ad || (a_error && a_error->Code != 0))
                    return;
                this->*a_slot = a_ad;
                // Without preloading, a show request may be waiting for this load; it is carried
                // out one real second after the ad arrives, once the slot has been filled.
                if (!(this->*a_preload) && AdYetToDisplayed)
                    AfterRealSeconds(1.0f, [this] { PerformAdCallAfterDelay(); });
                Engine::FullScreenAd* raw = a_ad.get();
                a_ad->OnClosed.Add(Watch(),
                                   [this, a_format, a_unit, a_slot, a_preload, raw]
                                   {
                                       raw->Destroy();
                                       // As with interstitials, the slot is cleared only if it
                                       // still holds the ad that closed.
                                       if ((this->*a_slot).get() == raw)
                                           (this->*a_slot).reset();
                                       // With preloading on, closing an ad requests the next one.
                                       // With it off, the slot stays empty until something asks
                                       // for an ad again.
                                       if (this->*a_preload)
                                           RequestRewardedKind(a_format, a_unit, a_slot, a_preload);
                                   });
            }));
}

void AdsManager::InitializeMaxRewardedAds()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationEvents& events = services->Mediation().Events(AdFormat::Rewarded);
    const Engine::LifetimeWatch watch = Watch();
    events.Loaded.Add(watch, [this](const std::string&, const Engine::MediationAdInfo&) { Reward_retryAttempt = 0; });
    events.LoadFailed.Add(watch, [this](const std::string&, const Engine::MediationError&)
                          { OnMaxLoadFailed(Reward_retryAttempt, "LoadMaxRewardedAd"); });
    events.RevenuePaid.Add(watch,
                           [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                           {
                               OnAdRevenuePaidEvent(a_unit, a_info);
                               OnRewardedAdRevenuePaidEventSolarSDK(a_unit, a_info);
                           });
    // Closed without its reward: nothing was earned, so the callback goes.
    events.Hidden.Add(watch,
                      [this](const std::string&, const Engine::MediationAdInfo&)
                      {
                          // If the reward was reported before the ad closed, RunOnce has already
                          // emptied NotifyReward and this clears nothing.
                          NotifyReward = {};
                          LoadMaxRewardedAd();
                      });
    events.DisplayFailed.Add(watch,
                             [this](const std::string&, const Engine::MediationError&, const Engine::MediationAdInfo&)
                             {
                                 // The callback belonged to the ad that could not be shown; left
                                 // in place, it could be paid by a later ad's reward.
                                 NotifyReward = {};
                                 LoadMaxRewardedAd();
                             });
    // No this is captured, since NotifyReward is a static member shared by the whole class. The
    // watch still ties the subscription to this manager.
    events.ReceivedReward.Add(watch, [](const std::string&, const Engine::AdReward&, const Engine::MediationAdInfo&)
                              { RunOnce(NotifyReward); });
    LoadMaxRewardedAd();
}

void AdsManager::LoadMaxRewardedAd()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().Load(AdFormat::Rewarded, maxID.RewardadUnitId);
}

// Goes straight to the mediation network with a callback that does nothing, skipping the
// connection test, the readiness test and the AdMob fallback of ShowRewardedWithMediation.
void AdsManager::WatchReward()
{
    ShowMaxRewardedAd([] {});
}

void AdsManager::ShowRewardedExample()
{
    ShowRewardedWithMediation([] {});
}

void AdsManager::ShowRewardedInterstitialExample()
{
    ShowAdMobRewardedInterstitial([] {});
}
} // namespace Game
