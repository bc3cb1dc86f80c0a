/*
 * Builds the menu scene: a stage with a figure, one canvas with the front panel and the modal
 * panels, and a second canvas for the daily rewards. The menu component is made before the
 * widgets, and each builder then stores references to its own widgets in it and wires buttons to
 * its handlers. Click handlers capture the menu by reference, so it has to be alive whenever one
 * runs. The panels are left inactive, the front panel included, and appear only when something
 * activates them through the stored references.
 */
#include "content/scenes/main_menu.h"

#include "content/body/figure.h"
#include "content/motion/emotes.h"
#include "content/scenes/screen_kit.h"
#include "content/scenes/stage.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/controls.h"
#include "engine/ui/daily_rewards.h"
#include "engine/ui/rect_transform.h"
#include "game/game_settings.h"
#include "game/main_menu.h"

#include <array>
#include <string>

namespace Content
{
namespace
{
using namespace Screens;

// Coins paid by the store offers from left to right. BuildStore adds one lock per entry in the
// same order, so reordering this list also reorders RewardBtns.
constexpr std::array<int, 4> k_storeOffers{500, 1000, 2000, 5000};
// Only the daily rewards canvas is given an order here; the menu canvas keeps the one it gets from
// MakeCanvas.
constexpr int k_dailyCanvasOrder = 10;

// Puts a label into a box of its own. The placed object takes a_name, the size and the position,
// and the label on it is named a_name plus "Text", so "Title" gives "Title" and "TitleText". The
// inner text is returned, which lets callers set weight, alignment or wrapping afterwards.
Engine::Text& Line(Engine::World& a_world, Engine::Object& a_parent, const std::string& a_name,
                   const std::string& a_text, float a_size, const Engine::Vec2& a_box, const Engine::Vec2& a_position,
                   const Engine::Vec4& a_color = k_cream)
{
    return Label(a_world, Placed(a_world, a_parent, a_name, a_box, a_position), a_name + "Text", a_text, a_size,
                 a_color);
}

// Fills the upper edge of the front panel. The profile and settings buttons sit at zero inside
// anchored corner objects, so a corner is what to move when its button should move.
void BuildTopBar(Engine::World& a_world, Engine::Object& a_panel, MainMenu& a_menu)
{
    Engine::Object& profileCorner = Child(a_world, a_panel, "ProfileCorner");
    // Anchor takes a point as fractions of the parent, then a size and an offset. {0, 0} is the
    // upper left corner, {1, 0} below is the upper right, and {0, 1} in BuildFront is the lower
    // left.
    Engine::RectTransform::Of(profileCorner).Anchor({0.0f, 0.0f}, {520.0f, 110.0f}, {40.0f, 36.0f});
    Engine::Button& profile = MakeButton(a_world, profileCorner, "Profile", "", Engine::Icon::None, {520.0f, 110.0f},
                                         {0.0f, 0.0f}, Engine::Rgb(0x0b1222, 0.8f));
    // Measured from the button's middle: a disc 86 wide centred at -205 reaches from -248 to -162,
    // which leaves 12 units to the button's left edge at -260.
    Engine::Object& avatar = Placed(a_world, profile.GetObject(), "Avatar", {86.0f, 86.0f}, {-205.0f, 0.0f});
    Engine::UiImage& avatarDisc = avatar.AddComponent<Engine::UiImage>();
    avatarDisc.Shape = Engine::ImageShape::Circle;
    avatarDisc.Color = k_teal;
    // The disc lies on top of the profile button, so it is taken out of pointer hits; otherwise a
    // press on the avatar could stop there and not reach the button.
    avatarDisc.RaycastTarget = false;
    IconImage(a_world, avatar, Engine::Icon::User, 56.0f, {0.0f, 0.0f}, k_cream);
    Engine::Text& name = Line(a_world, profile.GetObject(), "PlayerName", MainMenu::k_defaultName, 40.0f,
                              {380.0f, 90.0f}, {50.0f, 0.0f});
    // Start alignment makes names of different lengths begin at the same place. The box is 380
    // wide and centred at 50, so text starts at -140, just right of the avatar. Without wrapping,
    // a long name stays on one line.
    name.Horizontal = Engine::TextAlign::Start;
    name.Wrap = false;
    a_menu.PlayerNameDeafultText = name;
    profile.OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.ProfilePannelOpen(); });

