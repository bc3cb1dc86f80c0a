// The ad manager's banners: the first network's two top banners and medium rectangle, the
// mediation network's banner and medium rectangle, the choice between them, and hiding them
// around an app-open ad.

#include "engine/services/services.h"
#include "game/services/ads_manager.h"

namespace Game
{
using Engine::AdFormat;

// ---- first-network banners --------------------------------------------------------------------

Engine::AdSize AdsManager::GetAdSizeFromBannerType(BannerType a_type)
{
    return a_type == BannerType::FullWidth || a_type == BannerType::Native ? Engine::AdSize::SmartBanner
                                                                           : Engine::AdSize::Banner;
}

// Does nothing until the services exist and ads have started, and leaves isBanner1Created false in
// that case, so a later show tries again.
void AdsManager::CreateAdMobBanner1()
{
    Engine::Services* services = ServicesOrNull();
    if (!services || !m_adsStarted || !UseADMobBanner1 || isBanner1Created)
        return;
    admobBannerView1 =
        services->Ads().CreateBanner(admobBannerAdUnitId1, GetAdSizeFromBannerType(banner1Type), banner1Position);
    const Engine::LifetimeWatch watch = Watch();
    // The load can finish after the screen has changed. The banner stays up only if the medium
    // rectangle is both ruled out and hidden; if either flag is false, it is hidden again.
    admobBannerView1->OnLoaded.Add(watch,
                                   [this]
                                   {
                                       if (!(HideMediumRectAtAllCost && isMediumRectHidden))
                                           HideAdMobBanner1();
                                   });
    if (ShowBannerDataSolar)
        admobBannerView1->OnPaid.Add(watch, [this](const Engine::AdValue& a_value)
                                     { onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(a_value); });
    // The handlers are attached before the load starts, so an early result is not missed.
    admobBannerView1->Load();
    // Set when the load is requested, not when it finishes, so that further shows reuse this view
    // instead of creating a second one.
    isBanner1Created = true;
    isBanner1Hidden = false;
}

// Follows the same steps as banner 1 but has no loaded handler, since this banner may stay up
// beside the medium rectangle.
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

namespace
{
// Banner n of the first network, as its show and hide see it.
struct TopBanner
{
    bool InUse;
    // View and Hidden refer to the manager's own members, so the helpers update its flag directly.
    // Build one only for the duration of a call.
    const std::shared_ptr<Engine::BannerView>& View;
    bool& Hidden;
    Engine::AdPosition Position;
};

// Shows a created banner's view at its place; false when there is no view to show.
bool ShowView(const TopBanner& a_banner)
{
    if (!a_banner.View)
        return false;
    a_banner.View->Show();
    a_banner.View->SetPosition(a_banner.Position);
    a_banner.Hidden = false;
    return true;
}

// The hidden flag changes only when a view was really hidden. Without a view it keeps its value,
// so callers test the created flag together with it.
void HideView(const TopBanner& a_banner)
{
    if (a_banner.InUse && a_banner.View)
    {
        a_banner.View->Hide();
        a_banner.Hidden = true;
    }
}
} // namespace

// The first call creates and loads the banner and leaves the rectangle alone. Later calls show the
// existing view, and only a successful show hides the rectangle, since the two do not appear
// together.
void AdsManager::ShowAdMobBanner1()
{
    if (!AdMobBannerADSwitch || !UseADMobBanner1)
        return;
    if (!isBanner1Created)
        CreateAdMobBanner1();
    else if (ShowView({UseADMobBanner1, admobBannerView1, isBanner1Hidden, banner1Position}))
        HideADMobMediumRect();
}

// Unlike banner 1, this one leaves the rectangle up, because ShowMediumRect shows the two
// together.
void AdsManager::ShowAdMobBanner2()
{
    if (!AdMobBannerADSwitch || !UseADMobBanner2)
        return;
    if (!isBanner2Created)
        CreateAdMobBanner2();
    else
        ShowView({UseADMobBanner2, admobBannerView2, isBanner2Hidden, banner2Position});
}

void AdsManager::HideAdMobBanner1() { HideView({UseADMobBanner1, admobBannerView1, isBanner1Hidden, banner1Position}); }

void AdsManager::HideAdMobBanner2() { HideView({UseADMobBanner2, admobBannerView2, isBanner2Hidden, banner2Position}); }

void AdsManager::ShowAdmobTopBanners()
{
    ShowAdMobBanner1();
    ShowAdMobBanner2();
    HideADMobMediumRect();
}

// The first call only starts the load and returns. Once created, a hidden rectangle is shown again
// and banner 1 makes way for it. Nothing happens while HideMediumRectAtAllCost is set;
// ShowMediumRect clears that flag before calling here.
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
        // Clears the mark set by ShowAdMobMediumRect; left set, it would keep later calls from
        // trying to create the rectangle again.
        isMediumRectCreating = false;
        return;
    }
    admobMediumRectBannerView =
        services->Ads().CreateBanner(admobMediumRectAdUnitId, Engine::AdSize::MediumRectangle, mediumRectPosition);
    const Engine::LifetimeWatch watch = Watch();
    admobMediumRectBannerView->OnLoaded.Add(watch,
                                            [this]
                                            {
                                                // Set when the ad has loaded, unlike the top
                                                // banners, which count as created once requested. A
                                                // hide during the load therefore cannot reach the
                                                // view and only sets HideMediumRectAtAllCost, which
                                                // is checked here while banner 1 is up.
                                                isMediumRectCreated = true;
                                                isMediumRectCreating = false;
                                                if (HideMediumRectAtAllCost && !isBanner1Hidden)
                                                    HideADMobMediumRect();
                                            });
    // A failed load ends the creating state, so the next show starts again with a new view.
    admobMediumRectBannerView->OnLoadFailed.Add(watch,
                                                [this](const Engine::AdError&) { isMediumRectCreating = false; });
    if (ShowBannerDataSolar)
        admobMediumRectBannerView->OnPaid.Add(watch, [this](const Engine::AdValue& a_value)
                                              { onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(a_value); });
    admobMediumRectBannerView->Load();
}

