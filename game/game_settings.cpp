#include "game/game_settings.h"

#include "engine/device/device.h"

Engine::SettingsStore& GameSettings()
{
    if (Engine::Device* device = Engine::Device::Current())
        return device->Settings();
    static Engine::SettingsStore s_inMemory;
    return s_inMemory;
}
