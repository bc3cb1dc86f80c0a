#pragma once

#include <cstdint>

namespace Engine
{
// Scene objects sit on one of 32 layers; casts, cameras and contacts select layers by mask.
inline constexpr int k_layerCount = 32;
// One bit per layer.
using LayerMask = std::uint32_t;
} // namespace Engine
