/*
 * Keeps a registry of enabled canvases for each world, which canvases join and leave as they are
 * enabled and disabled, and works out a canvas's pixel scale.
 */
#include "engine/ui/widget.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_registry.h"

#include <cmath>

namespace Engine
{
UiRegistry& UiRegistry::Of(const World& a_world)
{
    static std::map<const World*, UiRegistry> registries;
    // A world asked about for the first time gets an empty registry.
    return registries[&a_world];
}

float Canvas::ScaleFor(const Vec2& a_screen) const
{
    if (ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f || a_screen.x <= 0.0f || a_screen.y <= 0.0f)
        return 1.0f;
    // Blended in log space, so that halfway between doubling and halving is no change.
    const float byWidth = std::log2(a_screen.x / ReferenceResolution.x);
    const float byHeight = std::log2(a_screen.y / ReferenceResolution.y);
    const float match = Clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    // At match 0.5, twice the reference width and half its height give logs of 1 and -1, which
    // blend to 0: scale 1.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::OnEnable() { UiRegistry::Of(GetWorld()).Canvases[Serial()] = this; }
void Canvas::OnDisable() { UiRegistry::Of(GetWorld()).Canvases.erase(Serial()); }
} // namespace Engine
