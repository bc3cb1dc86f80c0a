/*
 * Integrates a held-stick sequence into a root path, sampled at the frame rate. Each frame stores
 * the current state, then advances it by four smaller steps: the stick gives a desired velocity,
 * velocity relaxes toward it within acceleration limits, position follows, and yaw turns last
 * because its rate limit depends on the new speed.
 */
#include "content/motion/root_path.h"

#include <cmath>

namespace Content
{
using Engine::Vec2;
using Engine::Vec3;

float LerpAngleRadians(float a_from, float a_to, float a_t)
{
    constexpr float k_turn = 6.2831855f;
    const float difference = std::fmod(a_to - a_from, k_turn);
    // Wraps the difference into half a turn either way: 270 degrees gives 180 - 270 = -90. The
    // returned angle itself is not wrapped.
    const float shortest = std::fmod(2.0f * difference, k_turn) - difference;
    return a_from + shortest * a_t;
}

std::vector<PathFrame> MakeRootPath(const std::vector<StickKey>& a_keys, const PathSettings& a_settings,
                                    float a_duration, float a_frameRate)
{
    // The simulation steps at the game's physics rate and keeps every few steps.
    constexpr int k_stepsPerFrame = 4;
    const float dt = 1.0f / (a_frameRate * static_cast<float>(k_stepsPerFrame));
    // Both ends are included: 1 s at 30 frames a second gives 31 frames.
    const int frames = static_cast<int>(std::lround(a_duration * a_frameRate)) + 1;

    Vec3 position{0.0f};
    Vec3 velocity = a_settings.StartVelocity;
    float yaw = a_settings.StartYaw;
    float desiredYaw = yaw;
    std::vector<PathFrame> path;
    path.reserve(static_cast<size_t>(frames));
    Vec3 acceleration{0.0f};
    for (int frame = 0; frame < frames; ++frame)
    {
        // Stored before stepping, so frame 0 holds the start state with zero acceleration; later
        // frames hold the last step's.
        path.push_back(PathFrame{position, yaw, velocity, acceleration});
        for (int step = 0; step < k_stepsPerFrame; ++step)
        {
            const float time = (static_cast<float>(frame * k_stepsPerFrame + step)) * dt;
            Vec2 stick{0.0f};
            // The last key in list order that has begun wins, so keys must be in ascending time;
            // before the first, the stick is centred.
            for (const StickKey& key : a_keys)
                if (key.Time <= time)
                    stick = key.Stick;
            if (glm::dot(stick, stick) > 1.0f)
                stick = glm::normalize(stick);
            const Vec3 desired = Vec3{stick.x, 0.0f, stick.y} * a_settings.MaxSpeed;

            // Toward the desired velocity at the prediction's rate, within what legs can push.
            Vec3 change = (desired - velocity) * (1.0f - std::exp(-a_settings.PositionBias * dt));
            const float speed = glm::length(velocity);
            // Near standstill there is no direction of travel, so the whole change counts as push.
            const Vec3 along = speed > 0.05f ? velocity / speed : Engine::SafeNormalize(change);
            float forward = glm::dot(change, along);
            Vec3 side = change - along * forward;
            forward = Engine::Clamp(forward, -k_maxBrakeDeceleration * dt, k_maxPushAcceleration * dt);
            side = Engine::ClampMagnitude(side, k_maxSideAcceleration * dt);
            const Vec3 previous = velocity;
            velocity += along * forward + side;
            acceleration = (velocity - previous) / dt;
            position += (previous + velocity) * (0.5f * dt);

            if (a_settings.Strafe)
                desiredYaw = a_settings.StrafeYaw;
            else if (glm::dot(desired, desired) * dt * dt > 1e-8f)
                desiredYaw = std::atan2(desired.x, desired.z) * Engine::k_radToDeg;
            const float blended = LerpAngleRadians(yaw * Engine::k_degToRad, desiredYaw * Engine::k_degToRad,
                                                   1.0f - std::exp(-a_settings.DirectionBias * dt)) *
                                  Engine::k_radToDeg;
            // The two branches meet at 5 m/s; 10 m/s allows 110 degrees a second.
            const float rate = glm::length(velocity) < 5.0f
                                   ? Engine::Lerp(k_maxTurnRate, k_turnRateAtSpeed, glm::length(velocity) / 5.0f)
                                   : k_turnRateAtSpeed * 5.0f / glm::length(velocity);
            yaw += Engine::Clamp(Engine::DeltaAngle(yaw, blended), -rate * dt, rate * dt);
        }
    }
    return path;
}
} // namespace Content
