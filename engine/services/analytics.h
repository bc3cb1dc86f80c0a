#pragma once

// Analytics: named events with named parameters, and the check that the service can run.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Engine
{
using AnalyticsValue = std::variant<std::string, double, std::int64_t>;

struct AnalyticsParameter
{
    std::string Name;
    AnalyticsValue Value;
};

enum class DependencyStatus
{
    Available,
    UnavailableDisabled,
    UnavailableMissing,
    UnavailableOther,
};
std::string_view ToString(DependencyStatus a_status);

class Analytics
{
public:
    virtual ~Analytics() = default;
    // a_continuation runs on a worker thread, not the main one.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> a_continuation) = 0;
    // Any thread. While off, events are dropped.
    virtual void SetCollectionEnabled(bool a_enabled) = 0;
    virtual void LogEvent(std::string_view a_name, std::span<const AnalyticsParameter> a_parameters = {}) = 0;
};
} // namespace Engine
