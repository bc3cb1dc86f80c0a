/*
 * Takes remote values through their stages: defaults are registered, a fetch brings new values,
 * and only Activate makes them visible to GetValue. Each value is held as text with its source,
 * and the typed readers give nothing when the text does not fit the type. The fetch outcomes are
 * chosen through the settings, so the tests need no real server.
 */
#include "engine/services/remote_config.h"
#include "tests/engine/services/services_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace Engine
{
namespace
{
using Testing::ServicesWorld;

// A scripted world is offline by default and a fetch would then fault, hence the reachability. The
// values include a boolean, a number and two texts that do not convert: "maybe" is no boolean and
// "x" is no number.
const char* const k_remoteSettings = R"({
    "reachability": "local",
    "remoteConfig": {"values": {"ShowTimerAD": true, "TimerADValue": 45, "BannerRivert": "maybe", "Name": "x"}}
})";

// Returns the state the task ended in, or nothing if the callback has not come within two frames;
// comparing the result with a state therefore also checks that it came.
std::optional<TaskState> Fetch(ServicesWorld& a_world, double a_cacheExpiration = 0.0)
{
    std::optional<TaskState> state;
    a_world.GameServices->Remote().Fetch(a_cacheExpiration, [&](TaskState a_state) { state = a_state; });
    a_world.Frames(2);
    return state;
}

TEST(LocalRemoteConfig, FetchedValuesApplyOnceActivated)
{
    ServicesWorld world(k_remoteSettings);
    RemoteConfig& remote = world.GameServices->Remote();
    bool registered = false;
    remote.SetDefaults({{"TimerADValue", "60"}}, [&](const std::string* a_error) { registered = a_error == nullptr; });
    world.Frames(2);
    EXPECT_TRUE(registered);
    // Defaults are given as text and converted on reading, so "60" reads as the number 60.
    EXPECT_EQ(remote.GetValue("TimerADValue").Long(), 60);
    EXPECT_EQ(remote.GetValue("TimerADValue").Source, ValueSource::Default);

    EXPECT_EQ(Fetch(world), TaskState::Completed);
    EXPECT_EQ(remote.LastFetchStatus(), FetchStatus::Success);
    // The fetched value is true, but until activation the name is still unknown and reads as
    // false.
    EXPECT_EQ(remote.GetValue("ShowTimerAD").Boolean(), false) << "not active before activation";

    std::optional<bool> activated;
    remote.Activate([&](bool a_changed) { activated = a_changed; });
    world.Frames(2);
    EXPECT_EQ(activated, true);
    EXPECT_EQ(remote.GetValue("ShowTimerAD").Boolean(), true);
    EXPECT_EQ(remote.GetValue("TimerADValue").Long(), 45);
    EXPECT_EQ(remote.GetValue("TimerADValue").Source, ValueSource::Remote);
    // Text that is present but unreadable gives nothing, unlike a missing name, which reads as
    // false, 0 and empty text. A caller can tell a bad value from an absent one.
    EXPECT_EQ(remote.GetValue("BannerRivert").Boolean(), std::nullopt) << "not a boolean";
    EXPECT_EQ(remote.GetValue("Name").Long(), std::nullopt);
    EXPECT_EQ(remote.GetValue("Missing").Boolean(), false);
    EXPECT_EQ(remote.GetValue("Missing").Long(), 0);
    EXPECT_EQ(remote.GetValue("Missing").Text, "");

    // The variable still holds true from the first activation, so reading false proves that this
    // second callback ran.
    remote.Activate([&](bool a_changed) { activated = a_changed; });
    world.Frames(2);
    EXPECT_EQ(activated, false) << "nothing new to activate";
}

// The task state and the fetch status are separate results and need not agree: a pending fetch
// completes its task, and a canceled one leaves the status at Failure.
TEST(LocalRemoteConfig, FetchOutcomesFollowTheSettings)
{
    struct Case
    {
        const char* Name;
        const char* Settings;
        TaskState State;
        FetchStatus Status;
    };
    const Case cases[] = {
        {"success", R"({"reachability": "carrier"})", TaskState::Completed, FetchStatus::Success},
        {"failure", R"({"reachability": "local", "remoteConfig": {"fetch": "failure"}})", TaskState::Faulted,
         FetchStatus::Failure},
        {"pending", R"({"reachability": "local", "remoteConfig": {"fetch": "pending"}})", TaskState::Completed,
         FetchStatus::Pending},
        {"canceled", R"({"reachability": "local", "remoteConfig": {"fetch": "canceled"}})", TaskState::Canceled,
         FetchStatus::Failure},
        {"offline", R"({"reachability": "none"})", TaskState::Faulted, FetchStatus::Failure},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        ServicesWorld world(test.Settings);
        // A new world for each row starts with no fetch made, so the status checked below comes
        // from this row's fetch alone.
        EXPECT_EQ(world.GameServices->Remote().LastFetchStatus(), FetchStatus::None);
        EXPECT_EQ(Fetch(world), test.State);
        EXPECT_EQ(world.GameServices->Remote().LastFetchStatus(), test.Status);
    }
}

// Letter case does not matter, but spaces are not trimmed, so " true" is no boolean. Empty text
// counts as false, and numbers other than 1 and 0 are refused.
TEST(ConfigValue, BooleansReadLikeAServerSendsThem)
{
    for (const char* yes : {"true", "TRUE", "1", "yes", "on"})
        EXPECT_EQ((ConfigValue{yes, ValueSource::Remote}.Boolean()), true) << yes;
    for (const char* no : {"false", "0", "No", "off", ""})
        EXPECT_EQ((ConfigValue{no, ValueSource::Remote}.Boolean()), false) << no;
    for (const char* neither : {"2", "truthy", " true"})
        EXPECT_EQ((ConfigValue{neither, ValueSource::Remote}.Boolean()), std::nullopt) << neither;
    EXPECT_EQ((ConfigValue{"45.5", ValueSource::Remote}.Double()), 45.5);
    // A fraction is refused as a whole number, not cut down to 45.
    EXPECT_EQ((ConfigValue{"45.5", ValueSource::Remote}.Long()), std::nullopt);
}
} // namespace
} // namespace Engine
