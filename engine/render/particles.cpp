/*
 * Simulates the particles of one emitter. Update moves and ages the living, removes the dead, then
 * emits the pending burst and whatever the rate owes. Play and Stop only set state that the next
 * Update acts on. The random numbers come from one seeded generator, so equal seeds, settings,
 * transforms and time steps repeat the same particles.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
// A seed of 0 is replaced by 1, since xorshift never leaves 0.
ParticleEmitter::ParticleEmitter(ParticleSettings a_settings, std::uint32_t a_seed)
    : m_settings(std::move(a_settings)),
      m_random(a_seed ? a_seed : 1u)
{
}

void ParticleEmitter::Play()
{
    m_playing = true;
    m_time = 0.0f;
    m_owed = 0.0f;
    m_burstPending = true;
}

void ParticleEmitter::Stop() { m_playing = false; }

void ParticleEmitter::Clear()
{
    m_particles.clear();
    m_owed = 0.0f;
}

float ParticleEmitter::Random01()
{
    // xorshift32: cheap, and the same seed gives the same sparks.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float(m_random >> 8) / float(1u << 24);
}

void ParticleEmitter::Emit(const Mat4& a_emitter)
{
    if (int(m_particles.size()) >= m_settings.MaxParticles)
        return;
    Particle particle;
    // A direction within the cone around up: uniform in the cone's solid angle.
    const float cosMax = std::cos(Clamp(m_settings.ConeAngle, 0.0f, 180.0f) * k_degToRad);
    // ConeAngle is measured from the axis: at 90, cosMax is 0, and a draw of 0.5 gives cosTheta
    // 0.5, which is 60 degrees from up.
    const float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * k_pi * Random01();
    const Vec3 direction{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    Vec3 offset{RandomSigned(), RandomSigned(), RandomSigned()};
    offset = glm::length(offset) > 1.0f ? SafeNormalize(offset) : offset;
    const float speed = std::max(0.0f, m_settings.Speed + m_settings.SpeedSpread * RandomSigned());
    particle.Lifetime = std::max(0.01f, m_settings.Lifetime + m_settings.LifetimeSpread * RandomSigned());
    particle.Position = offset * m_settings.Radius;
    particle.Velocity = direction * speed;
    if (m_settings.WorldSpace)
    {
        particle.Position = Vec3(a_emitter * Vec4(particle.Position, 1.0f));
        // The Mat3 leaves out the translation, which must not add to a velocity.
        particle.Velocity = Mat3(a_emitter) * particle.Velocity;
    }
    m_particles.push_back(particle);
}

void ParticleEmitter::Update(float a_deltaTime, const Mat4& a_emitter)
{
    m_emitter = a_emitter;
    const float dt = std::max(a_deltaTime, 0.0f);
    for (Particle& particle : m_particles)
    {
        particle.Age += dt;
        particle.Velocity.y -= m_settings.Gravity * dt;
        // A drag of 2 over 0.1 s keeps 0.8 of the velocity; the floor at 0 stops a long step from
        // reversing it.
        particle.Velocity *= std::max(0.0f, 1.0f - m_settings.Drag * dt);
        particle.Position += particle.Velocity * dt;
    }
    // The dead go first, so that their places under MaxParticles are free for the emission below.
    std::erase_if(m_particles, [](const Particle& a_p) { return a_p.Age >= a_p.Lifetime; });

    if (!m_playing)
        return;
    if (m_burstPending)
    {
        m_burstPending = false;
        for (int i = 0; i < m_settings.Burst; ++i)
            Emit(a_emitter);
    }
    float emitTime = dt;
    // With Duration 1, m_time 0.95 and dt 0.1, only 0.05 s still counts for the rate.
    if (!m_settings.Looping)
        emitTime = std::clamp(m_settings.Duration - m_time, 0.0f, dt);
    m_time += dt;
    // At 20 a second and 0.016 s a frame, 0.32 is added each time: the fourth frame reaches 1.28,
    // emits one and carries 0.28 over.
    m_owed += std::max(m_settings.Rate, 0.0f) * emitTime;
    for (; m_owed >= 1.0f; m_owed -= 1.0f)
        Emit(a_emitter);
    if (!m_settings.Looping && m_time >= m_settings.Duration)
        m_playing = false;
}

Vec4 ParticleEmitter::ColorOf(const Particle& a_particle) const
{
    return glm::mix(m_settings.StartColor, m_settings.EndColor, a_particle.Life());
}

float ParticleEmitter::SizeOf(const Particle& a_particle) const
{
    // With the default sizes, a particle at a quarter of its life measures 0.15.
    return LerpUnclamped(m_settings.StartSize, m_settings.EndSize, a_particle.Life());
}
} // namespace Engine
