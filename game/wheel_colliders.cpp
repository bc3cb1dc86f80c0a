#include "game/wheel_colliders.h"

#include "engine/physics/collider_2d.h"
#include "engine/scene/object.h"

namespace Brenvale
{
void RebuildColliders2D(Engine::Object& a_object)
{
    for (Engine::Collider2D* collider : a_object.GetComponents<Engine::Collider2D>())
        if (collider->IsActiveAndEnabled())
            collider->Rebuild();
}
} // namespace Brenvale