    CoinCounter(a_world, a_panel, {180.0f, 43.0f});
    Engine::Object& settingsCorner = Child(a_world, a_panel, "SettingsCorner");
    Engine::RectTransform::Of(settingsCorner).Anchor({1.0f, 0.0f}, {110.0f, 110.0f}, {40.0f, 36.0f});
    RoundButton(a_world, settingsCorner, "Settings", "", Engine::Icon::Gear, 110.0f, {0.0f, 0.0f}, k_steel)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.SettingOpen(); });
}

// Builds the title column with its two large buttons, then a row of round buttons from a table, so
// a new entry in the row needs a table line and not another block of code.
void BuildFront(Engine::World& a_world, Engine::Object& a_panel, MainMenu& a_menu)
{
    Engine::Object& column = Child(a_world, a_panel, "FrontColumn");
    Engine::RectTransform::Of(column).Anchor({0.0f, 0.5f}, {820.0f, 1080.0f}, {90.0f, 0.0f});
    // Y grows downwards: the title at -250 stands above the subtitle at -135, and the Play button
    // at 40 comes below both.
    Line(a_world, column, "Title", "PARKOUR", 170.0f, {820.0f, 190.0f}, {0.0f, -250.0f}, k_night).Bold = true;
    Line(a_world, column, "Subtitle", "Run.  Vault.  Climb.", 52.0f, {820.0f, 70.0f}, {0.0f, -135.0f}, k_orange).Bold =
        true;
    MakeButton(a_world, column, "Play", "PLAY", Engine::Icon::Play, {560.0f, 170.0f}, {0.0f, 40.0f}, k_orange)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.PlayButton(); });
    MakeButton(a_world, column, "FreeCoins", "FREE COINS", Engine::Icon::Video, {560.0f, 110.0f}, {0.0f, 210.0f},
               k_teal)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.OpenAdpopup(); });

    Engine::Object& row = Child(a_world, a_panel, "BottomRow");
    Engine::RectTransform::Of(row).Anchor({0.0f, 1.0f}, {1060.0f, 190.0f}, {60.0f, 40.0f});
    // One round button of the row. Handler is a pointer to a member function, so a method listed
    // here must take no arguments and return nothing.
    struct Entry
    {
        const char* Name;
        const char* Caption;
        Engine::Icon Glyph;
        Engine::Vec4 Color;
        void (MainMenu::*Handler)();
    };
    // The order here is the order on screen. The daily reward has to stay first, because the loop
    // below gives the badge to index 0 without looking at the name.
    const Entry entries[] = {
        {"DailyReward", "Daily", Engine::Icon::Gift, k_orange, &MainMenu::onDailyRewardPress},
        {"Wheel", "Wheel", Engine::Icon::Star, Engine::Rgb(0x8338ec), &MainMenu::onDailySpinPress},
        {"Store", "Store", Engine::Icon::Cart, k_teal, &MainMenu::ShopOpen},
        {"Rate", "Rate Us", Engine::Icon::Check, k_steel, &MainMenu::RateUs},
        {"MoreGames", "More", Engine::Icon::Flag, k_steel, &MainMenu::MoreGames},
        {"Exit", "Exit", Engine::Icon::Close, k_red, &MainMenu::onExitOpen},
    };
    for (int i = 0; i < static_cast<int>(std::size(entries)); ++i)
    {
        const Entry& entry = entries[i];
        // Buttons 120 wide at a step of 176 leave gaps of 56. The first stands at -440 and the
        // sixth at -440 + 5 * 176 = 440, which centres the row; a change in the number of entries
        // needs a new starting value.
        Engine::Button& button = RoundButton(a_world, row, entry.Name, entry.Caption, entry.Glyph, 120.0f,
                                             {-440.0f + 176.0f * static_cast<float>(i), -20.0f}, entry.Color);
        // The member pointer is copied into the callback because the table is a local array, gone
        // by the time a button is pressed.
        button.OnClick.Add(a_menu.Watch(), [&a_menu, handler = entry.Handler] { (a_menu.*handler)(); });
        // The daily button also gets a red disc with an exclamation mark at its upper right. It
        // starts hidden and is kept in RewardAvailablePng, so it can be switched on apart from the
        // button.
        if (i == 0)
        {
            Engine::Object& dot = Placed(a_world, button.GetObject(), "RewardReady", {44.0f, 44.0f}, {44.0f, -44.0f});
            Engine::UiImage& image = dot.AddComponent<Engine::UiImage>();
            image.Shape = Engine::ImageShape::Circle;
            image.Color = k_red;
            image.RaycastTarget = false;
            Label(a_world, dot, "Mark", "!", 34.0f, k_cream).Bold = true;
            dot.SetActive(false);
            a_menu.RewardAvailablePng = dot;
        }
    }
}

