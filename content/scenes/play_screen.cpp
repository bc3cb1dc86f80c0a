/*
 * Builds the widget tree of the in-game screen under one canvas and hands back a PlayScreen of
 * pointers into it, for other code to show, hide and fill in. BuildPlayScreen passes the same
 * canvas and PlayScreen through one helper per area, and each helper stores the parts that change
 * during play. The order of those calls matters, because a later sibling lies over an earlier one.
 * No press handlers are attached here, and whatever belongs to a passing state of the game is left
 * inactive. Positions are offsets from the parent's centre, with y growing downwards, except where
 * Corner pins an object to an edge.
 */
#include "content/scenes/play_screen.h"

#include "content/player_input.h"
#include "content/scenes/screen_kit.h"
#include "engine/input/key_code.h"
#include "engine/scene/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/minimap.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"

#include <string>

namespace Content
{
namespace
{
using namespace Screens;
using Engine::Icon;
using Engine::Vec2;
using Engine::Vec4;

// Partly transparent, so that the course still shows through the meters, the clock, the counters
// and the money chip that are drawn on it.
const Vec4 k_chip = Engine::Rgb(0x0b1222, 0.78f);
const Vec4 k_health = Engine::Rgb(0xe63946);
const Vec4 k_stamina = Engine::Rgb(0xffc43d);
const Vec4 k_green = Engine::Rgb(0x2a9d57);

// The anchor is a fraction of the parent, with {0, 0} its top left and {1, 1} its bottom right,
// and a positive margin moves the object inwards from that side. The minimap, 300 wide with a left
// margin of 40, therefore ends at 340, and the meters at 370 start 30 beyond it.
Engine::Object& Corner(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                       const Vec2& a_anchor, const Vec2& a_size, const Vec2& a_margin)
{
    Engine::Object& object = Child(a_world, a_parent, a_name);
    Engine::RectTransform::Of(object).Anchor(a_anchor, a_size, a_margin);
    return object;
}

// The text sits in a holder of a_size, which gives it its place and its limits. The returned text
// matters just to callers that rewrite it later, as the mission offer's objective is.
Engine::Text& Body(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_text, const Vec2& a_size,
                   const Vec2& a_position, float a_fontSize = 40.0f)
{
    Engine::Object& holder = Placed(a_world, a_parent, "Body", a_size, a_position);
    return Label(a_world, holder, "BodyText", a_text, a_fontSize, k_cream);
}

// A bar with a caption over its left end; returns the fill.
Engine::UiImage& Meter(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                       const std::string& a_caption, const Vec4& a_color, const Vec2& a_margin)
{
    // Across the 400 wide holder the caption takes 10 to 110 and the track 117 to 387, both worked
    // out from the centre at 200. A longer caption needs these offsets changed together.
    Engine::Object& holder = Corner(a_world, a_parent, a_name, {0.0f, 0.0f}, {400.0f, 54.0f}, a_margin);
    // Chip, track and fill all give up their touches, so that a finger dragged across a meter
    // still reaches the look area underneath.
    Rounded(holder, k_chip, 27.0f).RaycastTarget = false;
    Engine::Object& track = Placed(a_world, holder, "Track", {270.0f, 26.0f}, {52.0f, 0.0f});
    Rounded(track, Engine::Rgb(0x2b3550), 13.0f).RaycastTarget = false;
    Engine::Object& fillObject = Child(a_world, track, "Fill");
    // The inset of 3 leaves a rim of the track visible and makes the fill 20 high, which is why
    // its corner radius is 10, half of that.
    Engine::RectTransform::Of(fillObject).Stretch(3.0f);
    Engine::UiImage& fill = Rounded(fillObject, a_color, 10.0f);
    // The level is shown by how much of the image is filled, so callers change the fill's amount
    // and leave its rectangle alone.
    fill.Fill = Engine::FillMethod::Horizontal;
    fill.RaycastTarget = false;
    Engine::Object& caption = Placed(a_world, holder, "Caption", {100.0f, 54.0f}, {-140.0f, 0.0f});
    Engine::Text& text = Label(a_world, caption, "CaptionText", a_caption, 26.0f, a_color);
    text.Bold = true;
    text.Wrap = false;
    return fill;
}

// Everything the thumbs use hangs from one root, so switching that root off takes away the look
// area, the stick and the buttons together. It has to be built before the rest of the canvas, or
// the look area would lie over the other buttons and take their touches.
void Controls(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    Engine::Object& controls = Child(a_world, a_canvas, "PlayerControls");
    Engine::RectTransform::Of(controls).Stretch();
    a_screen.Controls = &controls;
    // The look area lies under everything, so that a finger on a control stays on it.
    Engine::Object& look = Child(a_world, controls, "Look");
    Engine::RectTransform::Of(look).Stretch();
    look.AddComponent<Engine::TouchDragArea>();
    Engine::Object& stick = Corner(a_world, controls, "Stick", {0.0f, 1.0f}, {340.0f, 340.0f}, {90.0f, 70.0f});
    stick.AddComponent<Engine::TouchStick>();

    // Each touch button carries the key it stands for, so the input code can treat a press like
    // the same key on a keyboard. The returned object is kept for the sprint button alone, which
    // has to give way to the refill button.
    auto touch = [&](const char* a_name, Engine::KeyCode a_key, Icon a_icon, float a_size, const Vec2& a_margin)
    {
        Engine::Object& object = Corner(a_world, controls, a_name, {1.0f, 1.0f}, {a_size, a_size}, a_margin);
        auto& button = object.AddComponent<Engine::TouchButton>();
        button.Key = a_key;
        button.Glyph = a_icon;
        button.Color = Engine::Rgb(0xffffff, 0.28f);
        return &object;
    };
    // Measured from the bottom right corner, Jump covers 90 to 300 across and 80 to 290 up. Sprint
    // starts at 330 across and Crouch at 320 up, so both stay 30 clear of it.
    touch("Jump", k_jumpKey, Icon::ArrowUp, 210.0f, {90.0f, 80.0f});
    a_screen.RunButton = touch("Sprint", k_sprintKey, Icon::Play, 150.0f, {330.0f, 70.0f});
    touch("Crouch", k_crouchKey, Icon::ArrowDown, 130.0f, {120.0f, 320.0f});
    // In the sprint button's place while the stamina refills.
    Engine::Object& refill = Corner(a_world, controls, "RefillHolder", {1.0f, 1.0f}, {150.0f, 150.0f}, {330.0f, 70.0f});
    // The holder has the size and margin of the sprint button, and the two must be moved together.
    // As they cover the same square, one has to be hidden while the other is shown.
    a_screen.RefillButton =
        &RoundButton(a_world, refill, "Refill", "Refill", Icon::Video, 150.0f, {0.0f, 0.0f}, k_orange);
    // The button's own object is switched off and its holder stays on, so activating the button is
    // enough to bring it back.
    a_screen.RefillButton->GetObject().SetActive(false);
}

// Lays out the readouts along the top edge: map and meters on the left, clock and counters in the
// middle, coins on the right. The map, the meters, the coins and the marker layer stay on, while
// the clock and the counters wait for a mission.
void Status(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    Engine::Object& map = Corner(a_world, a_canvas, "Minimap", {0.0f, 0.0f}, {300.0f, 300.0f}, {40.0f, 40.0f});
    a_screen.Map = &map.AddComponent<Engine::Minimap>();
    a_screen.Map->Shape = Engine::ImageShape::RoundedRect;
    a_screen.Map->Range = 45.0f;
    // The meters are 54 high, so the first covers 52 to 106 from the top and the second 122 to
    // 176, both beside the map.
    a_screen.HealthFill = &Meter(a_world, a_canvas, "Health", "HEALTH", k_health, {370.0f, 52.0f});
    a_screen.StaminaFill = &Meter(a_world, a_canvas, "Stamina", "ENERGY", k_stamina, {370.0f, 122.0f});
    CoinCounter(a_world, a_canvas, {40.0f, 40.0f});

    Engine::Object& markers = Child(a_world, a_canvas, "WorldMarkers");
    // The marker layer covers the whole canvas, so that a marker can stand anywhere on the screen.
    // The panels are made later and therefore lie over it.
    Engine::RectTransform::Of(markers).Stretch();
    a_screen.Markers = &markers.AddComponent<Engine::WorldMarkers>();

    // The mission's clock and its counter, top centre.
    Engine::Object& timer = Corner(a_world, a_canvas, "TimeCount", {0.5f, 0.0f}, {300.0f, 96.0f}, {0.0f, 36.0f});
    Rounded(timer, k_chip, 48.0f).RaycastTarget = false;
    a_screen.Timer = &timer;
    // The digits are raised by 6 to make room for the time bar, which lies 28 to 38 below the
    // centre of a chip that reaches 48 down.
    Engine::Object& clock = Placed(a_world, timer, "Clock", {200.0f, 70.0f}, {20.0f, -6.0f});
    a_screen.TimerText = &Label(a_world, clock, "Remaining", "02:00", 54.0f, k_cream);
    a_screen.TimerText->Bold = true;
    IconImage(a_world, timer, Icon::Flag, 46.0f, {-105.0f, -6.0f}, k_accent);
    Engine::Object& bar = Placed(a_world, timer, "TimeBar", {220.0f, 10.0f}, {0.0f, 33.0f});
    Rounded(bar, Engine::Rgb(0x2b3550), 5.0f).RaycastTarget = false;
    Engine::Object& barFill = Child(a_world, bar, "Fill");
    Engine::RectTransform::Of(barFill).Stretch();
    a_screen.TimerFill = &Rounded(barFill, k_accent, 5.0f);
    a_screen.TimerFill->Fill = Engine::FillMethod::Horizontal;
    a_screen.TimerFill->RaycastTarget = false;
    timer.SetActive(false);
    // Makes a caption and value chip, returning the chip to be toggled and storing the value's
    // text through a_text. Both counters get the same place, 14 below the clock, which ends at
    // 132, so at most one may be active at a time.
    auto counter = [&](const char* a_name, const char* a_caption, Engine::Text*& a_text)
    {
        Engine::Object& chip = Corner(a_world, a_canvas, a_name, {0.5f, 0.0f}, {320.0f, 64.0f}, {0.0f, 146.0f});
        Rounded(chip, k_chip, 32.0f).RaycastTarget = false;
        Engine::Object& caption = Placed(a_world, chip, "Caption", {210.0f, 64.0f}, {-45.0f, 0.0f});
        Engine::Text& captionText = Label(a_world, caption, "CaptionText", a_caption, 26.0f, k_sky);
        captionText.Bold = true;
        captionText.Wrap = false;
        Engine::Object& value = Placed(a_world, chip, "Value", {100.0f, 64.0f}, {100.0f, 0.0f});
        a_text = &Label(a_world, value, "ValueText", "0/1", 36.0f, k_cream);
        a_text->Bold = true;
        chip.SetActive(false);
        return &chip;
    };
    a_screen.CheckpointCount = counter("CpCount", "CHECKPOINTS", a_screen.CheckpointText);
    a_screen.QuestCount = counter("QuestCount", "PACKAGE", a_screen.QuestText);
}

// One root holds these buttons so that they can be hidden together, apart from the touch controls.
// Each button is centred in a holder of its own size, because the holder is what Corner pins to
// the edge.
void GameplayButtons(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    Engine::Object& buttons = Child(a_world, a_canvas, "GameplayButtons");
    Engine::RectTransform::Of(buttons).Stretch();
    a_screen.GameplayButtons = &buttons;
    // The margin of 400 keeps the pause button to the left of the coin counter, which has the
    // corner itself.
    Engine::Object& pause = Corner(a_world, buttons, "PauseHolder", {1.0f, 0.0f}, {110.0f, 110.0f}, {400.0f, 33.0f});
    a_screen.Pause = &RoundButton(a_world, pause, "Pause", "", Icon::Pause, 110.0f, {0.0f, 0.0f}, k_steel);
    Engine::Object& phone = Corner(a_world, buttons, "PhoneHolder", {1.0f, 0.0f}, {110.0f, 110.0f}, {55.0f, 200.0f});
    a_screen.Phone = &RoundButton(a_world, phone, "Phone", "Runners", Icon::User, 110.0f, {0.0f, 0.0f}, k_teal);
    Engine::Object& emote = Corner(a_world, buttons, "EmoteHolder", {1.0f, 0.0f}, {110.0f, 110.0f}, {55.0f, 380.0f});
    // The holder is kept as well as the button, so that the emote button can be taken away without
    // touching its neighbours.
    a_screen.EmoteHolder = &emote;
    a_screen.Emote = &RoundButton(a_world, emote, "Emote", "Emotes", Icon::Star, 110.0f, {0.0f, 0.0f}, k_orange);
    Engine::Object& reset = Corner(a_world, buttons, "ResetHolder", {0.0f, 0.0f}, {90.0f, 90.0f}, {50.0f, 370.0f});
    a_screen.Reset = &RoundButton(a_world, reset, "ResetPlayer", "Reset", Icon::ArrowUp, 90.0f, {0.0f, 0.0f}, k_steel);
}

// Adds a ring 8 wider than the button on every side, with rounded ends: a 260 by 100 button gets
// one of 276 by 116 with a radius of 58. The fill is fully transparent, so just the outline is
// seen.
Engine::Object& Highlight(Engine::World& a_world, Engine::Object& a_button, const Vec2& a_size)
{
    Engine::Object& ring = Placed(a_world, a_button, "Highlight", a_size + Vec2{16.0f});
    Engine::UiImage& image = Rounded(ring, Vec4{0.0f}, (a_size.y + 16.0f) * 0.5f);
    image.Outline = 7.0f;
    image.OutlineColor = k_accent;
    // The ring is a child lying over its button, and would take the press meant for it if it were
    // a raycast target.
    image.RaycastTarget = false;
    ring.SetActive(false);
    return ring;
}

// Builds the panels that can hold the game outside a mission, and the red tint. Their roots are
// left active here and are switched off at the end of BuildPlayScreen. Order counts between them
// too: the settings come after the pause menu, so they lie over it when both are active.
void Panels(Engine::World& a_world, Engine::Object& a_canvas, const std::string& a_welcome, PlayScreen& a_screen)
{
    {
        Modal objective = MakeModal(a_world, a_canvas, "ObjectivePanel", "Free Run", {1100.0f, 640.0f}, false);
        a_screen.Objective = objective.Root;
        Body(a_world, *objective.Card, a_welcome, {900.0f, 260.0f}, {0.0f, -10.0f});
        a_screen.Start = &MakeButton(a_world, *objective.Card, "Start", "Start", Icon::Play, {420.0f, 120.0f},
                                     {0.0f, 220.0f}, k_green);
    }
    {
        // Two rows of one wide button, then a row of two that together are as wide: "Settings"
        // with its icon needs about 310 pixels at this height.
        Modal pause = MakeModal(a_world, a_canvas, "PausePanel", "Paused", {960.0f, 700.0f}, false);
        a_screen.PausePanel = pause.Root;
        a_screen.Resume = &MakeButton(a_world, *pause.Card, "Resume", "Resume", Icon::Play, {650.0f, 120.0f},
                                      {0.0f, -95.0f}, k_green);
        a_screen.Restart = &MakeButton(a_world, *pause.Card, "Restart", "Restart", Icon::ArrowUp, {650.0f, 110.0f},
                                       {0.0f, 50.0f}, k_steel);
        // Centred at 167.5 to either side and 315 wide, the pair spans -325 to 325, the width of
        // the buttons above, with a gap of 20 between them.
        a_screen.Settings = &MakeButton(a_world, *pause.Card, "Settings", "Settings", Icon::Gear, {315.0f, 110.0f},
                                        {-167.5f, 190.0f}, k_teal);
        a_screen.Home =
            &MakeButton(a_world, *pause.Card, "Home", "Home", Icon::Home, {315.0f, 110.0f}, {167.5f, 190.0f}, k_orange);
    }
    {
        // The last argument asks for a close button, whose pointer is stored on the next lines.
        // The other modals go without one, so the player has to answer them with their own
        // buttons.
        Modal settings = MakeModal(a_world, a_canvas, "SettingPanel", "Settings", {1100.0f, 800.0f}, true);
        a_screen.SettingsPanel = settings.Root;
        a_screen.SettingsClose = settings.Close;
        // Puts a caption and a slider on one row: the caption covers -460 to -200 and the slider
        // -120 to 440 from the card's centre. The row's name is also the prefix of the caption's
        // object name.
        auto slider = [&](const char* a_name, const char* a_caption, float a_y)
        {
            Engine::Object& caption =
                Placed(a_world, *settings.Card, std::string(a_name) + "Caption", {260.0f, 80.0f}, {-330.0f, a_y});
            Engine::Text& text = Label(a_world, caption, "CaptionText", a_caption, 42.0f, k_cream);
            text.Bold = true;
            text.Horizontal = Engine::TextAlign::Start;
            Engine::Slider& widget =
                Placed(a_world, *settings.Card, a_name, {560.0f, 80.0f}, {160.0f, a_y}).AddComponent<Engine::Slider>();
            // Starts the slider at full without raising its change event, so that building the
            // screen is not taken for a change made by the player.
            widget.SetValueWithoutNotify(1.0f);
            return &widget;
        };
        a_screen.Music = slider("MusicSlider", "Music", -150.0f);
        a_screen.Sound = slider("SoundSlider", "Effects", -30.0f);
        Engine::Object& caption = Placed(a_world, *settings.Card, "GraphicsCaption", {800.0f, 70.0f}, {0.0f, 90.0f});
        Label(a_world, caption, "CaptionText", "Graphics", 40.0f, k_sky).Bold = true;
        const char* names[] = {"Low", "Medium", "High"};
        // The buttons stand at -290, 0 and 290, leaving 30 between them, of which the rings take 8
        // from each side. The index is the level, from low to high, and is the same in both
        // arrays, so a button and its ring always match.
        for (int i = 0; i < 3; ++i)
        {
            Engine::Button& button =
                MakeButton(a_world, *settings.Card, std::string("Graphics") + names[i], names[i], Icon::None,
                           {260.0f, 100.0f}, {-290.0f + 290.0f * float(i), 210.0f}, k_steel);
            a_screen.Graphics[std::size_t(i)] = &button;
            a_screen.GraphicsHighlights[std::size_t(i)] = &Highlight(a_world, button.GetObject(), {260.0f, 100.0f});
        }
    }
    {
        Engine::Object& red = Child(a_world, a_canvas, "RedPanel");
        Engine::RectTransform::Of(red).Stretch();
        Engine::UiImage& shade = red.AddComponent<Engine::UiImage>();
        shade.Color = Engine::Rgb(0xd62839, 0.35f);
        // The tint covers the whole screen, so it must let touches through or the runner could not
        // be steered while it shows. The health pop-up is made after it and stays untinted.
        shade.RaycastTarget = false;
        a_screen.RedPanel = &red;
    }
    {
        Modal health = MakeModal(a_world, a_canvas, "HealthPopup", "Out of Health", {1000.0f, 620.0f}, false);
        a_screen.HealthPopup = health.Root;
        Body(a_world, *health.Card, "Three falls in a row. Watch a short ad to heal and carry on, or start over.",
             {820.0f, 200.0f}, {-10.0f, -40.0f});
        a_screen.HealthYes = &MakeButton(a_world, *health.Card, "HealthYes", "Heal", Icon::Video, {360.0f, 120.0f},
                                         {-200.0f, 190.0f}, k_green);
        a_screen.HealthNo = &MakeButton(a_world, *health.Card, "HealthNo", "Restart", Icon::ArrowUp, {360.0f, 120.0f},
                                        {200.0f, 190.0f}, k_steel);
    }
    {
        // A single shade carries both switch pop-ups. Offering one takes two steps, activating
        // this panel and then the card wanted, since each card starts inactive on its own.
        Engine::Object& panel = Child(a_world, a_canvas, "SwitchPanel");
        Engine::RectTransform::Of(panel).Stretch();
        panel.AddComponent<Engine::UiImage>().Color = Engine::Rgb(0x050914, 0.6f);
        a_screen.SwitchPanel = &panel;
        // Builds one card and stores its picture and two buttons through the pointer references,
        // so each call fills its own fields of the screen. The button names come from the card's,
        // as in "CharacterPopupTake" and "CharacterPopupStay".
        auto popup = [&](const char* a_name, const char* a_title, const char* a_text, const char* a_take,
                         const char* a_stay, Icon a_icon, Engine::UiImage*& a_picture, Engine::Button*& a_yes,
                         Engine::Button*& a_no)
        {
            Engine::Object& card = Placed(a_world, panel, a_name, {1100.0f, 660.0f});
            Engine::UiImage& back = Rounded(card, Engine::Rgb(0x1d2a44), 44.0f);
            back.Outline = 4.0f;
            back.OutlineColor = Engine::Rgb(0x2f4470);
            Engine::Object& title = Placed(a_world, card, "Title", {900.0f, 90.0f}, {0.0f, -255.0f});
            Label(a_world, title, "TitleText", a_title, 56.0f, k_accent).Bold = true;
            Engine::Object& picture = Placed(a_world, card, "Picture", {240.0f, 240.0f}, {-330.0f, -45.0f});
            // This is the coloured square behind the icon. It is handed out so that its colour can
            // be changed for what is on offer, as is done for the environment card below.
            a_picture = &Rounded(picture, k_sky, 40.0f);
            IconImage(a_world, picture, a_icon, 150.0f, {0.0f, 0.0f}, Engine::Rgb(0x1d2a44));
            Body(a_world, card, a_text, {560.0f, 240.0f}, {150.0f, -45.0f});
            a_yes = &MakeButton(a_world, card, std::string(a_name) + "Take", a_take, Icon::Video, {380.0f, 110.0f},
                                {-210.0f, 215.0f}, k_green);
            a_no = &MakeButton(a_world, card, std::string(a_name) + "Stay", a_stay, Icon::Close, {380.0f, 110.0f},
                               {210.0f, 215.0f}, k_steel);
            // Both cards lie at the centre of the panel, so the one not on offer has to stay
            // hidden.
            card.SetActive(false);
            return &card;
        };
        a_screen.CharacterPopup =
            popup("CharacterPopup", "A New Runner", "Take over this runner and run on as them.", "Switch", "No thanks",
                  Icon::User, a_screen.CharacterPicture, a_screen.CharacterTake, a_screen.CharacterDecline);
        a_screen.EnvironmentPopup =
            popup("EnvironmentPopup", "Another Course", "Head over to the other course and try its lines.", "Go",
                  "Stay", Icon::Flag, a_screen.EnvironmentPicture, a_screen.EnvironmentGo, a_screen.EnvironmentStay);
        a_screen.EnvironmentPicture->Color = Engine::Rgb(0xf2a07b);
    }
}

// Lines up one button per emote and a last one that leads back. The buttons are stored in the
// order of a_emotes, so an index into one is an index into the other.
void EmotePanel(Engine::World& a_world, Engine::Object& a_canvas, const std::vector<const char*>& a_emotes,
                PlayScreen& a_screen)
{
    Engine::Object& panel = Corner(a_world, a_canvas, "EmotePanel", {0.5f, 1.0f}, {1500.0f, 240.0f}, {0.0f, 36.0f});
    Rounded(panel, k_navy, 50.0f);
    a_screen.EmotePanel = &panel;
    // The emotes and the way back, evenly across the middle of the panel.
    const float step = 230.0f;
    // Centres the slots 0 to n, where slot n is the way back. With five emotes the centres run
    // from -575 to 575, and the 130 wide buttons take 1280 of the panel's 1500. A sixth would need
    // 1510, so the step has to shrink with it. With no emotes the way back stands alone at 0. The
    // conversion to float comes before the subtraction, because the unsigned slots could not go
    // below zero.
    const auto across = [&](std::size_t a_slot) { return step * (float(a_slot) - float(a_emotes.size()) * 0.5f); };
    for (std::size_t i = 0; i < a_emotes.size(); ++i)
    {
        // The first two are free; the others play after an ad.
        Engine::Button& button =
            RoundButton(a_world, panel, "Emote" + std::to_string(i), a_emotes[i], i < 2 ? Icon::Star : Icon::Video,
                        130.0f, {across(i), -25.0f}, i < 2 ? k_teal : k_orange);
        a_screen.EmoteButtons.push_back(&button);
    }
    a_screen.EmoteClose = &RoundButton(a_world, panel, "CloseEmotes", "Back", Icon::Close, 130.0f,
                                       {across(a_emotes.size()), -25.0f}, k_red);
    // Hidden here because the closing loop of BuildPlayScreen does not include this panel.
    panel.SetActive(false);
}

// Builds the panels a mission passes through: the offer, the loading bar, and the win, fail and
// fall results. Each is a modal with its own root, so the mission code can show them one at a
// time.
void MissionPanels(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    {
        Modal offer = MakeModal(a_world, a_canvas, "MissionPopup", "Incoming Mission", {1100.0f, 700.0f}, false);
        a_screen.MissionOffer = offer.Root;
        IconImage(a_world, *offer.Card, Icon::Flag, 90.0f, {0.0f, -170.0f}, k_accent);
        // The text is a starting value, and the pointer is kept so that the offer can describe the
        // mission at hand.
        a_screen.MissionObjective = &Body(a_world, *offer.Card, "Reach every checkpoint before the time runs out.",
                                          {900.0f, 150.0f}, {0.0f, -40.0f}, 44.0f);
        Engine::Object& fillHolder = Placed(a_world, *offer.Card, "AutoAccept", {700.0f, 60.0f}, {0.0f, 80.0f});
        a_screen.AutoAcceptFill = &ProgressBar(a_world, fillHolder, 700.0f, 26.0f, -14.0f);
        Engine::Object& count = Placed(a_world, fillHolder, "Countdown", {700.0f, 40.0f}, {0.0f, 28.0f});
        a_screen.AutoAcceptText = &Label(a_world, count, "CountdownText", "Auto Accept in 5 Sec", 30.0f, k_sky);
        a_screen.Accept = &MakeButton(a_world, *offer.Card, "Accept", "Accept", Icon::Check, {380.0f, 120.0f},
                                      {-210.0f, 235.0f}, k_green);
        a_screen.Decline = &MakeButton(a_world, *offer.Card, "Decline", "Decline", Icon::Close, {380.0f, 120.0f},
                                       {210.0f, 235.0f}, k_red);
    }
    {
        Modal loading = MakeModal(a_world, a_canvas, "MissionLoading", "Get Ready", {1000.0f, 420.0f}, false);
        a_screen.MissionLoading = loading.Root;
        a_screen.MissionLoadingFill = &ProgressBar(a_world, *loading.Card, 760.0f, 40.0f, 60.0f);
    }
    {
        Modal win = MakeModal(a_world, a_canvas, "WinPanel", "Mission Complete", {1100.0f, 660.0f}, false);
        a_screen.WinPanel = win.Root;
        // Makes one of two messages that share the same place above a common button. Both start
        // hidden, so the one that fits the mission has to be activated along with the win panel.
        auto result = [&](const char* a_name, const char* a_text)
        {
            Engine::Object& holder = Placed(a_world, *win.Card, a_name, {900.0f, 300.0f}, {0.0f, -30.0f});
            IconImage(a_world, holder, Icon::Star, 130.0f, {0.0f, -70.0f}, k_gold);
            Body(a_world, holder, a_text, {900.0f, 120.0f}, {0.0f, 85.0f}, 44.0f);
            holder.SetActive(false);
            return &holder;
        };
        a_screen.CheckpointWin = result("CpWinPopup", "Every checkpoint reached. Nice lines!");
        // The reward is just wording here, so it has to be kept in step with what the mission
        // really pays. The same goes for the "+1500" on the phone and the "+100" of the money
        // chip.
        a_screen.QuestWin = result("QuestWinPopup", "Package delivered: +500 coins, full health and a boost.");
        a_screen.WinOk = &MakeButton(a_world, *win.Card, "WinOk", "Continue", Icon::Check, {420.0f, 120.0f},
                                     {0.0f, 225.0f}, k_green);
    }
    {
        Modal fail = MakeModal(a_world, a_canvas, "FailPanel", "Time's Up", {1000.0f, 560.0f}, false);
        a_screen.FailPanel = fail.Root;
        Body(a_world, *fail.Card, "The clock beat you this time. The next call will come soon.", {800.0f, 180.0f},
             {0.0f, -30.0f});
        a_screen.FailOk = &MakeButton(a_world, *fail.Card, "FailOk", "Continue", Icon::Check, {420.0f, 120.0f},
                                      {0.0f, 180.0f}, k_steel);
    }
    {
        Modal dead = MakeModal(a_world, a_canvas, "DeadPanel", "You Fell", {1000.0f, 580.0f}, false);
        a_screen.DeadPanel = dead.Root;
        Body(a_world, *dead.Card, "Watch a short ad to get back on your feet and finish the mission.", {820.0f, 180.0f},
             {0.0f, -40.0f});
        a_screen.Revive = &MakeButton(a_world, *dead.Card, "Revive", "Revive", Icon::Video, {360.0f, 120.0f},
                                      {-200.0f, 180.0f}, k_green);
        a_screen.DeadRestart = &MakeButton(a_world, *dead.Card, "DeadRestart", "Restart", Icon::ArrowUp,
                                           {360.0f, 120.0f}, {200.0f, 180.0f}, k_steel);
    }
}

// The phone has two pages in the same place on its screen, the home page and the list of runners.
// Changing page means switching one off and the other on.
void PhonePanel(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    Engine::Object& root = Child(a_world, a_canvas, "PhonePanel");
    Engine::RectTransform::Of(root).Stretch();
    root.AddComponent<Engine::UiImage>().Color = Engine::Rgb(0x050914, 0.6f);
    a_screen.PhonePanel = &root;
    // The phone itself, upright, a little right of the middle so that it leaves the health and
    // energy meters in sight.
    Engine::Object& phone = Placed(a_world, root, "Phone", {560.0f, 960.0f}, {130.0f, 0.0f});
    Engine::UiImage& body = Rounded(phone, Engine::Rgb(0x0b1222), 70.0f);
    body.Outline = 10.0f;
    body.OutlineColor = Engine::Rgb(0x33415c);
    Engine::Object& screen = Placed(a_world, phone, "Screen", {500.0f, 860.0f});
    Rounded(screen, Engine::Rgb(0x1f3b73), 46.0f);
    Engine::Object& title = Placed(a_world, screen, "Title", {440.0f, 80.0f}, {0.0f, -370.0f});
    Label(a_world, title, "TitleText", "Runner Phone", 44.0f, k_accent).Bold = true;

    // Moved down by 40, the page covers -310 to 390 and stays 20 below the title, which ends at
    // -330.
    Engine::Object& home = Placed(a_world, screen, "PanelButtons", {500.0f, 700.0f}, {0.0f, 40.0f});
    a_screen.PhoneHome = &home;
    a_screen.PhoneRunners =
        &MakeButton(a_world, home, "Runners", "Runners", Icon::User, {400.0f, 110.0f}, {0.0f, -180.0f}, k_teal);
    a_screen.PhoneCoins =
        &MakeButton(a_world, home, "FreeCoins", "+1500", Icon::Video, {400.0f, 110.0f}, {0.0f, -40.0f}, k_orange);
    a_screen.PhoneClose =
        &MakeButton(a_world, home, "PhoneClose", "Close", Icon::Close, {400.0f, 110.0f}, {0.0f, 240.0f}, k_red);

    Engine::Object& list = Placed(a_world, screen, "PlayerPanel", {500.0f, 700.0f}, {0.0f, 40.0f});
    a_screen.PhoneRunnerList = &list;
    Engine::Object& grid = Placed(a_world, list, "Runners", {440.0f, 480.0f}, {0.0f, -80.0f});
    // The grid is left empty, and whoever fills it adds one button per runner. It ends at 160
    // below the page's centre, 25 above the Back button.
    a_screen.PhoneRunnerButtons = &grid;
    a_screen.PhoneBack =
        &MakeButton(a_world, list, "RunnersBack", "Back", Icon::Close, {400.0f, 110.0f}, {0.0f, 240.0f}, k_steel);
    // With the list off and the home page on, the phone opens on its home page the first time.
    list.SetActive(false);
}

// Builds what appears for a moment and goes again: the money chip, the offer to double it, and the
// cut-scene's overlay. Each part is switched off here, since the closing loop of BuildPlayScreen
// does not touch them.
void Rewards(Engine::World& a_world, Engine::Object& a_canvas, PlayScreen& a_screen)
{
    // On a chip of its own: gold on the sunlit roofs would not read.
    Engine::Object& money = Corner(a_world, a_canvas, "MoneyAnim", {0.5f, 0.0f}, {440.0f, 160.0f}, {0.0f, 260.0f});
    Rounded(money, k_chip, 80.0f).RaycastTarget = false;
    a_screen.MoneyReward = &money;
    Engine::Object& picture = Placed(a_world, money, "MoneyPng", {130.0f, 130.0f}, {-130.0f, 0.0f});
    CoinDisc(a_world, picture, 130.0f, {0.0f, 0.0f});
    a_screen.MoneyPicture = &picture;
    Engine::Object& amount = Placed(a_world, money, "Amount", {250.0f, 90.0f}, {70.0f, 0.0f});
    Engine::Text& amountText = Label(a_world, amount, "AmountText", "+100", 64.0f, k_gold);
    amountText.Bold = true;
    amountText.Wrap = false;
    money.SetActive(false);
    // The emote panel reaches 276 up from the bottom edge, so a margin of 300 keeps this button
    // clear of it when both are shown.
    Engine::Object& doubled =
        Corner(a_world, a_canvas, "DoubleRewardHolder", {0.5f, 1.0f}, {420.0f, 110.0f}, {0.0f, 300.0f});
    a_screen.DoubleReward = &MakeButton(a_world, doubled, "DoubleReward", "+100 more", Icon::Video, {420.0f, 110.0f},
                                        {0.0f, 0.0f}, k_orange);
    a_screen.DoubleReward->GetObject().SetActive(false);

    Engine::Object& cut = Child(a_world, a_canvas, "Cutscene");
    Engine::RectTransform::Of(cut).Stretch();
    a_screen.Cutscene = &cut;
    a_screen.CutsceneShade = &cut.AddComponent<Engine::UiImage>();
    // Starts fully transparent. The pointer is kept so that the scene can fade to dark and back by
    // changing the opacity alone.
    a_screen.CutsceneShade->Color = Engine::Rgb(0x050914, 0.0f);
    // The subtitle covers 80 to 280 from the bottom edge, which leaves 40 between it and the skip
    // button at 320.
    Engine::Object& bar = Corner(a_world, cut, "Subtitle", {0.5f, 1.0f}, {1400.0f, 200.0f}, {0.0f, 80.0f});
    Rounded(bar, Engine::Rgb(0x050914, 0.8f), 40.0f);
    a_screen.CutsceneText = &Label(a_world, bar, "SubtitleText", "", 44.0f, k_cream);
    // Bottom right, over the subtitle's end: the top right holds the coins, and the touch
    // controls that live down here are hidden while the scene plays.
    Engine::Object& skip = Corner(a_world, cut, "SkipHolder", {1.0f, 1.0f}, {300.0f, 100.0f}, {60.0f, 320.0f});
    a_screen.SkipCutscene =
        &MakeButton(a_world, skip, "SkipCutscene", "Skip", Icon::Video, {300.0f, 100.0f}, {0.0f, 0.0f}, k_steel);
    cut.SetActive(false);
}
} // namespace

// Each call makes a new canvas with its own set of widgets. The result is returned by value, but
// its pointers refer to objects made in a_world, so they are of use just as long as those objects
// exist.
PlayScreen BuildPlayScreen(Engine::World& a_world, const std::vector<const char*>& a_emotes,
                           const std::string& a_welcome)
{
    PlayScreen screen;
    Engine::Object& canvas = MakeCanvas(a_world, "GameplayCanvas");
    screen.Canvas = &canvas;
    // The controls come first to lie lowest, and the panels last to cover the readouts, the
    // buttons and the phone. A new helper belongs at the place in this order that matches what it
    // has to cover.
    Controls(a_world, canvas, screen);
    Status(a_world, canvas, screen);
    GameplayButtons(a_world, canvas, screen);
    EmotePanel(a_world, canvas, a_emotes, screen);
    Rewards(a_world, canvas, screen);
    MissionPanels(a_world, canvas, screen);
    PhonePanel(a_world, canvas, screen);
    Panels(a_world, canvas, a_welcome, screen);
    // Each root here covers play while it is active, so all of them are switched off before the
    // screen is returned. A new panel has to be added to this list or hidden by its own helper, or
    // it would be showing when the course starts.
    for (Engine::Object* panel : {screen.Objective, screen.PausePanel, screen.SettingsPanel, screen.RedPanel,
                                  screen.HealthPopup, screen.SwitchPanel, screen.MissionOffer, screen.MissionLoading,
                                  screen.WinPanel, screen.FailPanel, screen.DeadPanel, screen.PhonePanel})
        panel->SetActive(false);
    return screen;
}
} // namespace Content
