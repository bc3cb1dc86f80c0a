/*
 * Passes configuration values through three maps: a successful Fetch fills m_fetched, Activate
 * copies that to m_active, and GetValue looks in m_active before m_defaults. Fetched values
 * therefore stay invisible until Activate has run. Only m_defaults is guarded by a mutex; the
 * other state is changed in work posted to the main thread, so Fetch and GetValue belong on that
 * thread as well.
 */
#include "engine/services/local_remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Engine
{
namespace
{
std::string Lower(std::string_view a_text)
{
    std::string lowered(a_text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return lowered;
}

// Accepts a_text only when the whole of it is the number: "12" gives 12, while "12abc", " 12",
// "+12" and a value too large for T give null.
template <class T>
std::optional<T> Number(const std::string& a_text)
{
    T value{};
    const char* end = a_text.data() + a_text.size();
    const auto [stop, error] = std::from_chars(a_text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<bool> ConfigValue::Boolean() const
{
    if (Source == ValueSource::Static)
        return false;
    const std::string text = Lower(Text);
    for (const char* yes : {"true", "1", "yes", "on", "t", "y"})
        if (text == yes)
            return true;
    for (const char* no : {"false", "0", "no", "off", "f", "n", ""})
        if (text == no)
            return false;
    return std::nullopt;
}

std::optional<std::int64_t> ConfigValue::Long() const
{
    // The source is tested first because a static value has no text to parse and would otherwise
    // come back as null.
    return Source == ValueSource::Static ? std::optional<std::int64_t>(0) : Number<std::int64_t>(Text);
}

std::optional<double> ConfigValue::Double() const
{
    return Source == ValueSource::Static ? std::optional<double>(0.0) : Number<double>(Text);
}

void LocalRemoteConfig::SetDefaults(std::map<std::string, std::string> a_defaults,
                                    OwnedCallback<const std::string*> a_done)
{
    {
        // The lock covers only the merge. Keys set by an earlier call stay unless this one names
        // them again.
        const std::lock_guard lock(m_defaultsMutex);
        for (auto& [key, value] : a_defaults)
            m_defaults.insert_or_assign(key, std::move(value));
    }
    m_context.Later([done = std::move(a_done)] { done(nullptr); });
}

void LocalRemoteConfig::Fetch(double a_cacheExpiration, OwnedCallback<TaskState> a_done)
{
    m_status = FetchStatus::Pending;
    m_context.Later(
        [this, a_cacheExpiration, done = std::move(a_done)]
        {
            const double age = std::chrono::duration<double>(Time::UtcNow() - m_fetchTime).count();
            // With an expiration of 3600, values fetched 600 seconds ago are kept and the call
            // completes, even offline. An expiration of 0 fetches again. m_fetchedIsNew is left
            // alone, so values still waiting for Activate are not lost.
            if (m_hasFetched && age < a_cacheExpiration)
            {
                m_status = FetchStatus::Success;
                done(TaskState::Completed);
                return;
            }
            RemoteFetchOutcome outcome = m_context.Config.Fetch;
            // Only a configured success turns into a failure offline; Pending and Canceled stay as
            // set.
            if (!m_context.GameDevice.HasNetwork() && outcome == RemoteFetchOutcome::Success)
                outcome = RemoteFetchOutcome::Failure;
            switch (outcome)
            {
            case RemoteFetchOutcome::Success:
                m_fetched = m_context.Config.RemoteValues;
                m_hasFetched = m_fetchedIsNew = true;
                m_fetchTime = Time::UtcNow();
                m_status = FetchStatus::Success;
                done(TaskState::Completed);
                return;
            case RemoteFetchOutcome::Failure:
                m_status = FetchStatus::Failure;
                done(TaskState::Faulted);
                return;
            case RemoteFetchOutcome::Pending:
                m_status = FetchStatus::Pending;
                // The task completes while the status remains Pending, so a caller needs
                // LastFetchStatus to know whether values arrived.
                done(TaskState::Completed);
                return;
            case RemoteFetchOutcome::Canceled:
                m_status = FetchStatus::Failure;
                done(TaskState::Canceled);
                return;
            }
        });
}

void LocalRemoteConfig::Activate(OwnedCallback<bool> a_done)
{
    m_context.Later(
        [this, done = std::move(a_done)]
        {
            const bool changed = m_fetchedIsNew;
            // The whole map is replaced, so a key missing from the new values falls back to its
            // default. A second Activate without a new fetch reports false.
            if (changed)
                m_active = m_fetched;
            m_fetchedIsNew = false;
            done(changed);
        });
}

ConfigValue LocalRemoteConfig::GetValue(std::string_view a_key) const
{
    if (const auto found = m_active.find(a_key); found != m_active.end())
        return ConfigValue{found->second, ValueSource::Remote};
    const std::lock_guard lock(m_defaultsMutex);
    if (const auto found = m_defaults.find(a_key); found != m_defaults.end())
        return ConfigValue{found->second, ValueSource::Default};
    return ConfigValue{};
}
} // namespace Engine
