/*
 * Builds the prize-wheel screen as a tree of objects under one canvas, then wires the wheel
 * component and its spin timer to the pieces they act on. The face and light ring are laid out in
 * fractions of the ring's radius, the rest in reference pixels. One prize table sets the number of
 * parts, the number of pegs and the list in the wheel's settings, which keeps the three in step.
 * References are filled in last, since the two components also point at each other.
 */
#include "content/scenes/fortune_wheel.h"

#include "content/scenes/screen_kit.h"
#include "content/sounds.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game/fortune_wheel.h"
#include "game/wheel_colliders.h"

#include <array>
#include <string>

namespace Content
{
namespace
{
using namespace Screens;

constexpr float k_wheelSize = 860.0f; // reference pixels across the light ring
// The ring's radius is 860 / 2 = 430, so the face ends 0.86 * 430 = 369.8 reference pixels from
// the hub's centre.
constexpr float k_faceRadius = 0.86f; // the parts' edge, as a fraction of the ring's radius
constexpr int k_lightCount = 29;      // 36 slots of 10 degrees; the empty ones sit behind the stand
// The ring covers x from -760 to 100, which leaves 150 free before the side panel's left edge at
// 560 - 310 = 250.
const Engine::Vec2 k_wheelCentre{-330.0f, 40.0f};

// One entry for each part, in the order they are built. BuildFace turns each part by a fixed 30
// degrees, so twelve entries close the circle; another count needs those angles changed too.
constexpr std::array<int, 12> k_prizes{50, 100, 25, 200, 75, 500, 50, 150, 25, 300, 100, 1000};
// Used in rotation: parts 0 and 6 share a colour, while part 11 still differs from its neighbour,
// part 0.
const std::array<Engine::Vec4, 6> k_partColors{Engine::Rgb(0xe63946), Engine::Rgb(0xf4a261), Engine::Rgb(0x2a9d8f),
                                               Engine::Rgb(0x457b9d), Engine::Rgb(0x8338ec), Engine::Rgb(0xe9c46a)};
const Engine::Vec4 k_rim = Engine::Rgb(0x7a2e0e);

// The pointer: a gold arrowhead hanging over the top of the wheel, pointing at the hub.
class PointerShape : public Engine::Widget
{
public:
    void Draw(Engine::Screen& a_screen) override
    {
        const Engine::ScreenRect& r = Rect();
        // Y grows downward, so the tip lies on the rectangle's bottom edge. For 96 by 130 at the
        // origin, the tip is at (48, 130) and the shoulders are at (0, 32.5) and (96, 32.5).
        const Engine::Vec2 tip{r.X + r.Width * 0.5f, r.Y + r.Height};
        const Engine::Vec2 left{r.X, r.Y + r.Height * 0.25f}, right{r.X + r.Width, r.Y + r.Height * 0.25f};
        const float shade = 6.0f * Scale();
        a_screen.FillTriangle(tip + Engine::Vec2{0.0f, shade}, left + Engine::Vec2{0.0f, shade},
                              right + Engine::Vec2{0.0f, shade}, Engine::Rgb(0x000000, 0.35f));
        a_screen.FillTriangle(tip, left, right, k_gold);
        // The cap's radius is half the width, so it meets both shoulders. Its top rises above the
        // rectangle, by 48 - 32.5 = 15.5 at the size used here.
        a_screen.FillCircle({r.X + r.Width * 0.5f, r.Y + r.Height * 0.25f}, r.Width * 0.5f, k_gold);
        a_screen.FillCircle({r.X + r.Width * 0.5f, r.Y + r.Height * 0.25f}, r.Width * 0.22f, k_rim);
    }
};

Engine::UiImage& Disc(Engine::Object& a_object, const Engine::Vec4& a_color)
{
    Engine::UiImage& image = a_object.AddComponent<Engine::UiImage>();
    image.Shape = Engine::ImageShape::Circle;
    image.Color = a_color;
    image.RaycastTarget = false;
    return image;
}

// Puts the wedges under a_parts but the pegs straight under a_wheel: both turn with the wheel, and
// a_parts holds nothing but prize parts when the wheel component receives it.
void BuildFace(Engine::World& a_world, Engine::Object& a_wheel, Engine::Object& a_parts)
{
    for (int i = 0; i < static_cast<int>(k_prizes.size()); ++i)
    {
        Engine::Object& part = Child(a_world, a_parts, "Part" + std::to_string(i));
        part.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -30.0f * static_cast<float>(i)});
        Brenvale::WheelWedge& wedge = part.AddComponent<Brenvale::WheelWedge>();
        wedge.Radius = k_faceRadius;
        wedge.Color = k_partColors[static_cast<std::size_t>(i) % k_partColors.size()];
        wedge.EdgeColor = Engine::Rgb(0xfdf0d5, 0.9f);
        Brenvale::AddPartTrigger(part);

