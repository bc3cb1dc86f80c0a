#include "app/host.h"

#include "engine/scene/runtime.h"

namespace App
{
// Each layer that reads a script command or owns a trace field registers it here, e.g.
//     a_host.Commands.Register<BoxCommand>([&](const BoxCommand& a_box) { ... });
//     a_host.Commands.Register<TapCommand>([&](const TapCommand& a_tap) -> CommandFailure { ... });
//     a_host.Trace.Coins = [&] { return std::optional<std::int64_t>{wallet.Coins()}; };
// and adds its frame hooks to a_runtime.
void BindLayers(Host&, Engine::Runtime&) {}
} // namespace App
