/*
 * Lays a canvas over the flat scene, with an input readout on the canvas object itself and one
 * button whose click writes a line to the log.
 */
#include "content/scenes/controls.h"

#include "content/scenes/flat.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "examples/input_readout.h"

namespace Content
{
void BuildControls(Engine::World& a_world)
{
    BuildFlat(a_world);
    Engine::Object& canvas = a_world.CreateObject("Demonstration");
    // Above the touch controls, so that the button is not under the look area.
    canvas.AddComponent<Engine::Canvas>().SortOrder = 1;
    canvas.AddComponent<Examples::InputReadout>();

    Engine::Object& ping = a_world.CreateObject("Ping", &canvas.GetTransform());
    // The anchor is the top right corner, and the 40 units of offset keep the button off both
    // edges.
    Engine::RectTransform::Of(ping).Anchor({1.0f, 0.0f}, {220.0f, 110.0f}, {40.0f, 40.0f});
    Engine::UiImage& back = ping.AddComponent<Engine::UiImage>();
    back.Shape = Engine::ImageShape::RoundedRect;
    back.CornerRadius = 30.0f;
    back.Color = Engine::Rgb(0x1d2a44, 0.85f);
    // The handler captures nothing, so the button's own object is enough as its watch; no other
    // object has to outlive it.
    ping.AddComponent<Engine::Button>().OnClick.Add(ping.Watch(), [] { Engine::Log::Message("Ping"); });
    Engine::Object& label = a_world.CreateObject("Label", &ping.GetTransform());
    Engine::Text& text = label.AddComponent<Engine::Text>();
    text.Value = "Ping";
    text.FontSize = 44.0f;
    text.Bold = true;
}
} // namespace Content
