#pragma once

// What the layers of this build plug into the program: the commands a script may use and the trace
// fields they own. BindLayers is where each layer does it, once the frame loop exists and before the
// first scene loads.

#include "app/script_player.h"
#include "app/trace.h"

namespace Engine
{
class Runtime;
}

namespace App
{
struct Host
{
    ScriptCommands Commands;
    TraceSources Trace;
};

void BindLayers(Host& a_host, Engine::Runtime& a_runtime);
} // namespace App
