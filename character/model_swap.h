#pragma once

// Cycles the rig description of the engine animator on this object through a list of models on a
// key press. Each model names the scene objects that belong to it (its meshes, its props), which
// are active only while it is current. The first press moves from the first model to the second.

#include "engine/animation/skeleton.h"
#include "engine/input/key_code.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
class Animator;
}

namespace Vantrel
{
class SwapModel : public Engine::Component
{
public:
    struct ModelInfo
    {
        std::shared_ptr<const Engine::Skeleton> avatar;
        std::vector<Engine::Ref<Engine::Object>> objectsToEnable;
    };

    Engine::KeyCode swapKey = Engine::KeyCode::Q;
    Engine::Ref<Engine::Animator> animator; // the one on this object, taken at start
    std::vector<ModelInfo> modelInfos;      // in cycling order
    std::int32_t currModelIndex = 0;

    void Start() override;
    void Update() override;

private:
    void SetModelObjectsActive(bool a_active) const;
};
} // namespace Vantrel
