/*
 * Plays through the consent flow with a scripted player: update the consent information, load the
 * form, show it and tap one of its buttons. The answer is shared state, seen through the consent
 * status, through the mediation network's HasUserConsent and in the device settings, so the checks
 * look at it from more than one side. Service callbacks are given two frames to arrive before
 * their results are read.
 */
#include "engine/services/local_consent.h"
#include "tests/engine/services/services_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace Engine
{
namespace
{
using Testing::ServicesWorld;

// The debug geography puts the player in the area whatever the settings say, so the default
// settings are enough to make consent required.
ConsentRequestParameters InEea()
{
    return ConsentRequestParameters{.Debug = {.Geography = DebugGeography::Eea, .TestDeviceIds = {""}}};
}

// Update, then load the form; the form or null.
ConsentFormPtr UpdateAndLoad(ServicesWorld& a_world, const ConsentRequestParameters& a_parameters)
{
    ConsentService& consent = a_world.GameServices->Consent();
    // Three outcomes are kept apart: empty means the callback never came, false that it brought an
    // error, true that the update worked.
    std::optional<bool> updated;
    consent.Update(a_parameters, [&](const ConsentError* a_error) { updated = a_error == nullptr; });
    a_world.Frames(2);
    EXPECT_TRUE(updated.has_value());
    if (!updated.value_or(false) || !consent.IsFormAvailable())
        return nullptr;
    ConsentFormPtr form;
    // The form is handed over by move, so the caller owns it. It stays null when loading fails,
    // which callers see as no form.
    consent.LoadForm([&](ConsentFormPtr a_form, const ConsentError*) { form = std::move(a_form); });
    a_world.Frames(2);
    return form;
}

TEST(LocalConsent, TheAnswerIsAskedOnceAndKept)
{
    {
        ServicesWorld world;
        ConsentService& consent = world.GameServices->Consent();
        const ConsentFormPtr form = UpdateAndLoad(world, InEea());
        ASSERT_TRUE(form);
        EXPECT_EQ(consent.Status(), ConsentStatus::Required);

        int dismissed = 0;
        // A clean dismissal adds 1 and one with an error adds 100, so a total of 1 means exactly
        // one callback and no error.
        form->Show([&](const ConsentError* a_error) { dismissed += a_error == nullptr ? 1 : 100; });
        ServiceScreen& cards = world.GameServices->Cards();
        EXPECT_TRUE(cards.HasModal());
        EXPECT_EQ(world.Ui.VisibleButtons(), (std::vector<std::string>{"Accept", "Decline"}));
        // Showing the form must not count as consent; the mediation flag changes only after the
        // tap on Accept.
        EXPECT_FALSE(world.GameServices->Mediation().HasUserConsent());
        EXPECT_TRUE(world.Ui.TapButton("Accept"));
        EXPECT_EQ(dismissed, 1);
        EXPECT_FALSE(cards.HasModal());
        EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);
        EXPECT_TRUE(world.GameServices->Mediation().HasUserConsent());

        // The next update, even in the same run, finds the answer.
        UpdateAndLoad(world, InEea());
        EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);

        // A later start over the same folder.
        world.GameServices.reset();
        world.GameDevice.reset();
        world.GameDevice = std::make_unique<Device>(
            world.GameRuntime, DeviceOptions{.DataFolder = world.Folder.Path(), .Headless = true, .Scripted = true});
        world.GameServices = std::make_unique<Services>(world.GameRuntime, *world.GameDevice);
        UpdateAndLoad(world, InEea());
        EXPECT_EQ(world.GameServices->Consent().Status(), ConsentStatus::Obtained);
        EXPECT_TRUE(world.GameServices->Mediation().HasUserConsent());
    }
}

// Each row sets a region and failures in the settings and a geography in the request. Disabled
// leaves the region to the settings, while NotEea wins over a region of "eea". A form can load
// even where consent is not required, and a failed update leaves the status Unknown.
TEST(LocalConsent, RegionAndFailuresFollowTheSettings)
{
    struct Case
    {
        const char* Name;
        const char* Settings;
        DebugGeography Geography;
        bool UpdateOk;
        bool FormLoads;
        ConsentStatus Status;
    };
    const Case cases[] = {
        {"outside the area", "", DebugGeography::Disabled, true, true, ConsentStatus::NotRequired},
        {"in the area by settings", R"({"consent": {"region": "eea"}})", DebugGeography::Disabled, true, true,
         ConsentStatus::Required},
        {"debug geography overrides", R"({"consent": {"region": "eea"}})", DebugGeography::NotEea, true, true,
         ConsentStatus::NotRequired},
        {"update fails", R"({"consent": {"updateFails": true}})", DebugGeography::Eea, false, false,
         ConsentStatus::Unknown},
        {"no form", R"({"consent": {"formAvailable": false}})", DebugGeography::Eea, true, false,
         ConsentStatus::Required},
        {"form fails to load", R"({"consent": {"loadFails": true}})", DebugGeography::Eea, true, false,
         ConsentStatus::Required},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        ServicesWorld world(test.Settings);
        ConsentService& consent = world.GameServices->Consent();
        std::optional<int> updateError;
        consent.Update(ConsentRequestParameters{.Debug = {.Geography = test.Geography}},
                       [&](const ConsentError* a_error) { updateError = a_error ? a_error->Code : 0; });
        world.Frames(2);
        ASSERT_TRUE(updateError.has_value());
        EXPECT_EQ(*updateError == 0, test.UpdateOk);
        bool loaded = false;
        int loadErrors = 0;
        // Called whatever the update gave and without asking IsFormAvailable, because the failing
        // rows need LoadForm itself to report an error.
        consent.LoadForm(
            [&](ConsentFormPtr a_form, const ConsentError* a_error)
            {
                loaded = a_form != nullptr;
                loadErrors += a_error != nullptr;
            });
        world.Frames(2);
        EXPECT_EQ(loaded, test.FormLoads);
        // Exactly one error for a form that does not load, and none beside a form that does.
        EXPECT_EQ(loadErrors, test.FormLoads ? 0 : 1);
        EXPECT_EQ(consent.Status(), test.Status);
    }
}

// The mediation network's own dialog writes its answer under the same key as the consent form, so
// either way of asking leads to one stored answer.
TEST(LocalConsent, MediationDialogKeepsADecline)
{
    ServicesWorld world;
    MediationNetwork& network = world.GameServices->Mediation();
    network.ShowConsentDialog();
    network.ShowConsentDialog(); // one dialog at a time
    EXPECT_EQ(world.GameServices->Cards().Count(), 1);
    EXPECT_TRUE(world.Ui.TapButton("Decline"));
    EXPECT_FALSE(network.HasUserConsent());
    // The fallback of -1 separates an answer that was never stored from a stored decline, which is
    // 0.
    EXPECT_EQ(world.GameDevice->Settings().GetInt(LocalConsent::k_answerKey, -1), 0);
}
} // namespace
} // namespace Engine
