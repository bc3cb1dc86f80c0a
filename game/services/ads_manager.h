#pragma once

// The ad manager behind the facade: two networks side by side (the first network's ad objects
// and the mediation network's ads by unit id) under the remote switches. It asks for consent,
// keeps banners and medium rectangles, serves interstitial, rewarded and app-open ads, blocks
// app-open ads for a while after any other full-screen ad, can put a loading panel before an ad,
// and reports ad revenue. Main thread only.

#include "engine/device/owned_callback.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/services/ad_network.h"
#include "engine/services/consent.h"
#include "engine/services/mediation_network.h"
#include "engine/ui/graphics.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine
{
class Services;
}

namespace Game
{
// The mediation network's unit ids.
struct AdUnitId
{
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    std::string InterstitialadUnitId;
    std::string RewardadUnitId;
    std::string AppOpenAdUnitId;
};

// The ad manager's diagnostic logger: it prints nothing, whatever its flag.
class EditorLogger
{
public:
    static bool isLoggingEnabled;
    static bool IsLoggingEnabled() { return isLoggingEnabled; }
    static void ToggleLogging(bool a_enable) { isLoggingEnabled = a_enable; }
    static void Log(const std::string& /*a_message*/, const std::string& /*a_colour*/ = {}) {}
    static void LogWarning(const std::string& /*a_message*/, const std::string& /*a_colour*/ = {}) {}
    static void LogError(const std::string& /*a_message*/, const std::string& /*a_colour*/ = {}) {}
};

class AdsManager : public Engine::Component
{
public:
    enum class BannerType
    {
        Simple = 0,
        FullWidth = 1,
        Native = 2,
    };
    enum class ADType
    {
        Interstitial = 0,
        Rewarded = 1,
        RewardedInterstitial = 2,
        AdmobInterstitial = 3,
        AdmobInterstitial2 = 4,
        AdmobInterstitial3 = 5,
        AdmobRewarded = 6,
    };

    AdsManager();

    static AdsManager* Instance;

    // Remote switches (written by the facade's start-up chain; all off until then).
    bool adSwitchFirebase = false;
    bool AdMobBannerADSwitch = false;
    bool AdMobMRECADSwitch = false;
    bool AdMobInterstitialADSwitch = false;
    bool ADMobAppOpenADSwitch = false;
    bool MAXBannerADSwitch = false;
    bool MAXMRECADSwitch = false;
    bool MAXInterstitialADSwitch = false;
    bool MAXAppOpenADSwitch = false;
    bool BannerRivert = false;
    bool AppOpenAfterInter = false;
    bool ShowingMediumRectNow = false;

    // Scene data.
    Engine::Ref<Engine::Object> IOS_InternetConnection;
    Engine::Ref<Engine::Object> Android_InternetConnection;
    bool ShowBannerDataSolar = false;
    bool TestAd = true;
    bool UseADMobBanner1 = false;
    std::string admobBannerAdUnitId1;
    BannerType banner1Type = BannerType::Simple;
    Engine::AdPosition banner1Position = Engine::AdPosition::TopLeft;
    bool UseADMobBanner2 = false;
    std::string admobBannerAdUnitId2;
    BannerType banner2Type = BannerType::Simple;
    Engine::AdPosition banner2Position = Engine::AdPosition::TopRight;
    std::string admobMediumRectAdUnitId;
    Engine::AdPosition mediumRectPosition = Engine::AdPosition::BottomLeft;
    Engine::AdPosition bannerPosition = Engine::AdPosition::Top;
    Engine::AdPosition MediumRectanglePosition = Engine::AdPosition::Top;
    AdUnitId Android_Max_ID;
    AdUnitId maxID;
    bool UseOnlyADMobAppOpen = false;
    Engine::Ref<Engine::Object> LoadingAdPanel;
    Engine::Ref<Engine::Object> NoInternetPanel;
    Engine::Ref<Engine::Text> AdStatusText;
    std::string admobInterstitialAdUnitId;
    std::string admobInterstitialAdUnitId2;
    std::string admobInterstitialAdUnitId3;
    bool UsePreLoadRewarded = false;
    std::string admobRewardedAdUnitId;
    bool UsePreLoadRewardedInterstitial = false;
    std::string admobRewardedInterstitialAdUnitId;
    std::string admobAppOpenAdUnitId;

