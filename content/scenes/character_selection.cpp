/*
 * Builds the runner selection screen: a stage, an object with the CarSelection component on it,
 * and a canvas of cards and buttons. The canvas builders read that component's lists, store the
 * objects they make back into it and route clicks to its methods. Its figures, prices and emote
 * names are therefore filled in before the first builder runs. Cards, prices and figures follow
 * the order of Characters(), so one index means the same runner in each of them.
 */
#include "content/body/figure.h"
#include "content/motion/emotes.h"
#include "content/scenes/menu_scenes.h"
#include "content/scenes/screen_kit.h"
#include "content/scenes/stage.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/mode_selection.h"

#include <array>
#include <string>

namespace Content
{
namespace
{
using namespace Screens;

// Prices by index into Characters(). The cards read this array without a range check, so it needs
// an entry for each look: a fifth look calls for a fifth price and a larger array.
constexpr std::array<int, 4> k_prices{0, 1500, 3000, 5000};

void BuildCharacterButtons(Engine::World& a_world, Engine::Object& a_canvas, CarSelection& a_screen)
{
    Engine::Object& column = Child(a_world, a_canvas, "CharacterColumn");
    Engine::RectTransform::Of(column).Anchor({0.0f, 0.5f}, {300.0f, 900.0f}, {50.0f, 0.0f});
    const auto looks = Characters();
    for (int i = 0; i < static_cast<int>(looks.size()); ++i)
    {
        // Cards step by 190 units, so four of them sit at -255, -65, 125 and 315. The frames are
        // 186 high, which leaves 4 units between neighbours.
        const Engine::Vec2 at{0.0f, -255.0f + 190.0f * static_cast<float>(i)};
        Engine::Object& selected = Placed(a_world, column, "Selected" + std::to_string(i), {290.0f, 186.0f}, at);
        // The frame is 10 units larger than the card on each side, which gives the gold rim. It
        // takes no raycasts, so the rim is not a click area of its own.
        Rounded(selected, k_gold, 36.0f).RaycastTarget = false;
        // The four object lists each get one entry per pass, so entry i of each belongs to the
        // runner that CharacterPress(i) is told about.
        a_screen.SelectedPngs.emplace_back(selected);

        Engine::Object& face = Placed(a_world, column, "Character" + std::to_string(i), {270.0f, 166.0f}, at);
        Engine::UiImage& back = Rounded(face, k_navy, 30.0f);
        Engine::Button& button = face.AddComponent<Engine::Button>();
        button.TargetGraphic = back;
        // The handler keeps i by value, since the loop goes on changing it, and the screen by
        // reference, with the screen's own watch registered beside it.
        button.OnClick.Add(a_screen.Watch(), [&a_screen, i] { a_screen.CharacterPress(i); });
        Engine::Object& avatar = Placed(a_world, face, "Avatar", {96.0f, 96.0f}, {-78.0f, 0.0f});
        Engine::UiImage& disc = avatar.AddComponent<Engine::UiImage>();
        disc.Shape = Engine::ImageShape::Circle;
        disc.Color = PaletteColour(looks[static_cast<std::size_t>(i)].Build.Top);
        disc.RaycastTarget = false;
        IconImage(a_world, avatar, Engine::Icon::User, 64.0f, {0.0f, 0.0f}, k_cream);
        Engine::Text& name = Label(a_world, Placed(a_world, face, "Name", {160.0f, 60.0f}, {45.0f, -30.0f}), "NameText",
                                   looks[static_cast<std::size_t>(i)].Name, 34.0f, k_cream);
        name.Bold = true;
        name.Wrap = false;

        Engine::Object& tag = Placed(a_world, face, "PriceTag", {160.0f, 50.0f}, {45.0f, 30.0f});
        Label(a_world, tag, "PriceTagText", std::to_string(k_prices[static_cast<std::size_t>(i)]) + "$", 32.0f, k_gold)
            .Wrap = false;
        a_screen.AvailablePngs.emplace_back(tag);
        // Tag, lock and tick are made for every card, whatever its price; even the first gets a
        // tag, reading 0$. None is hidden here, so which of them show is left to the holder of the
        // lists.
        Engine::Object& lock = Placed(a_world, face, "Lock", {56.0f, 56.0f}, {-40.0f, 42.0f});
        Engine::UiImage& lockBack = lock.AddComponent<Engine::UiImage>();
        lockBack.Shape = Engine::ImageShape::Circle;
        lockBack.Color = Engine::Rgb(0x0b1222);
        lockBack.RaycastTarget = false;
        IconImage(a_world, lock, Engine::Icon::Lock, 36.0f, {0.0f, 0.0f}, k_cream);
        a_screen.LockPngs.emplace_back(lock);
        // A badge on the card's corner.
        Engine::Object& tick = Placed(a_world, face, "Tick", {60.0f, 60.0f}, {132.0f, -80.0f});
        Engine::UiImage& badge = tick.AddComponent<Engine::UiImage>();
        badge.Shape = Engine::ImageShape::Circle;
        badge.Color = Engine::Rgb(0x06d6a0);
        badge.RaycastTarget = false;
        IconImage(a_world, tick, Engine::Icon::Check, 40.0f, {0.0f, 0.0f}, k_cream);
        a_screen.TickPngs.emplace_back(tick);
    }
}

// Makes one button per entry of EmoteNames, so the list must be filled by now: an empty one gives
// no buttons. The index goes to EmotePress, which ties it to the order of the names.
void BuildEmoteButtons(Engine::World& a_world, Engine::Object& a_canvas, CarSelection& a_screen)
{
    Engine::Object& column = Child(a_world, a_canvas, "EmoteColumn");
    Engine::RectTransform::Of(column).Anchor({1.0f, 0.5f}, {160.0f, 900.0f}, {60.0f, 0.0f});
    // There may be more names than icons: the index wraps, so Emote4 shows the first icon again.
    const Engine::Icon icons[] = {Engine::Icon::User, Engine::Icon::Star, Engine::Icon::Play, Engine::Icon::ArrowDown};
    for (int i = 0; i < static_cast<int>(a_screen.EmoteNames.size()); ++i)
        RoundButton(a_world, column, "Emote" + std::to_string(i), a_screen.EmoteNames[static_cast<std::size_t>(i)],
                    icons[i % 4], 120.0f, {0.0f, -280.0f + 190.0f * static_cast<float>(i)}, Engine::Rgb(0x8338ec))
            .OnClick.Add(a_screen.Watch(), [&a_screen, i] { a_screen.EmotePress(i); });
}

// Play covers x from -240 to 240, the two purchase buttons -470 to -30 and 30 to 470. The layout
// works only while Play and the pair are shown in turn, and the screen is handed all three
// objects.
void BuildActions(Engine::World& a_world, Engine::Object& a_canvas, CarSelection& a_screen)
{
    Engine::Object& row = Child(a_world, a_canvas, "Actions");
    Engine::RectTransform::Of(row).Anchor({0.5f, 1.0f}, {1100.0f, 150.0f}, {0.0f, 50.0f});
    Engine::Button& play =
        MakeButton(a_world, row, "Play", "PLAY", Engine::Icon::Play, {480.0f, 150.0f}, {0.0f, 0.0f}, k_orange);
    play.OnClick.Add(a_screen.Watch(), [&a_screen] { a_screen.Drive(); });
    a_screen.selectPlayerBtn = play.GetObject();

    Engine::Button& coins =
        MakeButton(a_world, row, "BuyCoins", "", Engine::Icon::None, {440.0f, 140.0f}, {-250.0f, 0.0f}, k_teal);
    CoinDisc(a_world, coins.GetObject(), 80.0f, {-140.0f, 0.0f});
    // The button's own label stays empty: the price is a separate text beside the coin, blank
    // until something writes to priceText.
    Engine::Text& price = Label(a_world, Placed(a_world, coins.GetObject(), "Price", {280.0f, 100.0f}, {50.0f, 0.0f}),
                                "PriceText", "", 60.0f, k_cream);
    price.Bold = true;
    price.Wrap = false;
    coins.OnClick.Add(a_screen.Watch(), [&a_screen] { a_screen.BuyWithCoins(); });
    a_screen.buyWithCoinBtn = coins.GetObject();
    a_screen.priceText = price;

    Engine::Button& ad = MakeButton(a_world, row, "BuyAd", "UNLOCK", Engine::Icon::Video, {440.0f, 140.0f},
                                    {250.0f, 0.0f}, Engine::Rgb(0x8338ec));
    ad.OnClick.Add(a_screen.Watch(), [&a_screen] { a_screen.Unlock_WithAd(); });
    a_screen.buyWithRewardBtn = ad.GetObject();
}

// The notice has two handles: AdPannel is the whole modal, NotEnoughCoins its card. Only the root
// is switched off, here and on closing; the card's own active state is not touched.
void BuildNotEnough(Engine::World& a_world, Engine::Object& a_canvas, CarSelection& a_screen)
{
    const Modal modal = MakeModal(a_world, a_canvas, "NotEnoughPanel", "NOT ENOUGH COINS", {960.0f, 520.0f});
    CoinDisc(a_world, *modal.Card, 110.0f, {0.0f, -50.0f});
    Label(a_world, Placed(a_world, *modal.Card, "Hint", {840.0f, 140.0f}, {0.0f, 110.0f}), "HintText",
          "Collect daily rewards, spin the wheel or watch a video to unlock this runner.", 42.0f, k_cream);
    modal.Card->SetName("NotEnoughCoins");
    // Closing the notice stands the preview up again.
    modal.Close->OnClick.Add(a_screen.Watch(),
                             [&a_screen]
                             {
                                 a_screen.playsound();
                                 if (a_screen.AdPannel)
                                     a_screen.AdPannel->SetActive(false);
                                 // Tested at the click and not while building, since nothing here
                                 // sets currentPlayer.
                                 if (a_screen.currentPlayer)
                                     a_screen.currentPlayer->SetActive(true);
                             });
    modal.Root->SetActive(false);
    a_screen.AdPannel = *modal.Root;
    a_screen.NotEnoughCoins = *modal.Card;
}
} // namespace

void BuildCharacterSelection(Engine::World& a_world)
{
    Engine::Object& camera = BuildStage(a_world, {.Distance = 3.4f, .Height = 1.45f, .LookHeight = 0.85f});
    Engine::Object& spot = a_world.CreateObject("Turntable");
    CarSelection& screen = spot.AddComponent<CarSelection>();
    for (const CharacterLook& look : Characters())
        screen.Characters.push_back(CharacterFigure(look, EmoteController()));
    // The same array prints the price tags, so the figures on the cards and in CharPrice cannot
    // drift apart.
    screen.CharPrice.assign(k_prices.begin(), k_prices.end());
    screen.EmoteNames = EmoteNames();
    CameraRotate& turntable = camera.AddComponent<CameraRotate>();
    turntable.target = spot;

    Engine::Object& canvas = MakeCanvas(a_world, "CharacterCanvas");
    Engine::Object& title = Child(a_world, canvas, "Title");
    Engine::RectTransform::Of(title).Anchor({0.5f, 0.0f}, {1100.0f, 120.0f}, {0.0f, 50.0f});
    Rounded(title, Engine::Rgb(0x0b1222, 0.7f), 60.0f).RaycastTarget = false;
    Label(a_world, title, "TitleText", "CHOOSE YOUR RUNNER", 70.0f, k_cream).Bold = true;
    Engine::Object& backCorner = Child(a_world, canvas, "BackCorner");
    Engine::RectTransform::Of(backCorner).Anchor({0.0f, 0.0f}, {120.0f, 120.0f}, {40.0f, 40.0f});
    RoundButton(a_world, backCorner, "Back", "", Engine::Icon::Home, 120.0f, {0.0f, 0.0f}, k_steel)
        .OnClick.Add(screen.Watch(), [&screen] { screen.Home(); });
    CoinCounter(a_world, canvas, {40.0f, 52.0f});

    BuildCharacterButtons(a_world, canvas, screen);
    BuildEmoteButtons(a_world, canvas, screen);
    BuildActions(a_world, canvas, screen);
    BuildNotEnough(a_world, canvas, screen);
}
} // namespace Content
