#pragma once

// The light and air of a scene: sky gradient, sun, ambient light and distance fog. Colours sRGB.

#include "engine/core/math.h"

namespace Engine
{
struct Environment
{
    Vec4 SkyZenith{0.38f, 0.62f, 0.90f, 1.0f};
    Vec4 SkyHorizon{0.76f, 0.86f, 0.95f, 1.0f};
    Vec4 SkyGround{0.62f, 0.66f, 0.70f, 1.0f}; // below the horizon

    // The direction the sunlight travels, pointing down into the scene.
    Vec3 SunDirection = SafeNormalize(Vec3{-0.55f, -0.7f, 0.35f});
    Vec4 SunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float SunIntensity = 1.0f;
    // Light from the sky above and bounced from the ground below, blended by a surface's facing.
    Vec4 AmbientSky{0.62f, 0.67f, 0.78f, 1.0f};
    Vec4 AmbientGround{0.50f, 0.48f, 0.45f, 1.0f};
    // How much of the sun a shadow keeps away, 0..1.
    float ShadowStrength = 0.75f;

    // Fog takes on the sky's colour behind a surface, so that far things melt into the sky.
    float FogStart = 35.0f; // metres, no fog nearer
    float FogEnd = 200.0f;  // metres, nothing but sky from here
    bool Fog = true;
};
} // namespace Engine