    // Banner state.
    std::shared_ptr<Engine::BannerView> admobBannerView1, admobBannerView2, admobMediumRectBannerView;
    bool isBanner1Created = false, isBanner1Hidden = false, ShowBanner1AfterAppOpen = false;
    bool isBanner2Created = false, isBanner2Hidden = false, ShowBanner2AfterAppOpen = false;
    bool isMediumRectCreated = false, isMediumRectHidden = false, ShowBigBannerAfterAppOpen = false;
    bool HideMediumRectAtAllCost = false;
    bool isMediumRectCreating = false;
    bool MaxBannerADLoaded = false, MaxMRecADLoaded = false;
    Engine::ConsentFormPtr _consentForm;

    // Full-screen state.
    bool AllowedToShowMediumRectAfterADPanel = false;
    bool AllowedToShowAppOpenAd = true;
    bool showedNoInternetOnInterstitial = false;
    float CurrentTimeScale = 0.0f;
    float CurrentAudioValue = 0.0f;
    Engine::OwnedCallback<> AdToCall;
    ADType AdTypeToCall = ADType::Interstitial;
    Engine::FullScreenAdPtr admobInterstitial, admobInterstitial2, admobInterstitial3;
    Engine::FullScreenAdPtr admobRewardedAd, admobRewardedInterstitialAd, admobAppOpenAd;
    // The reward callback of the mediation rewarded ad being shown; runs once, on its reward.
    static Engine::OwnedCallback<> NotifyReward;
    int AppOpenCalls = 0;
    bool AdYetToDisplayed = false;
    bool callOnce = false; // set by nothing: the start-up app-open entry always runs
    int retryAttempt = 0;
    int Reward_retryAttempt = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool a_pauseStatus) override;

    // Banners.
    void ShowTopBannerWithMediation();
    void ShowMediumRect();
    void HideBannersOnAppOpenAd();
    void ShowBannersAfterAppOpenAd();
    void ShowAdmobTopBanners();
    void HideMaxBanner();
    void HideAllBanners();
    void HideMediumRect();
    void CreateAdMobBanner1();
    void CreateAdMobBanner2();
    static Engine::AdSize GetAdSizeFromBannerType(BannerType a_type);
    void ShowAdMobBanner1();
    void ShowAdMobBanner2();
    void HideAdMobBanner1();
    void HideAdMobBanner2();
    void CreateMediumRectBanner();
    void ShowAdMobMediumRect();
    void HideADMobMediumRect();
    void ShowMaxBanner();
    void ShowMaxMRECBanner();
    void HideMaxMRECBanner();
    void MaxStart();
    void InitializeMaxBannerAds();
    void InitializeMaxMRecAds();

    // Consent.
    void OnConsentInfoUpdated(const Engine::ConsentError* a_error);
    void LoadForm();
    void OnLoadConsentForm(Engine::ConsentFormPtr a_form, const Engine::ConsentError* a_error);
    void OnShowForm(const Engine::ConsentError* a_error);
    // Consent settled or not required: both networks may load ads now (once).
    bool AdsStarted() const { return m_adsStarted; }

