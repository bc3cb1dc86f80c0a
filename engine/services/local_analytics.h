#pragma once

// The local analytics and ad-revenue services: every event and every impression record is
// appended as one JSON line to a file in the data folder (analytics.jsonl, revenue.jsonl), where a
// test or a person can read what the game reported. Nothing is sent anywhere.

#include "engine/services/analytics.h"
#include "engine/services/local_context.h"
#include "engine/services/revenue_tracker.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine
{
// Appends lines to a file, opened on the first line. A file that cannot be written is reported
// once; its lines are dropped. Main thread only.
class JsonLinesFile
{
public:
    explicit JsonLinesFile(std::filesystem::path a_file) : m_file(std::move(a_file)) {}
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // a_line is one JSON value without a line break.
    void Append(const std::string& a_line);
    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file; // empty: nothing is written
    std::FILE* m_stream = nullptr;
    bool m_failed = false;
};

// The moment in UTC as "2026-12-29T07:30:36.123Z".
std::string IsoTime(DateTime a_moment);

class LocalAnalytics final : public Analytics
{
public:
    static constexpr const char* k_fileName = "analytics.jsonl";

    explicit LocalAnalytics(const LocalContext& a_context);
    // Waits for the dependency checks still running.
    ~LocalAnalytics() override;

    void CheckDependencies(std::function<void(DependencyStatus)> a_continuation) override;
    void SetCollectionEnabled(bool a_enabled) override { m_enabled.store(a_enabled); }
    bool CollectionEnabled() const { return m_enabled.load(); }
    void LogEvent(std::string_view a_name, std::span<const AnalyticsParameter> a_parameters) override;

private:
    LocalContext m_context;
    JsonLinesFile m_file;
    std::atomic<bool> m_enabled{true};
    std::mutex m_mutex;
    std::vector<std::jthread> m_checks;
};

class LocalRevenueTracker final : public RevenueTracker
{
public:
    static constexpr const char* k_fileName = "revenue.jsonl";

    explicit LocalRevenueTracker(const LocalContext& a_context);

    void PreInitialize(std::string_view a_appKey) override;
    void Initialize(std::string_view a_appKey, const RevenueTrackerConfig& a_config,
                    const RevenueRemoteOption& a_remote) override;
    void TrackAdImpression(const AdImpression& a_impression) override;

private:
    LocalContext m_context;
    JsonLinesFile m_file;
};
} // namespace Engine
