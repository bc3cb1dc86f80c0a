/*
 * Turns the text of the settings file into a ServicesConfig, or into a LoadError naming the source
 * and the first thing found wrong. LoadServicesConfig fetches the text, ParseServicesConfig parses
 * the JSON, and Parse walks the sections with small typed readers. Those readers leave a field
 * alone when its member is absent, so the defaults in ServicesConfig apply, and throw ShapeError
 * when its shape is wrong. The lookups AdFor and Setting then answer from the finished maps.
 */
#include "engine/services/services_config.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

namespace Engine
{
namespace
{
using Json = nlohmann::json;

// Thrown by the readers below and caught in ParseServicesConfig, which turns it into a LoadError;
// code that calls these readers from elsewhere would have to catch it too.
struct ShapeError
{
    std::string Reason;
};

// Finds a member and checks its type. Null means absent; a member written as JSON null is present
// and so has the wrong type. The pointer refers into a_object and lasts only as long as that does.
const Json* Member(const Json& a_object, const char* a_name, Json::value_t a_type, const std::string& a_path)
{
    const auto found = a_object.find(a_name);
    if (found == a_object.end())
        return nullptr;
    // number_float stands for a number of any kind, because the parser stores 5 as an integer and
    // 5.0 as a float, and both must do for a field such as the probe timeout.
    const bool numberWanted = a_type == Json::value_t::number_float;
    if (numberWanted ? !found->is_number() : found->type() != a_type)
        throw ShapeError{a_path + a_name + " has the wrong type"};
    return &*found;
}

// Picks the JSON type to demand from the type of a_out: boolean for bool, number for other
// arithmetic types, string for the rest. When the member is absent a_out keeps its value, which is
// how defaults survive.
template <class T>
void Read(const Json& a_object, const char* a_name, T& a_out, const std::string& a_path)
{
    Json::value_t type = Json::value_t::string;
    if constexpr (std::is_same_v<T, bool>)
        type = Json::value_t::boolean;
    else if constexpr (std::is_arithmetic_v<T>)
        type = Json::value_t::number_float;
    const Json* value = Member(a_object, a_name, type, a_path);
    if (!value)
        return;
    // Unsigned and signed values are compared separately, since an unsigned value above the int64
    // maximum would turn negative if read as signed. For an int field 3 passes, 3.0 is refused as
    // a float, and 3000000000 is refused as above 2147483647.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    {
        // Whole numbers only, and within the field's range.
        if (!value->is_number_integer() ||
            (value->is_number_unsigned()
                 ? value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<T>::max())
                 : value->get<std::int64_t>() < std::int64_t(std::numeric_limits<T>::min()) ||
                       value->get<std::int64_t>() > std::int64_t(std::numeric_limits<T>::max())))
            throw ShapeError{a_path + a_name + " is not a whole number in range"};
    }
    a_out = value->get<T>();
}

const Json* Section(const Json& a_root, const char* a_name)
{
    return Member(a_root, a_name, Json::value_t::object, "");
}

std::map<std::string, std::string, std::less<>> Strings(const Json& a_object, const std::string& a_path)
{
    std::map<std::string, std::string, std::less<>> strings;
    for (const auto& [key, value] : a_object.items())
    {
        if (!value.is_string())
            throw ShapeError{a_path + PrintableText(key) + " has the wrong type"};
        strings[key] = value.get<std::string>();
    }
    return strings;
}

// Remote values are kept as the text a server would send.
std::string RemoteText(const Json& a_value, const std::string& a_key)
{
    if (a_value.is_string())
        return a_value.get<std::string>();
    if (a_value.is_boolean())
        return a_value.get<bool>() ? "true" : "false";
    // Must come before the is_number_integer test, which is true for unsigned numbers as well; the
    // largest of them would come out negative through int64.
    if (a_value.is_number_unsigned())
        return std::to_string(a_value.get<std::uint64_t>());
    if (a_value.is_number_integer())
        return std::to_string(a_value.get<std::int64_t>());
    // Only floating-point numbers get this far, so 0.5 becomes "0.5", while 45 has already become
    // "45" above.
    if (a_value.is_number())
        return a_value.dump();
    // Reached by null, arrays and objects, which have no plain text form here.
    throw ShapeError{"remoteConfig.values." + PrintableText(a_key) + " has the wrong type"};
}

// Maps a text member to an enum value by exact, case-sensitive match. An absent member and an
// empty string both give a_default; any other unlisted text is an error.
template <class E, std::size_t N>
E Choice(const Json& a_object, const char* a_name, const std::pair<const char*, E> (&a_choices)[N], E a_default,
         const std::string& a_path)
{
    std::string text;
    Read(a_object, a_name, text, a_path);
    if (text.empty())
        return a_default;
    for (const auto& [name, value] : a_choices)
        if (text == name)
            return value;
    throw ShapeError{a_path + a_name + " has an unknown value \"" + PrintableText(text) + "\""};
}

