#pragma once

// The local remote configuration: the "server" values are the remoteConfig values of
// services.json, and how a fetch ends is set there too. Without network reachability a fetch
// fails. Answers arrive on the main thread in the next frame.

#include "engine/services/local_context.h"
#include "engine/services/remote_config.h"

#include <map>
#include <mutex>
#include <string>

namespace Engine
{
class LocalRemoteConfig final : public RemoteConfig
{
public:
    explicit LocalRemoteConfig(const LocalContext& a_context) : m_context(a_context) {}

    void SetDefaults(std::map<std::string, std::string> a_defaults, OwnedCallback<const std::string*> a_done) override;
    void Fetch(double a_cacheExpiration, OwnedCallback<TaskState> a_done) override;
    FetchStatus LastFetchStatus() const override { return m_status; }
    DateTime LastFetchTime() const override { return m_fetchTime; }
    void Activate(OwnedCallback<bool> a_done) override;
    ConfigValue GetValue(std::string_view a_key) const override;

private:
    using Values = std::map<std::string, std::string, std::less<>>;

    LocalContext m_context;
    mutable std::mutex m_defaultsMutex; // SetDefaults may come from any thread
    Values m_defaults;
    Values m_fetched;
    Values m_active;
    bool m_hasFetched = false;
    bool m_fetchedIsNew = false;
    FetchStatus m_status = FetchStatus::None;
    DateTime m_fetchTime{};
};
} // namespace Engine
