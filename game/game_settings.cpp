/*
 * Chooses the store on every call, the current device's or a static one in memory, and wraps that
 * choice in a stateless adapter that forwards each read and write to it.
 */
#include "game/game_settings.h"

#include "engine/device/device.h"

Engine::SettingsStore& GameSettings()
{
    if (Engine::Device* device = Engine::Device::Current())
        return device->Settings();
    // Nothing copies these values into a device's store: if a device becomes current later, calls
    // go to its store and what was written here stays behind.
    static Engine::SettingsStore s_inMemory;
    return s_inMemory;
}

namespace
{
class GameKeyValueStore final : public Engine::KeyValueStore
{
public:
    bool HasKey(std::string_view a_key) const override { return GameSettings().HasKey(a_key); }
    int GetInt(std::string_view a_key, int a_default) const override { return GameSettings().GetInt(a_key, a_default); }
    std::string GetString(std::string_view a_key, std::string_view a_default) const override
    {
        return GameSettings().GetString(a_key, a_default);
    }
    void SetInt(std::string_view a_key, int a_value) override { GameSettings().SetInt(a_key, a_value); }
    void SetString(std::string_view a_key, std::string_view a_value) override
    {
        GameSettings().SetString(a_key, a_value);
    }
};
} // namespace

Engine::KeyValueStore& GameKeys()
{
    static GameKeyValueStore s_keys;
    return s_keys;
}
