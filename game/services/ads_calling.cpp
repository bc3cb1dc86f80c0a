/*
 * Forwards ad requests to the manager held in adSdk and works out at start which ad switches
 * apply. Control runs from Awake to Start, into a coroutine that waits for a connectivity probe,
 * and then through a chain of callbacks: dependency check, remote defaults, fetch, activation, and
 * the copying of values into the facade and the manager. Each step is started by the answer to the
 * one before, so their order must stay as it is. A failed probe, a fetch status of Failure or an
 * unreadable remote value ends in WriteFallback, which overwrites the switches with fixed values.
 */
#include "game/services/ads_calling.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/services/ads_manager.h"

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

namespace Game
{
AdsCalling* AdsCalling::instance = nullptr;

namespace
{
// The connectivity probe's address is a setting of the services; it answers HEAD over TLS.
constexpr const char* k_probeSetting = "connectivityProbeAddress";
} // namespace

AdsCalling::AdsCalling() = default;

// Prints only while allowDebug is set. The request methods call it after forwarding, even when
// adSdk holds no manager, so a printed line shows that a request was made and not that an ad
// appeared.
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

// Without a manager the callback is dropped unrun when this call returns, so no reward is paid.
void AdsCalling::ShowRewarded(Engine::OwnedCallback<> a_rewardCallback)
{
    if (AdsManager* manager = adSdk.Get())
    {
        // A wrapper of its own per request: the caller's callback, dropped with its owner.
        auto callback = std::make_shared<Engine::OwnedCallback<>>(std::move(a_rewardCallback));
        // The outer callback is built without a lifetime watch. The owner's lifetime is carried by
        // the inner one, which is why the lambda tests it at the moment the reward arrives.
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
        // Start tests this flag, so a second facade that still reaches Start before its object is
        // gone does not run the configuration chain again. The first instance stays registered and
        // only its object is kept across loads.
        m_duplicate = true;
        Destroy(GetObject());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
}

void AdsCalling::OnDestroy()
{
    // A duplicate being destroyed must leave the pointer alone, as it still refers to the first
    // facade.
    if (instance == this)
        instance = nullptr;
}

void AdsCalling::Start()
{
    if (!m_duplicate)
        StartRoutine(CheckInternetAndInitialize());
}

Engine::Routine AdsCalling::CheckInternetAndInitialize()
{
    Engine::Device* device = Engine::Device::Current();
    Engine::Services* services = Engine::Services::Current();
    struct Probe
    {
        bool Done = false;
        bool Reached = false;
    };
    // Shared between the coroutine and the web callback, so the two flags stay valid for whichever
    // of them lasts longer.
    const auto probe = std::make_shared<Probe>();
    const std::string address = services ? services->Setting(k_probeSetting) : std::string{};
    // With no device or no configured address there is nothing to wait for: Reached stays false
    // and the offline values are written at once.
    if (device && !address.empty())
    {
        device->Web().Head(address, Engine::WebRequests::k_defaultTimeout,
                           Engine::OwnedCallback<const Engine::WebResponse&>(
                               Watch(),
                               [probe](const Engine::WebResponse& a_response)
                               {
                                   // Reached is set before Done because the wait below tests Done
                                   // alone. Any result other than Success counts as being offline.
                                   probe->Reached = a_response.Result == Engine::WebResult::Success;
                                   probe->Done = true;
                               }));
        const auto answered = [probe] { return probe->Done; };
        // Suspends until the callback has set Done, so the coroutine goes on only if Head also
        // answers for requests that fail.
        co_await Engine::Until(answered);
    }
    if (probe->Reached)
        InitializeFirebase();
    else
    {
        Engine::Log::Warning("No internet connection. Firebase Remote Config will be skipped.");
        WriteOfflineValues();
    }
}

void AdsCalling::InitializeFirebase()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    // The check answers on a worker thread; everything it leads to happens on the main thread.
    Engine::World& world = GetWorld();
    // The watch is copied into both lambdas below, because this facade may be destroyed while the
    // check runs or while the posted work is waiting for its turn.
    const Engine::LifetimeWatch watch = Watch();
    services->GetAnalytics().CheckDependencies(
        [&world, watch, this](Engine::DependencyStatus a_status)
        {
            world.PostToMainThread(
                [watch, this, a_status]
                {
                    // Tested on the main thread right before the first use of this; testing it
                    // earlier, on the worker thread, would leave a gap in which the facade could
                    // go.
                    if (!watch.Alive())
                        return;
                    // Any other status ends the chain here: isFirebaseInitialized stays false,
                    // nothing is fetched and the switches keep the values they had.
                    if (a_status != Engine::DependencyStatus::Available)
                    {
                        Engine::Log::Error("Could not resolve all Firebase dependencies: {}",
                                           Engine::ToString(a_status));
                        return;
                    }
                    isFirebaseInitialized = true;
                    Engine::Log::Message("Firebase is initialized successfully!");
                    // The services are looked up again instead of being captured, since they may
                    // have gone between the request and this answer.
                    if (Engine::Services* current = Engine::Services::Current())
                        current->GetAnalytics().SetCollectionEnabled(true);
                    remoteFetch();
                });
        });
}

void AdsCalling::remoteFetch()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    services->Remote().SetDefaults(
        {}, Engine::OwnedCallback<const std::string*>(Watch(),
                                                      [this](const std::string* a_error)
                                                      {
                                                          // A null pointer means success. With an error the
                                                          // fetch is never started and no switch is written.
                                                          if (a_error)
                                                          {
                                                              Engine::Log::Warning(
                                                                  "RemoteConfig initialization failed: {}", *a_error);
                                                              return;
                                                          }
                                                          Engine::Log::Message("RemoteConfig configured and ready!");
                                                          FetchDataAsync();
                                                      }));
}

