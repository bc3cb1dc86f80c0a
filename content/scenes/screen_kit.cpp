/*
 * Builds the widgets that screens are put together from, as trees of engine objects. Child and
 * Placed make the boxes, Rounded, Label and IconImage fill them, and the buttons, progress bar,
 * modal and coin counter combine those. Nothing is remembered between calls: the world holds the
 * new objects, and the caller gets a reference to the part it may go on to change. Offsets count
 * from the parent's centre, with positive y going down.
 */
#include "content/scenes/screen_kit.h"

#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/economy.h"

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

// The text sits on a new child stretched over a_parent, so its box is set by sizing a_parent
// beforehand. Bold and Wrap are left for the caller to set on the result.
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
    // The fill is inset by 6 on each side and its radius shrinks by the same 6, so both curves
    // share a centre. A bar 34 high has a track radius of 17 and a fill 22 high with radius 11.
    // a_height must be above 12 to leave any fill.
    Engine::UiImage& fill = Rounded(fillObject, k_accent, a_height * 0.5f - 6.0f);
    fill.Fill = Engine::FillMethod::Horizontal;
    fill.SetFillAmount(0.0f);
    return fill;
}
// Sets size and offset but no anchors, so pieces tied to an edge or corner, such as the modal's
// title, use Child with Anchor instead.
Engine::Object& Placed(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                       const Engine::Vec2& a_size, const Engine::Vec2& a_position)
{
    Engine::Object& object = Child(a_world, a_parent, a_name);
    Engine::RectTransform& place = Engine::RectTransform::Of(object);
    place.Size = a_size;
    place.Position = a_position;
    return object;
}

Engine::UiImage& IconImage(Engine::World& a_world, Engine::Object& a_parent, Engine::Icon a_icon, float a_size,
                           const Engine::Vec2& a_position, const Engine::Vec4& a_color)
{
    Engine::UiImage& icon =
        Placed(a_world, a_parent, "Icon", {a_size, a_size}, a_position).AddComponent<Engine::UiImage>();
    icon.Glyph = a_icon;
    icon.Color = a_color;
    icon.RaycastTarget = false;
    return icon;
}

Engine::Button& MakeButton(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                           const std::string& a_caption, Engine::Icon a_icon, const Engine::Vec2& a_size,
                           const Engine::Vec2& a_position, const Engine::Vec4& a_color)
{
    Engine::Object& object = Placed(a_world, a_parent, a_name, a_size, a_position);
    Engine::UiImage& face = Rounded(object, a_color, a_size.y * 0.5f);
    face.Outline = 5.0f;
    face.OutlineColor = Engine::Rgb(0xffffff, 0.55f);
    Engine::Button& button = object.AddComponent<Engine::Button>();
    button.TargetGraphic = face;
    const float iconSize = a_size.y * 0.5f;
    const bool captioned = !a_caption.empty();
    // On a captioned button of 400 by 100 the icon is 50 wide and centred at -200 + 60 = -140,
    // which leaves 35 free on its left. With no caption it moves to the centre.
    if (a_icon != Engine::Icon::None)
        IconImage(a_world, object, a_icon, iconSize, {captioned ? -a_size.x * 0.5f + a_size.y * 0.6f : 0.0f, 0.0f},
                  k_cream);
    if (captioned)
    {
        // An icon costs the caption a strip as wide as the button is high, and the box shifts
        // right to make room. At 400 by 100 it is 300 wide and centred at 30, from -120 to 180.
        // With no icon it is 360 wide and centred.
        const bool iconed = a_icon != Engine::Icon::None;
        Engine::Object& caption =
            Placed(a_world, object, "Caption", {a_size.x - (iconed ? a_size.y : a_size.y * 0.4f), a_size.y},
                   {iconed ? a_size.y * 0.3f : 0.0f, 0.0f});
        Label(a_world, caption, "CaptionText", a_caption, a_size.y * 0.42f, k_cream).Bold = true;
    }
    return button;
}

