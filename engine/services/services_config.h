#pragma once

// The settings of the outside services, read from services.json in the data folder. Every part
// may be left out; a missing file gives the defaults. An example:
//
//   {
//     "reachability": "local",            // "none", "carrier", "local" or "probe"
//     "probe": {"address": "https://127.0.0.1:8443/", "timeout": 5},
//     "settings": {"privacyAddress": "https://...", "revenueAppKey": "..."},
//     "sampleIds": {"banner": "...", "interstitial": "..."},
//     "ads": {"interstitial": {"failLoad": true, "errorCode": 3},
//             "unit-7": {"failShow": true, "revenue": 0.0025, "valueMicros": 1500, "network": "Other"}},
//     "consent": {"region": "eea", "updateFails": false, "formAvailable": true, "loadFails": false},
//     "analytics": {"dependencies": "available"},
//     "remoteConfig": {"fetch": "success", "values": {"ShowTimerAD": true, "TimerADValue": 45}},
//     "revenue": {"attributionError": 0}
//   }
//
// Ads look up a unit id first, then the format's name, then "default".

#include "engine/core/result.h"
#include "engine/device/device.h"
#include "engine/services/ad_types.h"
#include "engine/services/analytics.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{
// What the local networks do with the ads of one unit or format.
struct AdBehaviour
{
    bool FailLoad = false;
    bool FailShow = false;
    int ErrorCode = 3;             // of a failed load or show
    double Revenue = 0.0;          // mediation: currency units per impression
    std::int64_t ValueMicros = 0;  // first network: millionths per impression
    std::string Network = "Local"; // mediation: the network named as having served it
};

enum class RemoteFetchOutcome
{
    Success,
    Failure,
    Pending,
    Canceled,
};

struct ServicesConfig
{
    static constexpr const char* k_fileName = "services.json";

    // Unset: the device's own default. Probe: a HEAD request to ProbeAddress decides.
    std::optional<NetworkReachability> Reachability;
    bool Probe = false;
    std::string ProbeAddress;
    double ProbeTimeout = 10.0; // seconds

    std::map<std::string, std::string, std::less<>> Settings;
    std::map<std::string, std::string, std::less<>> SampleIds; // by format name
    std::map<std::string, AdBehaviour, std::less<>> Ads;       // by unit id, format name or "default"

    bool ConsentInEea = false;
    bool ConsentUpdateFails = false;
    bool ConsentFormAvailable = true;
    bool ConsentLoadFails = false;

    DependencyStatus Dependencies = DependencyStatus::Available;

    RemoteFetchOutcome Fetch = RemoteFetchOutcome::Success;
    std::map<std::string, std::string, std::less<>> RemoteValues; // as text

    int AttributionError = 0;

    const AdBehaviour& AdFor(std::string_view a_unitId, AdFormat a_format) const;
    std::string Setting(std::string_view a_name, std::string_view a_fallback = {}) const;
};

// A missing file gives the defaults; a file that cannot be read or has the wrong shape is refused
// with its name and the reason.
Result<ServicesConfig> LoadServicesConfig(const std::filesystem::path& a_file);
Result<ServicesConfig> ParseServicesConfig(std::string_view a_json, const std::string& a_name);
} // namespace Engine
