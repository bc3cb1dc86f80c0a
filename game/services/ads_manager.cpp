#include "game/services/ads_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/services/timer_ad_hold.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using Engine::AdFormat;

AdsManager* AdsManager::Instance = nullptr;
Engine::OwnedCallback<> AdsManager::NotifyReward;
bool EditorLogger::isLoggingEnabled = true;

namespace
{
// The mediation network's placement label: the word between two replacement characters.
const std::string k_placement = "\xEF\xBF\xBDplacement\xEF\xBF\xBD";
constexpr float k_appOpenBlock = 5.0f; // real seconds after any other full-screen ad

// Runs a reward callback at most once: the slot is emptied before the call.
void RunOnce(Engine::OwnedCallback<>& a_slot)
{
    Engine::OwnedCallback<> callback = std::move(a_slot);
    a_slot = {};
    callback();
}
} // namespace

AdsManager::AdsManager()
{
    RegisterMethod("LoadMaxInterstitial", [this] { LoadMaxInterstitial(); });
    RegisterMethod("LoadMaxRewardedAd", [this] { LoadMaxRewardedAd(); });
    RegisterMethod("AllowedToShowAppOpenAdNow", [this] { AllowedToShowAppOpenAdNow(); });
    RegisterMethod("HideNoInternetPanel", [this] { HideNoInternetPanel(); });
    RegisterMethod("HideInternetPanel", [this] { HideInternetPanel(); });
    RegisterMethod("OpenWiFiSettings", [this] { OpenWiFiSettings(); });
    RegisterMethod("ShowAdmobInterstitialWithLoading", [this] { ShowAdmobInterstitialWithLoading(); });
    RegisterMethod("ShowAdmobInterstitial2WithLoading", [this] { ShowAdmobInterstitial2WithLoading(); });
    RegisterMethod("ShowAdmobInterstitial3WithLoading", [this] { ShowAdmobInterstitial3WithLoading(); });
    RegisterMethod("ForceStopAppOpen", [this] { ForceStopAppOpen(); });
    RegisterMethod("ShowAdmobAppOpenAtStart", [this] { ShowAdmobAppOpenAtStart(); });
    RegisterMethod("ShowRewardedExample", [this] { ShowRewardedExample(); });
    RegisterMethod("ShowRewardedInterstitialExample", [this] { ShowRewardedInterstitialExample(); });
    RegisterMethod("ShowAdMobRewardedInterstitialWithLoadingExample",
                   [this] { ShowAdMobRewardedInterstitialWithLoadingExample(); });
    RegisterMethod("ShowAdMobRewardedWithLoadingExample", [this] { ShowAdMobRewardedWithLoadingExample(); });
}

Engine::Services* AdsManager::ServicesOrNull() const { return Engine::Services::Current(); }

void AdsManager::Awake()
{
    if (Instance && Instance != this)
    {
        m_duplicate = true;
        Destroy(GetObject());
        return;
    }
    Instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
    maxID = Android_Max_ID;
}

void AdsManager::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void AdsManager::Start()
{
    if (m_duplicate)
        return;
    ShowBanner2AfterAppOpen = true;
    if (Engine::Object* ios = IOS_InternetConnection.Get())
        ios->SetActive(false);
    if (Engine::Object* android = Android_InternetConnection.Get())
        android->SetActive(true);
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;

    // The test geography applies only to test ads; real ads ask where the device really is.
    Engine::ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    if (TestAd)
        parameters.Debug = Engine::ConsentDebugSettings{Engine::DebugGeography::Eea, {std::string{}}};
    services->Consent().Update(
        parameters, Engine::OwnedCallback<const Engine::ConsentError*>(
                        Watch(), [this](const Engine::ConsentError* a_error) { OnConsentInfoUpdated(a_error); }));

    if (TestAd)
    {
        Engine::AdNetwork& ads = services->Ads();
        const std::string banner = ads.SampleUnitId(AdFormat::Banner);
        const std::string interstitial = ads.SampleUnitId(AdFormat::Interstitial);
        admobBannerAdUnitId1 = admobBannerAdUnitId2 = admobMediumRectAdUnitId = banner;
        admobInterstitialAdUnitId = admobInterstitialAdUnitId2 = admobInterstitialAdUnitId3 = interstitial;
        admobRewardedAdUnitId = ads.SampleUnitId(AdFormat::Rewarded);
        admobRewardedInterstitialAdUnitId = ads.SampleUnitId(AdFormat::RewardedInterstitial);
        admobAppOpenAdUnitId = ads.SampleUnitId(AdFormat::AppOpen);
    }
}

