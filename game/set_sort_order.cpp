/*
 * Copies layerID into the object's sprite renderer at start; without a renderer nothing happens.
 */
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "game/fortune_wheel.h"

namespace Brenvale
{
void SetSortOrder::Start()
{
    if (auto* renderer = GetObject().GetComponent<Engine::SpriteRenderer>())
        renderer->SortingOrder = layerID;
}
} // namespace Brenvale
