/*
 * Stores local values and derives world values by walking up the parents on each call, with
 * nothing cached. World setters go the other way and convert through the parent's inverse into
 * local values. Links are kept on both sides, the child's m_parent and the parent's m_children,
 * and SetParent and Detach change them together. The chain must stay free of cycles, because the
 * walks end only at a transform without a parent.
 */
#include "engine/scene/transform.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
// A matrix that cannot be inverted (a zero scale somewhere up the chain) leaves points unchanged.
Mat4 SafeInverse(const Mat4& a_matrix)
{
    // The limit also catches tiny scales: a uniform 1e-7 has a determinant near 1e-21 and gives
    // the identity, while 1e-6 gives about 1e-18 and is inverted.
    const float determinant = glm::determinant(a_matrix);
    if (std::abs(determinant) < 1e-20f)
        return Mat4Identity();
    return glm::inverse(a_matrix);
}

// Divides per axis and gives 0 where the divisor is 0, which keeps infinities and NaN out of the
// scale: (2, 3, 4) by (2, 0, 1) is (1, 0, 4).
Vec3 SafeDivide(const Vec3& a_value, const Vec3& a_by)
{
    Vec3 result;
    for (int i = 0; i < 3; ++i)
        result[i] = a_by[i] == 0.0f ? 0.0f : a_value[i] / a_by[i];
    return result;
}
} // namespace

void Transform::SetParent(Transform* a_parent, bool a_worldPositionStays)
{
    if (a_parent == m_parent)
        return;
    // IsChildOf is true for the transform itself, so this refuses self-parenting as well.
    if (a_parent && a_parent->IsChildOf(*this))
    {
        Log::Error("Transform: cannot make \"{}\" a child of its own descendant \"{}\"", m_object.Name(),
                   a_parent->m_object.Name());
        return;
    }
    // Read before Detach, since these values depend on the old parent.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    const Vec3 scale = LossyScale();

    // Leaves the old parent's list before joining the new one, where this becomes the last
    // sibling.
    Detach();
    m_parent = a_parent;
    if (m_parent)
        m_parent->m_children.push_back(this);

    if (a_worldPositionStays)
    {
        // Needs the new m_parent in place, because the setters convert through it.
        SetPositionAndRotation(position, rotation);
        // A world scale of 2 under a parent scale of 4 becomes a local scale of 0.5.
        m_localScale = m_parent ? SafeDivide(scale, m_parent->LossyScale()) : scale;
    }
    // Called last, when the links and the local values are final.
    m_object.HierarchyChanged();
}

void Transform::Detach()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    // Relies on a child being in its parent's list, as erasing end() is undefined; the other
    // siblings keep their order.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
}

Transform* Transform::Child(int a_index) const
{
    if (a_index < 0 || a_index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(a_index)];
}

// Searches the parent's list, so the cost grows with the number of siblings. A root gives 0, as a
// first child does.
int Transform::SiblingIndex() const
{
    if (!m_parent)
        return 0;
    const auto& siblings = m_parent->m_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::Root()
{
    Transform* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return *root;
}

bool Transform::IsChildOf(const Transform& a_ancestor) const
{
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &a_ancestor)
            return true;
    return false;
}

// Matches one name per level and passes the rest down: "Arm/Hand" looks for "Arm" here and "Hand"
// below it. When several children share a name, the next is tried if the rest of the path is not
// under the first.
Transform* Transform::Find(std::string_view a_path) const
{
    const size_t slash = a_path.find('/');
    const std::string_view head = a_path.substr(0, slash);
    for (Transform* child : m_children)
    {
        if (child->m_object.Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        if (Transform* found = child->Find(a_path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

Vec3 Transform::Position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Transform::SetPosition(const Vec3& a_position)
{
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(a_position) : a_position;
}

Quat Transform::Rotation() const
{
    return m_parent ? NormalizeSafe(m_parent->Rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const Quat& a_rotation)
{
    const Quat rotation = NormalizeSafe(a_rotation);
    // World is parent times local, so local is the parent's inverse times world. Normalizing keeps
    // rounding errors from building up in the quaternion.
    m_localRotation = m_parent ? NormalizeSafe(glm::inverse(m_parent->Rotation()) * rotation) : rotation;
}

void Transform::SetPositionAndRotation(const Vec3& a_position, const Quat& a_rotation)
{
    SetPosition(a_position);
    SetRotation(a_rotation);
}

// Multiplies axis by axis: a parent of (2, 2, 2) and a local (1, 3, 1) give (2, 6, 2).
Vec3 Transform::LossyScale() const { return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale; }

Mat4 Transform::LocalToWorld() const
{
    const Mat4 local = Compose(m_localPosition, m_localRotation, m_localScale);
    // The parent stands on the left so that the local matrix acts on a point first.
    return m_parent ? m_parent->LocalToWorld() * local : local;
}

Mat4 Transform::WorldToLocal() const { return SafeInverse(LocalToWorld()); }

Vec3 Transform::TransformPoint(const Vec3& a_point) const { return Vec3{LocalToWorld() * Vec4{a_point, 1.0f}}; }

Vec3 Transform::InverseTransformPoint(const Vec3& a_point) const { return Vec3{WorldToLocal() * Vec4{a_point, 1.0f}}; }

Vec3 Transform::InverseTransformDirection(const Vec3& a_direction) const
{
    return glm::inverse(Rotation()) * a_direction;
}

// A w of 0 leaves the translation out, where TransformPoint uses 1 to include it.
Vec3 Transform::TransformVector(const Vec3& a_vector) const { return Vec3{LocalToWorld() * Vec4{a_vector, 0.0f}}; }

Vec3 Transform::InverseTransformVector(const Vec3& a_vector) const
{
    return Vec3{WorldToLocal() * Vec4{a_vector, 0.0f}};
}

void Transform::Translate(const Vec3& a_offset, Space a_space)
{
    SetPosition(Position() + (a_space == Space::Self ? TransformDirection(a_offset) : a_offset));
}

void Transform::Rotate(const Vec3& a_degrees, Space a_space)
{
    const Quat turn = Euler(a_degrees);
    // Multiplying on the right turns about the transform's own axes; on the left, as below, about
    // the world's.
    if (a_space == Space::Self)
        SetLocalRotation(m_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::Rotate(const Vec3& a_axis, float a_degrees, Space a_space)
{
    const Quat turn = AngleAxis(a_degrees, a_axis);
    if (a_space == Space::Self)
        SetLocalRotation(m_localRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vec3& a_target, const Vec3& a_up)
{
    const Vec3 direction = a_target - Position();
    // A zero direction has no heading, so the rotation stays as it is.
    if (glm::dot(direction, direction) <= 0.0f)
        return;
    SetRotation(LookRotation(direction, a_up));
}
} // namespace Engine
