#pragma once

// The character model as a bake plays it: an instance of the model's skeleton standing in the
// world, moved by the root motion of a manually evaluated graph (an output fed by a one-input
// mixer), and a frame in which poses are expressed. Everything is released with the object.

#include "engine/animation/animation_graph.h"
#include "engine/animation/skeleton.h"
#include "engine/core/math.h"

#include <memory>
#include <utility>
#include <vector>

namespace KivEditor
{
// A position and rotation in world space, for expressing points and directions in it.
struct BakeFrame
{
    Engine::Vec3 Position{0.0f};
    Engine::Quat Rotation = Engine::QuatIdentity();

    void Set(const Engine::Vec3& a_position, const Engine::Quat& a_rotation)
    {
        Position = a_position;
        Rotation = a_rotation;
    }
    Engine::Vec3 InverseTransformPoint(const Engine::Vec3& a_point) const
    {
        return glm::conjugate(Rotation) * (a_point - Position);
    }
    Engine::Vec3 InverseTransformDirection(const Engine::Vec3& a_direction) const
    {
        return glm::conjugate(Rotation) * a_direction;
    }
    Engine::Vec3 Forward() const { return Rotation * Engine::Vec3{0.0f, 0.0f, 1.0f}; }
};

// The yaw of a rotation: its Euler y angle in degrees, in [0, 360).
inline float YawOf(const Engine::Quat& a_rotation) { return Engine::EulerAngles(a_rotation).y; }
// An angle in degrees brought into (-180, 180].
float Wrap180(float a_angle);

struct RootTables
{
    std::vector<Engine::Vec3> Positions;
    std::vector<Engine::Quat> Rotations;
    std::vector<float> Speeds; // metres a second; entry 0 repeats entry 1
};

// Where a time falls in a root table of samples a_step seconds apart: the sample at or before it,
// the one after (the last one past the end) and the blend between them. The time is clamped to
// [0, a_length]; the table holds a_count samples, at least one.
struct TablePlace
{
    size_t I = 0;
    size_t J = 0;
    float F = 0.0f;
};
TablePlace PlaceInTable(size_t a_count, float a_step, float a_length, float a_time);
// The root position and rotation at a place of the tables.
std::pair<Engine::Vec3, Engine::Quat> RootAt(const std::vector<Engine::Vec3>& a_positions,
                                             const std::vector<Engine::Quat>& a_rotations, const TablePlace& a_place);

class BakeModel;
// The mean of a_speeds[a_first] ... a_speeds[a_end - 1]; 0 for a range without entries.
float MeanSpeed(const std::vector<float>& a_speeds, size_t a_first, size_t a_end);
// The root of a_clip played on a_skeleton from the origin, sampled every a_step seconds while the
// time (accumulated in double precision) stays within the clip; the first sample is always taken.
// Speeds divide each distance by a_step as a float.
void BuildRootTables(const std::shared_ptr<const Engine::Skeleton>& a_skeleton,
                     const std::shared_ptr<const Engine::AnimationClip>& a_clip, double a_step, RootTables& a_tables);

class BakeModel
{
public:
    explicit BakeModel(std::shared_ptr<const Engine::Skeleton> a_skeleton);
    ~BakeModel();
    BakeModel(const BakeModel&) = delete;
    BakeModel& operator=(const BakeModel&) = delete;

    // The graph, updated only by Evaluate: an output fed by a one-input mixer whose input 0 has
    // weight 1. Nothing below plays before it exists; a second call starts a new graph.
    void SetupPlayableGraph();
    void DestroyPlayableGraph();

    const Engine::Skeleton& Skeleton() const { return *m_skeleton; }
    Engine::AnimationGraph& Graph() { return *m_graph; }
    // The mixer that feeds the output; its input 0 has weight 1.
    Engine::AnimationNode Mixer() const { return m_mixer; }

    // The root of the instance in the world.
    BakeFrame Root;
    void PlaceAtOrigin() { Root = BakeFrame{}; }

    // Clears the mixer and plays a_clip on its input 0 at weight 1 from a_time, set twice so that
    // the jump yields no motion, then evaluates by 0. Returns the clip node.
    Engine::AnimationNode PlayClip(std::shared_ptr<const Engine::AnimationClip> a_clip, double a_time);
    // Evaluates the graph by a_step seconds and moves the root by the step's root motion.
    void Evaluate(float a_step);
    // Steps of 1/60 s while a full step still ends at or before a_seconds, then the remainder.
    void Advance(double a_seconds);

    // World position of a joint of the last evaluation.
    Engine::Vec3 JointPosition(int a_joint);

private:
    std::shared_ptr<const Engine::Skeleton> m_skeleton;
    std::unique_ptr<Engine::AnimationGraph> m_graph;
    Engine::AnimationNode m_mixer;
    std::vector<Engine::JointTransform> m_model;
    bool m_modelValid = false;
};
} // namespace KivEditor