// Builds the volume sliders and the graphics choices. The slider callbacks drop the value they are
// given, so the handlers have to read it from the MusicSlider and SoundSlider references stored
// below.
void BuildSettings(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "SettingsPanel", "SETTINGS", {1100.0f, 760.0f});
    Engine::Object& card = *modal.Card;
    // Makes a caption and a slider at the same height and returns the slider. Both object names
    // come from a_name: "MusicSlider" also gives "MusicSliderCaption". The caption spans -460 to
    // -200 and the slider -130 to 430, so a longer caption would need a wider box.
    auto sliderRow = [&](const char* a_name, const char* a_caption, float a_y) -> Engine::Slider&
    {
        Engine::Text& caption =
            Line(a_world, card, std::string(a_name) + "Caption", a_caption, 44.0f, {260.0f, 80.0f}, {-330.0f, a_y});
        caption.Horizontal = Engine::TextAlign::Start;
        Engine::Slider& slider =
            Placed(a_world, card, a_name, {560.0f, 100.0f}, {150.0f, a_y}).AddComponent<Engine::Slider>();
        // The starting value is set silently, so that building the row does not pass for a change
        // made by the player.
        slider.SetValueWithoutNotify(1.0f);
        return slider;
    };
    Engine::Slider& music = sliderRow("MusicSlider", "Music", -150.0f);
    Engine::Slider& sound = sliderRow("SoundSlider", "Sound", -30.0f);
    music.OnValueChanged.Add(a_menu.Watch(), [&a_menu](float) { a_menu.onMusicSliderChanged(); });
    sound.OnValueChanged.Add(a_menu.Watch(), [&a_menu](float) { a_menu.onSoundSliderChanged(); });
    a_menu.MusicSlider = music;
    a_menu.SoundSlider = sound;

    Engine::Text& graphics = Line(a_world, card, "GraphicsCaption", "Graphics", 44.0f, {900.0f, 70.0f}, {0.0f, 90.0f});
    graphics.Bold = true;
    const char* choices[] = {"Low", "Medium", "High"};
    // The loop runs to the menu's own constant, so the choices array must hold at least that many
    // captions. Ids 0, 1 and 2 stand at -300, 0 and 300.
    for (int id = 0; id < MainMenu::k_graphicChoices; ++id)
    {
        const Engine::Vec2 at{-300.0f + 300.0f * static_cast<float>(id), 210.0f};
        // The highlight is made before the button at the same point and is larger by 13 on each
        // side, 276 by 126 against 250 by 100. It shows as a gold rim round the button, and its
        // radius of 63, half its height, gives it round ends.
        Engine::Object& highlight = Placed(a_world, card, std::string("Highlight") + choices[id], {276.0f, 126.0f}, at);
        Rounded(highlight, k_gold, 63.0f).RaycastTarget = false;
        // Added in id order, so the index of a highlight matches the id that its button passes to
        // onGraphicPress.
        a_menu.GraphicsPressBtns.emplace_back(highlight);
        // The id is captured by value, since the loop variable no longer exists when the button is
        // pressed.
        MakeButton(a_world, card, choices[id], choices[id], Engine::Icon::None, {250.0f, 100.0f}, at, k_steel)
            .OnClick.Add(a_menu.Watch(),
                         [&a_menu, id]
                         {
                             a_menu.onGraphicPress(id);
                             a_menu.ClickSound();
                         });
    }
    modal.Close->OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.SettingClose(); });
    // The root is hidden after its content is wired. The menu keeps a reference to the root and
    // not to the card, so one switch shows or hides the whole modal.
    modal.Root->SetActive(false);
    a_menu.settingPannel = *modal.Root;
}