void AdsManager::HideADMobMediumRect()
{
    // Set even when no rectangle exists yet, so that it also holds back one still loading and
    // blocks ShowAdMobMediumRect until ShowMediumRect lifts it.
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
    // The two networks' banners should not be up together, so each mediation load takes the AdMob
    // ones down.
    events.Loaded.Add(watch,
                      [this](const std::string&, const Engine::MediationAdInfo&)
                      {
                          HideAdMobBanner1();
                          HideAdMobBanner2();
                          MaxBannerADLoaded = true;
                      });
    // MaxBannerADLoaded follows the latest load result. The banner choice reads it, so after a
    // failure the choice treats mediation as not ready.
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
    // The general revenue handler is added in every case; the second one only when
    // ShowBannerDataSolar is set, so a paid impression can then run both.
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

// Unlike the show, the hide ignores MAXMRECADSwitch, so a rectangle already up can still be taken
// down after the switch goes off.
void AdsManager::HideMaxMRECBanner()
{
    if (Engine::Services* services = ServicesOrNull())
        services->Mediation().HideAdView(AdFormat::MediumRectangle, maxID.mrecAdUnitId);
}

// ---- banner choice ----------------------------------------------------------------------------

void AdsManager::ShowTopBannerWithMediation()
{
    // Recorded before the master switch is tested, so the flag tells which layout was last asked
    // for, even while ads are off.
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
    // BannerRivert puts mediation first; without it AdMob goes first. If both are available, true
    // shows the mediation banner and false the AdMob pair. If only one is available, it is used
    // either way, and if neither is, no banner is started.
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
    // Runs whichever banner was chosen. It also sets HideMediumRectAtAllCost, so a rectangle still
    // loading is held back.
    HideADMobMediumRect();
    HideMaxMRECBanner();
}

// Shows a medium rectangle together with one banner strip. The strip is chosen by BannerRivert as
// for the top banners, except that AdMob supplies only banner 2, leaving banner 1 hidden. With
// BannerRivert set, the AdMob strip also requires both banners to be in use.
void AdsManager::ShowMediumRect()
{
    ShowingMediumRectNow = true;
    if (!adSwitchFirebase)
        return;
    // Starts from a clean screen, but also sets HideMediumRectAtAllCost through
    // HideADMobMediumRect, which is why the flag is cleared further down.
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
    // Must come after HideAllBanners, which sets the flag, and before ShowAdMobMediumRect, which
    // returns at once while it is set.
    HideMediumRectAtAllCost = false;
    // BannerRivert plays no part here: a loaded mediation rectangle wins whenever its switch is
    // on, and AdMob is the fallback.
    if (MAXMRECADSwitch && MaxMRecADLoaded)
        ShowMaxMRECBanner();
    else if (AdMobMRECADSwitch)
        ShowAdMobMediumRect();
}

// Also leaves HideMediumRectAtAllCost set, so after this call the AdMob rectangle comes back only
// through ShowMediumRect.
void AdsManager::HideAllBanners()
{
    HideAdMobBanner1();
    HideAdMobBanner2();
    HideMaxBanner();
    HideADMobMediumRect();
    HideMaxMRECBanner();
}

// Records what is visible, then hides it, for ShowBannersAfterAppOpenAd to restore. Call it once
// per ad: a second call before the restore resets the flags, finds the banners already hidden and
// records nothing.
void AdsManager::HideBannersOnAppOpenAd()
{
    ShowBanner1AfterAppOpen = ShowBanner2AfterAppOpen = ShowBigBannerAfterAppOpen = false;
    if (isBanner2Created && !isBanner2Hidden)
    {
        ShowBanner2AfterAppOpen = true;
        HideAdMobBanner2();
    }
    // Tested before the rectangle is hidden below, because that step changes isMediumRectHidden.
    // The rectangle is recorded only when banner 1 is not showing.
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

// Restores through the normal choice instead of showing the old views, so switches or load results
// that changed during the ad take effect. A recorded top banner takes precedence over a recorded
// rectangle, and with no flag set nothing is shown.
void AdsManager::ShowBannersAfterAppOpenAd()
{
    if (ShowBanner1AfterAppOpen || ShowBanner2AfterAppOpen)
        ShowTopBannerWithMediation();
    else if (ShowBigBannerAfterAppOpen)
        ShowMediumRect();
}
} // namespace Game
