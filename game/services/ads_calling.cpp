#include "game/services/ads_calling.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/services/ads_manager.h"

#include <exception>
#include <memory>
#include <stdexcept>

namespace Game
{
AdsCalling* AdsCalling::instance = nullptr;

AdsCalling::AdsCalling() = default;

void AdsCalling::DoDebug(const std::string& a_msg) const
{
    if (allowDebug)
        Engine::Log::Message("<color=green><b>{}</b></color>", a_msg);
}

void AdsCalling::ShowTopBanners()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowTopBannerWithMediation();
    DoDebug("Show Top Banners");
}

void AdsCalling::ShowBigBanner()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowMediumRect();
    DoDebug("Show Big Banner");
}

void AdsCalling::HideBigBanner()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowTopBannerWithMediation();
    DoDebug("Hide Big Banner");
}

void AdsCalling::HideTopBanners()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowMediumRect();
    DoDebug("Hide Top Banners");
}

void AdsCalling::ShowInter_Loading()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowInterstitialWithMediation();
    DoDebug("Show Interstitial");
}

void AdsCalling::ShowRewarded(Engine::OwnedCallback<> a_rewardCallback)
{
    if (AdsManager* manager = adSdk.Get())
    {
        // A wrapper of its own per request: the caller's callback, dropped with its owner.
        auto callback = std::make_shared<Engine::OwnedCallback<>>(std::move(a_rewardCallback));
        manager->ShowRewardedWithMediation(Engine::OwnedCallback<>(
            [callback]
            {
                if (*callback)
                    (*callback)();
            }));
    }
    DoDebug("Show Rewarded");
}

void AdsCalling::ShowAppopen()
{
    if (AdsManager* manager = adSdk.Get())
        manager->ShowAdMobAppOpen();
    DoDebug("Show App Open");
}

void AdsCalling::Awake()
{
    if (instance && instance != this)
    {
        m_duplicate = true;
        Destroy(GetObject());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
}

void AdsCalling::OnDestroy()
{
    if (instance == this)
        instance = nullptr;
}

void AdsCalling::OnOffline() { WriteOfflineValues(); }

void AdsCalling::OnFetchFailed() { WriteFetchFailedValues(); }

void AdsCalling::OnActivated() { showFetchData(); }

void AdsCalling::showFetchData()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    const Engine::RemoteConfig& remote = services->Remote();
    AdsManager* manager = adSdk.Get();
    const auto boolean = [&remote](const std::string& a_key)
    {
        const std::optional<bool> value = remote.GetValue(a_key).Boolean();
        if (!value)
            throw std::runtime_error(a_key + " is not a boolean");
        return *value;
    };
    // Writes a fetched switch to the facade and, when there is one, to the manager.
    const auto both = [&](const std::string& a_key, bool& a_facade, bool AdsManager::*a_managerField)
    {
        a_facade = boolean(a_key);
        if (manager && a_managerField)
            manager->*a_managerField = a_facade;
    };
    try
    {
        both(MainAdSwitchString, MainAdswitch, &AdsManager::adSwitchFirebase);
        both(AdmobBannerSwitchString, admobbanner, &AdsManager::AdMobBannerADSwitch);
        both(AdmobMrecSwitchString, admobmrec, &AdsManager::AdMobMRECADSwitch);
        both(AdmobInterSwitchString, admobinter, &AdsManager::AdMobInterstitialADSwitch);
        both(AdmobAppOpenSwitchString, admobappopen, &AdsManager::ADMobAppOpenADSwitch);
        both(MaxBannerSwitchString, maxbanner, &AdsManager::MAXBannerADSwitch);
        both(MaxMrecSwitchString, maxmrec, &AdsManager::MAXMRECADSwitch);
        both(MaxInterSwitchString, maxinter, &AdsManager::MAXInterstitialADSwitch);
        both(MaxAppOpenSwitchString, maxappopen, &AdsManager::MAXAppOpenADSwitch);
        both(MissionAcceptAd, isMissionAcceptAdStopped, nullptr);
        both(MissionDeclineAd, isMissionDeclineAdStopped, nullptr);
        both(showTimerAd, isTimerAdShowing, nullptr);
        both(AppOpenAfterInterString, AppOpenAfterInter, &AdsManager::AppOpenAfterInter);
        both(BannerRivertString, BannerRivert, &AdsManager::BannerRivert);
        const std::optional<std::int64_t> period = remote.GetValue(TimerAdValue).Long();
        if (!period)
            throw std::runtime_error(TimerAdValue + " is not a whole number");
        TimerAd = static_cast<float>(*period);
    }
    catch (const std::exception& error)
    {
        Engine::Log::Warning("Error fetching remote config value: {}", error.what());
        WriteFetchFailedValues();
    }
}

namespace
{
struct Fallback
{
    bool Networks;
    bool MissionAcceptStopped;
    bool TimerAds;
};

void WriteFallback(AdsCalling& a_facade, const Fallback& a_values)
{
    if (AdsManager* manager = a_facade.adSdk.Get())
    {
        manager->adSwitchFirebase = a_values.Networks;
        for (bool AdsManager::*field :
             {&AdsManager::AdMobBannerADSwitch, &AdsManager::AdMobMRECADSwitch, &AdsManager::AdMobInterstitialADSwitch,
              &AdsManager::ADMobAppOpenADSwitch, &AdsManager::MAXBannerADSwitch, &AdsManager::MAXMRECADSwitch,
              &AdsManager::MAXInterstitialADSwitch, &AdsManager::MAXAppOpenADSwitch})
            manager->*field = a_values.Networks;
        manager->AppOpenAfterInter = false;
        manager->BannerRivert = false;
    }
    a_facade.isMissionAcceptAdStopped = a_values.MissionAcceptStopped;
    a_facade.isMissionDeclineAdStopped = true;
    a_facade.isTimerAdShowing = a_values.TimerAds;
    a_facade.TimerAd = 60.0f;
    a_facade.AppOpenAfterInter = false;
    a_facade.BannerRivert = false;
}
} // namespace

void AdsCalling::WriteOfflineValues()
{
    WriteFallback(*this, Fallback{.Networks = false, .MissionAcceptStopped = true, .TimerAds = false});
}

void AdsCalling::WriteFetchFailedValues()
{
    WriteFallback(*this, Fallback{.Networks = true, .MissionAcceptStopped = false, .TimerAds = true});
}
} // namespace Game
