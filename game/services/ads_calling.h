#pragma once

// The ad facade: the one object through which screens, panels and gameplay ask for ads. It lives
// on a kept scene object as a single instance and forwards every request to the ad manager. When
// it starts it runs the remote-configuration chain once (probe, dependency check, defaults, fetch,
// activation) and writes the remote switches into itself and the ad manager; offline or on a
// failed fetch it writes fixed fallback values instead.

#include "engine/device/owned_callback.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/services/remote_config.h"

#include <string>

namespace Game
{
class AdsManager;

class AdsCalling : public Engine::Component
{
public:
    AdsCalling();

    // The single instance: set when the first facade wakes, cleared when it is destroyed. Test it
    // before use.
    static AdsCalling* instance;

    bool allowDebug = false;
    Engine::Ref<AdsManager> adSdk;
    // Read by the mission manager at acceptance / decline.
    bool isMissionAcceptAdStopped = false;
    bool isMissionDeclineAdStopped = false;
    // Copies of the fetched network switches; nothing reads them.
    bool MainAdswitch = false;
    bool admobbanner = false;
    bool admobmrec = false;
    bool admobinter = false;
    bool admobappopen = false;
    bool maxbanner = false;
    bool maxmrec = false;
    bool maxinter = false;
    bool maxappopen = false;
    // Gameplay timer ads; the game manager copies both once when it starts.
    bool isTimerAdShowing = false;
    float TimerAd = 0.0f; // seconds between timer ads
    bool BannerRivert = false;
    bool AppOpenAfterInter = false;
    // The remote keys.
    std::string MainAdSwitchString = "MainAdSwitch_B";
    std::string AdmobBannerSwitchString = "admob_banner";
    std::string AdmobMrecSwitchString = "admob_mrec";
    std::string AdmobInterSwitchString = "admob_inter";
    std::string AdmobAppOpenSwitchString = "admob_appopen";
    std::string MaxBannerSwitchString = "max_banner";
    std::string MaxMrecSwitchString = "max_mrec";
    std::string MaxInterSwitchString = "max_inter";
    std::string MaxAppOpenSwitchString = "max_appopen";
    std::string MissionAcceptAd = "MissionAcceptAd";
    std::string MissionDeclineAd = "MissionDeclineAd";
    std::string showTimerAd = "ShowTimerAD";
    std::string AppOpenAfterInterString = "AppOpenAfterInterAd";
    std::string BannerRivertString = "BannerRivert";
    std::string TimerAdValue = "TimerADValue";
    bool isFirebaseInitialized = false;

    // Requests; each goes to the ad manager at once (nothing when there is none).
    void ShowTopBanners();
    void ShowBigBanner();
    void HideBigBanner();
    void HideTopBanners();
    void ShowInter_Loading();
    // a_rewardCallback runs when the reward is granted: possibly at once when no rewarded ad is
    // loaded, never without a connection, at most once, and never once its owner is destroyed
    // (bind it to the screen's lifetime).
    void ShowRewarded(Engine::OwnedCallback<> a_rewardCallback);
    void ShowAppopen();

    void DoDebug(const std::string& a_msg) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The chain's steps.
    Engine::Routine CheckInternetAndInitialize();
    void InitializeFirebase();
    void remoteFetch();
    void FetchDataAsync();
    void FetchComplete(Engine::TaskState a_fetchTask);
    void showFetchData();

private:
    void WriteOfflineValues();
    void WriteFetchFailedValues();
    bool m_duplicate = false;
};
} // namespace Game
