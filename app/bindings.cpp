#include "app/host.h"

namespace App
{
// Each layer that reads a script command or owns a trace field registers it here, e.g.
//     a_host.Commands.Register<BoxCommand>([&](const BoxCommand& a_box) -> CommandFailure { ...; return {}; });
//     a_host.Trace.Coins = [&] { return std::optional<std::int64_t>{wallet.Coins()}; };
void BindLayers(Host&) {}
} // namespace App
