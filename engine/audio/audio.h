#pragma once

// The sound output. It opens by itself on first use; the program may open it first to choose the
// driver. A machine without sound plays silently: when no device opens, output goes to the
// fallback driver (which plays into nothing) or, failing that too, nowhere, with one warning, and
// every call of clips, sources and the listener stays valid. What sources report (playing, time)
// follows the engine's clock in every case, never the device, so runs repeat exactly. Main thread
// only, like everything in this folder.

#include <string>

namespace Engine
{
enum class AudioOutput
{
    Closed,   // not opened yet
    Device,   // the driver asked for
    Fallback, // the fallback driver, after the one asked for failed
    Silent,   // no driver opened; nothing is decoded or mixed
};

struct AudioSettings
{
    std::string Driver;                   // empty: the system's choice (SDL_AUDIODRIVER when set)
    std::string FallbackDriver = "dummy"; // empty: none
};

namespace Audio
{
// Closes what was open first. Returns the output it got.
AudioOutput Open(const AudioSettings& a_settings = {});
// Stops every sound and closes the output; the next use opens it again.
void Close();
AudioOutput Output();
// The driver in use; empty unless Device or Fallback.
std::string DriverName();
} // namespace Audio
} // namespace Engine
