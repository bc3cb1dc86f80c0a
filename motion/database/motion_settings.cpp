#include "motion/database/motion_settings.h"

namespace Kiv
{
Engine::Vec3 KivInputProfile::GetInputScale(const Engine::Vec3& Input) const
{
    const float magnitude = glm::length(Input);
    // A zero input has no direction to scale; the neutral answer keeps it zero.
    if (!(magnitude > 0.0f) || !std::isfinite(magnitude))
    {
        return Engine::Vec3{1.0f};
    }
    for (const InputRemapSet& set : m_viableInputs)
    {
        if (set.minInput < magnitude && magnitude <= set.maxInput)
        {
            return Engine::Vec3{set.viableInput / magnitude, set.posBias, set.dirBias};
        }
    }
    return Engine::Vec3{1.0f};
}
} // namespace Kiv
