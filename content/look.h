#pragma once

// The game's palette and the shared materials made from it. Everything that can be vaulted or
// climbed wears the accent, so a player reads the course at a glance.

#include "engine/render/material.h"

#include <cstdint>

namespace Content
{
namespace Palette
{
inline constexpr std::uint32_t Ground = 0xebdfc8;     // warm pale stone
inline constexpr std::uint32_t GroundLine = 0xd3c5aa; // the metre grid drawn on it
inline constexpr std::uint32_t GroundEdge = 0xbcac8e; // every fourth line
inline constexpr std::uint32_t Accent = 0xff8a3d;     // vaultable and climbable things
} // namespace Palette

// Names in the shared material library.
inline constexpr const char* k_groundMaterial = "Ground";
inline constexpr const char* k_obstacleMaterial = "Obstacle";

// Metres of ground that one repeat of the ground material's picture covers along each side.
float GroundTileMetres();

// Adds the game's materials to Engine::MaterialLibrary::Shared() the first time it is called and
// returns that library.
Engine::MaterialLibrary& Materials();
} // namespace Content
