#pragma once

// The settings store the game keeps its progress in: the device's, or, with no device (a bare
// test world), one in memory for the run.

#include "engine/device/settings_store.h"
#include "engine/ui/key_value_store.h"

Engine::SettingsStore& GameSettings();

// The same store as the screen widgets take it (the daily-rewards panel's Store). Each call goes
// to GameSettings() afresh, so the one instance follows whichever device the run has and outlives
// every panel.
Engine::KeyValueStore& GameKeys();
