#pragma once

// A placeholder for a tool that would cut clips together; it has no fields and does nothing yet.

#include "engine/scene/component.h"

class ClipSplicer : public Engine::Component
{
};