// Ads load only once consent is settled (or not required), so that no request goes out before
// the player has answered.
void AdsManager::StartAds()
{
    if (m_adsStarted)
        return;
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    m_adsStarted = true;
    services->Ads().Initialize();
    services->Ads().SetEventsOnMainThread(true);
    RequestAdMobAppOpenAd();
    if (UsePreLoadRewarded)
        RequestAdMobRewarded();
    if (!admobInterstitialAdUnitId.empty())
        RequestAdMobInterstitial();
    if (UsePreLoadRewardedInterstitial)
        RequestAdMobRewardedInterstitial();
    MaxStart();
}

// ---- consent ----------------------------------------------------------------------------------

void AdsManager::OnConsentInfoUpdated(const Engine::ConsentError* a_error)
{
    Engine::Services* services = ServicesOrNull();
    if (a_error)
    {
        Engine::Log::Message("ConsentError {{code: {}, message: {}}}", a_error->Code, a_error->Message);
        Engine::Log::Message("ConsentError {} {}", a_error->Message, a_error->Code);
        // Nothing can be asked: ads run as the network's own defaults allow.
        StartAds();
        return;
    }
    if (services && services->Consent().IsFormAvailable())
        LoadForm();
    else
        StartAds();
}

void AdsManager::LoadForm()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Consent().LoadForm(Engine::OwnedCallback<Engine::ConsentFormPtr, const Engine::ConsentError*>(
        Watch(), [this](Engine::ConsentFormPtr a_form, const Engine::ConsentError* a_error)
        { OnLoadConsentForm(std::move(a_form), a_error); }));
}

void AdsManager::OnLoadConsentForm(Engine::ConsentFormPtr a_form, const Engine::ConsentError* a_error)
{
    if (a_error)
    {
        Engine::Log::Message("ConsentError {{code: {}, message: {}}}", a_error->Code, a_error->Message);
        StartAds();
        return;
    }
    _consentForm = std::move(a_form);
    Engine::Services* services = ServicesOrNull();
    if (services && _consentForm && services->Consent().Status() == Engine::ConsentStatus::Required)
    {
        _consentForm->Show(Engine::OwnedCallback<const Engine::ConsentError*>(
            Watch(), [this](const Engine::ConsentError* a_showError) { OnShowForm(a_showError); }));
        return;
    }
    StartAds();
}

void AdsManager::OnShowForm(const Engine::ConsentError* a_error)
{
    if (!a_error)
        LoadForm();
    else
        StartAds();
}

// ---- first-network banners --------------------------------------------------------------------

Engine::AdSize AdsManager::GetAdSizeFromBannerType(BannerType a_type)
{
    return a_type == BannerType::FullWidth || a_type == BannerType::Native ? Engine::AdSize::SmartBanner
                                                                           : Engine::AdSize::Banner;
}

void AdsManager::CreateAdMobBanner1()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !m_adsStarted || !UseADMobBanner1 || isBanner1Created)
        return;
    admobBannerView1 =
        services->Ads().CreateBanner(admobBannerAdUnitId1, GetAdSizeFromBannerType(banner1Type), banner1Position);
    const Engine::LifetimeWatch watch = Watch();
    admobBannerView1->OnLoaded.Add(watch,
                                   [this]
                                   {
                                       if (!(HideMediumRectAtAllCost && isMediumRectHidden))
                                           HideAdMobBanner1();
                                   });
    if (ShowBannerDataSolar)
        admobBannerView1->OnPaid.Add(watch, [this](const Engine::AdValue& a_value)
                                     { onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(a_value); });
    admobBannerView1->Load();
    isBanner1Created = true;
    isBanner1Hidden = false;
}

