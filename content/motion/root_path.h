#pragma once

// Root paths: where the runner's root goes when a stick is held in a sequence. The stick's
// desired velocity and facing are followed by the same relaxation that predicts the runner's
// trajectory in the game, and limited to the accelerations and turn rates of a real runner, so
// that the motion database holds the trajectories the game will ask for.

#include "engine/core/math.h"

#include <vector>

namespace Content
{
// The stick (x right, y forward, magnitude up to 1) held from Time on, seconds.
struct StickKey
{
    float Time = 0.0f;
    Engine::Vec2 Stick{0.0f};
};

struct PathSettings
{
    float MaxSpeed = 5.0f;       // m/s at full stick
    float PositionBias = 18.0f;  // relaxation rate of velocity, 1/s
    float DirectionBias = 15.0f; // relaxation rate of facing, 1/s
    // Strafing faces StrafeYaw throughout, whichever way the runner moves.
    bool Strafe = false;
    float StrafeYaw = 0.0f;           // degrees
    Engine::Vec3 StartVelocity{0.0f}; // m/s
    float StartYaw = 0.0f;            // degrees
};

struct PathFrame
{
    Engine::Vec3 Position{0.0f};     // metres, on the ground
    float Yaw = 0.0f;                // facing, degrees
    Engine::Vec3 Velocity{0.0f};     // m/s
    Engine::Vec3 Acceleration{0.0f}; // m/s²
};

// A runner's limits. Turning is as captured; pushing and braking are harder than the captured
// actor's (about 4 and 3 m/s²), so that the runner answers the stick within 0.8 s as a player
// expects.
inline constexpr float k_maxPushAcceleration = 10.0f;  // m/s², speeding up: 0 to 4 m/s in about 0.5 s
inline constexpr float k_maxBrakeDeceleration = 12.0f; // m/s², slowing down: 5 m/s to standing in about 0.5 s
inline constexpr float k_maxSideAcceleration = 7.0f;   // m/s², across the direction of travel
inline constexpr float k_maxTurnRate = 540.0f;         // degrees a second, standing
inline constexpr float k_turnRateAtSpeed = 220.0f;     // degrees a second at 5 m/s; slower still above

// One frame every 1/a_frameRate seconds from 0 to a_duration inclusive.
std::vector<PathFrame> MakeRootPath(const std::vector<StickKey>& a_keys, const PathSettings& a_settings,
                                    float a_duration, float a_frameRate = 30.0f);

// The generator's angle blend, radians: from a toward b by t along the shorter way (t unclamped).
float LerpAngleRadians(float a_from, float a_to, float a_t);
} // namespace Content