// Builds the profile card, with the player's name shown as text and two fields for typing the name
// and the age.
void BuildProfile(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "ProfilePanel", "PROFILE", {1000.0f, 760.0f});
    Engine::Object& card = *modal.Card;
    Engine::Object& avatar = Placed(a_world, card, "Avatar", {150.0f, 150.0f}, {0.0f, -170.0f});
    Engine::UiImage& disc = avatar.AddComponent<Engine::UiImage>();
    disc.Shape = Engine::ImageShape::Circle;
    disc.Color = k_teal;
    disc.RaycastTarget = false;
    IconImage(a_world, avatar, Engine::Icon::User, 96.0f, {0.0f, 0.0f}, k_cream);
    // The name is shown in two places: this text and PlayerNameDeafultText in the top bar. Both
    // begin with the same default, and a new name has to be written to each of them.
    a_menu.PlayerName =
        Line(a_world, card, "ProfileName", MainMenu::k_defaultName, 48.0f, {800.0f, 70.0f}, {0.0f, -50.0f}, k_gold);

    // Makes a caption and an input field on one line. Limits and content type are left to the
    // caller, because they differ between the two fields.
    auto field = [&](const char* a_name, const char* a_caption, const char* a_hint, float a_y) -> Engine::InputField&
    {
        Engine::Text& caption =
            Line(a_world, card, std::string(a_name) + "Caption", a_caption, 42.0f, {200.0f, 80.0f}, {-330.0f, a_y});
        caption.Horizontal = Engine::TextAlign::Start;
        Engine::InputField& input =
            Placed(a_world, card, a_name, {560.0f, 96.0f}, {110.0f, a_y}).AddComponent<Engine::InputField>();
        input.Placeholder = a_hint;
        input.FontSize = 40.0f;
        return input;
    };
    Engine::InputField& name = field("NameInput", "Name", "Your name", 80.0f);
    name.CharacterLimit = 16;
    Engine::InputField& age = field("AgeInput", "Age", "Your age", 210.0f);
    age.CharacterLimit = 3;
    // Three characters of integer input let numbers up to 999 through; no narrower range is set on
    // the field.
    age.Content = Engine::ContentType::IntegerNumber;
    a_menu.nameInput = name;
    // Each handler sits on the same object as its field and is given a reference to it. The name
    // field is also stored in the menu, while the age field is handed to its own handler alone.
    name.GetObject().AddComponent<TextInputHandlerName>().inputField = name;
    age.GetObject().AddComponent<TextInputHandlerAge>().inputField = age;

    modal.Close->OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.ProfilePannelClose(); });
    modal.Root->SetActive(false);
    a_menu.ProfilePannnel = *modal.Root;
}

