/*
 * Checks how services.json is turned into settings and how those settings reach the device. The
 * first tests call the parser directly, for a full file and for refused ones; the others build a
 * ServicesWorld and watch the log and the reachability it ends up with. A refused file is not
 * fatal, as the world carries on with defaults. The probe test uses loopback servers, so its
 * requests stay on this machine.
 */
#include "engine/services/services.h"
#include "tests/engine/device/loopback_server.h"
#include "tests/engine/services/services_fixture.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace Engine
{
namespace
{
using Testing::ServicesWorld;

TEST(ServicesConfig, ReadsEverySection)
{
    const Result<ServicesConfig> config = ParseServicesConfig(R"({
        "reachability": "carrier",
        "probe": {"address": "https://127.0.0.1:9/", "timeout": 2.5},
        "settings": {"privacyAddress": "https://example.com/privacy"},
        "sampleIds": {"interstitial": "sample/inter"},
        "ads": {"unit-1": {"failShow": true, "errorCode": 5}, "rewarded": {"failLoad": true}, "default": {"revenue": 0.5}},
        "consent": {"region": "eea", "loadFails": true},
        "analytics": {"dependencies": "disabled"},
        "remoteConfig": {"fetch": "pending", "values": {"flag": false, "period": 45, "ratio": 0.5, "text": "x"}},
        "revenue": {"attributionError": 4}
    })",
                                                              "services.json");
    ASSERT_TRUE(config) << config.Error().Message();
    EXPECT_EQ(config->Reachability, NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(config->ProbeAddress, "https://127.0.0.1:9/");
    EXPECT_EQ(config->ProbeTimeout, 2.5);
    // A setting that is present is returned as written; the second argument of the next call is
    // used only because the name is missing.
    EXPECT_EQ(config->Setting("privacyAddress"), "https://example.com/privacy");
    EXPECT_EQ(config->Setting("missing", "fallback"), "fallback");
    EXPECT_EQ(config->SampleIds.at("interstitial"), "sample/inter");
    // A unit's own entry, then its format's, then the default.
    EXPECT_TRUE(config->AdFor("unit-1", AdFormat::Rewarded).FailShow);
    // Entries are not merged. The "rewarded" entry has failLoad set, but unit-1 has an entry of
    // its own that does not mention it, so it stays false.
    EXPECT_FALSE(config->AdFor("unit-1", AdFormat::Rewarded).FailLoad);
    EXPECT_TRUE(config->AdFor("unit-2", AdFormat::Rewarded).FailLoad);
    // Neither unit-2 nor the banner format has an entry, so the revenue of 0.5 comes from
    // "default".
    EXPECT_EQ(config->AdFor("unit-2", AdFormat::Banner).Revenue, 0.5);
    EXPECT_TRUE(config->ConsentInEea);
    EXPECT_TRUE(config->ConsentLoadFails);
    EXPECT_EQ(config->Dependencies, DependencyStatus::UnavailableDisabled);
    EXPECT_EQ(config->Fetch, RemoteFetchOutcome::Pending);
    // Remote values are stored as text whatever their JSON type: false becomes "false", 45 becomes
    // "45" and 0.5 becomes "0.5".
    EXPECT_EQ(config->RemoteValues.at("flag"), "false");
    EXPECT_EQ(config->RemoteValues.at("period"), "45");
    EXPECT_EQ(config->RemoteValues.at("ratio"), "0.5");
    EXPECT_EQ(config->AttributionError, 4);
}

// Each reason names the full path to the bad value. The two number rows are about range: 1e300
// fits no integer, and 4294967296, which is 2 to the power of 32, would become 0 if it were cut to
// 32 bits.
TEST(ServicesConfig, BadFilesAreRefusedWithTheReason)
{
    struct Case
    {
        const char* Json;
        const char* Reason;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"reachability": "sometimes"})", "reachability has an unknown value"},
        {R"({"ads": {"unit": {"failLoad": "yes"}}})", "ads.unit.failLoad has the wrong type"},
        {R"({"settings": {"key": 5}})", "settings.key has the wrong type"},
        {R"({"ads": {"unit": {"errorCode": 1e300}}})", "ads.unit.errorCode is not a whole number"},
        {R"({"revenue": {"attributionError": 4294967296}})", "revenue.attributionError is not a whole number"},
        {R"({"remoteConfig": {"values": {"list": [1]}}})", "remoteConfig.values.list has the wrong type"},
        {R"({"analytics": {"dependencies": "maybe"}})", "analytics.dependencies has an unknown value"},
    };
    for (const Case& test : cases)
    {
        const Result<ServicesConfig> config = ParseServicesConfig(test.Json, "services.json");
        ASSERT_FALSE(config) << test.Json;
        EXPECT_EQ(config.Error().File, "services.json");
        // Only a part of the reason is compared, because it may go on, for instance with the
        // unknown value that was found.
        EXPECT_NE(config.Error().Reason.find(test.Reason), std::string::npos) << config.Error().Reason;
    }
}

