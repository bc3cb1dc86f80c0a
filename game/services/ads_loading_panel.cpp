// The ad manager's loading panel, which holds the game still for a moment before an ad, and the
// no-internet panel that stands in for it without a connection.

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/services/ads_manager.h"
#include "game/services/timer_ad_hold.h"

#include <algorithm>

namespace Game
{
using Engine::AdFormat;

// Each entry here records which ad is wanted in AdTypeToCall, and for rewarded kinds the reward in
// AdToCall, before it opens the panel through LoadingScreenBeforeAd. That call saves the time
// scale and volume, stops game time and, after a real-time delay, lets PerformAdCallAfterDelay
// start the recorded ad. The close follows three seconds later in OnHideLoading, which gives the
// saved values back. Without a connection no ad is scheduled, and HideNoInternetPanel is what sets
// time going again. The saved values are shared by overlapping panels, so a count of pending
// closes decides when they may be dropped.
void AdsManager::ShowAdMobRewardedInterstitialWithLoadingExample()
{
    ShowAdRewardedInterstitialWithLoading([] {});
}

void AdsManager::ShowAdMobRewardedWithLoadingExample()
{
    ShowRewardedWithLoading([] {}, false);
}

// ---- loading panel ----------------------------------------------------------------------------

bool AdsManager::InGameplayScene() const
{
    // The match is exact, so these strings must stay spelled as the scenes are named; under any
    // other name the timer ad is neither held nor released.
    const std::string& scene = GetWorld().ActiveScene().Name;
    return scene == "GamePlay" || scene == "SecoundMode";
}

void AdsManager::ShowInterstitialWithLoading()
{
    // The master switch and at least one network's interstitial switch must be on; otherwise the
    // call does nothing and game time keeps running.
    if (adSwitchFirebase && (AdMobInterstitialADSwitch || MAXInterstitialADSwitch))
    {
        AdTypeToCall = ADType::Interstitial;
        LoadingScreenBeforeAd(2.5f);
    }
}

void AdsManager::ShowAdmobInterstitialSlotWithLoading(int a_slot)
{
    if (!adSwitchFirebase || !AdMobInterstitialADSwitch)
        return;
    // Any slot other than 1 or 2 is treated as slot 3.
    AdTypeToCall = a_slot == 1   ? ADType::AdmobInterstitial
                   : a_slot == 2 ? ADType::AdmobInterstitial2
                                 : ADType::AdmobInterstitial3;
    // An ad already in the slot needs only the short 2.5 second panel. An empty slot is requested
    // now, if it has a unit id, and the panel stays 4 seconds to give the load time; it opens even
    // when there was no id to request.
    if (InterstitialSlot(a_slot))
        LoadingScreenBeforeAd(2.5f);
    else
    {
        if (!InterstitialUnit(a_slot).empty())
            RequestInterstitialSlot(a_slot);
        LoadingScreenBeforeAd(4.0f);
    }
}

void AdsManager::ShowAdmobInterstitialWithLoading() { ShowAdmobInterstitialSlotWithLoading(1); }
void AdsManager::ShowAdmobInterstitial2WithLoading() { ShowAdmobInterstitialSlotWithLoading(2); }
void AdsManager::ShowAdmobInterstitial3WithLoading() { ShowAdmobInterstitialSlotWithLoading(3); }

void AdsManager::ShowRewardedADMobWithLoading(Engine::OwnedCallback<> a_onReward)
{
    AdToCall = std::move(a_onReward);
    AdTypeToCall = ADType::Rewarded;
    // With preloading on, StartAds has already requested this ad, so 3 seconds is enough.
    // Otherwise the request goes out only now and the panel allows up to 10 seconds for it.
    if (UsePreLoadRewarded)
        LoadingScreenBeforeAd(3.0f);
    else
    {
        RequestAdMobRewarded();
        LoadingScreenBeforeAd(10.0f);
    }
}

void AdsManager::ShowRewardedWithLoading(Engine::OwnedCallback<> a_onReward, bool /*a_CanShowInterstitialOnFallBack*/)
{
    AdToCall = std::move(a_onReward);
    AdTypeToCall = ADType::Rewarded;
    Engine::Services* services = ServicesOrNull();
    // A mediation ad that is ready makes further requests needless. If none is, both networks may
    // be asked, so that whichever answers can serve the reward when the delay ends.
    if (services && services->Mediation().IsReady(AdFormat::Rewarded, maxID.RewardadUnitId))
    {
        LoadingScreenBeforeAd(3.0f);
        return;
    }
    LoadMaxRewardedAd();
    if (UsePreLoadRewarded)
        LoadingScreenBeforeAd(3.0f);
    else
    {
        RequestAdMobRewarded();
        LoadingScreenBeforeAd(10.0f);
    }
}

void AdsManager::ShowAdRewardedInterstitialWithLoading(Engine::OwnedCallback<> a_onReward)
{
    AdToCall = std::move(a_onReward);
    AdTypeToCall = ADType::RewardedInterstitial;
    if (UsePreLoadRewardedInterstitial)
        LoadingScreenBeforeAd(3.0f);
    else
    {
        RequestAdMobRewardedInterstitial();
        LoadingScreenBeforeAd(10.0f);
    }
}

// AdTypeToCall must be set before this runs, because the offline branch reads it at once and the
// delayed call reads it later.
void AdsManager::LoadingScreenBeforeAd(float a_delay)
{
    // The values before the first panel are kept: a panel opened while another holds the game
    // at 0 would otherwise save that 0 and never give the game its time back.
    if (!m_panelSaved)
    {
        CurrentTimeScale = Engine::Time::TimeScale();
        CurrentAudioValue = Engine::AudioListener::Volume();
        m_panelSaved = true;
        m_volumeSaved = true;
        // The marker belongs to the scene in which the values were saved, while the manager
        // outlives scene loads. Once that scene is gone the reference tests false, which is how
        // OnHideLoading recognises a scene change.
        m_panelScene = &GetWorld().CreateObject("AdPanelScene");
    }
    Engine::Time::SetTimeScale(0.0f);
    if (!HasInternet())
    {
        // A rewarded request is told about the missing connection each time. An interstitial shows
        // the panel only the first time; after that HideNoInternetPanel runs instead, which also
        // undoes the time stop made just above.
        if (AdTypeToCall == ADType::Rewarded || AdTypeToCall == ADType::RewardedInterstitial)
            ShowNoInternetPanel();
        else if (!showedNoInternetOnInterstitial)
        {
            ShowNoInternetPanel();
            showedNoInternetOnInterstitial = true;
        }
        else
            HideNoInternetPanel();
        return;
    }
    // Read before ShowMediumRect, so that it records the state from before the panel.
    // PerformAdCallAfterDelay uses it to decide whether to bring the top banner back.
    AllowedToShowMediumRectAfterADPanel = ShowingMediumRectNow;
    ShowMediumRect();
    ShowLoadingPanel();
    AdYetToDisplayed = true;
    // The wait has to be in real seconds, since game time now stands at 0.
    AfterRealSeconds(a_delay, [this] { PerformAdCallAfterDelay(); });
}

void AdsManager::ShowLoadingPanel()
{
    if (Engine::Object* panel = LoadingAdPanel.Get())
        panel->SetActive(true);
    if (Engine::Text* status = AdStatusText.Get())
        status->Value = "Loading AD";
    if (InGameplayScene())
        if (TimerAdHold* hold = TimerAdHold::Bound())
            hold->HoldTimerAd();
}

void AdsManager::PerformAdCallAfterDelay()
{
    // Overlapping panels start one timer each, but the flag lets only the first to fire call an
    // ad. With a 10 second panel and a 2.5 second one opened a second later, the ad is called at
    // 3.5 seconds, using the latest AdTypeToCall, and the 10 second timer finds the flag cleared.
    if (!AdYetToDisplayed)
        return;
    AdYetToDisplayed = false;
    HideLoadingPanel();
    if (!AllowedToShowMediumRectAfterADPanel)
        ShowTopBannerWithMediation();
    switch (AdTypeToCall)
    {
    case ADType::Interstitial: ShowInterstitialWithMediation(); break;
    case ADType::Rewarded:
        ShowRewardedWithMediation(std::move(AdToCall));
        // The reset leaves a known empty callback instead of relying on what the move left behind.
        AdToCall = {};
        break;
    case ADType::RewardedInterstitial:
        ShowAdMobRewardedInterstitial(std::move(AdToCall));
        AdToCall = {};
        break;
    case ADType::AdmobInterstitial: ShowAdMobInterstitial(); break;
    case ADType::AdmobInterstitial2: ShowAdMobInterstitial2(); break;
    case ADType::AdmobInterstitial3: ShowAdMobInterstitial3(); break;
    case ADType::AdmobRewarded: break;
    }
    CanShowAppOpenAfterDelay();
}

void AdsManager::HideLoadingPanel()
{
    if (Engine::Text* status = AdStatusText.Get())
        status->Value = "Back To Game";
    // Counted here and taken off in OnHideLoading, so a close can tell whether another is still
    // due.
    ++m_closesPending;
    AfterRealSeconds(3.0f, [this] { OnHideLoading(); });
}

void AdsManager::OnHideLoading()
{
    // Values saved in a scene that has since been left belong to it, not to this one.
    const bool sameScene = static_cast<bool>(m_panelScene);
    // The scene test governs only the time scale: after a scene change time runs at 1, while a
    // saved volume is still given back.
    Engine::Time::SetTimeScale(m_panelSaved && sameScene ? CurrentTimeScale : 1.0f);
    if (m_volumeSaved)
        Engine::AudioListener::SetVolume(CurrentAudioValue);
    // The clamp keeps the count from going negative if a close runs without a matching
    // HideLoadingPanel. With two closes due, the first takes the count from 2 to 1 and keeps the
    // saved values; the second reaches 0 and drops them, unless a newly opened panel is still
    // waiting to call its ad.
    m_closesPending = std::max(0, m_closesPending - 1);
    // A panel opened behind this one's ad (a rewarded fallback's interstitial) closes later and
    // gives back the same values, not the 0 under which it opened.
    if (m_closesPending == 0 && !AdYetToDisplayed)
    {
        m_panelSaved = m_volumeSaved = false;
        if (Engine::Object* marker = m_panelScene.Get())
            Destroy(*marker);
        m_panelScene = nullptr;
    }
    if (Engine::Object* panel = LoadingAdPanel.Get())
        panel->SetActive(false);
    if (InGameplayScene())
        if (TimerAdHold* hold = TimerAdHold::Bound())
            hold->ReleaseTimerAd();
}

// ---- no-internet panel ------------------------------------------------------------------------

void AdsManager::ShowNoInternetPanel()
{
    if (Engine::Object* panel = NoInternetPanel.Get())
        panel->SetActive(true);
}

// Time goes to 1 here, not to CurrentTimeScale. Dropping the saved values and the marker makes the
// next panel save afresh.
void AdsManager::HideNoInternetPanel()
{
    if (Engine::Object* panel = NoInternetPanel.Get())
        panel->SetActive(false);
    Engine::Time::SetTimeScale(1.0f);
    // Only a volume that a loading panel saved is given back; otherwise the game keeps its own.
    if (m_volumeSaved)
        Engine::AudioListener::SetVolume(CurrentAudioValue);
    m_volumeSaved = m_panelSaved = false;
    if (Engine::Object* marker = m_panelScene.Get())
        Destroy(*marker);
    m_panelScene = nullptr;
}

void AdsManager::HideInternetPanel()
{
    if (Engine::Object* panel = NoInternetPanel.Get())
        panel->SetActive(false);
}

void AdsManager::OpenWiFiSettings()
{
    if (Engine::Device* device = Engine::Device::Current())
        device->OpenSettingsScreen("android.settings.WIFI_SETTINGS");
    HideNoInternetPanel();
}
} // namespace Game
