/*
 * Builds the local service implementations from one ServicesConfig and keeps track of the instance
 * that Current returns. The settings come from the data folder or straight from the caller. The
 * constructor passes them, with the world, the device and the cards, to the implementations
 * through a shared LocalContext, then settles reachability and makes itself current. Instances
 * link back through m_previous, so destroying the current one makes the earlier one current again.
 */
#include "engine/services/services.h"

#include "engine/core/log.h"
#include "engine/services/local_ads.h"
#include "engine/services/local_analytics.h"
#include "engine/services/local_consent.h"
#include "engine/services/local_remote_config.h"

namespace Engine
{
namespace
{
Services* s_current = nullptr;

ServicesConfig ReadConfig(const Device& a_device)
{
    // A device without a data folder gets the defaults with no warning, unlike a file that fails
    // to load.
    if (a_device.Options().DataFolder.empty())
        return {};
    Result<ServicesConfig> config = LoadServicesConfig(a_device.Options().DataFolder / ServicesConfig::k_fileName);
    if (config)
        return std::move(config.Value());
    Log::Warning("Services: {}; using the default settings", config.Error().Message());
    return {};
}
} // namespace

// ReadConfig runs before any member exists, so it has to stay a free function that needs only the
// device.
Services::Services(Runtime& a_runtime, Device& a_device) : Services(a_runtime, a_device, ReadConfig(a_device)) {}

Services::Services(Runtime& a_runtime, Device& a_device, ServicesConfig a_config)
    : m_device(a_device),
      m_config(std::move(a_config)),
      m_cards(a_runtime.GetWorld()),
      m_previous(s_current)
{
    const LocalContext context{a_runtime.GetWorld(), a_device, m_config, m_cards, m_lifetime.Watch()};
    m_consent = std::make_unique<LocalConsent>(context);
    m_ads = std::make_unique<LocalAdNetwork>(context);
    // Takes the consent service by reference, so m_consent must be made first and, by its place
    // among the members, destroyed later.
    m_mediation = std::make_unique<LocalMediationNetwork>(context, *m_consent);
    m_remote = std::make_unique<LocalRemoteConfig>(context);
    m_revenue = std::make_unique<LocalRevenueTracker>(context);
    m_analytics = std::make_unique<LocalAnalytics>(context);
    SettleReachability();
    // Set last, so an exception earlier in the constructor leaves the former instance current.
    s_current = this;
}

Services::~Services()
{
    m_lifetime.End();
    if (s_current == this)
        s_current = m_previous;
}

Services* Services::Current() { return s_current; }

ConsentService& Services::Consent() { return *m_consent; }

std::string Services::Setting(std::string_view a_name, std::string_view a_fallback) const
{
    return m_config.Setting(a_name, a_fallback);
}

void Services::SettleReachability()
{
    // A fixed value wins over Probe when settings given directly hold both.
    if (m_config.Reachability)
    {
        m_device.SetReachability(*m_config.Reachability);
        return;
    }
    if (!m_config.Probe)
        return;
    // Offline until the probe answers.
    m_device.SetReachability(NetworkReachability::NotReachable);
    // Returning here leaves the device at NotReachable, as set just above.
    if (m_config.ProbeAddress.empty())
    {
        Log::Warning("Services: reachability is to be probed but no probe address is set");
        return;
    }
    Device& device = m_device;
    m_device.Web().Head(m_config.ProbeAddress, m_config.ProbeTimeout,
                        OwnedCallback<const WebResponse&>(
                            m_lifetime.Watch(),
                            [&device](const WebResponse& a_response)
                            {
                                device.SetReachability(a_response.Result == WebResult::Success
                                                           ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : NetworkReachability::NotReachable);
                            }));
}
} // namespace Engine
