#pragma once

// The 2D physics of a test runtime, made in a file of its own: the physics and screen headers do
// not meet in one file.

#include <memory>

namespace Engine
{
class Runtime;
}

namespace WheelTesting
{
std::shared_ptr<void> MakePhysics(Engine::Runtime& a_runtime);
} // namespace WheelTesting
