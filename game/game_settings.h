#pragma once

// The settings store the game keeps its progress in: the device's, or, with no device (a bare
// test world), one in memory for the run.

#include "engine/device/settings_store.h"

Engine::SettingsStore& GameSettings();
