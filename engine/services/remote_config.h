#pragma once

// Remote configuration: values by key that are fetched, then activated. Until a fetch is
// activated a key reads its default, or the static value (false, 0, empty) when it has none.

#include "engine/core/clock.h"
#include "engine/device/owned_callback.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{
enum class ValueSource
{
    Static,
    Default,
    Remote,
};

struct ConfigValue
{
    std::string Text;
    ValueSource Source = ValueSource::Static;

    // Null when the text cannot be read as one: booleans are true/false, yes/no, on/off, 1/0 in any
    // case; a static value reads as false, 0 or 0.0.
    std::optional<bool> Boolean() const;
    std::optional<std::int64_t> Long() const;
    std::optional<double> Double() const;
};

enum class FetchStatus
{
    None, // no fetch yet
    Success,
    Failure,
    Pending,
};

// How a started operation ended.
enum class TaskState
{
    Completed,
    Faulted,
    Canceled,
};

class RemoteConfig
{
public:
    virtual ~RemoteConfig() = default;
    // Callable from any thread; a_done runs on the main thread with null or an error message.
    virtual void SetDefaults(std::map<std::string, std::string> a_defaults,
                             OwnedCallback<const std::string*> a_done) = 0;
    // a_cacheExpiration in seconds: fetched values younger than that are kept. a_done runs on
    // the main thread.
    virtual void Fetch(double a_cacheExpiration, OwnedCallback<TaskState> a_done) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    virtual DateTime LastFetchTime() const = 0;
    // a_done runs on the main thread: true when fetched values became active.
    virtual void Activate(OwnedCallback<bool> a_done) = 0;
    virtual ConfigValue GetValue(std::string_view a_key) const = 0;
};
} // namespace Engine
