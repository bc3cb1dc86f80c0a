#pragma once

// The scene flow reaches the ad facade only through this, and skips every call when there is none.

#include "game/services/ads_calling.h"

inline Game::AdsCalling* Ads() { return Game::AdsCalling::instance; }
