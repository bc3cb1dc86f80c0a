#pragma once

// StressTest: a grid of runners on the demo's database, all walking on the spot, and the frame
// rate now and over the last second. The panel on the right sets the grid's rows and columns and
// the runners' search interval and spawns the grid ("Spawn"), one runner a frame. H shows a card
// of help; the buttons "Runner1" and "Runner2" choose which of two runners stands out front for
// the camera.

namespace Engine
{
class World;
}

namespace Content
{
inline constexpr const char* k_stressTestHelp =
    "Spawn fills the grid   Rows and Columns size it   The slider sets the search interval   H help";

void BuildStressTest(Engine::World& a_world);
} // namespace Content
