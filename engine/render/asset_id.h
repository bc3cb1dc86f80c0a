#pragma once

#include <atomic>
#include <cstdint>

namespace Engine
{
// A number no other mesh or texture of this run carries; what the drawing side keeps is keyed by it.
inline std::uint64_t NextRenderAssetId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace Engine
