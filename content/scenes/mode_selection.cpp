/*
 * Lays out the mode menu on one canvas: backdrop, title and corner buttons first, then two cards
 * side by side, then an ad notice. The ModeSelection component sits on the canvas, and the back
 * button, both cards and the notice's button report to it. It is also handed the glow behind each
 * card and the notice's root. These are built switched off, so the component decides when they
 * show.
 */
#include "game/mode_selection.h"
#include "content/scenes/menu_scenes.h"
#include "content/scenes/screen_kit.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace Content
{
using namespace Screens;

void BuildModeSelection(Engine::World& a_world)
{
    Engine::Object& canvas = MakeCanvas(a_world, "ModeCanvas");
    Child(a_world, canvas, "Background").AddComponent<Engine::UiImage>().Color = k_night;
    Glow(a_world, canvas, 1500.0f);
    ModeSelection& modes = canvas.AddComponent<ModeSelection>();

    Engine::Object& title = Child(a_world, canvas, "Title");
    Engine::RectTransform::Of(title).Anchor({0.5f, 0.0f}, {1200.0f, 130.0f}, {0.0f, 60.0f});
    Label(a_world, title, "TitleText", "CHOOSE A MODE", 90.0f, k_cream).Bold = true;
    Engine::Object& backCorner = Child(a_world, canvas, "BackCorner");
    Engine::RectTransform::Of(backCorner).Anchor({0.0f, 0.0f}, {120.0f, 120.0f}, {40.0f, 40.0f});
    RoundButton(a_world, backCorner, "Back", "", Engine::Icon::Home, 120.0f, {0.0f, 0.0f}, k_steel)
        .OnClick.Add(modes.Watch(), [&modes] { modes.BackBtn(); });
    CoinCounter(a_world, canvas, {40.0f, 52.0f});

    struct Card
    {
        const char* Title;
        const char* Text;
        Engine::Icon Glyph;
        Engine::Vec4 Color;
    };
    const Card cards[] = {
        // Both modes are free runs with missions; they differ by where they are played.
        {"ROOFTOPS", "Run the city rooftops by day. Missions come to you.", Engine::Icon::Flag, k_orange},
        {"HARBOUR", "Evening at the harbour: piers, gangways and containers.", Engine::Icon::Star,
         Engine::Rgb(0x8338ec)},
    };
    // The index picks the row, names the objects and is what Btn_ModeSelection receives. Glows are
    // appended in the same order, so btnGlow[0] belongs to ROOFTOPS and btnGlow[1] to HARBOUR.
    // Another mode needs a row, a higher bound and a position of its own.
    for (int mode = 0; mode < 2; ++mode)
    {
        const Card& card = cards[mode];
        // The offsets lie 760 apart and a face is 640 wide, which leaves 120 between the cards.
        // The glows are 680 wide, so 80 remains between them.
        const Engine::Vec2 at{mode == 0 ? -380.0f : 380.0f, 60.0f};
        Engine::Object& glow = Placed(a_world, canvas, "Glow" + std::to_string(mode), {680.0f, 640.0f}, at);
        // The glow is decoration and must not take presses meant for the card.
        Rounded(glow, k_gold, 60.0f).RaycastTarget = false;
        glow.SetActive(false);
        modes.btnGlow.emplace_back(glow);

        Engine::Object& face = Placed(a_world, canvas, "Mode" + std::to_string(mode), {640.0f, 600.0f}, at);
        Engine::UiImage& back = Rounded(face, k_navy, 50.0f);
        back.Outline = 5.0f;
        back.OutlineColor = Engine::Rgb(0x2f4470);
        Engine::Button& button = face.AddComponent<Engine::Button>();
        button.TargetGraphic = back;
        // The index is captured by value because the handler runs long after the loop variable is
        // gone.
        button.OnClick.Add(modes.Watch(), [&modes, mode] { modes.Btn_ModeSelection(mode); });
        Engine::Object& badge = Placed(a_world, face, "Badge", {220.0f, 220.0f}, {0.0f, -130.0f});
        Engine::UiImage& disc = badge.AddComponent<Engine::UiImage>();
        disc.Shape = Engine::ImageShape::Circle;
        disc.Color = card.Color;
        disc.RaycastTarget = false;
        IconImage(a_world, badge, card.Glyph, 120.0f, {0.0f, 0.0f}, k_cream);
        Label(a_world, Placed(a_world, face, "Name", {560.0f, 90.0f}, {0.0f, 60.0f}), "NameText", card.Title, 66.0f,
              k_cream)
            .Bold = true;
        Label(a_world, Placed(a_world, face, "About", {540.0f, 130.0f}, {0.0f, 170.0f}), "AboutText", card.Text, 36.0f,
              k_sky);
    }

    const Modal warning = MakeModal(a_world, canvas, "AdWarning", "AN AD IS COMING", {900.0f, 460.0f}, false);
    MakeButton(a_world, *warning.Card, "Continue", "CONTINUE", Engine::Icon::Play, {420.0f, 120.0f}, {0.0f, 100.0f},
               k_orange)
        .OnClick.Add(modes.Watch(), [&modes] { modes.Showinter(); });
    warning.Root->SetActive(false);
    modes.adWarning = *warning.Root;
}
} // namespace Content