// Lays out one card per entry of k_storeOffers, each with an amount, a button and a lock on top.
// Closing is done here by hiding the root, without a menu method, unlike the settings, profile and
// exit panels.
void BuildStore(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "StorePanel", "STORE", {1560.0f, 760.0f});
    Engine::Object& card = *modal.Card;
    Line(a_world, card, "StoreHint", "Watch a video for coins. Each offer opens the next.", 38.0f, {1300.0f, 60.0f},
         {0.0f, -205.0f}, k_sky);
    for (int i = 0; i < static_cast<int>(k_storeOffers.size()); ++i)
    {
        const int coins = k_storeOffers[static_cast<std::size_t>(i)];
        // Cards 320 wide at a step of 360 stand at -540, -180, 180 and 540, inside a modal whose
        // half width is 780. A fifth card would be centred at 900, outside the modal, so a longer
        // offer list needs a new layout.
        const Engine::Vec2 at{-540.0f + 360.0f * static_cast<float>(i), 70.0f};
        Engine::Object& offer = Placed(a_world, card, "Offer" + std::to_string(i), {320.0f, 430.0f}, at);
        Rounded(offer, Engine::Rgb(0x2d3e63), 34.0f);
        CoinDisc(a_world, offer, 130.0f, {0.0f, -110.0f});
        Line(a_world, offer, "Amount", std::to_string(coins), 64.0f, {300.0f, 80.0f}, {0.0f, 20.0f}, k_gold).Bold =
            true;
        Line(a_world, offer, "Unit", "coins", 36.0f, {300.0f, 50.0f}, {0.0f, 80.0f});
        // The press passes the amount and not the index, so VideoPressStore can tell offers apart
        // only while their amounts differ.
        MakeButton(a_world, offer, "Watch" + std::to_string(i), "FREE", Engine::Icon::Video, {260.0f, 90.0f},
                   {0.0f, 160.0f}, k_teal)
            .OnClick.Add(a_menu.Watch(), [&a_menu, coins] { a_menu.VideoPressStore(coins); });
        // The offer's lock, lifted as the offers before it pay.
        Engine::Object& lock = Placed(a_world, offer, "Locked", {320.0f, 430.0f});
        // The lock is made after the button and is as large as the card, so it lies over the
        // button. Its RaycastTarget is not turned off, unlike that of the settings highlights:
        // with it off, presses would go through to a locked offer.
        Rounded(lock, Engine::Rgb(0x0b1222, 0.82f), 34.0f);
        IconImage(a_world, lock, Engine::Icon::Lock, 110.0f, {0.0f, -110.0f}, Engine::Rgb(0x8d99ae));
        // The first offer gets a lock too, and all of them start active, so the offers already
        // open have to be unlocked through this list.
        a_menu.RewardBtns.emplace_back(lock);
    }
    // The callback holds a Ref to the root, as the Modal is a local of this function, and tests it
    // before use in case the object is gone.
    modal.Close->OnClick.Add(a_menu.Watch(),
                             [root = Engine::Ref<Engine::Object>(*modal.Root)]
                             {
                                 if (root)
                                     root->SetActive(false);
                             });
    modal.Root->SetActive(false);
    a_menu.StorePannel = *modal.Root;
}

// Builds one root with three cards: the offer and two notices. The offer card stays active under
// the hidden root while the notices start inactive, so showing a result means hiding AdPopup and
// showing a notice, all under AdPannel.
void BuildAdPopup(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal popup = MakeModal(a_world, a_canvas, "AdPanel", "FREE COINS", {980.0f, 620.0f});
    popup.Card->SetName("AdPopup");
    CoinDisc(a_world, *popup.Card, 140.0f, {0.0f, -90.0f});
    // The 2000 is plain text here and again in the thank-you notice below. Nothing ties either to
    // the amount paid, so the three have to be changed together.
    Line(a_world, *popup.Card, "AdOffer", "Watch a video and get 2000 coins!", 44.0f, {860.0f, 80.0f}, {0.0f, 40.0f});
    MakeButton(a_world, *popup.Card, "WatchVideo", "WATCH", Engine::Icon::Video, {420.0f, 120.0f}, {0.0f, 180.0f},
               k_teal)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.ShowAD(); });
    popup.Close->OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.CloseAdPopup(); });

    // Makes a notice with the offer card's size. It is placed under the root and not under the
    // card, so it can still be seen when the card is hidden. Its OK button calls the same close
    // method as the offer's own close button.
    auto notice = [&](const char* a_name, const char* a_title, const char* a_text) -> Engine::Object&
    {
        Engine::Object& card = Placed(a_world, *popup.Root, a_name, {980.0f, 620.0f});
        Engine::UiImage& back = Rounded(card, k_navy, 44.0f);
        back.Outline = 4.0f;
        back.OutlineColor = k_accent;
        Line(a_world, card, "NoticeTitle", a_title, 60.0f, {860.0f, 100.0f}, {0.0f, -200.0f}, k_accent).Bold = true;
        Line(a_world, card, "NoticeText", a_text, 44.0f, {860.0f, 140.0f}, {0.0f, 0.0f});
        MakeButton(a_world, card, "Close", "OK", Engine::Icon::Check, {360.0f, 110.0f}, {0.0f, 190.0f}, k_orange)
            .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.CloseAdPopup(); });
        card.SetActive(false);
        return card;
    };
    a_menu.RewardGiven = notice("RewardGiven", "THANK YOU", "2000 coins are in your wallet.");
    a_menu.AdNotready = notice("AdNotReady", "NO VIDEO", "No video is ready. Try again later.");
    popup.Root->SetActive(false);
    a_menu.AdPannel = *popup.Root;
    a_menu.AdPopup = *popup.Card;
}

