#pragma once

// A real runtime of fixed frames with a device whose settings store lives in a temporary folder,
// and scenes registered by the test. Restart ends the run as the program does (the application
// quits, the device commits and goes) and begins a new one on the same folder.

#include "tests/engine/device/temp_folder.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "game/ad_facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameTesting
{
// Counts the calls the scene flow makes of the ad facade.
class CountingAds : public AdFacade
{
public:
    float Period = 20.0f;
    bool TimerOn = true;
    int TopBanners = 0, BigBannersShown = 0, BigBannersHidden = 0, Interstitials = 0, AppOpens = 0;

    float TimerAd() const override { return Period; }
    bool isTimerAdShowing() const override { return TimerOn; }
    void ShowTopBanners() override { ++TopBanners; }
    void ShowBigBanner() override { ++BigBannersShown; }
    void HideBigBanner() override { ++BigBannersHidden; }
    void ShowInter_Loading() override { ++Interstitials; }
    void ShowAppopen() override { ++AppOpens; }

    void Awake() override
    {
        if (!Instance)
        {
            Instance = this;
            GetWorld().KeepAcrossLoads(GetObject());
        }
    }
};

// A new object carrying one component.
template <typename T>
T& Add(Engine::World& a_world, const std::string& a_name)
{
    return a_world.CreateObject(a_name).AddComponent<T>();
}

class GameTest : public ::testing::Test
{
protected:
    GameTest() { Begin(); }
    ~GameTest() override { End(); }

    Engine::World& world() { return runtime->GetWorld(); }
    Engine::SettingsStore& settings() { return device->Settings(); }

    // Registered again with every restart.
    void AddScene(const std::string& a_name, int a_buildIndex, Engine::SceneBuilder a_builder)
    {
        scenes.push_back({a_name, a_buildIndex, std::move(a_builder)});
        world().Scenes().Register(a_name, scenes.back().Builder, a_buildIndex);
    }

    void Restart()
    {
        End();
        Begin();
    }

    void Frames(int a_count) { runtime->RunFrames(a_count); }
    const std::string& ActiveScene() { return world().ActiveScene().Name; }

    Engine::Testing::TempFolder folder;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::Device> device;
    Engine::LogCapture log;

private:
    struct Scene
    {
        std::string Name;
        int BuildIndex;
        Engine::SceneBuilder Builder;
    };

    void Begin()
    {
        runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.FixedFrames = true});
        device = std::make_unique<Engine::Device>(
            *runtime, Engine::DeviceOptions{.DataFolder = folder.Path(), .Headless = true, .Scripted = true});
        for (const Scene& scene : scenes)
            world().Scenes().Register(scene.Name, scene.Builder, scene.BuildIndex);
    }

    void End()
    {
        if (!runtime)
            return;
        world().Shutdown();
        device.reset();
        runtime.reset();
    }

    std::vector<Scene> scenes;
};
} // namespace GameTesting