void AdsCalling::FetchDataAsync()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    Engine::Log::Message("Fetching data...");
    services->Remote().Fetch(0.0, Engine::OwnedCallback<Engine::TaskState>(Watch(), [this](Engine::TaskState a_state)
                                                                           { FetchComplete(a_state); }));
}

void AdsCalling::FetchComplete(Engine::TaskState a_fetchTask)
{
    // The task state only selects the log line. What happens next depends on LastFetchStatus, so a
    // faulted task whose status is Failure logs both messages and writes the fallback values once.
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    if (a_fetchTask == Engine::TaskState::Canceled)
        Engine::Log::Message("Fetch canceled.");
    else if (a_fetchTask == Engine::TaskState::Faulted)
        Engine::Log::Message("Fetch encountered an error.");
    else
        Engine::Log::Message("Fetch completed successfully!");
    switch (services->Remote().LastFetchStatus())
    {
    case Engine::FetchStatus::Success:
        // Fetched values can be read only after activation, so showFetchData waits for this
        // callback. The bool is ignored: the values are read whether or not the activation brought
        // in new ones.
        services->Remote().Activate(Engine::OwnedCallback<bool>(
            Watch(),
            [this](bool)
            {
                if (Engine::Services* current = Engine::Services::Current())
                    Engine::Log::Message("Remote data loaded (last fetch time {}).",
                                         std::chrono::duration_cast<std::chrono::seconds>(
                                             current->Remote().LastFetchTime().time_since_epoch())
                                             .count());
                showFetchData();
            }));
        break;
    case Engine::FetchStatus::Failure:
        Engine::Log::Message("RemoteConfig Fetch failed.");
        WriteFetchFailedValues();
        break;
    // Pending and None write nothing, so the facade and the manager keep their current switches.
    case Engine::FetchStatus::Pending: Engine::Log::Message("Latest Fetch call still pending."); break;
    case Engine::FetchStatus::None: break;
    }
}

void AdsCalling::showFetchData()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    const Engine::RemoteConfig& remote = services->Remote();
    AdsManager* manager = adSdk.Get();
    // Throws when the value does not convert, which leaves the whole list of reads below at the
    // first bad key and lands in the catch block.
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
        // A null member pointer marks a value that only the facade holds, such as the mission and
        // timer switches.
        if (manager && a_managerField)
            manager->*a_managerField = a_facade;
    };
    // Values are written one by one, so a bad key leaves a partial result: if the one for maxinter
    // fails, seven switches have already been written. The catch block then overwrites the
    // manager's switches and the mission and timer values, while the facade's network copies keep
    // what was read.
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
        // Read as an integer and stored as seconds: a remote value of 45 becomes 45.0f. A fraction
        // that does not convert to a whole number takes the fallback route like any other bad
        // value.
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
// Holds just the values in which the offline and failed-fetch cases differ; WriteFallback fixes
// the rest for both.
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
        // One flag drives the eight per-format switches of both networks. A new network switch on
        // the manager has to be added to this list too, or it keeps its old value in the fallback
        // cases.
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
    // Offline, both networks and timer ads are off and the mission acceptance ad is stopped.
    WriteFallback(*this, Fallback{.Networks = false, .MissionAcceptStopped = true, .TimerAds = false});
}

void AdsCalling::WriteFetchFailedValues()
{
    // Here the probe succeeded, so ads can still load: networks on, acceptance ads allowed, and
    // timer ads on with the 60 second period. Decline ads stay stopped in both cases.
    WriteFallback(*this, Fallback{.Networks = true, .MissionAcceptStopped = false, .TimerAds = true});
}
} // namespace Game
