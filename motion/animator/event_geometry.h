#pragma once

// Small shared pieces of the animator's event code: yaw arithmetic and checked list access.

#include "engine/core/math.h"
#include "engine/scene/transform.h"
#include "motion/database/event_data.h"

#include <limits>
#include <vector>

namespace Kiv::EventGeometry
{
inline constexpr float k_epsilon = std::numeric_limits<float>::denorm_min();

// An angle in degrees brought into (-180, 180].
inline float Norm(float a_degrees) { return Engine::DeltaAngle(0.0f, a_degrees); }

// The Euler yaw in [0, 360).
inline float EulerYaw(const Engine::Quat& a_rotation) { return Engine::WrapAngle(Engine::EulerAngles(a_rotation).y); }
inline float EulerYaw(const Engine::Transform& a_transform) { return EulerYaw(a_transform.Rotation()); }

template <class T>
const T* Entry(const std::vector<T>& a_list, int a_index)
{
    return a_index >= 0 && a_index < static_cast<int>(a_list.size()) ? &a_list[std::size_t(a_index)] : nullptr;
}

// The entry, or no offset at all when the list is short.
inline EventContact EntryOrZero(const std::vector<EventContact>& a_list, int a_index)
{
    const EventContact* entry = Entry(a_list, a_index);
    return entry ? *entry : EventContact{};
}
} // namespace Kiv::EventGeometry
