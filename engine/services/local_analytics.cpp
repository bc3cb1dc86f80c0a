/*
 * Writes analytics events and ad impressions as lines of JSON in the data folder and answers
 * status questions from the settings. LogEvent and TrackAdImpression each build a record and pass
 * it to a JsonLinesFile, which opens its file at the first record and gives up after the first
 * failure. Dependency checks answer on worker threads, while the revenue tracker answers through
 * Later.
 */
#include "engine/services/local_analytics.h"

#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace Engine
{
namespace
{
using Json = nlohmann::ordered_json;

std::filesystem::path InDataFolder(const Device& a_device, const char* a_name)
{
    const std::filesystem::path& folder = a_device.Options().DataFolder;
    // An empty path makes Append drop records silently; joining the name to an empty folder would
    // write into the working directory instead.
    return folder.empty() ? std::filesystem::path() : folder / a_name;
}
} // namespace

std::string_view ToString(DependencyStatus a_status)
{
    switch (a_status)
    {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: break;
    }
    return "UnavailableOther";
}

std::string IsoTime(DateTime a_moment)
{
    const auto ticks = a_moment.time_since_epoch().count();
    std::time_t seconds = static_cast<std::time_t>(ticks / 10'000'000);
    long long rest = ticks % 10'000'000;
    // Division truncates towards zero, so moments before the epoch need a borrow: -1 tick gives 0
    // seconds and rest -1, which becomes -1 second and 9,999,999 ticks, printed as 23:59:59.999 of
    // the day before.
    if (rest < 0)
    {
        rest += 10'000'000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", text, rest / 10'000);
}

JsonLinesFile::~JsonLinesFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

void JsonLinesFile::Append(const std::string& a_line)
{
    if (m_file.empty() || m_failed)
        return;
    if (!m_stream)
    {
        // Append mode keeps the lines of earlier runs. After a failure m_failed stays set, so
        // there is one warning and no retry for each record.
        m_stream = std::fopen(m_file.c_str(), "a");
        if (!m_stream)
        {
            m_failed = true;
            Log::Warning("Services: cannot write {} ({}); its records are dropped", m_file.string(),
                         std::strerror(errno));
            return;
        }
    }
    // One write of the whole line, flushed at once, so that a killed game leaves whole lines.
    const std::string line = a_line + "\n";
    if (std::fwrite(line.data(), 1, line.size(), m_stream) != line.size() || std::fflush(m_stream) != 0)
    {
        m_failed = true;
        Log::Warning("Services: cannot write {} ({}); its records are dropped", m_file.string(), std::strerror(errno));
    }
}

LocalAnalytics::LocalAnalytics(const LocalContext& a_context)
    : m_context(a_context),
      m_file(InDataFolder(a_context.GameDevice, k_fileName))
{
}

LocalAnalytics::~LocalAnalytics()
{
    const std::lock_guard lock(m_mutex);
    // Joining in the destructor's body lets each continuation finish while all members still
    // exist, whatever their order of declaration.
    m_checks.clear(); // joins
}

void LocalAnalytics::CheckDependencies(std::function<void(DependencyStatus)> a_continuation)
{
    const DependencyStatus status = m_context.Config.Dependencies;
    const std::lock_guard lock(m_mutex);
    // The status is copied beforehand, so the worker does not read the settings. The lock guards
    // the list of threads.
    m_checks.emplace_back([status, continuation = std::move(a_continuation)] { continuation(status); });
}

void LocalAnalytics::LogEvent(std::string_view a_name, std::span<const AnalyticsParameter> a_parameters)
{
    if (!m_enabled.load())
        return;
    Json record;
    record["time"] = IsoTime(Time::UtcNow());
    record["event"] = a_name;
    // Starts as an object, so an event without parameters gets {} and not null. A repeated name
    // keeps the last value.
    Json parameters = Json::object();
    for (const AnalyticsParameter& parameter : a_parameters)
        std::visit([&](const auto& a_value) { parameters[parameter.Name] = a_value; }, parameter.Value);
    record["parameters"] = std::move(parameters);
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    m_file.Append(record.dump(-1, ' ', false, Json::error_handler_t::replace));
}

LocalRevenueTracker::LocalRevenueTracker(const LocalContext& a_context)
    : m_context(a_context),
      m_file(InDataFolder(a_context.GameDevice, k_fileName))
{
}

void LocalRevenueTracker::PreInitialize(std::string_view) {}

// The key is only tested for presence: it is never written or logged.
void LocalRevenueTracker::Initialize(std::string_view a_appKey, const RevenueTrackerConfig& a_config,
                                     const RevenueRemoteOption&)
{
    // With an empty key both callbacks get 1. With a key the first gets 0 and the second gets the
    // configured error.
    const int code = a_appKey.empty() ? 1 : 0;
    const int attributionError = code != 0 ? code : m_context.Config.AttributionError;
    m_context.Later(
        [code, attributionError, onInit = a_config.OnInitCompleted, onAttribution = a_config.OnAttribution]
        {
            if (onInit)
                onInit(code);
            if (onAttribution)
            {
                // A local, so the pointer is good only during the callback; on an error the
                // callback gets null.
                const Attribution attribution{{"channel", "organic"}};
                onAttribution(attributionError, attributionError == 0 ? &attribution : nullptr);
            }
        });
}

void LocalRevenueTracker::TrackAdImpression(const AdImpression& a_impression)
{
    Json record;
    record["time"] = IsoTime(Time::UtcNow());
    record["adPlatform"] = a_impression.AdPlatform;
    record["mediationPlatform"] = a_impression.MediationPlatform;
    record["adAppId"] = a_impression.AdAppId;
    record["adId"] = a_impression.AdId;
    record["adType"] = a_impression.AdType;
    record["ecpm"] = a_impression.Ecpm;
    record["currency"] = a_impression.CurrencyType;
    record["rendered"] = a_impression.IsRendered;
    m_file.Append(record.dump(-1, ' ', false, Json::error_handler_t::replace));
}
} // namespace Engine