void AdsManager::CreateAdMobBanner2()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !m_adsStarted || !UseADMobBanner2 || isBanner2Created)
        return;
    admobBannerView2 =
        services->Ads().CreateBanner(admobBannerAdUnitId2, GetAdSizeFromBannerType(banner2Type), banner2Position);
    if (ShowBannerDataSolar)
        admobBannerView2->OnPaid.Add(Watch(), [this](const Engine::AdValue& a_value)
                                     { onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(a_value); });
    admobBannerView2->Load();
    isBanner2Created = true;
    isBanner2Hidden = false;
}

void AdsManager::ShowAdMobBanner1()
{
    if (!AdMobBannerADSwitch || !UseADMobBanner1)
        return;
    if (!isBanner1Created)
    {
        CreateAdMobBanner1();
        return;
    }
    if (admobBannerView1)
    {
        admobBannerView1->Show();
        admobBannerView1->SetPosition(banner1Position);
        isBanner1Hidden = false;
        HideADMobMediumRect();
    }
}

void AdsManager::ShowAdMobBanner2()
{
    if (!AdMobBannerADSwitch || !UseADMobBanner2)
        return;
    if (!isBanner2Created)
    {
        CreateAdMobBanner2();
        return;
    }
    if (admobBannerView2)
    {
        admobBannerView2->Show();
        admobBannerView2->SetPosition(banner2Position);
        isBanner2Hidden = false;
    }
}

void AdsManager::HideAdMobBanner1()
{
    if (UseADMobBanner1 && admobBannerView1)
    {
        admobBannerView1->Hide();
        isBanner1Hidden = true;
    }
}

void AdsManager::HideAdMobBanner2()
{
    if (UseADMobBanner2 && admobBannerView2)
    {
        admobBannerView2->Hide();
        isBanner2Hidden = true;
    }
}

void AdsManager::ShowAdmobTopBanners()
{
    ShowAdMobBanner1();
    ShowAdMobBanner2();
    HideADMobMediumRect();
}

void AdsManager::ShowAdMobMediumRect()
{
    if (HideMediumRectAtAllCost)
        return;
    if (!isMediumRectCreated && !isMediumRectCreating)
    {
        isMediumRectCreating = true;
        CreateMediumRectBanner();
        return;
    }
    if (isMediumRectHidden && admobMediumRectBannerView)
    {
        admobMediumRectBannerView->Show();
        isMediumRectHidden = false;
        HideAdMobBanner1();
    }
}

void AdsManager::CreateMediumRectBanner()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !m_adsStarted)
    {
        isMediumRectCreating = false;
        return;
    }
    admobMediumRectBannerView =
        services->Ads().CreateBanner(admobMediumRectAdUnitId, Engine::AdSize::MediumRectangle, mediumRectPosition);
    const Engine::LifetimeWatch watch = Watch();
    admobMediumRectBannerView->OnLoaded.Add(watch,
                                            [this]
                                            {
                                                isMediumRectCreated = true;
                                                isMediumRectCreating = false;
                                                if (HideMediumRectAtAllCost && !isBanner1Hidden)
                                                    HideADMobMediumRect();
                                            });
    admobMediumRectBannerView->OnLoadFailed.Add(watch,
                                                [this](const Engine::AdError&) { isMediumRectCreating = false; });
    if (ShowBannerDataSolar)
        admobMediumRectBannerView->OnPaid.Add(watch, [this](const Engine::AdValue& a_value)
                                              { onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(a_value); });
    admobMediumRectBannerView->Load();
}

void AdsManager::HideADMobMediumRect()
{
    HideMediumRectAtAllCost = true;
    if (isMediumRectCreated && admobMediumRectBannerView)
    {
        admobMediumRectBannerView->Hide();
        isMediumRectHidden = true;
    }
}

void AdsManager::HideMediumRect()
{
    HideADMobMediumRect();
    HideMaxMRECBanner();
}

// ---- mediation banners ------------------------------------------------------------------------

