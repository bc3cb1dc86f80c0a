#pragma once

// The whole game as a player meets it, without a window: the real scenes from the splash on, the
// device's settings in a temporary folder, the local services (ads that show as cards and pay when
// their "Reward" button is pressed), the widgets, the input, physics and animation. Restart ends
// the run as the program does and starts again on the same folder.

#include "tests/engine/device/temp_folder.h"

#include "content/scenes.h"
#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/services/local_consent.h"
#include "engine/services/services.h"
#include "engine/services/services_config.h"
#include "engine/ui/ui_system.h"
#include "game/economy.h"
#include "game/game_manager.h"
#include "game/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Testing
{
using namespace std::chrono_literals;

// 2026-12-29 08:00 UTC.
inline const Engine::DateTime k_firstDay =
    std::chrono::time_point_cast<Engine::DateTicks>(std::chrono::sys_days{std::chrono::year{2026} / 12 / 29} + 8h);

struct GameOptions
{
    bool Online = true;          // the device reaches the local ad network
    bool ConsentAnswered = true; // no consent card at the first launch
};

class MenuGame : public ::testing::Test
{
protected:
    explicit MenuGame(GameOptions a_options = {}) : options(a_options)
    {
        if (options.Online)
            std::ofstream(folder / Engine::ServicesConfig::k_fileName) << R"({"reachability": "local"})";
        Begin();
    }
    ~MenuGame() override { End(); }

    void Begin()
    {
        // What lasts for one run of the program.
        MainMenu::RewardCounter = 0;
        MainMenu::oneTimeAdLoad = false;
        runtime = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.FixedFrames = true});
        physics = std::make_unique<Engine::PhysicsScene>(*runtime);
        input = std::make_unique<Engine::InputState>();
        ui = std::make_unique<Engine::UiSystem>(*runtime, input.get());
        ui->SetScreenSize({1920.0f, 1080.0f});
        inputHook = runtime->AddHook(Engine::FramePhase::Input, [this] { input->BeginFrame(); });
        Engine::InstallAnimation(*runtime);
        device = std::make_unique<Engine::Device>(
            *runtime, Engine::DeviceOptions{.DataFolder = folder.Path(), .Headless = true, .Scripted = true});
        if (options.ConsentAnswered && !settings().HasKey(Engine::LocalConsent::k_answerKey))
            settings().SetInt(Engine::LocalConsent::k_answerKey, 1);
        services = std::make_unique<Engine::Services>(*runtime, *device);
        world().Time().FixDate(k_firstDay);
        Content::RegisterScenes(world().Scenes());
    }

    void End()
    {
        world().Shutdown();
        runtime->RemoveHook(inputHook);
        services.reset();
        device.reset();
        ui.reset();
        input.reset();
        physics.reset();
        runtime.reset();
    }

    void Restart()
    {
        End();
        Begin();
    }

    Engine::World& world() { return runtime->GetWorld(); }
    Engine::SettingsStore& settings() { return device->Settings(); }
    const std::string& Scene() { return world().ActiveScene().Name; }
    int Coins() { return settings().GetInt("Bucks", 0); }
    void Frames(int a_count) { runtime->RunFrames(a_count); }
    void Seconds(float a_seconds) { Frames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }

    bool Visible(const std::string& a_button)
    {
        const std::vector<std::string> buttons = ui->VisibleButtons();
        return std::find(buttons.begin(), buttons.end(), a_button) != buttons.end();
    }
    // Runs frames until a_button can be pressed, for at most a_seconds.
    bool WaitFor(const std::string& a_button, float a_seconds = 10.0f)
    {
        for (int frame = 0; frame < static_cast<int>(a_seconds * 60.0f); ++frame)
        {
            if (Visible(a_button))
                return true;
            runtime->RunFrame();
        }
        return Visible(a_button);
    }
    // Presses a visible button by name, as a script's tap does, and lets a frame pass.
    bool Tap(const std::string& a_button)
    {
        if (!ui->TapButton(a_button))
            return false;
        runtime->RunFrame();
        return true;
    }
    // Clicks the top-most visible button of that name (an ad's card over a panel, say).
    bool TapTop(const std::string& a_button)
    {
        Engine::Button* top = nullptr;
        for (Engine::Widget* widget : ui->Layout())
            if (auto* button = dynamic_cast<Engine::Button*>(widget);
                button && button->Name() == a_button && button->IsActiveAndEnabled())
                top = button;
        if (!top || !top->Click())
            return false;
        runtime->RunFrame();
        return true;
    }
    // Runs frames until the active scene is a_scene, for at most a_seconds, and then the scene's
    // first frame, in which its components start.
    bool Reach(const std::string& a_scene, float a_seconds = 10.0f)
    {
        for (int frame = 0; frame < static_cast<int>(a_seconds * 60.0f) && Scene() != a_scene; ++frame)
            runtime->RunFrame();
        if (Scene() != a_scene)
            return false;
        runtime->RunFrame();
        return true;
    }
    bool Shown(const std::string& a_object)
    {
        const Engine::Object* object = world().Find(a_object, true);
        return object && object->ActiveInHierarchy();
    }

    // From the splash to a_scene through the game manager, as the menus go.
    void Open(const std::string& a_scene)
    {
        ASSERT_TRUE(runtime->StartIn("Splash"));
        ASSERT_TRUE(Reach("MainMenu"));
        if (a_scene == "MainMenu")
            return;
        GameManager::Instance->LoadScene(a_scene);
        ASSERT_TRUE(Reach(a_scene));
    }

    // The number of requests of one kind the ad facade passed on ("Show Interstitial", ...).
    int AdRequests(const char* a_request) { return log.Count(Engine::LogLevel::Message, a_request); }

    GameOptions options;
    Engine::Testing::TempFolder folder;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::PhysicsScene> physics;
    std::unique_ptr<Engine::InputState> input;
    std::unique_ptr<Engine::UiSystem> ui;
    std::unique_ptr<Engine::Device> device;
    std::unique_ptr<Engine::Services> services;
    Engine::Runtime::HookId inputHook = 0;
    Engine::LogCapture log;
};
} // namespace Testing
