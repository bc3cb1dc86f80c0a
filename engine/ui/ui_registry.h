#pragma once

// The enabled canvases of each world and its focused input field. Private to the ui library.

#include "engine/scene/ref.h"

#include <cstdint>
#include <map>

namespace Engine
{
class Canvas;
class InputField;
class World;

struct UiRegistry
{
    std::map<std::int64_t, Canvas*> Canvases; // by creation
    Ref<InputField> Focused;

    static UiRegistry& Of(const World& a_world);
};
} // namespace Engine