void AdsManager::MaxStart()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationNetwork& mediation = services->Mediation();
    mediation.OnInitialized.Add(Watch(),
                                [this]
                                {
                                    InitializeMaxBannerAds();
                                    InitializeMaxMRecAds();
                                    InitializeMaxInterstitialAds();
                                    InitilializedAppOpenAD();
                                    LoadMaxAppOpen();
                                    InitializeMaxRewardedAds();
                                });
    mediation.Initialize();
    if (!mediation.HasUserConsent())
        mediation.ShowConsentDialog();
}

void AdsManager::InitializeMaxBannerAds()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationNetwork& mediation = services->Mediation();
    mediation.CreateAdView(AdFormat::Banner, maxID.bannerAdUnitId, bannerPosition);
    mediation.SetPlacement(AdFormat::Banner, maxID.bannerAdUnitId, k_placement);
    Engine::MediationEvents& events = mediation.Events(AdFormat::Banner);
    const Engine::LifetimeWatch watch = Watch();
    events.Loaded.Add(watch,
                      [this](const std::string&, const Engine::MediationAdInfo&)
                      {
                          HideAdMobBanner1();
                          HideAdMobBanner2();
                          MaxBannerADLoaded = true;
                      });
    events.LoadFailed.Add(watch,
                          [this](const std::string&, const Engine::MediationError&) { MaxBannerADLoaded = false; });
    if (ShowBannerDataSolar)
        events.RevenuePaid.Add(watch, [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                               { onBannerAdRevenuePaidEventSolarSDK(a_unit, a_info); });
}

void AdsManager::InitializeMaxMRecAds()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationNetwork& mediation = services->Mediation();
    mediation.CreateAdView(AdFormat::MediumRectangle, maxID.mrecAdUnitId, MediumRectanglePosition);
    mediation.SetPlacement(AdFormat::MediumRectangle, maxID.mrecAdUnitId, k_placement);
    Engine::MediationEvents& events = mediation.Events(AdFormat::MediumRectangle);
    const Engine::LifetimeWatch watch = Watch();
    events.Loaded.Add(watch, [this](const std::string&, const Engine::MediationAdInfo&) { MaxMRecADLoaded = true; });
    events.LoadFailed.Add(watch,
                          [this](const std::string&, const Engine::MediationError&) { MaxMRecADLoaded = false; });
    events.RevenuePaid.Add(watch, [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                           { OnAdRevenuePaidEvent(a_unit, a_info); });
    if (ShowBannerDataSolar)
        events.RevenuePaid.Add(watch, [this](const std::string& a_unit, const Engine::MediationAdInfo& a_info)
                               { onMediumRectangleRevenuePaidEventSolarSDK(a_unit, a_info); });
}

void AdsManager::ShowMaxBanner()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().ShowAdView(AdFormat::Banner, maxID.bannerAdUnitId);
}

void AdsManager::HideMaxBanner()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().HideAdView(AdFormat::Banner, maxID.bannerAdUnitId);
}

void AdsManager::ShowMaxMRECBanner()
{
    if (Engine::Services* services = ServicesOrNull(); services && MAXMRECADSwitch)
        services->Mediation().ShowAdView(AdFormat::MediumRectangle, maxID.mrecAdUnitId);
}

void AdsManager::HideMaxMRECBanner()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().HideAdView(AdFormat::MediumRectangle, maxID.mrecAdUnitId);
}

// ---- banner choice ----------------------------------------------------------------------------

void AdsManager::ShowTopBannerWithMediation()
{
    ShowingMediumRectNow = false;
    if (!adSwitchFirebase)
        return;
    const bool maxReady = MaxBannerADLoaded && MAXBannerADSwitch;
    const auto showMax = [this]
    {
        ShowMaxBanner();
        HideAdMobBanner1();
        HideAdMobBanner2();
    };
    const auto showAdmob = [this]
    {
        ShowAdMobBanner1();
        ShowAdMobBanner2();
        HideMaxBanner();
    };
    if (BannerRivert)
    {
        if (maxReady)
            showMax();
        else if (AdMobBannerADSwitch)
            showAdmob();
    }
    else
    {
        if (AdMobBannerADSwitch)
            showAdmob();
        else if (maxReady)
            showMax();
    }
    HideADMobMediumRect();
    HideMaxMRECBanner();
}

