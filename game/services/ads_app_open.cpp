// The ad manager's app-open ads of both networks: shown on resume unless another full-screen ad
// has just run, and what happens to the banners around them.

#include "engine/services/services.h"
#include "game/services/ads_manager.h"

namespace Game
{
using Engine::AdFormat;

namespace
{
constexpr float k_appOpenBlock = 5.0f; // real seconds after any other full-screen ad
} // namespace

// ---- app-open block ---------------------------------------------------------------------------

void AdsManager::CanShowAppOpenAfterDelay()
{
    // AppOpenCalls counts the delays still running, because calls can overlap. With calls at 0 s
    // and 3 s, the first delay ends at 5 s and sets the flag, but the count is still 1, so a show
    // that tests both stays blocked until 8 s.
    AllowedToShowAppOpenAd = false;
    ++AppOpenCalls;
    AfterRealSeconds(k_appOpenBlock, [this] { AllowedToShowAppOpenAdNow(); });
}

// Each delay started above must end here exactly once; a missed decrement would leave the count
// above zero and block app-open ads for good.
void AdsManager::AllowedToShowAppOpenAdNow()
{
    AllowedToShowAppOpenAd = true;
    --AppOpenCalls;
}

// ---- app-open ---------------------------------------------------------------------------------

void AdsManager::OnApplicationPause(bool a_pauseStatus)
{
    // A false status means the application has come back to the foreground. A duplicate manager
    // stays quiet, so that one resume does not ask for two ads.
    if (!a_pauseStatus && !m_duplicate)
        ShowAppOpenWithMediation();
}

// Picks the network for a resume. The mediation ad goes first when it is loaded, switched on and
// not overruled by UseOnlyADMobAppOpen; otherwise AdMob is tried if its switch is on. That
// override is cleared when the AdMob branch runs, so it lasts for one such attempt.
void AdsManager::ShowAppOpenWithMediation()
{
    if (!adSwitchFirebase || !AllowedToShowAppOpenAd || !HasInternet() || AppOpenCalls != 0)
        return;
    Engine::Services* services = ServicesOrNull();
    const bool maxReady = services && services->Mediation().IsReady(AdFormat::AppOpen, maxID.AppOpenAdUnitId);
    if (maxReady && MAXAppOpenADSwitch && !UseOnlyADMobAppOpen)
        ShowMaxAppOpen();
    else if (ADMobAppOpenADSwitch)
    {
        UseOnlyADMobAppOpen = false;
        ShowAdMobAppOpen();
    }
}

// Tests the block again, so a direct call obeys it too. The new block starts before the show,
// which also covers the time the ad takes to appear.
void AdsManager::ShowMaxAppOpen()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !AllowedToShowAppOpenAd || AppOpenCalls != 0)
        return;
    CanShowAppOpenAfterDelay();
    services->Mediation().Show(AdFormat::AppOpen, maxID.AppOpenAdUnitId);
}

// Leaves the five-second block to its callers. With no ad in hand it only starts a load: the
// loaded ad is stored for a later call and not shown on arrival.
void AdsManager::ShowAdMobAppOpen()
{
    if (!adSwitchFirebase)
        return;
    if (admobAppOpenAd)
    {
        admobAppOpenAd->Show();
        CanShowAppOpenAfterDelay();
    }
    else
        RequestAdMobAppOpenAd();
}