// Asks before leaving: the row's Exit button calls onExitOpen, and onEXIT is wired only to the
// button inside this modal.
void BuildExit(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "ExitPanel", "EXIT GAME?", {900.0f, 520.0f});
    Line(a_world, *modal.Card, "ExitText", "Your progress is kept for next time.", 42.0f, {800.0f, 80.0f},
         {0.0f, -20.0f});
    MakeButton(a_world, *modal.Card, "ExitGame", "EXIT", Engine::Icon::Close, {360.0f, 120.0f}, {0.0f, 140.0f}, k_red)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.onEXIT(); });
    modal.Close->OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.onExitClose(); });
    modal.Root->SetActive(false);
    a_menu.ExitPannel = *modal.Root;
}

// The final false given to MakeModal is shared with BuildAdWarning, and neither touches
// modal.Close; do not count on a close button in a modal made this way. Of the two buttons, Accept
// is the one that leads on into the menu.
void BuildPrivacy(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "PrivacyPanel", "WELCOME", {1240.0f, 720.0f}, false);
    Engine::Text& body = Line(a_world, *modal.Card, "PrivacyText",
                              "Your progress is kept on this device, and ads keep the game free. Please read and "
                              "accept the privacy policy to play.",
                              42.0f, {1080.0f, 220.0f}, {0.0f, -70.0f});
    body.Wrap = true;
    MakeButton(a_world, *modal.Card, "PrivacyPolicy", "PRIVACY POLICY", Engine::Icon::Flag, {520.0f, 110.0f},
               {-290.0f, 170.0f}, k_steel)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.VisitWebButton(); });
    MakeButton(a_world, *modal.Card, "Accept", "ACCEPT", Engine::Icon::Check, {440.0f, 130.0f}, {290.0f, 170.0f},
               k_orange)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu.PrivacyAcceptButton(); });
    modal.Root->SetActive(false);
    a_menu.PrivacyPanel = *modal.Root;
}

// Continue is the only button wired here, so _Btn_ContinuceWithAd is the one way on from this
// panel.
void BuildAdWarning(Engine::World& a_world, Engine::Object& a_canvas, MainMenu& a_menu)
{
    const Modal modal = MakeModal(a_world, a_canvas, "AdWarning", "AN AD IS COMING", {900.0f, 460.0f}, false);
    MakeButton(a_world, *modal.Card, "Continue", "CONTINUE", Engine::Icon::Play, {420.0f, 120.0f}, {0.0f, 100.0f},
               k_orange)
        .OnClick.Add(a_menu.Watch(), [&a_menu] { a_menu._Btn_ContinuceWithAd(); });
    modal.Root->SetActive(false);
    a_menu.panelAdWarning = *modal.Root;
}

