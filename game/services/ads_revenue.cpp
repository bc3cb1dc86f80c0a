// The ad manager's revenue reports: analytics events for mediation impressions and one
// attribution record per paid impression of either network.

#include "engine/services/services.h"
#include "game/services/ads_manager.h"

#include <array>

namespace Game
{
// Paid impressions are turned into reports for two receivers. A mediation impression can go to
// analytics from this handler and to attribution through the per-format handlers, which all
// forward to MediationAttribution. The first network's handlers add their own unit id and forward
// to admobSolarSDKEvent. Both attribution paths fill an AdImpression with revenue scaled to a
// thousand impressions, and a report made while services are absent is dropped, not queued.
void AdsManager::OnAdRevenuePaidEvent(const std::string& /*a_unitId*/, const Engine::MediationAdInfo& a_info)
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    // The first network's own revenue through the mediation network is not counted twice.
    if (a_info.NetworkName == "Google AdMob" || a_info.NetworkName == "Google AdMob " || a_info.NetworkName == "AdMob")
        return;
    // Revenue is sent as it came, for this single impression, unlike the attribution records,
    // which scale it. The array size must follow the list: a seventh entry does not compile until
    // the 6 is raised.
    const std::array<Engine::AnalyticsParameter, 6> parameters{{
        {"ad_platform", std::string("AppLovin")},
        {"ad_source", a_info.NetworkName},
        {"ad_unit_name", a_info.AdUnitId},
        {"ad_format", std::string(Engine::ToString(a_info.Format))},
        {"value", a_info.Revenue},
        {"currency", std::string("USD")},
    }};
    Engine::Analytics& analytics = services->GetAnalytics();
    // Sent after the network filter, so this bare event is logged exactly as often as
    // ad_impression.
    analytics.LogEvent("impressionCall");
    analytics.LogEvent("ad_impression", parameters);
}

// The caller supplies a_adType because the record's type is not derived from a_info.Format. A
// handler attached to the wrong format's event would therefore file its impressions under the
// wrong type.
void AdsManager::MediationAttribution(const std::string& a_unitId, const Engine::MediationAdInfo& a_info, int a_adType)
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    Engine::AdImpression record;
    // The platform is the network that served the ad; the mediation layer is named separately in
    // the next field.
    record.AdPlatform = a_info.NetworkName;
    record.MediationPlatform = "MAX";
    record.AdId = a_unitId;
    record.AdType = a_adType;
    // Ecpm is revenue per thousand impressions, so an impression that paid 0.002 is recorded as
    // 2.0.
    record.Ecpm = a_info.Revenue * 1000.0;
    record.CurrencyType = "USD";
    record.IsRendered = true;
    services->Revenue().TrackAdImpression(record);
}

void AdsManager::onBannerAdRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info)
{
    MediationAttribution(a_unitId, a_info, 5);
}

void AdsManager::onMediumRectangleRevenuePaidEventSolarSDK(const std::string& a_unitId,
                                                           const Engine::MediationAdInfo& a_info)
{
    MediationAttribution(a_unitId, a_info, 10);
}

void AdsManager::onInterstitialRevenuePaidEventSolarSDK(const std::string& a_unitId,
                                                        const Engine::MediationAdInfo& a_info)
{
    MediationAttribution(a_unitId, a_info, 3);
}

void AdsManager::OnRewardedAdRevenuePaidEventSolarSDK(const std::string& a_unitId,
                                                      const Engine::MediationAdInfo& a_info)
{
    MediationAttribution(a_unitId, a_info, 1);
}

void AdsManager::OnAppOpenRevenuePaidEventSolarSDK(const std::string& a_unitId, const Engine::MediationAdInfo& a_info)
{
    MediationAttribution(a_unitId, a_info, 0);
}

// The unit id is read when the event fires, so the sample ids that Start puts in for test ads are
// the ones reported.
void AdsManager::onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value)
{
    admobSolarSDKEvent(admobBannerAdUnitId1, a_value);
}

void AdsManager::onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value)
{
    admobSolarSDKEvent(admobBannerAdUnitId2, a_value);
}

void AdsManager::onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value)
{
    admobSolarSDKEvent(admobMediumRectAdUnitId, a_value);
}

void AdsManager::onAdmobIntestitial2AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value)
{
    admobSolarSDKEvent(admobInterstitialAdUnitId2, a_value);
}

void AdsManager::onAdmobIntestitial3AdRevenuePaidEventBothFirebaseSolar(const Engine::AdValue& a_value)
{
    admobSolarSDKEvent(admobInterstitialAdUnitId3, a_value);
}

void AdsManager::admobSolarSDKEvent(const std::string& a_adUnitid, const Engine::AdValue& a_adInfo)
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    Engine::AdImpression record;
    record.AdPlatform = "AdMob";
    record.MediationPlatform = "Google";
    record.AdId = a_adUnitid;
    record.AdType = 5;
    // A micro is a millionth of the currency unit, so dividing by 1,000,000 and multiplying by
    // 1000 comes down to dividing by 1000: 2500 micros are 0.0025 per impression and 2.5 per
    // thousand. The cast comes before the division to keep the fraction, which integer division
    // would cut to 2.
    record.Ecpm = static_cast<double>(a_adInfo.ValueMicros) / 1000.0;
    record.CurrencyType = "USD";
    record.IsRendered = true;
    services->Revenue().TrackAdImpression(record);
}
} // namespace Game