void AdsManager::RequestAdMobAppOpenAd()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Ads().Load(AdFormat::AppOpen, admobAppOpenAdUnitId,
                         Engine::OwnedCallback<Engine::FullScreenAdPtr, const Engine::AdError*>(
                             Watch(),
                             [this](Engine::FullScreenAdPtr a_ad, const Engine::AdError* a_error)
                             {
                                 // A failed load leaves the stored ad as it was and is not retried
                                 // here; the next show attempt without an ad requests again.
                                 if (!a_ad || (a_error && a_error->Code != 0))
                                     return;
                                 CanShowAppOpenAfterDelay();
                                 admobAppOpenAd = a_ad;
                                 // The handlers live in the ad itself, so capturing the shared
                                 // pointer would make the ad keep itself alive. The raw pointer is
                                 // only compared, never followed, and tells whether the stored ad
                                 // is still this one; a newer ad is left in place.
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 const Engine::LifetimeWatch watch = Watch();
                                 a_ad->OnClosed.Add(watch,
                                                    [this, raw]
                                                    {
                                                        if (admobAppOpenAd.get() == raw)
                                                            admobAppOpenAd.reset();
                                                        // Requests the replacement as soon as the ad closes,
                                                        // so that a later resume can find one loaded.
                                                        RequestAdMobAppOpenAd();
                                                        CanShowAppOpenAfterDelay();
                                                        ShowBannersAfterAppOpenAd();
                                                    });
                                 a_ad->OnImpression.Add(watch,
                                                        [this]
                                                        {
                                                            // Banners are hidden on the impression, when the ad
                                                            // is really on screen, and the closed handler brings
                                                            // them back.
                                                            HideBannersOnAppOpenAd();
                                                            CanShowAppOpenAfterDelay();
                                                        });
                                 // An ad that could not be shown is spent: the next request loads a new one.
                                 a_ad->OnShowFailed.Add(watch,
                                                        [this, raw](const Engine::AdError&)
                                                        {
                                                            if (admobAppOpenAd.get() == raw)
                                                                admobAppOpenAd.reset();
                                                            RequestAdMobAppOpenAd();
                                                        });
                             }));
}

void AdsManager::InitilializedAppOpenAD()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationEvents& events = services->Mediation().Events(AdFormat::AppOpen);
    const Engine::LifetimeWatch watch = Watch();
    // Both handlers run on one close, in this order: the first brings back the AdMob top banners
    // and loads the next ad, then the second makes the full choice between the networks and has
    // the last word.
    events.Hidden.Add(watch,
                      [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                      {
                          OnAppOpenDismissedEvent(a_unit, a_info);
                          OnAppOpenAdClosed(a_unit, a_info);
                      });
    events.RevenuePaid.Add(watch,
                           [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                           {
                               OnAdRevenuePaidEvent(a_unit, a_info);
                               OnAppOpenRevenuePaidEventSolarSDK(a_unit, a_info);
                           });
    events.Displayed.Add(watch,
                         [this](const std::string&, const Engine::MediationAdInfo&)
                         {
                             HideBannersOnAppOpenAd();
                             CanShowAppOpenAfterDelay();
                         });
    // Comes after the handlers are added, so an ad shown right here already reports its display,
    // revenue and close to them.
    showAppOpen_IfReady();
}

void AdsManager::OnAppOpenDismissedEvent(const std::string& /*a_unitId*/, const Engine::MediationAdInfo& /*a_info*/)
{
    if (Instance)
        Instance->ShowAdmobTopBanners();
    LoadMaxAppOpen();
}

// Goes to the top banners whatever was up before; the flags recorded by HideBannersOnAppOpenAd are
// read only on the AdMob path.
void AdsManager::OnAppOpenAdClosed(const std::string& /*a_unitId*/, const Engine::MediationAdInfo& /*a_info*/)
{
    ShowTopBannerWithMediation();
    CanShowAppOpenAfterDelay();
}

// Shows an ad that is already loaded, otherwise starts a load for a later show. Only the mediation
// banner is hidden here; the Displayed handler takes care of the others.
void AdsManager::showAppOpen_IfReady()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    if (services->Mediation().IsReady(AdFormat::AppOpen, maxID.AppOpenAdUnitId))
    {
        HideMaxBanner();
        services->Mediation().Show(AdFormat::AppOpen, maxID.AppOpenAdUnitId);
    }
    else
        LoadMaxAppOpen();
}

void AdsManager::LoadMaxAppOpen()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().Load(AdFormat::AppOpen, maxID.AppOpenAdUnitId);
}

void AdsManager::OnAppOpenCall()
{
    HideBannersOnAppOpenAd();
    CanShowAppOpenAfterDelay();
}

void AdsManager::ShowAdmobAppOpenAtStart()
{
    if (callOnce)
        return;
    // On a first start no AdMob ad is stored yet, so this call normally just begins loading one.
    ShowAdMobAppOpen();
    InitilializedAppOpenAD();
    LoadMaxAppOpen();
}
} // namespace Game