        Engine::Object& label = Placed(a_world, part, "Value", {180.0f, 70.0f});
        Engine::Text& value = label.AddComponent<Engine::Text>();
        value.FontSize = 46.0f;
        value.Bold = true;
        value.Color = k_cream;

        // No prize is written into the label here. The part only receives the text object, and the
        // values go into the wheel's settings in BuildFortuneWheel.
        Brenvale::WheelPart& wheelPart = part.AddComponent<Brenvale::WheelPart>();
        wheelPart.spRend = wedge;
        wheelPart.valueText = value;
        // In reference pixels, unlike the wedge's fractional radius: 430 * 0.86 * 0.68 is about
        // 251, roughly two thirds of the way out to the face's edge.
        wheelPart.labelRadius = k_wheelSize * 0.5f * k_faceRadius * 0.68f;
    }
    Engine::Object& pegs = Child(a_world, a_wheel, "Pegs");
    for (int k = 0; k < static_cast<int>(k_prizes.size()); ++k)
    {
        Engine::Object& peg = Child(a_world, pegs, "Peg" + std::to_string(k));
        // The extra 15 degrees are half a part, so every peg stands on a border: peg 0 at -15
        // between parts 0 and 1, peg 11 at -345 between parts 11 and 0.
        peg.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -30.0f * static_cast<float>(k) - 15.0f});
        Brenvale::RimDot& dot = peg.AddComponent<Brenvale::RimDot>();
        dot.Radius = k_faceRadius * 0.985f;
        dot.Size = 0.026f;
        dot.Color = Engine::Rgb(0xfdf0d5);
        dot.RingColor = Engine::Rgb(0x3d1a0a, 0.8f);
        Brenvale::AddPegCollider(peg);
        peg.AddComponent<Brenvale::DotForSound>().pointSprite = dot;
    }
}

Engine::Object& BuildLights(Engine::World& a_world, Engine::Object& a_wheelArea)
{
    Engine::Object& ring = Child(a_world, a_wheelArea, "LightRing");
    // Slot 10 is the middle of the empty slots: turned to the bottom, behind the stand.
    ring.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -80.0f});
    for (int k = 0; k < k_lightCount; ++k)
    {
        Engine::Object& light = Child(a_world, ring, "Light" + std::to_string(k));
        Brenvale::RimDot& dot = light.AddComponent<Brenvale::RimDot>();
        // Between the face's edge at 0.86 and the gold disc's edge at (860 - 36) / 860 = 0.958, so
        // the lights sit on the gold band that stays still while the face turns.
        dot.Radius = 0.93f;
        dot.Size = 0.024f;
        dot.RingColor = Engine::Rgb(0x000000, 0.25f);
        light.AddComponent<Brenvale::DotLight>().spRend = dot;
    }
    return ring;
}
} // namespace