// Builds the whole configuration or throws at the first wrong member, so a caller never gets a
// half-read one. Members with names not asked for here are ignored.
ServicesConfig Parse(const Json& a_root)
{
    if (!a_root.is_object())
        throw ShapeError{"not a JSON object"};
    ServicesConfig config;

    // With the member absent or empty, Reachability stays unset and Probe false, which leaves the
    // device's own state alone.
    std::string reachability;
    Read(a_root, "reachability", reachability, "");
    if (reachability == "none")
        config.Reachability = NetworkReachability::NotReachable;
    else if (reachability == "carrier")
        config.Reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    else if (reachability == "local")
        config.Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    else if (reachability == "probe")
        config.Probe = true;
    else if (!reachability.empty())
        throw ShapeError{"reachability has an unknown value \"" + PrintableText(reachability) + "\""};
    if (const Json* probe = Section(a_root, "probe"))
    {
        Read(*probe, "address", config.ProbeAddress, "probe.");
        Read(*probe, "timeout", config.ProbeTimeout, "probe.");
    }

    if (const Json* settings = Section(a_root, "settings"))
        config.Settings = Strings(*settings, "settings.");
    if (const Json* samples = Section(a_root, "sampleIds"))
        config.SampleIds = Strings(*samples, "sampleIds.");

    if (const Json* ads = Section(a_root, "ads"))
        for (const auto& [key, entry] : ads->items())
        {
            const std::string path = "ads." + PrintableText(key) + ".";
            if (!entry.is_object())
                throw ShapeError{"ads." + PrintableText(key) + " has the wrong type"};
            // Starts from the built-in defaults, not from the "default" entry. An "interstitial"
            // entry that holds only failLoad therefore has ErrorCode 3, whatever "default" says.
            AdBehaviour behaviour;
            Read(entry, "failLoad", behaviour.FailLoad, path);
            Read(entry, "failShow", behaviour.FailShow, path);
            Read(entry, "errorCode", behaviour.ErrorCode, path);
            Read(entry, "revenue", behaviour.Revenue, path);
            Read(entry, "valueMicros", behaviour.ValueMicros, path);
            Read(entry, "network", behaviour.Network, path);
            config.Ads[key] = behaviour;
        }

    if (const Json* consent = Section(a_root, "consent"))
    {
        std::string region;
        Read(*consent, "region", region, "consent.");
        // Only the exact text "eea" sets this; an absent region or any other text leaves it false
        // without an error.
        config.ConsentInEea = region == "eea";
        Read(*consent, "updateFails", config.ConsentUpdateFails, "consent.");
        Read(*consent, "formAvailable", config.ConsentFormAvailable, "consent.");
        Read(*consent, "loadFails", config.ConsentLoadFails, "consent.");
    }

    if (const Json* analytics = Section(a_root, "analytics"))
    {
        static constexpr std::pair<const char*, DependencyStatus> k_statuses[] = {
            {"available", DependencyStatus::Available},
            {"disabled", DependencyStatus::UnavailableDisabled},
            {"missing", DependencyStatus::UnavailableMissing},
            {"other", DependencyStatus::UnavailableOther},
        };
        config.Dependencies = Choice(*analytics, "dependencies", k_statuses, DependencyStatus::Available, "analytics.");
    }

    if (const Json* remote = Section(a_root, "remoteConfig"))
    {
        static constexpr std::pair<const char*, RemoteFetchOutcome> k_outcomes[] = {
            {"success", RemoteFetchOutcome::Success},
            {"failure", RemoteFetchOutcome::Failure},
            {"pending", RemoteFetchOutcome::Pending},
            {"canceled", RemoteFetchOutcome::Canceled},
        };
        config.Fetch = Choice(*remote, "fetch", k_outcomes, RemoteFetchOutcome::Success, "remoteConfig.");
        if (const Json* values = Member(*remote, "values", Json::value_t::object, "remoteConfig."))
            for (const auto& [key, value] : values->items())
                config.RemoteValues[key] = RemoteText(value, key);
    }

    if (const Json* revenue = Section(a_root, "revenue"))
        Read(*revenue, "attributionError", config.AttributionError, "revenue.");
    return config;
}
} // namespace

// The first key found supplies the whole behaviour; entries are not merged. For an interstitial
// "unit-7" with entries under "interstitial" and "default", the first lookup misses and the
// "interstitial" entry is returned. The reference points into Ads, so it must not be kept past a
// change to that map.
const AdBehaviour& ServicesConfig::AdFor(std::string_view a_unitId, AdFormat a_format) const
{
    // Static because it is returned by reference and has to outlive the call.
    static const AdBehaviour k_default;
    for (const std::string_view key : {a_unitId, ToString(a_format), std::string_view("default")})
        if (const auto found = Ads.find(key); found != Ads.end())
            return found->second;
    return k_default;
}

std::string ServicesConfig::Setting(std::string_view a_name, std::string_view a_fallback) const
{
    // A setting that is present but empty is returned as empty; the fallback serves only for an
    // absent name.
    const auto found = Settings.find(a_name);
    return found != Settings.end() ? found->second : std::string(a_fallback);
}

Result<ServicesConfig> ParseServicesConfig(std::string_view a_json, const std::string& a_name)
{
    // The false argument makes a syntax error yield a discarded value instead of an exception.
    // Comments in the text count as syntax errors.
    const Json root = Json::parse(a_json, nullptr, false);
    if (root.is_discarded())
        return LoadError{a_name, "not valid JSON"};
    try
    {
        return Parse(root);
    }
    catch (const ShapeError& a_error)
    {
        return LoadError{a_name, a_error.Reason};
    }
}

Result<ServicesConfig> LoadServicesConfig(const std::filesystem::path& a_file)
{
    std::error_code error;
    // The error_code overload keeps a failed check from throwing.
    if (!std::filesystem::exists(a_file, error))
        return ServicesConfig{};
    std::ifstream in(a_file, std::ios::binary);
    if (!in)
        return LoadError{a_file.string(), "cannot be read"};
    std::ostringstream text;
    // An empty file gives empty text, which the parser then refuses as invalid JSON; only a
    // missing file means defaults.
    text << in.rdbuf();
    return ParseServicesConfig(text.str(), a_file.string());
}
} // namespace Engine
