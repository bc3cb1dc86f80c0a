#pragma once

// What the layers of this build plug into the program: the commands a script may use and the trace
// fields they own. BindLayers is where each layer does it.

#include "app/script_player.h"
#include "app/trace.h"

namespace App
{
struct Host
{
    ScriptCommands Commands;
    TraceSources Trace;
};

void BindLayers(Host& a_host);
} // namespace App