// Creation order is also stacking order: the background comes first, the face after the rim, and
// the offer after the wheel it has to cover.
void BuildFortuneWheel(Engine::World& a_world)
{
    Engine::Object& canvas = MakeCanvas(a_world, "WheelCanvas");
    Child(a_world, canvas, "Background").AddComponent<Engine::UiImage>().Color = k_night;
    Glow(a_world, canvas, 1500.0f);

    Brenvale::FortuneWheelConfig& config =
        Child(a_world, canvas, "WheelConfig").AddComponent<Brenvale::FortuneWheelConfig>();
    config.prizes.assign(k_prizes.begin(), k_prizes.end());
    config.tingSound = WheelTick();
    config.speedMultiplier = 4;
    config.duration = 5;
    config.illuminatiDots = {Engine::Rgb(0x6b4a1f), Engine::Rgb(0xfff3b0)};
    // Fast at first, slowing to a stop with no jolt.
    config.spinCurve = Engine::FloatCurve({{0.0f, 0.0f, 0.0f, 2.5f}, {1.0f, 1.0f, 0.0f, 0.0f}});

    // The wheel, its stand and its pointer. The stand stands behind the rim and goes with it when the
    // extra-spin offer hides the wheel; the hub turns with the face.
    Engine::Object& area = Placed(a_world, canvas, "WheelArea", {k_wheelSize, k_wheelSize}, k_wheelCentre);
    // Holds only the stand and the rim. The lights, the face and the pointer are siblings of this
    // object, so hiding it does not hide them, and the wheel component gets a reference to each.
    Engine::Object& body = Child(a_world, area, "WheelBody");
    Engine::Object& stand = Placed(a_world, body, "Stand", {300.0f, 260.0f}, {0.0f, 360.0f});
    Rounded(stand, k_rim, 50.0f).RaycastTarget = false;
    Engine::Object& rim = Child(a_world, body, "Rim");
    Disc(rim, k_rim);
    Engine::Object& rimGold = Placed(a_world, rim, "RimGold", {k_wheelSize - 36.0f, k_wheelSize - 36.0f});
    Disc(rimGold, Engine::Rgb(0xb5651d));
    Engine::Object& lights = BuildLights(a_world, area);

    // Whatever hangs below this object turns with it: parts, pegs and hub. The rim, the lights and
    // the pointer hang on the area instead and keep their places.
    Engine::Object& wheel = Child(a_world, area, "Wheel");
    Brenvale::AddTurningBody(wheel);
    Engine::Object& parts = Child(a_world, wheel, "Parts");
    BuildFace(a_world, wheel, parts);

    Engine::Object& hub = Placed(a_world, wheel, "Hub", {170.0f, 170.0f});
    Disc(hub, k_gold);
    Disc(Placed(a_world, hub, "HubInner", {120.0f, 120.0f}), k_rim);
    IconImage(a_world, hub, Engine::Icon::Star, 80.0f, {0.0f, 0.0f}, k_gold);

    // The centre is at -430 + 50 = -380 and the tip half a height lower, at -315, which is about
    // 55 inside the face's upper edge at -369.8.
    Engine::Object& pointer = Placed(a_world, area, "Pointer", {96.0f, 130.0f}, {0.0f, -k_wheelSize * 0.5f + 50.0f});
    pointer.AddComponent<PointerShape>();
    Brenvale::AddPointerCollider(pointer);

    // The win burst over the wheel.
    Engine::Object& win = Placed(a_world, area, "WinEffect", {k_wheelSize, 200.0f});
    Rounded(Placed(a_world, win, "WinBanner", {560.0f, 150.0f}), Engine::Rgb(0x14213d, 0.92f), 75.0f).RaycastTarget =
        false;
    for (const float x : {-330.0f, 330.0f})
        IconImage(a_world, win, Engine::Icon::Star, 110.0f, {x, 0.0f}, k_gold);
    Label(a_world, Placed(a_world, win, "WinText", {520.0f, 140.0f}), "WinLabel", "YOU WIN!", 84.0f, k_gold).Bold =
        true;

    // The side panel.
    Engine::Object& panel = Placed(a_world, canvas, "Panel", {620.0f, 820.0f}, {560.0f, 40.0f});
    Engine::UiImage& panelImage = Rounded(panel, k_navy, 44.0f);
    panelImage.Outline = 4.0f;
    panelImage.OutlineColor = Engine::Rgb(0x2f4470);
    Label(a_world, Placed(a_world, panel, "Title", {560.0f, 90.0f}, {0.0f, -330.0f}), "TitleText", "LUCKY WHEEL", 64.0f,
          k_accent)
        .Bold = true;
    IconImage(a_world, panel, Engine::Icon::Star, 70.0f, {-170.0f, -200.0f}, k_gold);
    Label(a_world, Placed(a_world, panel, "CoinsCaption", {300.0f, 50.0f}, {30.0f, -225.0f}), "CoinsCaptionText",
          "WHEEL COINS", 32.0f, k_sky);
    Engine::Text& coins = Label(a_world, Placed(a_world, panel, "Coins", {300.0f, 80.0f}, {30.0f, -175.0f}),
                                "CoinsText", "0", 64.0f, k_cream);
    coins.Bold = true;
    Engine::Text& selected = Label(a_world, Placed(a_world, panel, "Selected", {500.0f, 90.0f}, {0.0f, -70.0f}),
                                   "SelectedText", "", 72.0f, k_gold);
    selected.Bold = true;
    Engine::Object& statusBox = Placed(a_world, panel, "StatusBox", {420.0f, 84.0f}, {0.0f, 40.0f});
    Rounded(statusBox, Engine::Rgb(0x0b1222, 0.85f), 42.0f).RaycastTarget = false;
    Engine::Text& status = Label(a_world, statusBox, "StatusText", "Spin", 46.0f, k_cream);
    status.Bold = true;

    Engine::Button& spinButton = MakeButton(a_world, panel, "SpinButton", "SPIN", Engine::Icon::Play, {420.0f, 130.0f},
                                            {0.0f, 180.0f}, Engine::Rgb(0xe85d04));
    // A plain grey plate without a button component, in exactly the spin button's place, so one
    // can replace the other without the layout shifting. The timer receives both.
    Engine::Object& demi = Placed(a_world, panel, "SpinButtonIdle", {420.0f, 130.0f}, {0.0f, 180.0f});
    Rounded(demi, Engine::Rgb(0x5c677d), 65.0f);
    Label(a_world, demi, "IdleText", "SPIN", 54.0f, Engine::Rgb(0xc9ced6)).Bold = true;
    demi.SetActive(false);
    Engine::Button& doubleButton = MakeButton(a_world, panel, "DoubleButton", "2X PRIZE", Engine::Icon::Star,
                                              {420.0f, 110.0f}, {0.0f, 320.0f}, Engine::Rgb(0x2a9d8f));
    doubleButton.GetObject().SetActive(false);
    Engine::Object& hand = Placed(a_world, panel, "Hand", {90.0f, 90.0f}, {250.0f, 110.0f});
    IconImage(a_world, hand, Engine::Icon::ArrowDown, 90.0f, {0.0f, 0.0f}, k_gold);
    hand.SetActive(false);

    Engine::Object& backCorner = Child(a_world, canvas, "BackCorner");
    // Pinned to the canvas's corner rather than placed from its centre, so the button stays in the
    // corner when the canvas changes shape.
    Engine::RectTransform::Of(backCorner).Anchor({0.0f, 0.0f}, {130.0f, 130.0f}, {40.0f, 40.0f});
    Engine::Button& back = MakeButton(a_world, backCorner, "BackButton", "", Engine::Icon::Home, {130.0f, 130.0f},
                                      {0.0f, 0.0f}, Engine::Rgb(0x1d2a44));

    // The extra-spin offer, over the wheel.
    Engine::Object& offer = Placed(a_world, canvas, "ExtraSpinOffer", {820.0f, 520.0f}, k_wheelCentre);
    Engine::UiImage& offerImage = Rounded(offer, k_navy, 44.0f);
    offerImage.Outline = 4.0f;
    offerImage.OutlineColor = k_accent;
    Label(a_world, Placed(a_world, offer, "OfferTitle", {740.0f, 90.0f}, {0.0f, -170.0f}), "OfferTitleText",
          "FREE SPIN USED", 60.0f, k_accent)
        .Bold = true;
    Label(a_world, Placed(a_world, offer, "OfferBody", {700.0f, 120.0f}, {0.0f, -50.0f}), "OfferBodyText",
          "Watch a video for one more spin?", 44.0f, k_cream);
    Engine::Button& watch = MakeButton(a_world, offer, "WatchButton", "WATCH", Engine::Icon::Play, {320.0f, 110.0f},
                                       {-175.0f, 150.0f}, Engine::Rgb(0x2a9d8f));
    Engine::Button& decline = MakeButton(a_world, offer, "NoButton", "NO", Engine::Icon::Close, {320.0f, 110.0f},
                                         {175.0f, 150.0f}, Engine::Rgb(0x9d0208));
    offer.SetActive(false);

    Brenvale::TimerForSpin& timer = Child(a_world, canvas, "SpinTimer").AddComponent<Brenvale::TimerForSpin>();
    // Both components must exist before either is filled in: the timer refers to the wheel through
    // spin, and the wheel to the timer through timer4Spin.
    Brenvale::FortuneWheel& fortune = canvas.AddComponent<Brenvale::FortuneWheel>();
    timer.spin = fortune;
    timer.ClaimBtn = spinButton;
    timer.DemiSpinBtn = demi;
    timer.Status = {status};
    timer.watchVideoPanal = offer;
    timer.lightobject = lights;

    fortune.spinButton = spinButton;
    fortune.coinsText = coins;
    fortune.selectedText = selected;
    fortune.timer4Spin = timer;
    fortune.wheelToRotate = wheel;
    fortune.wheelPartsParent = parts;
    fortune.lightsParent = lights;
    fortune.winParticles = win;
    fortune.bgcirle = body;
    fortune.arrow = pointer;
    fortune.HandAnim = hand;
    fortune.obj = doubleButton.GetObject();
    win.SetActive(false);

    // The handlers capture the components by reference, so they may run only while those live.
    // Each is added with the Watch() of the component it calls; keep that pairing for new
    // handlers. The spin button gets no handler here, only references from the wheel and the
    // timer.
    back.OnClick.Add(fortune.Watch(), [&fortune] { fortune.backbtn(); });
    doubleButton.OnClick.Add(fortune.Watch(), [&fortune] { fortune.watch2X(); });
    watch.OnClick.Add(timer.Watch(), [&timer] { timer.watch_video(); });
    decline.OnClick.Add(timer.Watch(), [&timer] { timer.noPress(); });
}
} // namespace Content