void AdsManager::ShowMediumRect()
{
    ShowingMediumRectNow = true;
    if (!adSwitchFirebase)
        return;
    HideAllBanners();
    const bool maxReady = MaxBannerADLoaded && MAXBannerADSwitch;
    const bool bothInUse = UseADMobBanner1 && UseADMobBanner2;
    const auto showMax = [this]
    {
        ShowMaxBanner();
        HideAdMobBanner1();
        HideAdMobBanner2();
    };
    if (BannerRivert)
    {
        if (maxReady)
            showMax();
        else if (bothInUse)
        {
            HideAdMobBanner1();
            if (AdMobBannerADSwitch)
                ShowAdMobBanner2();
        }
    }
    else
    {
        if (bothInUse)
            HideAdMobBanner1();
        if (AdMobBannerADSwitch)
            ShowAdMobBanner2();
        else if (maxReady)
            showMax();
    }
    HideMediumRectAtAllCost = false;
    if (MAXMRECADSwitch && MaxMRecADLoaded)
        ShowMaxMRECBanner();
    else if (AdMobMRECADSwitch)
        ShowAdMobMediumRect();
}

void AdsManager::HideAllBanners()
{
    HideAdMobBanner1();
    HideAdMobBanner2();
    HideMaxBanner();
    HideADMobMediumRect();
    HideMaxMRECBanner();
}

void AdsManager::HideBannersOnAppOpenAd()
{
    ShowBanner1AfterAppOpen = ShowBanner2AfterAppOpen = ShowBigBannerAfterAppOpen = false;
    if (isBanner2Created && !isBanner2Hidden)
    {
        ShowBanner2AfterAppOpen = true;
        HideAdMobBanner2();
    }
    if (isBanner1Created && !isBanner1Hidden)
    {
        ShowBanner1AfterAppOpen = true;
        HideAdMobBanner1();
    }
    else if (isMediumRectCreated && !isMediumRectHidden)
        ShowBigBannerAfterAppOpen = true;
    if (admobMediumRectBannerView)
        HideADMobMediumRect();
    if (MaxBannerADLoaded)
        HideMaxBanner();
}

void AdsManager::ShowBannersAfterAppOpenAd()
{
    if (ShowBanner1AfterAppOpen || ShowBanner2AfterAppOpen)
        ShowTopBannerWithMediation();
    else if (ShowBigBannerAfterAppOpen)
        ShowMediumRect();
}

// ---- app-open block ---------------------------------------------------------------------------

void AdsManager::AfterRealSeconds(float a_seconds, std::function<void()> a_work)
{
    StartRoutine(RunAfterRealSeconds(a_seconds, std::move(a_work)));
}

Engine::Routine AdsManager::RunAfterRealSeconds(float a_seconds, std::function<void()> a_work)
{
    co_await Engine::RealSeconds(a_seconds);
    a_work();
}

void AdsManager::CanShowAppOpenAfterDelay()
{
    AllowedToShowAppOpenAd = false;
    ++AppOpenCalls;
    AfterRealSeconds(k_appOpenBlock, [this] { AllowedToShowAppOpenAdNow(); });
}

void AdsManager::AllowedToShowAppOpenAdNow()
{
    AllowedToShowAppOpenAd = true;
    --AppOpenCalls;
}

bool AdsManager::HasInternet() const
{
    const Engine::Device* device = Engine::Device::Current();
    return device && device->HasNetwork();
}

// ---- interstitials ----------------------------------------------------------------------------

std::string& AdsManager::InterstitialUnit(int a_slot)
{
    return a_slot == 1   ? admobInterstitialAdUnitId
           : a_slot == 2 ? admobInterstitialAdUnitId2
                         : admobInterstitialAdUnitId3;
}

Engine::FullScreenAdPtr& AdsManager::InterstitialSlot(int a_slot)
{
    return a_slot == 1 ? admobInterstitial : a_slot == 2 ? admobInterstitial2 : admobInterstitial3;
}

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
        if (MAXInterstitialADSwitch)
            LoadMaxInterstitial();
        ShowAdMobInterstitial();
    }
    else if (MAXInterstitialADSwitch)
        LoadMaxInterstitial();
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
    if (const Engine::FullScreenAdPtr ad = InterstitialSlot(a_slot))
        ad->Show();
}

