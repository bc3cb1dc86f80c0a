#include "content/scenes/screen_kit.h"

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

namespace Content::Screens
{
Engine::Object& MakeCanvas(Engine::World& a_world, const std::string& a_name)
{
    Engine::Object& canvas = a_world.CreateObject(a_name);
    canvas.AddComponent<Engine::Canvas>();
    return canvas;
}

Engine::Object& Child(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name)
{
    return a_world.CreateObject(a_name, &a_parent.GetTransform());
}

Engine::UiImage& Rounded(Engine::Object& a_object, const Engine::Vec4& a_color, float a_radius)
{
    Engine::UiImage& image = a_object.AddComponent<Engine::UiImage>();
    image.Color = a_color;
    image.Shape = Engine::ImageShape::RoundedRect;
    image.CornerRadius = a_radius;
    return image;
}

Engine::Text& Label(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                    const std::string& a_text, float a_size, const Engine::Vec4& a_color)
{
    Engine::Object& object = Child(a_world, a_parent, a_name);
    Engine::RectTransform::Of(object).Stretch();
    Engine::Text& text = object.AddComponent<Engine::Text>();
    text.Value = a_text;
    text.FontSize = a_size;
    text.Color = a_color;
    return text;
}

void Glow(Engine::World& a_world, Engine::Object& a_canvas, float a_size)
{
    Engine::Object& glow = Child(a_world, a_canvas, "Glow");
    Engine::RectTransform::Of(glow).Size = {a_size, a_size};
    Engine::UiImage& image = glow.AddComponent<Engine::UiImage>();
    image.Shape = Engine::ImageShape::Circle;
    image.Color = Engine::Rgb(0x1f3b73, 0.5f);
    image.RaycastTarget = false;
}

Engine::UiImage& ProgressBar(Engine::World& a_world, Engine::Object& a_parent, float a_width, float a_height,
                             float a_down)
{
    Engine::Object& track = Child(a_world, a_parent, "ProgressTrack");
    Engine::RectTransform& place = Engine::RectTransform::Of(track);
    place.Size = {a_width, a_height};
    place.Position = {0.0f, a_down};
    Rounded(track, Engine::Rgb(0x0b1222, 0.85f), a_height * 0.5f);

    Engine::Object& fillObject = Child(a_world, track, "ProgressFill");
    Engine::RectTransform::Of(fillObject).Stretch(6.0f);
    Engine::UiImage& fill = Rounded(fillObject, k_accent, a_height * 0.5f - 6.0f);
    fill.Fill = Engine::FillMethod::Horizontal;
    fill.SetFillAmount(0.0f);
    return fill;
}
} // namespace Content::Screens
