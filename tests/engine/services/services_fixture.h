#pragma once

// A running world with a device and the local services over a fresh data folder.

#include "engine/services/services.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/device/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine::Testing
{
struct ServicesWorld
{
    // a_servicesJson, when given, is written as services.json before the services start.
    explicit ServicesWorld(const std::string& a_servicesJson = {})
    {
        if (!a_servicesJson.empty())
            WriteFile(Folder / ServicesConfig::k_fileName, a_servicesJson);
        GameDevice = std::make_unique<Device>(
            GameRuntime, DeviceOptions{.DataFolder = Folder.Path(), .Headless = true, .Scripted = true});
        GameServices = std::make_unique<Services>(GameRuntime, *GameDevice);
    }
    ~ServicesWorld()
    {
        GameServices.reset();
        GameDevice.reset();
    }

    void Frames(int a_count = 1)
    {
        for (int i = 0; i < a_count; ++i)
            GameRuntime.RunFrame();
    }

    // Every JSON line of a file in the data folder.
    std::vector<nlohmann::ordered_json> Lines(const std::string& a_file) const
    {
        std::vector<nlohmann::ordered_json> lines;
        const std::string text = ReadFile(Folder / a_file);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(nlohmann::ordered_json::parse(text.substr(start, end - start)));
        EXPECT_EQ(start, text.size()) << a_file << " ends in a partial line";
        return lines;
    }

    // Taps a point of the screen, 0..1 from the top left, as a finger would.
    void Tap(const Vec2& a_position)
    {
        for (const WindowEventType type : {WindowEventType::PointerDown, WindowEventType::PointerUp})
        {
            WindowEvent event;
            event.Type = type;
            event.Pointer = 1;
            event.Position = a_position;
            Ui.Handle(event);
        }
    }

    TempFolder Folder;
    Runtime GameRuntime{RuntimeOptions{.FixedFrames = true}};
    UiSystem Ui{GameRuntime};
    std::unique_ptr<Device> GameDevice;
    std::unique_ptr<Services> GameServices;
};
} // namespace Engine::Testing
