// Damaged services.json files: each gives settings the services can use, or is refused with the
// file's name and a one-line reason.

#include "engine/services/services_config.h"
#include "tests/support/mutation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine
{
namespace
{
// A valid file with an entry in each section, so that damage can land in any of them. The ads hold
// a format, a single unit and the default, and the remote values hold a boolean, a whole number, a
// fraction and a text.
constexpr std::string_view k_seed = R"({
  "reachability": "probe",
  "probe": {"address": "https://127.0.0.1:8443/", "timeout": 5},
  "settings": {"privacyAddress": "https://127.0.0.1/privacy", "revenueAppKey": "key-1",
               "connectivityProbeAddress": "https://127.0.0.1:8443/"},
  "sampleIds": {"banner": "sample/banner", "interstitial": "sample/inter"},
  "ads": {"interstitial": {"failLoad": true, "errorCode": 3},
          "unit-7": {"failShow": true, "revenue": 0.0025, "valueMicros": 1500, "network": "Other"},
          "default": {"failLoad": false}},
  "consent": {"region": "eea", "updateFails": false, "formAvailable": true, "loadFails": false},
  "analytics": {"dependencies": "available"},
  "remoteConfig": {"fetch": "success", "values": {"ShowTimerAD": true, "TimerADValue": 45, "Ratio": 0.5,
                                                   "Name": "x"}},
  "revenue": {"attributionError": 0}
}
)";

// Random damage may leave a file readable or not, and both are fine. What is checked is that a
// refusal is clear and that accepted numbers can be used.
TEST(ServicesConfigFuzz, DamagedFilesGiveUsableSettingsOrAreRefused)
{
    ::Testing::FeedSeeds("services.json", ::Testing::FuzzInputs(2000),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             const std::string text = mutator.MutateText(k_seed);
                             const Result<ServicesConfig> config = ParseServicesConfig(text, "services.json");
                             if (!config)
                             {
                                 EXPECT_TRUE(::Testing::ClearRefusal(config.Error(), "services.json"));
                                 // Ends this input only, as the return leaves the lambda; a
                                 // refused file has no settings to look at.
                                 return;
                             }
                             // Damage to digits can produce a number such as 1e999, which no
                             // double can hold. It has to be refused or read as something finite,
                             // never kept as infinity.
                             EXPECT_TRUE(std::isfinite(config->ProbeTimeout));
                             for (const auto& [unit, ad] : config->Ads)
                                 EXPECT_TRUE(std::isfinite(ad.Revenue)) << unit;
                         });
}

// Names and values from the file are quoted in the reason, so line breaks in them have to be
// written out to keep it on one line. The JSON escape \n becomes a real line break when parsed and
// appears in the reason as \x0a; \r appears as \x0d.
TEST(ServicesConfigFuzz, InputsThatFoundFaultsAreRefusedOnOneLine)
{
    struct Case
    {
        const char* Name;
        std::string Json;
        std::string Reason; // empty: the file is read
        std::string Remote; // the remote value "v" as read
    };
    const std::vector<Case> cases{
        {"a key with a line break", R"({"ads": {"unit\n7": 1}})", "ads.unit\\x0a7 has the wrong type", ""},
        {"a remote value key with a line break", R"({"remoteConfig": {"values": {"a\r\nb": []}}})",
         "remoteConfig.values.a\\x0d\\x0ab has the wrong type", ""},
        {"a choice with a line break", R"({"analytics": {"dependencies": "gone\n"}})",
         "analytics.dependencies has an unknown value \"gone\\x0a\"", ""},
        {"a remote value above the signed range", R"({"remoteConfig": {"values": {"v": 18446744073709551615}}})", "",
         "18446744073709551615"},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        const Result<ServicesConfig> config = ParseServicesConfig(row.Json, "services.json");
        if (row.Reason.empty())
        {
            // Stops the test here, since the next line reads the settings and a refused file has
            // none.
            ASSERT_TRUE(config) << config.Error().Message();
            EXPECT_EQ(config->RemoteValues.at("v"), row.Remote);
            continue;
        }
        ASSERT_FALSE(config);
        // The whole reason is compared, not a part of it, so an unescaped character or extra text
        // after it would show.
        EXPECT_EQ(config.Error().Reason, row.Reason);
    }
}
} // namespace
} // namespace Engine