Engine::Button& RoundButton(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                            const std::string& a_caption, Engine::Icon a_icon, float a_size,
                            const Engine::Vec2& a_position, const Engine::Vec4& a_color)
{
    Engine::Object& object = Placed(a_world, a_parent, a_name, {a_size, a_size}, a_position);
    Engine::UiImage& face = object.AddComponent<Engine::UiImage>();
    face.Shape = Engine::ImageShape::Circle;
    face.Color = a_color;
    Engine::Button& button = object.AddComponent<Engine::Button>();
    button.TargetGraphic = face;
    IconImage(a_world, object, a_icon, a_size * 0.52f, {0.0f, 0.0f}, k_cream);
    // The pill hangs outside the button's own box. At a_size 100 its centre is 50 + 32 = 82 down
    // and its top 82 - 23 = 59, a gap of 9 under the disc that stays the same at other sizes.
    if (!a_caption.empty())
    {
        // On a pill of its own, so that it reads over the sky and the ground alike.
        Engine::Object& caption =
            Placed(a_world, object, "Caption", {a_size * 1.25f, 46.0f}, {0.0f, a_size * 0.5f + 32.0f});
        Rounded(caption, Engine::Rgb(0x0b1222, 0.78f), 23.0f).RaycastTarget = false;
        Engine::Text& text = Label(a_world, caption, "CaptionText", a_caption, 30.0f, k_cream);
        text.Bold = true;
        text.Wrap = false;
    }
    return button;
}

Modal MakeModal(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name, const std::string& a_title,
                const Engine::Vec2& a_size, bool a_closeButton)
{
    Modal modal;
    Engine::Object& root = Child(a_world, a_parent, a_name);
    Engine::RectTransform::Of(root).Stretch();
    root.AddComponent<Engine::UiImage>().Color = Engine::Rgb(0x050914, 0.72f);
    Engine::Object& card = Placed(a_world, root, "Card", a_size);
    Engine::UiImage& back = Rounded(card, Engine::Rgb(0x1d2a44), 44.0f);
    back.Outline = 4.0f;
    back.OutlineColor = Engine::Rgb(0x2f4470);
    Engine::Object& title = Child(a_world, card, "Title");
    // The title gives up 100 on each side, the width of the close button, so a card 900 wide has a
    // title box of 700. a_size.x must be above 200.
    Engine::RectTransform::Of(title).Anchor({0.5f, 0.0f}, {a_size.x - 200.0f, 100.0f}, {0.0f, 34.0f});
    Label(a_world, title, "TitleText", a_title, 60.0f, k_accent).Bold = true;
    // When a_closeButton is false, Close stays null, so such callers must not follow that pointer.
    if (a_closeButton)
    {
        Engine::Object& corner = Child(a_world, card, "CloseCorner");
        Engine::RectTransform::Of(corner).Anchor({1.0f, 0.0f}, {100.0f, 100.0f}, {-30.0f, -30.0f});
        modal.Close = &RoundButton(a_world, corner, "Close", "", Engine::Icon::Close, 100.0f, {0.0f, 0.0f}, k_red);
    }
    modal.Root = &root;
    modal.Card = &card;
    return modal;
}

Engine::Object& CoinDisc(Engine::World& a_world, Engine::Object& a_parent, float a_size, const Engine::Vec2& a_position)
{
    Engine::Object& coin = Placed(a_world, a_parent, "Coin", {a_size, a_size}, a_position);
    Engine::UiImage& disc = coin.AddComponent<Engine::UiImage>();
    disc.Shape = Engine::ImageShape::Circle;
    disc.Color = k_gold;
    disc.RaycastTarget = false;
    IconImage(a_world, coin, Engine::Icon::Star, a_size * 0.6f, {0.0f, 0.0f}, Engine::Rgb(0xd48a00));
    return coin;
}

Engine::Object& CoinCounter(Engine::World& a_world, Engine::Object& a_parent, const Engine::Vec2& a_margin)
{
    Engine::Object& chip = Child(a_world, a_parent, "CoinCounter");
    Engine::RectTransform::Of(chip).Anchor({1.0f, 0.0f}, {330.0f, 96.0f}, a_margin);
    Rounded(chip, Engine::Rgb(0x0b1222, 0.8f), 48.0f).RaycastTarget = false;
    // The chip runs from -165 to 165 about its centre. The coin covers -151 to -79 and the
    // amount's box -70 to 150, which leaves 9 between them, so a change to one number has to be
    // checked against the rest.
    CoinDisc(a_world, chip, 72.0f, {-115.0f, 0.0f});
    Engine::Object& amount = Placed(a_world, chip, "Amount", {220.0f, 80.0f}, {40.0f, 0.0f});
    Engine::Text& text = Label(a_world, amount, "AmountText", "0", 50.0f, k_cream);
    text.Bold = true;
    text.Wrap = false;
    // Coins goes on the object that Label made for the Text, not on the chip or the Amount box.
    text.GetObject().AddComponent<Wd::Orrindale::Coins>();
    return chip;
}
} // namespace Content::Screens
