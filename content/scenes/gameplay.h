#pragma once

// Stand-ins for the gameplay scenes: the flat ground with the chosen character standing at the
// player's place, and a way home (the Home button or the back key).

#include "engine/scene/component.h"

namespace Engine
{
class World;
}

namespace Content
{
void BuildGamePlay(Engine::World& a_world);

// Leaves for the main menu through the loading scene.
class GoHome : public Engine::Component
{
public:
    void Home();
    void Update() override;
};
} // namespace Content
