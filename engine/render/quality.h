#pragma once

// Quality levels: the device picks one (lower for less memory), drawing follows it.

namespace Engine
{
struct QualitySettings
{
    int ShadowResolution = 2048;  // texels along a side of the shadow map; 0: no shadows
    float ShadowDistance = 45.0f; // metres from the camera within which shadows are drawn
    int Samples = 1;              // multisampling of the frame: 1 (none), 2 or 4; none when drawn in software
};

inline constexpr int k_qualityLevels = 4;

// Levels run from 0 (lowest) to k_qualityLevels − 1; others are clamped into that range.
void SetQualityLevel(int a_level);
int QualityLevel();
QualitySettings Quality();
QualitySettings QualityOf(int a_level);
} // namespace Engine