    // Full-screen ads.
    void ShowInterstitialWithMediation();
    void ShowRewardedWithMediation(Engine::OwnedCallback<> a_onReward);
    void ShowAdMobAppOpen();
    void RequestAdMobInterstitial();
    void RequestAdMobInterstitial2();
    void RequestAdMobInterstitial3();
    void RequestAdMobRewarded();
    void RequestAdMobRewardedInterstitial();
    void RequestAdMobAppOpenAd();
    void InitializeMaxInterstitialAds();
    void InitializeMaxRewardedAds();
    void InitilializedAppOpenAD();
    void LoadMaxInterstitial();
    void LoadMaxRewardedAd();
    void LoadMaxAppOpen();
    void ShowMaxInterstitial();
    void ShowMaxRewardedAd(Engine::OwnedCallback<> a_delegate);
    void ShowADMobRewarded(Engine::OwnedCallback<> a_onRewarded);
    void ShowAdMobRewardedInterstitial(Engine::OwnedCallback<> a_onReward);
    void ShowAdMobInterstitial();
    void ShowAdMobInterstitial2();
    void ShowAdMobInterstitial3();
    void ShowAppOpenWithMediation();
    void ShowMaxAppOpen();
    void showAppOpen_IfReady();
    void CanShowAppOpenAfterDelay();
    void AllowedToShowAppOpenAdNow();
    bool HasInternet() const;
    void LoadingScreenBeforeAd(float a_delay);
    void PerformAdCallAfterDelay();
    void ShowLoadingPanel();
    void HideLoadingPanel();
    void OnHideLoading();
    void ShowNoInternetPanel();
    void HideNoInternetPanel();
    void HideInternetPanel();
    void OpenWiFiSettings();
    void ShowInterstitialWithLoading();
    void ShowAdmobInterstitialWithLoading();
    void ShowAdmobInterstitial2WithLoading();
    void ShowAdmobInterstitial3WithLoading();
    void ShowRewardedWithLoading(Engine::OwnedCallback<> a_onReward, bool a_CanShowInterstitialOnFallBack);
    void ShowRewardedADMobWithLoading(Engine::OwnedCallback<> a_onReward);
    void ShowAdRewardedInterstitialWithLoading(Engine::OwnedCallback<> a_onReward);
    void ForceStopAppOpen() { CanShowAppOpenAfterDelay(); }
    void CanShowAppOpenManually(bool a_Status) { AllowedToShowAppOpenAd = a_Status; }
    void OnAppOpenCall();
    void ShowAdmobAppOpenAtStart();
    // Shows the mediation rewarded ad with a callback that does nothing.
    void WatchReward();
    // Demonstrations for scene widgets: each passes a callback that does nothing.
    void ShowRewardedExample();
    void ShowRewardedInterstitialExample();
    void ShowAdMobRewardedInterstitialWithLoadingExample();
    void ShowAdMobRewardedWithLoadingExample();
    // The mediation app-open ad is ready and has not expired; no expiry is ever set, so never.
    bool IsAdAvailable() const { return false; }

    // The mediation app-open ad was hidden: first the first network's top banners and the next
    // load, then the top banners of either network and an app-open block.
    void OnAppOpenDismissedEvent(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void OnAppOpenAdClosed(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);

    // Revenue reports: analytics events for a mediation impression, and one attribution record
    // per paid impression, by format.
    void OnAdRevenuePaidEvent(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void onBannerAdRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void onMediumRectangleRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void onInterstitialRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void OnRewardedAdRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    void OnAppOpenRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info);
    // The first network's paid events, each with its own ad's unit id.
    void onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value);
    void onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value);
    void onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value);
    void onAdmobIntestitial2AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value);
    void onAdmobIntestitial3AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value);
    void admobSolarSDKEvent(const std::string& a_adUnitid, const Engine::AdValue& a_adInfo);

private:
    // The mediation network's placement label: the word between two replacement characters.
    static const std::string k_placement;

    void MediationAttribution(const std::string& a_unitId, const Engine::MediationAdInfo& a_info, int a_adType);
    Engine::Services* ServicesOrNull() const;
    void StartAds();
    void RequestInterstitialSlot(int a_slot);
    // A first-network rewarded kind into its field; kept loaded when its preload flag is set, and
    // handed to a waiting loading panel a second after it arrives when not.
    void RequestRewardedKind(Engine::AdFormat a_format, std::string AdsManager::*a_unit,
                             Engine::FullScreenAdPtr AdsManager::*a_slot, bool AdsManager::*a_preload);
    void ShowInterstitialSlot(int a_slot);
    std::string& InterstitialUnit(int a_slot);
    Engine::FullScreenAdPtr& InterstitialSlot(int a_slot);
    void ShowAdmobInterstitialSlotWithLoading(int a_slot);
    void OnMaxLoadFailed(int& a_attempt, const char* a_method);
    // a_work after a_seconds of real time, on the main thread; dropped with the manager.
    void AfterRealSeconds(float a_seconds, std::function<void()> a_work);
    Engine::Routine RunAfterRealSeconds(float a_seconds, std::function<void()> a_work);
    bool InGameplayScene() const;

    bool m_duplicate = false;
    bool m_adsStarted = false;
    // The loading panel's saved values are held from its opening to its closing.
    bool m_panelSaved = false;
    Engine::Ref<Engine::Object> m_panelScene; // an object of the scene in which they were saved
    bool m_volumeSaved = false;
    int m_closesPending = 0; // panels whose ad was called and whose close is still to come
};
} // namespace Game