TEST(Services, ABadFileIsReportedAndTheDefaultsUsed)
{
    // Has to exist before the world is built, as the file is read and the warning written during
    // that construction.
    LogCapture log;
    ServicesWorld world(R"({"reachability": 3})");
    EXPECT_EQ(log.Count(LogLevel::Warning, "services.json: reachability has the wrong type"), 1);
    EXPECT_FALSE(world.GameDevice->HasNetwork()) << "a scripted run stays offline";
}

// Besides the plain choices, this pins two cases that end offline: a scripted run with no
// settings, and a probe that has no address to ask.
TEST(Services, ReachabilityComesFromTheSettings)
{
    struct Case
    {
        const char* Settings;
        NetworkReachability Expected;
    };
    const Case cases[] = {
        {"", NetworkReachability::NotReachable}, // scripted: offline unless told otherwise
        {R"({"reachability": "local"})", NetworkReachability::ReachableViaLocalAreaNetwork},
        {R"({"reachability": "carrier"})", NetworkReachability::ReachableViaCarrierDataNetwork},
        {R"({"reachability": "none"})", NetworkReachability::NotReachable},
        {R"({"reachability": "probe"})", NetworkReachability::NotReachable}, // no address to probe
    };
    for (const Case& test : cases)
    {
        ServicesWorld world(test.Settings);
        EXPECT_EQ(world.GameDevice->Reachability(), test.Expected) << test.Settings;
    }
}

// One server answers 200 and the other 503, so an answer alone is not enough: only the first may
// bring the device online. Both servers are created outside the loop and so outlive the worlds
// that probe them.
TEST(ServicesThreaded, ReachabilityByAProbe)
{
    Testing::LoopbackServer answering(200);
    Testing::LoopbackServer failing(503);
    for (const auto& [server, expected] : {std::pair{&answering, true}, std::pair{&failing, false}})
    {
        ServicesWorld world(R"({"reachability": "probe", "probe": {"address": ")" + server->Address("/probe") +
                            R"(", "timeout": 2}})");
        EXPECT_FALSE(world.GameDevice->HasNetwork()) << "offline until the probe answers";
        // Waits up to two seconds for the request itself. The failing server needs this: the
        // device is already offline as expected, so the frame loop below ends at once and the
        // request might not have been sent when it is checked.
        for (int i = 0; i < 400 && server->RequestLines().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Frames have to run for the answer to reach the device, so this loop steps the world
        // between its short sleeps, for about a second at most.
        for (int frame = 0; frame < 200 && world.GameDevice->HasNetwork() != expected; ++frame)
        {
            world.Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(world.GameDevice->HasNetwork(), expected);
        // Exactly one request is expected, and it is a HEAD, which asks for no body.
        EXPECT_EQ(server->RequestLines(), std::vector<std::string>{"HEAD /probe HTTP/1.1"});
    }
}
} // namespace
} // namespace Engine
