// The ad manager's life cycle: the single instance, its start, the consent flow that lets both
// networks load, and the delayed calls and checks the other parts share.

#include "game/services/ads_manager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"

namespace Game
{
using Engine::AdFormat;

// One manager survives scene loads: Awake claims Instance, and a later copy destroys itself. Start
// asks for consent, and the consent callbacks lead, directly or through a form, to StartAds, which
// takes effect once. StartAds brings up the first network, sends its initial requests and hands
// over to MaxStart for the mediation network. The real-time delay helper and the connection check
// at the end serve the panel code as well.
AdsManager* AdsManager::Instance = nullptr;
Engine::OwnedCallback<> AdsManager::NotifyReward;
bool EditorLogger::isLoggingEnabled = true;
const std::string AdsManager::k_placement = "\xEF\xBF\xBDplacement\xEF\xBF\xBD";

// The strings are the keys for calls made by name and are independent of the C++ names. A method
// can be renamed freely as long as its string stays the same; changing the string breaks whoever
// calls by it.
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
        // The flag makes Start return early should it still run on this copy before the
        // destruction takes effect, so that consent is not requested twice.
        m_duplicate = true;
        Destroy(GetObject());
        return;
    }
    Instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
    // The rest of the manager reads maxID, so it is filled here, before Start. It is a copy: later
    // changes to Android_Max_ID do not reach it.
    maxID = Android_Max_ID;
}

void AdsManager::OnDestroy()
{
    // A duplicate also passes through here when destroyed, and must not clear the pointer to the
    // manager that stays.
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
    // Without services the start ends here: consent is not requested, so nothing in this flow
    // reaches StartAds.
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

    // Test mode overwrites the first network's unit ids from the scene with its sample ids; the
    // two banners and the medium rectangle share one, as do the three interstitials. The mediation
    // ids in maxID are left as they are.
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
    // Several consent outcomes end here, and a repeat must not initialise the networks or attach
    // the mediation handler again. The flag is set only after services are found, so a call made
    // without them does not use up the one start.
    if (m_adsStarted)
        return;
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    m_adsStarted = true;
    services->Ads().Initialize();
    // The manager's state has no locking and is meant for the main thread, so ad events have to
    // arrive there too.
    services->Ads().SetEventsOnMainThread(true);
    RequestAdMobAppOpenAd();
    if (UsePreLoadRewarded)
        RequestAdMobRewarded();
    // Only the first interstitial slot is requested at start. An empty second or third slot is
    // requested when its loading-panel entry is called.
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
    // With no form to offer there is nothing to wait for, so ads start at once. Missing services
    // also take the else branch, where StartAds returns without doing anything.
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
    // The form is kept in a member because it has to outlive this function while it is on screen.
    _consentForm = std::move(a_form);
    Engine::Services* services = ServicesOrNull();
    // Loading a form does not mean showing it: it appears only while the status is Required. When
    // consent has already been settled, the form stays unseen and ads start.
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
    // A form closed without error leads to another load, not straight to StartAds.
    // OnLoadConsentForm then reads the status again: if it is no longer Required, ads start, and
    // if it still is, the form comes back. A show error ends the loop and starts ads.
    if (!a_error)
        LoadForm();
    else
        StartAds();
}

// Each call adds another OnInitialized handler, so the once-only guard in StartAds is what keeps
// the initialisers below from running twice.
void AdsManager::MaxStart()
{
    Engine::Services* services = ServicesOrNull();
    if (!services)
        return;
    Engine::MediationNetwork& mediation = services->Mediation();
    // Subscribed before Initialize, so that the event cannot be missed if initialisation finishes
    // at once. Mediation ads of every format are set up only from this handler, not directly after
    // the Initialize call.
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

// ---- shared timing and checks ----------------------------------------------------------------

void AdsManager::AfterRealSeconds(float a_seconds, std::function<void()> a_work)
{
    StartRoutine(RunAfterRealSeconds(a_seconds, std::move(a_work)));
}

// Both parameters are taken by value so that the coroutine frame owns them. AfterRealSeconds
// returns long before the wait ends, and a reference to its arguments would dangle by then.
Engine::Routine AdsManager::RunAfterRealSeconds(float a_seconds, std::function<void()> a_work)
{
    // Real time keeps passing while a loading panel holds the time scale at 0; a wait in game time
    // would never finish there.
    co_await Engine::RealSeconds(a_seconds);
    a_work();
}

bool AdsManager::HasInternet() const
{
    const Engine::Device* device = Engine::Device::Current();
    // Having no device object counts as having no connection, which sends LoadingScreenBeforeAd
    // down its offline branch.
    return device && device->HasNetwork();
}
} // namespace Game
