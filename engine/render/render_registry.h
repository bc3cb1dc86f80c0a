#pragma once

// The enabled cameras and drawables of each world, in creation order. Private to the render
// library: components add themselves when enabled and leave when disabled.

#include <cstdint>
#include <map>

namespace Engine
{
class Camera;
class Drawable;
class SceneLighting;
class World;

struct RenderRegistry
{
    std::map<std::int64_t, Camera*> Cameras;
    std::map<std::int64_t, Drawable*> Drawables;
    std::map<std::int64_t, SceneLighting*> Lightings;

    static RenderRegistry& Of(const World& a_world);
};
} // namespace Engine
