#pragma once

#include "app/options.h"

namespace App
{
// Runs the game as the options ask and returns the process status: 0 after the frames asked for or
// when the game quits; otherwise one line on stderr and a non-zero status.
int Run(const Options& a_options);
} // namespace App
