#pragma once

// The ad-revenue and attribution service: started with the application's key, it records one
// impression record per paid ad.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine
{
struct AdImpression
{
    std::string AdPlatform;        // the network that served the ad
    std::string MediationPlatform; // the network that mediated it
    std::string AdAppId;
    std::string AdId; // the unit id
    int AdType = 0;   // app-open 0, rewarded 1, interstitial 3, banner 5, medium rectangle 10
    double Ecpm = 0.0;
    std::string CurrencyType = "USD";
    bool IsRendered = true;
};

using Attribution = std::map<std::string, std::string>;

struct RevenueTrackerConfig
{
    bool LogEnabled = false;
    bool DebugMode = false;
    bool GdprArea = false;
    bool AdPersonalizationEnabled = false;
    bool AdUserDataEnabled = false;
    bool Report2G = false;
    bool Coppa = false;
    bool KidsApp = false;
    bool DeferredDeepLink = false;
    int AttributionWaitSeconds = 0;
    // Main thread. The code is 0 on success.
    std::function<void(int a_code)> OnInitCompleted;
    // Main thread. a_attribution is null when there is none.
    std::function<void(int a_errorCode, const Attribution* a_attribution)> OnAttribution;
};

struct RevenueRemoteOption
{
    bool Enabled = true;
    int MergeType = 0; // the default merge
};

class RevenueTracker
{
public:
    virtual ~RevenueTracker() = default;
    virtual void PreInitialize(std::string_view a_appKey) = 0;
    virtual void Initialize(std::string_view a_appKey, const RevenueTrackerConfig& a_config,
                            const RevenueRemoteOption& a_remote) = 0;
    virtual void TrackAdImpression(const AdImpression& a_impression) = 0;
};
} // namespace Engine
