#pragma once

// Where an object is: local position, rotation and scale relative to its parent, and the
// parent/children hierarchy. World values are worked out from the chain of parents when asked.

#include "engine/core/math.h"

#include <string_view>
#include <vector>

namespace Engine
{
class Object;

enum class Space
{
    World,
    Self, // the transform's own axes
};

class Transform
{
public:
    explicit Transform(Object& a_object) : m_object(a_object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return m_object; }

    // Hierarchy. With a_worldPositionStays the object keeps its world position, rotation and
    // (as far as it can) scale; otherwise its local values are kept. A parent that would make a
    // cycle is refused with an error.
    Transform* Parent() const { return m_parent; }
    void SetParent(Transform* a_parent, bool a_worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* Child(int a_index) const;
    int SiblingIndex() const;
    Transform& Root();
    // True for this transform itself and for any transform below a_ancestor.
    bool IsChildOf(const Transform& a_ancestor) const;
    // A descendant by a path of names separated by '/' ("Arm/Hand"); nullptr when there is none.
    Transform* Find(std::string_view a_path) const;

    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& a_position) { m_localPosition = a_position; }
    Quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& a_rotation) { m_localRotation = NormalizeSafe(a_rotation); }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& a_scale) { m_localScale = a_scale; }
    // Degrees, each in [0, 360), applied z, then x, then y.
    Vec3 LocalEulerAngles() const { return Engine::EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& a_degrees) { m_localRotation = Euler(a_degrees); }

    Vec3 Position() const;
    void SetPosition(const Vec3& a_position);
    Quat Rotation() const;
    void SetRotation(const Quat& a_rotation);
    void SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation);
    Vec3 EulerAngles() const { return Engine::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& a_degrees) { SetRotation(Euler(a_degrees)); }
    // The product of the local scales up the chain; exact while no parent is rotated against a
    // non-uniform scale.
    Vec3 LossyScale() const;

    // Unit axes of the world rotation.
    Vec3 Forward() const { return Rotation() * k_forward; }
    Vec3 Right() const { return Rotation() * k_right; }
    Vec3 Up() const { return Rotation() * k_up; }

    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    // Points go through position, rotation and scale; directions only through rotation; vectors
    // through rotation and scale.
    Vec3 TransformPoint(const Vec3& a_point) const;
    Vec3 InverseTransformPoint(const Vec3& a_point) const;
    Vec3 TransformDirection(const Vec3& a_direction) const { return Rotation() * a_direction; }
    Vec3 InverseTransformDirection(const Vec3& a_direction) const;
    Vec3 TransformVector(const Vec3& a_vector) const;
    Vec3 InverseTransformVector(const Vec3& a_vector) const;

    // Moves by a_offset, given in world axes or in the transform's own (unscaled) axes.
    void Translate(const Vec3& a_offset, Space a_space = Space::Self);
    // Turns by Euler angles in degrees (z, then x, then y) about the own or the world axes.
    void Rotate(const Vec3& a_degrees, Space a_space = Space::Self);
    void Rotate(const Vec3& a_axis, float a_degrees, Space a_space = Space::Self);
    // Turns forward toward a point, keeping up as near a_up as it can; nothing for the own position.
    void LookAt(const Vec3& a_target, const Vec3& a_up = k_up);
    void LookAt(const Transform& a_target, const Vec3& a_up = k_up) { LookAt(a_target.Position(), a_up); }

private:
    friend class World;
    void Detach();

    Object& m_object;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = QuatIdentity();
    Vec3 m_localScale{1.0f};
};
} // namespace Engine
