#pragma once

// What the layers of this build plug into the program: the commands a script may use and the trace
// fields they own. BindLayers is where each layer does it, once the frame loop exists and before the
// first scene loads.

#include "app/options.h"
#include "app/script_player.h"
#include "app/trace.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine
{
class Runtime;
}

namespace App
{
class Layers;

struct Host
{
    Host();
    ~Host();

    ScriptCommands Commands;
    TraceSources Trace;
    // What a command asked for that failed after it had run (a screenshot that could not be
    // written), as one line; the run ends with it once the frame is over.
    std::optional<std::string> Failure;
    // The engine's layers, made by BindLayers; gone before the frame loop is.
    std::unique_ptr<Layers> Engine;
};

// Throws Error when a layer cannot start (no display for a window that is to be shown).
void BindLayers(Host& a_host, Engine::Runtime& a_runtime, const Options& a_options);
} // namespace App
