#pragma once

namespace Engine::Testing
{
// Allocations through operator new so far in this test program, on any thread.
long AllocationCount();
} // namespace Engine::Testing