void AdsManager::ShowAdMobInterstitial() { ShowInterstitialSlot(1); }
void AdsManager::ShowAdMobInterstitial2() { ShowInterstitialSlot(2); }
void AdsManager::ShowAdMobInterstitial3() { ShowInterstitialSlot(3); }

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
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 a_ad->OnClosed.Add(Watch(),
                                                    [this, a_slot, raw]
                                                    {
                                                        raw->Destroy();
                                                        if (InterstitialSlot(a_slot).get() == raw)
                                                            InterstitialSlot(a_slot).reset();
                                                        RequestInterstitialSlot(a_slot);
                                                        if (a_slot == 1 && AppOpenAfterInter)
                                                            ShowAdMobAppOpen();
                                                    });
                             }));
}

void AdsManager::RequestAdMobInterstitial() { RequestInterstitialSlot(1); }
void AdsManager::RequestAdMobInterstitial2() { RequestInterstitialSlot(2); }
void AdsManager::RequestAdMobInterstitial3() { RequestInterstitialSlot(3); }

void AdsManager::OnMaxLoadFailed(int& a_attempt, const char* a_method)
{
    ++a_attempt;
    const float delay = std::pow(2.0f, static_cast<float>(std::min(6, a_attempt)));
    Invoke(a_method, delay);
}

void AdsManager::InitializeMaxInterstitialAds()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationEvents& events = services->Mediation().Events(AdFormat::Interstitial);
    const Engine::LifetimeWatch watch = Watch();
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
    NotifyReward = std::move(a_delegate);
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Mediation().Show(AdFormat::Rewarded, maxID.RewardadUnitId);
    services->Mediation().Show(AdFormat::Rewarded, maxID.RewardadUnitId, k_placement);
}

void AdsManager::ShowADMobRewarded(Engine::OwnedCallback<> a_onRewarded)
{
    if (admobRewardedAd)
    {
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
        ShowInterstitialWithLoading();
        a_onReward();
    }
    CanShowAppOpenAfterDelay();
    AdToCall = {};
}

void AdsManager::RequestAdMobRewarded()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Ads().Load(AdFormat::Rewarded, admobRewardedAdUnitId,
                         Engine::OwnedCallback<Engine::FullScreenAdPtr, const Engine::AdError*>(
                             Watch(),
                             [this](Engine::FullScreenAdPtr a_ad, const Engine::AdError* a_error)
                             {
                                 if (!a_ad || (a_error && a_error->Code != 0))
                                     return;
                                 admobRewardedAd = a_ad;
                                 if (!UsePreLoadRewarded && AdYetToDisplayed)
                                     AfterRealSeconds(1.0f, [this] { PerformAdCallAfterDelay(); });
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 a_ad->OnClosed.Add(Watch(),
                                                    [this, raw]
                                                    {
                                                        raw->Destroy();
                                                        if (admobRewardedAd.get() == raw)
                                                            admobRewardedAd.reset();
                                                        if (UsePreLoadRewarded)
                                                            RequestAdMobRewarded();
                                                    });
                             }));
}

