#pragma once

// The outside services the game talks to: two ad networks, consent, analytics, remote
// configuration and ad revenue. No such service is reachable here, so each is an interface with a
// local implementation that really runs (see the local_*.h files); services.json in the data
// folder sets what they do. The program makes one after the device and destroys it before.

#include "engine/device/device.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"
#include "engine/services/consent.h"
#include "engine/services/mediation_network.h"
#include "engine/services/remote_config.h"
#include "engine/services/revenue_tracker.h"
#include "engine/services/service_screen.h"
#include "engine/services/services_config.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine
{
class LocalConsent;

class Services
{
public:
    // Reads services.json from the device's data folder (a bad file is reported and the defaults
    // used), then settles the device's reachability: as the file says, by a probe it asks for, or
    // left as the device has it.
    Services(Runtime& a_runtime, Device& a_device);
    // As above with settings given directly.
    Services(Runtime& a_runtime, Device& a_device, ServicesConfig a_config);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The most recently made services that still exist, or null.
    static Services* Current();

    AdNetwork& Ads() { return *m_ads; }
    MediationNetwork& Mediation() { return *m_mediation; }
    ConsentService& Consent();
    Analytics& GetAnalytics() { return *m_analytics; }
    RemoteConfig& Remote() { return *m_remote; }
    RevenueTracker& Revenue() { return *m_revenue; }

    ServiceScreen& Cards() { return m_cards; }
    const ServicesConfig& Config() const { return m_config; }
    // A named setting of services.json (unit ids, addresses, keys); a_fallback when unset.
    std::string Setting(std::string_view a_name, std::string_view a_fallback = {}) const;

private:
    void SettleReachability();

    Device& m_device;
    ServicesConfig m_config;
    ServiceScreen m_cards;
    Lifetime m_lifetime;
    std::unique_ptr<LocalConsent> m_consent;
    std::unique_ptr<AdNetwork> m_ads;
    std::unique_ptr<MediationNetwork> m_mediation;
    std::unique_ptr<RemoteConfig> m_remote;
    std::unique_ptr<RevenueTracker> m_revenue;
    // Last, so that it goes first: it waits for dependency checks that may still call the others.
    std::unique_ptr<Analytics> m_analytics;
    Services* m_previous = nullptr;
};
} // namespace Engine
