#pragma once

// Simple particles: points that are born at an emitter, fly, fall, grow or shrink, fade and die.
// They are looks only; nothing in the game reads them, so they live on the drawing side.

#include "engine/core/math.h"
#include "engine/render/material.h"

#include <cstdint>
#include <vector>

namespace Engine
{
struct ParticleSettings
{
    float Rate = 20.0f; // particles a second while playing
    int Burst = 0;      // particles at once when playing starts
    int MaxParticles = 200;
    float Lifetime = 1.0f;       // seconds
    float LifetimeSpread = 0.2f; // seconds either way
    float Speed = 2.0f;          // metres a second at birth
    float SpeedSpread = 0.5f;
    float ConeAngle = 25.0f; // degrees around the emitter's up within which particles leave
    float Radius = 0.0f;     // metres: particles are born within a sphere this size
    float Gravity = 0.0f;    // metres a second squared, pulling down
    float Drag = 0.0f;       // fraction of the speed lost a second
    float StartSize = 0.2f;  // metres
    float EndSize = 0.0f;
    Vec4 StartColor{1.0f}; // sRGB with alpha
    Vec4 EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool Looping = true; // false: emits for Duration seconds, then stops
    float Duration = 1.0f;
    bool WorldSpace = true; // false: particles move with the emitter
    TexturePtr Picture;     // optional; a soft round dot when none
};

struct Particle
{
    Vec3 Position{0.0f}; // world space, or the emitter's space when not WorldSpace
    Vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;

    float Life() const { return Lifetime > 0.0f ? Clamp01(Age / Lifetime) : 1.0f; }
};

class ParticleEmitter
{
public:
    explicit ParticleEmitter(ParticleSettings a_settings = {}, std::uint32_t a_seed = 1);

    ParticleSettings& Settings() { return m_settings; }
    const ParticleSettings& Settings() const { return m_settings; }

    void Play();
    // Stops emitting; living particles finish their lives.
    void Stop();
    void Clear();
    bool Playing() const { return m_playing; }
    // Playing, or particles still alive.
    bool Alive() const { return m_playing || !m_particles.empty(); }

    // Advances by a_deltaTime seconds with the emitter placed at a_emitter.
    void Update(float a_deltaTime, const Mat4& a_emitter);

    const std::vector<Particle>& Particles() const { return m_particles; }
    const Mat4& EmitterTransform() const { return m_emitter; }
    Vec4 ColorOf(const Particle& a_particle) const;
    float SizeOf(const Particle& a_particle) const;

private:
    void Emit(const Mat4& a_emitter);
    float Random01();
    float RandomSigned() { return Random01() * 2.0f - 1.0f; }

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    Mat4 m_emitter = Mat4Identity();
    std::uint32_t m_random;
    float m_time = 0.0f; // seconds since Play
    float m_owed = 0.0f; // particles owed to the rate, carried between frames
    bool m_playing = false;
    bool m_burstPending = false;
};
} // namespace Engine
