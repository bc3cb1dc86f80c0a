#pragma once

// Logs what two named axes read whenever their value, to a tenth, changes: a way to watch the
// on-screen controls, the keys or a script drive the input without anything that moves.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <string>

namespace Examples
{
class InputReadout : public Engine::Component
{
public:
    std::string Label = "Stick";
    std::string HorizontalAxis = "Horizontal";
    std::string VerticalAxis = "Vertical";

    // "Stick 0.3 -1.0": the label, then both axes to a tenth.
    void Update() override;

private:
    Engine::Vec2 m_shown{0.0f}; // tenths, as last logged
};
} // namespace Examples