void AdsManager::RequestAdMobRewardedInterstitial()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    services->Ads().Load(AdFormat::RewardedInterstitial, admobRewardedInterstitialAdUnitId,
                         Engine::OwnedCallback<Engine::FullScreenAdPtr, const Engine::AdError*>(
                             Watch(),
                             [this](Engine::FullScreenAdPtr a_ad, const Engine::AdError* a_error)
                             {
                                 if (!a_ad || (a_error && a_error->Code != 0))
                                     return;
                                 admobRewardedInterstitialAd = a_ad;
                                 if (!UsePreLoadRewardedInterstitial && AdYetToDisplayed)
                                     AfterRealSeconds(1.0f, [this] { PerformAdCallAfterDelay(); });
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 a_ad->OnClosed.Add(Watch(),
                                                    [this, raw]
                                                    {
                                                        raw->Destroy();
                                                        if (admobRewardedInterstitialAd.get() == raw)
                                                            admobRewardedInterstitialAd.reset();
                                                        if (UsePreLoadRewardedInterstitial)
                                                            RequestAdMobRewardedInterstitial();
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
                          NotifyReward = {};
                          LoadMaxRewardedAd();
                      });
    events.DisplayFailed.Add(watch,
                             [this](const std::string&, const Engine::MediationError&, const Engine::MediationAdInfo&)
                             {
                                 NotifyReward = {};
                                 LoadMaxRewardedAd();
                             });
    events.ReceivedReward.Add(watch, [](const std::string&, const Engine::AdReward&, const Engine::MediationAdInfo&)
                              { RunOnce(NotifyReward); });
    LoadMaxRewardedAd();
}

void AdsManager::LoadMaxRewardedAd()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().Load(AdFormat::Rewarded, maxID.RewardadUnitId);
}

// ---- app-open ---------------------------------------------------------------------------------

void AdsManager::OnApplicationPause(bool a_pauseStatus)
{
    if (!a_pauseStatus && !m_duplicate)
        ShowAppOpenWithMediation();
}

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

void AdsManager::ShowMaxAppOpen()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !AllowedToShowAppOpenAd || AppOpenCalls != 0)
        return;
    CanShowAppOpenAfterDelay();
    services->Mediation().Show(AdFormat::AppOpen, maxID.AppOpenAdUnitId);
}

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
                                 if (!a_ad || (a_error && a_error->Code != 0))
                                     return;
                                 CanShowAppOpenAfterDelay();
                                 admobAppOpenAd = a_ad;
                                 Engine::FullScreenAd* raw = a_ad.get();
                                 const Engine::LifetimeWatch watch = Watch();
                                 a_ad->OnClosed.Add(watch,
                                                    [this, raw]
                                                    {
                                                        if (admobAppOpenAd.get() == raw)
                                                            admobAppOpenAd.reset();
                                                        RequestAdMobAppOpenAd();
                                                        CanShowAppOpenAfterDelay();
                                                        ShowBannersAfterAppOpenAd();
                                                    });
                                 a_ad->OnImpression.Add(watch,
                                                        [this]
                                                        {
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
    showAppOpen_IfReady();
}

void AdsManager::OnAppOpenDismissedEvent(const std::string& /*a_unitId*/, const Engine::MediationAdInfo& /*a_info*/)
{
    if (Instance)
        Instance->ShowAdmobTopBanners();
    LoadMaxAppOpen();
}

void AdsManager::OnAppOpenAdClosed(const std::string& /*a_unitId*/, const Engine::MediationAdInfo& /*a_info*/)
{
    ShowTopBannerWithMediation();
    CanShowAppOpenAfterDelay();
}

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
    ShowAdMobAppOpen();
    InitilializedAppOpenAD();
    LoadMaxAppOpen();
}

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
    const std::string& scene = GetWorld().ActiveScene().Name;
    return scene == "GamePlay" || scene == "SecoundMode";
}

void AdsManager::ShowInterstitialWithLoading()
{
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
    AdTypeToCall = a_slot == 1   ? ADType::AdmobInterstitial
                   : a_slot == 2 ? ADType::AdmobInterstitial2
                                 : ADType::AdmobInterstitial3;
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
        m_panelScene = &GetWorld().CreateObject("AdPanelScene");
    }
    Engine::Time::SetTimeScale(0.0f);
    if (!HasInternet())
    {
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
    AllowedToShowMediumRectAfterADPanel = ShowingMediumRectNow;
    ShowMediumRect();
    ShowLoadingPanel();
    AdYetToDisplayed = true;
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
    ++m_closesPending;
    AfterRealSeconds(3.0f, [this] { OnHideLoading(); });
}

void AdsManager::OnHideLoading()
{
    // Values saved in a scene that has since been left belong to it, not to this one.
    const bool sameScene = static_cast<bool>(m_panelScene);
    Engine::Time::SetTimeScale(m_panelSaved && sameScene ? CurrentTimeScale : 1.0f);
    if (m_volumeSaved)
        Engine::AudioListener::SetVolume(CurrentAudioValue);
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