// Builds the daily rewards on their own canvas. The panel component and its hooks share one
// holder, and the hooks are given the panel, the menu, and the widgets of the reward and doubled
// modals. No click handler is added here: the hooks receive the buttons themselves.
void BuildDailyRewards(Engine::World& a_world, MainMenu& a_menu)
{
    Engine::Object& canvas = MakeCanvas(a_world, "DailyRewardCanvas");
    canvas.GetComponent<Engine::Canvas>()->SortOrder = k_dailyCanvasOrder;
    Child(a_world, canvas, "Backdrop").AddComponent<Engine::UiImage>().Color = Engine::Rgb(0x050914, 0.72f);
    Engine::Object& holder = Child(a_world, canvas, "DailyRewardHolder");
    Engine::RectTransform::Of(holder).Stretch();
    Engine::DailyRewardsPanel& rewards = holder.AddComponent<Engine::DailyRewardsPanel>();
    // The panel keeps a plain pointer to the game's key store, so that store must live at least as
    // long as the panel.
    rewards.Store = &GameKeys();
    DailyRewardHooks& hooks = holder.AddComponent<DailyRewardHooks>();
    hooks.panel = rewards;
    hooks.menu = a_menu;

    const Modal reward = MakeModal(a_world, canvas, "RewardPanel", "DAILY REWARD", {900.0f, 640.0f});
    Engine::Object& coin = CoinDisc(a_world, *reward.Card, 150.0f, {0.0f, -90.0f});
    hooks.rewardPicture = coin.GetComponent<Engine::UiImage>();
    // The text starts empty, as the reward is not known while the scene is built; its wording has
    // to be set through the hooks.
    hooks.rewardText = Line(a_world, *reward.Card, "RewardText", "", 52.0f, {800.0f, 80.0f}, {0.0f, 50.0f}, k_gold);
    hooks.rewardText->Bold = true;
    Engine::Button& doubleIt = MakeButton(a_world, *reward.Card, "Double", "DOUBLE IT", Engine::Icon::Video,
                                          {460.0f, 120.0f}, {0.0f, 190.0f}, k_teal);
    // The button is hidden apart from its modal, so opening the reward does not offer doubling
    // until the button itself is activated.
    doubleIt.GetObject().SetActive(false);
    hooks.doubleButton = doubleIt;
    hooks.rewardClose = *reward.Close;
    hooks.rewardPanel = *reward.Root;
    reward.Root->SetActive(false);

    const Modal doubled = MakeModal(a_world, canvas, "DoublePanel", "DOUBLED!", {900.0f, 520.0f});
    CoinDisc(a_world, *doubled.Card, 130.0f, {0.0f, -40.0f});
    Line(a_world, *doubled.Card, "DoubleText", "The reward is paid once more.", 44.0f, {800.0f, 80.0f}, {0.0f, 110.0f});
    hooks.doublePanel = *doubled.Root;
    hooks.doubleClose = *doubled.Close;
    doubled.Root->SetActive(false);

    a_menu.DailyRewardPannel = holder;
    a_menu.RewardScript = rewards;
    // The canvas is what gets switched off here, while the holder stored in the menu keeps its own
    // active state.
    canvas.SetActive(false);
}
} // namespace

void BuildMainMenu(Engine::World& a_world)
{
    BuildStage(a_world, {.Distance = 3.6f, .Height = 1.3f, .LookHeight = 0.95f, .SideShift = 1.4f});
    // The figure is the first entry of Characters(), whichever character the player has chosen, so
    // that list must not be empty. It is turned 12 degrees about the vertical.
    Engine::Object& runner = a_world.Instantiate(CharacterFigure(Characters()[0], EmoteController()),
                                                 Engine::Vec3{0.0f}, Engine::Euler(0.0f, -12.0f, 0.0f));
    runner.SetName("MenuRunner");

    Engine::Object& canvas = MakeCanvas(a_world, "MenuCanvas");
    // The component goes on the canvas and not on the front panel, so hiding the panel does not
    // switch the menu off with it. It has to exist before the builders run, since they fill its
    // fields.
    MainMenu& menu = canvas.AddComponent<MainMenu>();
    Engine::Object& panel = Child(a_world, canvas, "MainMenuPanel");
    Engine::RectTransform::Of(panel).Stretch();
    BuildTopBar(a_world, panel, menu);
    BuildFront(a_world, panel, menu);
    panel.SetActive(false);
    menu.MainMenuPannel = panel;

    // The modals hang on the canvas beside the front panel, not inside it, so each can be shown
    // while the front panel is hidden.
    BuildSettings(a_world, canvas, menu);
    BuildProfile(a_world, canvas, menu);
    BuildStore(a_world, canvas, menu);
    BuildAdPopup(a_world, canvas, menu);
    BuildExit(a_world, canvas, menu);
    BuildPrivacy(a_world, canvas, menu);
    BuildAdWarning(a_world, canvas, menu);
    BuildDailyRewards(a_world, menu);
}
} // namespace Content
