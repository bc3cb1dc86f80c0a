#pragma once

// Showcase: every parkour move played one after another by a plain engine animator on a runner
// seen from the side, each over its own obstacle, which rises out of the ground before the move
// and sinks back once the runner has come to rest. The move's name shows at the top and a line
// of help at the bottom.

namespace Engine
{
class World;
}

namespace Content
{
void BuildShowcase(Engine::World& a_world);
} // namespace Content
