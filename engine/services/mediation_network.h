#pragma once

// The mediation network: ads addressed by unit id rather than held as objects. Banners and
// medium rectangles are views that load on creation; full-screen ads are loaded, tested for
// readiness and shown by unit id. Events, per format, come on the main thread.

#include "engine/core/listeners.h"
#include "engine/services/ad_types.h"

#include <string>

namespace Engine
{
struct MediationAdInfo
{
    std::string AdUnitId;
    AdFormat Format = AdFormat::Interstitial;
    std::string NetworkName; // the network that served the ad
    std::string Placement;
    double Revenue = 0.0; // in the currency unit, for this impression
};

struct MediationError
{
    int Code = 0;
    std::string Message;
};

// Listeners take the unit id first.
struct MediationEvents
{
    Listeners<const std::string&, const MediationAdInfo&> Loaded;
    Listeners<const std::string&, const MediationError&> LoadFailed;
    Listeners<const std::string&, const MediationAdInfo&> Displayed;
    Listeners<const std::string&, const MediationError&, const MediationAdInfo&> DisplayFailed;
    Listeners<const std::string&, const MediationAdInfo&> Clicked;
    Listeners<const std::string&, const MediationAdInfo&> Hidden;
    Listeners<const std::string&, const MediationAdInfo&> Expanded;
    Listeners<const std::string&, const MediationAdInfo&> Collapsed;
    Listeners<const std::string&, const MediationAdInfo&> RevenuePaid;
    Listeners<const std::string&, const AdReward&, const MediationAdInfo&> ReceivedReward;
};

class MediationNetwork
{
public:
    virtual ~MediationNetwork() = default;
    virtual void Initialize() = 0;
    Listeners<> OnInitialized;

    // The answer kept from the consent dialog.
    virtual bool HasUserConsent() const = 0;
    virtual void ShowConsentDialog() = 0;

    // Banners and medium rectangles (a_format is one of those two).
    virtual void CreateAdView(AdFormat a_format, const std::string& a_unitId, AdPosition a_position) = 0;
    virtual void SetPlacement(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement) = 0;
    virtual void ShowAdView(AdFormat a_format, const std::string& a_unitId) = 0;
    virtual void HideAdView(AdFormat a_format, const std::string& a_unitId) = 0;

    // Interstitial, rewarded and app-open ads.
    virtual bool IsReady(AdFormat a_format, const std::string& a_unitId) const = 0;
    virtual void Load(AdFormat a_format, const std::string& a_unitId) = 0;
    virtual void Show(AdFormat a_format, const std::string& a_unitId, const std::string& a_placement = {}) = 0;

    virtual MediationEvents& Events(AdFormat a_format) = 0;
};
} // namespace Engine
