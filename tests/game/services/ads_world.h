#pragma once

// A running world with a device, the local services over a fresh data folder and the game's ad
// manager and facade on kept objects, as the first scene would hold them.

#include "engine/core/clock.h"
#include "engine/scene/world.h"
#include "engine/services/local_consent.h"
#include "engine/ui/graphics.h"
#include "game/services/ads_calling.h"
#include "game/services/ads_manager.h"
#include "tests/engine/services/services_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Game::Testing
{
struct AdsOptions
{
    // Consent answered (accepted) before the run, so that no dialog waits.
    bool ConsentAnswered = true;
    bool WithFacade = false;
    std::function<void(AdsManager&)> Setup;
};

struct AdsWorld : Engine::Testing::ServicesWorld
{
    explicit AdsWorld(const std::string& a_servicesJson = {}, AdsOptions a_options = {})
        : ServicesWorld(a_servicesJson.empty() ? std::string(R"({"reachability": "local"})") : a_servicesJson)
    {
        Ui.SetScreenSize(Engine::Vec2{640.0f, 360.0f});
        if (a_options.ConsentAnswered)
            GameDevice->Settings().SetInt(Engine::LocalConsent::k_answerKey, 1);
        AdsManager::NotifyReward = {};
        Engine::World& world = GameRuntime.GetWorld();
        world.Instantiate(
            [&](Engine::Object& a_object)
            {
                Manager = &a_object.AddComponent<AdsManager>();
                AdsManager& m = *Manager;
                m.TestAd = false;
                m.UseADMobBanner1 = m.UseADMobBanner2 = true;
                m.admobBannerAdUnitId1 = "a-banner-1";
                m.admobBannerAdUnitId2 = "a-banner-2";
                m.admobMediumRectAdUnitId = "a-mrec";
                m.admobInterstitialAdUnitId = "a-inter";
                m.admobRewardedAdUnitId = "a-rewarded";
                m.admobRewardedInterstitialAdUnitId = "a-rewinter";
                m.admobAppOpenAdUnitId = "a-appopen";
                m.Android_Max_ID = AdUnitId{"m-banner", "m-mrec", "m-inter", "m-rewarded", "m-appopen"};
                if (a_options.Setup)
                    a_options.Setup(m);
            });
        if (a_options.WithFacade)
            world.Instantiate(
                [&](Engine::Object& a_object)
                {
                    Facade = &a_object.AddComponent<AdsCalling>();
                    Facade->adSdk = Manager;
                });
    }
    ~AdsWorld() { GameRuntime.GetWorld().Shutdown(); }

    // Every remote switch of the manager on.
    void AllSwitches(bool a_on = true)
    {
        for (bool AdsManager::*field :
             {&AdsManager::adSwitchFirebase, &AdsManager::AdMobBannerADSwitch, &AdsManager::AdMobMRECADSwitch,
              &AdsManager::AdMobInterstitialADSwitch, &AdsManager::ADMobAppOpenADSwitch, &AdsManager::MAXBannerADSwitch,
              &AdsManager::MAXMRECADSwitch, &AdsManager::MAXInterstitialADSwitch, &AdsManager::MAXAppOpenADSwitch})
            Manager->*field = a_on;
    }

    // The texts on screen: each ad card shows its unit id.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const Engine::Text* text : GameRuntime.GetWorld().FindObjectsOfType<Engine::Text>())
            if (text->IsActiveAndEnabled())
                texts.push_back(text->Value);
        return texts;
    }
    bool IsShown(const std::string& a_text)
    {
        const std::vector<std::string> texts = Shown();
        return std::find(texts.begin(), texts.end(), a_text) != texts.end();
    }
    // The shown unit ids among a_units, in the order given.
    std::vector<std::string> ShownOf(const std::vector<std::string>& a_units)
    {
        std::vector<std::string> shown;
        for (const std::string& unit : a_units)
            if (IsShown(unit))
                shown.push_back(unit);
        return shown;
    }

    // Seconds of game (or real) time, in whole frames.
    void Seconds(double a_seconds) { Frames(static_cast<int>(a_seconds / Engine::Runtime::k_fixedFrameSeconds + 0.5)); }
    void Resume()
    {
        GameRuntime.GetWorld().SetApplicationPaused(true);
        GameRuntime.GetWorld().SetApplicationPaused(false);
    }

    AdsManager* Manager = nullptr;
    AdsCalling* Facade = nullptr;
};
} // namespace Game::Testing
