/*
 * Polls two axes each frame and logs them when their rounded values differ from the last ones
 * logged.
 */
#include "examples/input_readout.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"

#include <cmath>

namespace Examples
{
void InputReadout::Update()
{
    const Engine::InputState* input = Engine::InputState::Current();
    if (!input)
        return;
    // Whole tenths can be compared exactly: 0.31 and 0.34 both give 3, so jitter between them logs
    // nothing.
    const Engine::Vec2 tenths{std::round(input->Axis(HorizontalAxis) * 10.0f),
                              std::round(input->Axis(VerticalAxis) * 10.0f)};
    if (tenths == m_shown)
        return;
    m_shown = tenths;
    // Adding zero turns a rounded −0 into 0.
    Engine::Log::Message("{} {:.1f} {:.1f}", Label, tenths.x / 10.0f + 0.0f, tenths.y / 10.0f + 0.0f);
}
} // namespace Examples
