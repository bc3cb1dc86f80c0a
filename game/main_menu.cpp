/*
 * Runs the main menu: its panels, stored preferences, rewarded offers and the daily reward.
 * Start() reads the settings store and opens either the privacy panel or the daily rewards, and
 * from then on button handlers show and hide panels, usually with a banner and a click. Coins are
 * paid only in reward callbacks, through one helper. The text input handlers keep typed text in
 * the same store and copy a name to the menu's label. DailyRewardHooks listens to the rewards
 * panel, pays the prize, offers to double it and hands control back to the menu through
 * MainMenuActive().
 */
#include "game/main_menu.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/ad_facade.h"
#include "game/economy.h"
#include "game/game_manager.h"
#include "game/game_settings.h"
#include "game/menu_calls.h"
#include "game/sound_manager.h"

#include <fmt/format.h>

namespace
{
constexpr int k_wheelSceneIndex = 1 + 4; // the fortune wheel, entered without the loading scene

// The one way coins are paid out here: store offers, the ad pop-up, the daily prize and its
// doubling all come through it. Without a wallet it does nothing.
void PayIntoWallet(int a_coins)
{
    if (Wd::Orrindale::Economy* wallet = Wd::Orrindale::Economy::instance.Get())
        wallet->AddCoins(a_coins);
}

void HideBannerFlag(bool a_hide)
{
    if (GameManager* manager = GameManager::Instance.Get())
        manager->HideBanner = a_hide;
}
} // namespace

void MainMenu::Awake()
{
    // The first menu to wake keeps the place. TextInputHandlerName and
    // DailyRewardHooks::ClosePanel() reach the menu through it.
    if (!Instance)
        Instance = this;
}

void MainMenu::Start()
{
    Engine::SettingsStore& store = GameSettings();
    store.SetInt(k_missionLevelKey, 0);
    Engine::Log::Message("{}", packageIdentifier);

    // Asked separately because a missing key and a stored 0 both read as 0 on the next line.
    const bool hasGraphic = store.HasKey(k_graphicKey);
    GraphicId = store.GetInt(k_graphicKey, 0);
    for (int i = 0; i < k_graphicChoices && i < static_cast<int>(GraphicsPressBtns.size()); ++i)
        Menus::SetShown(GraphicsPressBtns[static_cast<std::size_t>(i)], false);
    if (hasGraphic && (GraphicId < 0 || GraphicId >= k_graphicChoices))
        Engine::Log::Warning("main menu: stored graphics choice {} is out of range; {} is used", GraphicId,
                             k_defaultGraphic);
    // The default replaces a missing or out-of-range choice in the store as well, so the warning
    // above does not come back at the next start.
    if (!hasGraphic || GraphicId < 0 || GraphicId >= k_graphicChoices)
    {
        GraphicId = k_defaultGraphic;
        store.SetInt(k_graphicKey, GraphicId);
    }
    ShowGraphic(GraphicId);

    // The key reads 0 until PrivacyAcceptButton() writes 1. Until then the player gets the privacy
    // panel with the main menu hidden; afterwards the menu opens on the daily rewards.
    if (store.GetInt(k_firstTimeKey, 0) != 0)
    {
        Menus::SetShown(DailyRewardPannel, true);
        if (Engine::DailyRewardsPanel* rewards = RewardScript.Get())
            if (Engine::Object* canvas = rewards->CanvasObject())
                canvas->SetActive(true);
    }
    else
    {
        Menus::SetShown(PrivacyPanel, true);
        Menus::SetShown(MainMenuPannel, false);
        Menus::ShowBigBanner();
    }

    // A slider with no stored volume keeps the value it came with; a stored one is shown without
    // counting as an edit.
    if (Engine::Slider* music = MusicSlider.Get();
        music && store.HasKey(Wd::Orrindale::GamePlaySoundManager::k_musicVolumeKey))
        music->SetValueWithoutNotify(store.GetFloat(Wd::Orrindale::GamePlaySoundManager::k_musicVolumeKey, 1.0f));
    if (Engine::Slider* sound = SoundSlider.Get();
        sound && store.HasKey(Wd::Orrindale::GamePlaySoundManager::k_effectsVolumeKey))
        sound->SetValueWithoutNotify(store.GetFloat(Wd::Orrindale::GamePlaySoundManager::k_effectsVolumeKey, 1.0f));

    if (RewardBtns.empty())
        Engine::Log::Error("main menu: the store has no offer markers");
    // Hides the markers from 0 up to and including RewardCounter, the same state CashSucces()
    // leaves behind: a counter of 2 hides the first three. HasMarker() ends the loop when the list
    // is shorter.
    for (int i = 0; i <= RewardCounter && HasMarker(i); ++i)
        Menus::SetShown(RewardBtns[static_cast<std::size_t>(i)], false);

    if (store.HasKey(k_playerNameKey))
        ShowName(store.GetString(k_playerNameKey, ""));

    // Done only while the flag is clear, so later passes leave the stored value alone.
    if (!oneTimeAdLoad)
    {
        oneTimeAdLoad = true;
        store.SetInt(GameManager::interstital, k_loadInterstitialAd);
    }
    Menus::SendAnalytics("MainMenu");
}

void MainMenu::Update()
{
    // Escape counts only while the main panel is visible.
    if (Menus::IsShown(MainMenuPannel))
        if (const Engine::InputState* input = Engine::InputState::Current();
            input && input->KeyWentDown(Engine::KeyCode::Escape))
            Menus::SetShown(ExitPannel, true);
    // The panel is asked each frame only until a reward is ready. The flag then stays set, and the
    // polling stops, until ClearRewardAvailable() resets it after a claim.
    if (!RewardAvailable)
        if (const Engine::DailyRewardsPanel* rewards = RewardScript.Get())
        {
            RewardAvailable = rewards->ReadyToClaim();
            Menus::SetShown(RewardAvailablePng, RewardAvailable);
        }
}

bool MainMenu::HasMarker(int a_index) const { return a_index >= 0 && a_index < static_cast<int>(RewardBtns.size()); }

// Lights one highlight and clears none, so callers have to turn the others off first. An id
// without a button is ignored.
void MainMenu::ShowGraphic(int a_id)
{
    if (a_id >= 0 && a_id < static_cast<int>(GraphicsPressBtns.size()))
        Menus::SetShown(GraphicsPressBtns[static_cast<std::size_t>(a_id)], true);
}

void MainMenu::ShowName(const std::string& a_name)
{
    if (Engine::Text* label = PlayerNameDeafultText.Get())
        label->Value = a_name.empty() ? k_defaultName : a_name;
}

void MainMenu::OpenPage(const std::string& a_address) const
{
    if (Engine::Device* device = Engine::Device::Current())
        device->OpenPage(a_address);
}

Engine::Routine MainMenu::MenuDelay()
{
    co_await Engine::Seconds(k_menuDelay);
    Menus::SetShown(MainMenuPannel, true);
}

// Returns at once; the panel appears when the routine's wait is over. Callers can go on closing
// their own panels in the meantime.
void MainMenu::MainMenuActive() { StartRoutine(MenuDelay()); }

void MainMenu::PrivacyAcceptButton()
{
    HideBannerFlag(true);
    // This is the write that makes Start() go to the daily rewards from now on.
    GameSettings().SetInt(k_firstTimeKey, 1);
    Menus::SetShown(PrivacyPanel, false);
    Menus::SetShown(DailyRewardPannel, true);
    if (Engine::DailyRewardsPanel* rewards = RewardScript.Get())
        if (Engine::Object* canvas = rewards->CanvasObject())
            canvas->SetActive(true);
    MainMenuActive();
    Menus::HideBigBanner();
    Menus::Click();
}

void MainMenu::VisitWebButton()
{
    OpenPage(privacyPolicyAddress);
    Menus::Click();
}

void MainMenu::PlayButton()
{
    // The name of the next scene comes from the manager, so without one the button only clicks.
    if (GameManager* manager = GameManager::Instance.Get())
    {
        Menus::ChangeScene(manager->scene.ModeSelection);
        GameManager::LogEvent("mainmenu_play_btn");
    }
    Menus::Click();
}

void MainMenu::SettingOpen()
{
    HideBannerFlag(false);
    Menus::SetShown(settingPannel, true);
    Menus::ShowBigBanner();
    Menus::Click();
}

void MainMenu::SettingClose()
{
    Menus::HideBigBanner();
    Menus::ShowInterstitial();
    Menus::SetShown(settingPannel, false);
    Menus::Click();
}

void MainMenu::ProfilePannelOpen()
{
    HideBannerFlag(false);
    Menus::SetShown(ProfilePannnel, true);
    Menus::ShowBigBanner();
    Menus::Click();
    if (Engine::Text* label = PlayerName.Get())
    {
        Engine::SettingsStore& store = GameSettings();
        label->Value = store.HasKey(k_playerNameKey) ? store.GetString(k_playerNameKey, "") : k_defaultName;
    }
}

// Saves the name from the input field after the panel is hidden. An empty entry is stored as it
// is; ShowName() then puts the default name on the label.
void MainMenu::ProfilePannelClose()
{
    Menus::HideBigBanner();
    ShowInterstitial();
    Menus::SetShown(ProfilePannnel, false);
    MainMenuActive();
    const std::string name = nameInput ? nameInput->Value() : std::string();
    GameSettings().SetString(k_playerNameKey, name);
    ShowName(name);
}

void MainMenu::ShopOpen()
{
    Menus::SetShown(StorePannel, true);
    Menus::Click();
}

void MainMenu::VideoPressStore(int Bucks)
{
    // Lets one request run at a time. Both callbacks below set the flag again, so whichever way
    // the ad ends the offers reopen.
    if (!canSeeAd)
        return;
    canSeeAd = false;
    // Kept in a member because CashSucces() reads it when the ad pays, which may be much later.
    // The flag above keeps a second offer from changing the amount in between.
    RewardAmount = Bucks;
    // An offer whose ad ends without paying is open again, rather than blocked for the visit.
    Menus::RequestRewarded(
        *this,
        [this]
        {
            canSeeAd = true;
            CashSucces();
        },
        [this] { canSeeAd = true; });
    Menus::Click();
}

// Pays the offer and hides the next marker. With three markers and a counter of 0, marker 0 is
// already hidden; the first two payouts hide markers 1 and 2. The third takes the counter to 3,
// past the end, so all markers are shown again, the counter returns to 0 and marker 0 is hidden.
void MainMenu::CashSucces()
{
    PayIntoWallet(RewardAmount);
    ++RewardCounter;
    if (RewardCounter < static_cast<int>(RewardBtns.size()))
        Menus::SetShown(RewardBtns[static_cast<std::size_t>(RewardCounter)], false);
    else
    {
        for (const Engine::Ref<Engine::Object>& marker : RewardBtns)
            Menus::SetShown(marker, true);
        RewardCounter = 0;
        // Covers an empty list, which also lands in this branch because 1 is not less than 0.
        if (HasMarker(0))
            Menus::SetShown(RewardBtns[0], false);
    }
    Menus::LogEvent("Parkour_StoreRewardGiven");
}

void MainMenu::OpenAdpopup()
{
    Menus::SetShown(AdPannel, true);
    Menus::SetShown(AdPopup, true);
    Menus::ShowBigBanner();
    Menus::Click();
}

void MainMenu::ShowAD()
{
    // The coins are paid in Success(), which runs only as the reward callback and not on the
    // button press.
    Menus::RequestRewarded(*this, [this] { Success(); });
    Menus::Click();
}

// Swaps the offer for the reward view but leaves AdPannel open; CloseAdPopup() is what takes that
// down.
void MainMenu::Success()
{
    Menus::SetShown(AdPopup, false);
    Menus::SetShown(RewardGiven, true);
    PayIntoWallet(k_popupCoins);
}

void MainMenu::Failed()
{
    Menus::SetShown(AdPopup, false);
    Menus::SetShown(AdNotready, true);
}

void MainMenu::CloseAdPopup()
{
    Menus::SetShown(AdPannel, false);
    Menus::SetShown(AdPopup, false);
    Menus::SetShown(RewardGiven, false);
    Menus::HideBigBanner();
    Menus::Click();
}

void MainMenu::onExitOpen()
{
    HideBannerFlag(false);
    Menus::SetShown(ExitPannel, true);
    Menus::ShowBigBanner();
    Menus::LogEvent("Parkour_ExitPanelOpen");
}

void MainMenu::onExitClose()
{
    Menus::SetShown(ExitPannel, false);
    Menus::HideBigBanner();
    Menus::LogEvent("Parkour_ExitPanelClose");
}

void MainMenu::onEXIT()
{
    // The device ends the application when there is one; otherwise the world is asked to quit.
    if (Engine::Device* device = Engine::Device::Current())
        device->Quit();
    else
        GetWorld().Quit();
}

void MainMenu::onDailyRewardPress()
{
    Menus::Click();
    Menus::SetShown(DailyRewardPannel, true);
    Engine::DailyRewardsPanel* rewards = RewardScript.Get();
    if (!rewards)
        return;
    if (Engine::Object* canvas = rewards->CanvasObject())
        canvas->SetActive(true);
    // Exactly one of the two buttons is shown. While a reward is waiting the close button is
    // hidden, so the player claims first; otherwise only closing is offered.
    const bool ready = rewards->ReadyToClaim();
    if (Engine::Button* close = rewards->CloseButton())
        close->GetObject().SetActive(!ready);
    if (Engine::Button* claim = rewards->ClaimButton())
        claim->GetObject().SetActive(ready);
}

void MainMenu::onDailySpinPress() { GetWorld().LoadScene(k_wheelSceneIndex); }

void MainMenu::RateUs()
{
    // The identifier is appended directly, so the address has to end where it can follow without a
    // separator.
    OpenPage(storeDetailsAddress + packageIdentifier);
    Menus::Click();
}

void MainMenu::MoreGames()
{
    OpenPage(developerPageAddress);
    Menus::Click();
}

void MainMenu::onGraphicPress(int id)
{
    // A bad id is refused before anything changes, so the highlight, GraphicId and the stored
    // choice go on agreeing with one another.
    if (id < 0 || id >= k_graphicChoices)
    {
        Engine::Log::Error("main menu: no graphics choice {}", id);
        return;
    }
    for (const Engine::Ref<Engine::Object>& highlight : GraphicsPressBtns)
        Menus::SetShown(highlight, false);
    ShowGraphic(id);
    GraphicId = id;
    GameSettings().SetInt(k_graphicKey, id);
}

void MainMenu::onMusicSliderChanged()
{
    const float value = MusicSlider ? MusicSlider->Value() : 0.0f;
    // Saved whether or not a sound manager exists; the playing track, if there is one, follows at
    // once.
    GameSettings().SetFloat(Wd::Orrindale::GamePlaySoundManager::k_musicVolumeKey, value);
    if (auto* sounds = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sounds && sounds->backgroundMusic)
        sounds->backgroundMusic->SetVolume(value);
}

void MainMenu::onSoundSliderChanged()
{
    const float value = SoundSlider ? SoundSlider->Value() : 0.0f;
    Engine::SettingsStore& store = GameSettings();
    store.SetFloat(Wd::Orrindale::GamePlaySoundManager::k_effectsVolumeKey, value);
    if (auto* sounds = Wd::Orrindale::GamePlaySoundManager::instance.Get())
    {
        if (sounds->buttonClick)
            sounds->buttonClick->SetVolume(value);
        // Takes its volume from the store, so it relies on the save above having been made.
        if (sounds->HealthPick)
            sounds->HealthPick->SetVolume(
                store.GetFloat(Wd::Orrindale::GamePlaySoundManager::k_effectsVolumeKey, 1.0f));
    }
}

void MainMenu::ShowInterstitial() { Menus::ShowInterstitial(); }

// The bool's value is not used; it only selects this overload, which shows a warning in place of
// the ad. _Btn_ContinuceWithAd() then asks for the ad and closes the warning.
void MainMenu::ShowInterstitial(bool) { Menus::SetShown(panelAdWarning, true); }

void MainMenu::_Btn_ContinuceWithAd()
{
    Menus::Click();
    Menus::ShowInterstitial();
    Menus::SetShown(panelAdWarning, false);
}

void MainMenu::ClickSound() { Menus::Click(); }

void MainMenu::playsound() { Menus::Click(); }

// Clearing the flag also sets Update() polling again, so the mark returns by itself when the next
// reward is ready.
void MainMenu::ClearRewardAvailable()
{
    RewardAvailable = false;
    Menus::SetShown(RewardAvailablePng, false);
}

// Listens for finished edits, then restores the saved text. Without an input field it stops early,
// and Started() is not called either.
void TextInputHandler::Start()
{
    Engine::InputField* field = inputField.Get();
    if (!field)
        return;
    field->OnEndEdit.Add(Watch(), [this](const std::string& a_text) { HandleInput(a_text); });
    Engine::SettingsStore& store = GameSettings();
    if (store.HasKey(m_key))
        field->SetValue(store.GetString(m_key, ""));
    // Called last, so that a derived handler finds the restored text already in the field.
    Started();
}

void TextInputHandler::HandleInput(const std::string& a_input)
{
    // An empty entry changes nothing: the echo and the stored text keep the last entry that was
    // not empty.
    if (a_input.empty())
        return;
    if (Engine::Text* echo = displayText.Get())
        echo->Value = "You entered: " + a_input;
    GameSettings().SetString(m_key, a_input);
    // The text is already stored when a derived handler hears of it.
    Edited(a_input);
}

void TextInputHandlerName::Started()
{
    // Without a saved name the label keeps what the menu gave it.
    if (!GameSettings().HasKey(MainMenu::k_playerNameKey))
        return;
    if (MainMenu* menu = MainMenu::Instance.Get(); menu && menu->PlayerNameDeafultText && inputField)
        menu->PlayerNameDeafultText->Value = inputField->Value();
}

void TextInputHandlerName::Edited(const std::string& a_input)
{
    MainMenu* menu = MainMenu::Instance.Get();
    if (!menu)
        return;
    if (Engine::Text* label = menu->PlayerNameDeafultText.Get())
        label->Value = a_input;
    if (const Engine::Text* profile = menu->PlayerName.Get())
        Engine::Log::Message("{}", profile->Value);
}

// Joins the panel's claim to the wallet and the prize panels. One claim runs through Claimed(),
// which pays and shows the prize, and then AfterClaim(), which updates the buttons. Any of the
// buttons may be missing, and its step is then left out. Without the panel itself nothing is
// attached, not even to this component's own buttons.
void DailyRewardHooks::Awake()
{
    Engine::DailyRewardsPanel* rewards = panel.Get();
    if (!rewards)
    {
        Engine::Log::Error("daily rewards: no panel to attach to");
        return;
    }
    rewards->OnStarted.Add(Watch(),
                           []
                           {
                               if (Game::AdsCalling* ads = Ads())
                                   ads->ShowTopBanners();
                           });
    rewards->OnClaimed.Add(Watch(), [this](int, const Engine::DailyReward& a_reward) { Claimed(a_reward); });
    // After the panel's own claim, which was bound when the panel woke.
    if (Engine::Button* claim = rewards->ClaimButton())
        claim->OnClick.Add(Watch(), [this] { AfterClaim(); });
    if (Engine::Button* close = rewards->CloseButton())
        close->OnClick.Add(Watch(), [this] { ClosePanel(); });
    if (Engine::Button* button = doubleButton.Get())
        button->OnClick.Add(Watch(), [this] { Double(); });
    if (Engine::Button* button = doubleClose.Get())
        button->OnClick.Add(Watch(), [this] { CloseDouble(); });
    if (Engine::Button* button = rewardClose.Get())
        button->OnClick.Add(Watch(), [this] { CloseReward(); });
}

void DailyRewardHooks::Claimed(const Engine::DailyReward& a_reward)
{
    PayIntoWallet(a_reward.Amount);
    // Kept for later steps: AfterClaim() uses it to decide whether doubling is offered, and
    // Double() pays it again.
    m_toDouble = a_reward.Amount;
    // The prize's own panel is closed first; the daily panel's close comes back with that.
    if (Engine::DailyRewardsPanel* rewards = panel.Get())
        if (Engine::Button* close = rewards->CloseButton())
            close->GetObject().SetActive(false);
    Menus::SetShown(rewardPanel, true);
    // An amount of 250 reads "You got 250 Bucks!"; a prize with an amount of 0 is named by its
    // unit instead.
    if (Engine::Text* text = rewardText.Get())
        text->Value = a_reward.Amount >= 1 ? fmt::format("You got {} Bucks!", a_reward.Amount)
                                           : fmt::format("You got {}!", a_reward.Unit);
    if (Engine::UiImage* picture = rewardPicture.Get())
        picture->GetObject().SetActive(true);
    Menus::ShowBigBanner();
}

// Counts on Claimed() having run first for the same click, because m_toDouble has to hold the new
// amount by now.
void DailyRewardHooks::AfterClaim()
{
    if (Engine::DailyRewardsPanel* rewards = panel.Get())
    {
        // Refreshed before the claim button is hidden, so the refresh cannot have the last word on
        // that button.
        rewards->Refresh();
        if (Engine::Button* claim = rewards->ClaimButton())
            claim->GetObject().SetActive(false);
    }
    // A prize without an amount has nothing to pay twice, so the offer is hidden for it.
    if (Engine::Button* button = doubleButton.Get())
        button->GetObject().SetActive(m_toDouble > 0);
    if (MainMenu* owner = menu.Get())
        owner->ClearRewardAvailable();
}

void DailyRewardHooks::Double()
{
    Menus::Click();
    // The amount is paid a second time once only, however often the ad is asked for.
    Menus::RequestRewarded(*this,
                           [this]
                           {
                               Menus::SetShown(rewardPanel, false);
                               Menus::SetShown(doublePanel, true);
                               // Pay before clearing: for a prize of 100 the first callback adds
                               // another 100, and a repeated one adds 0.
                               PayIntoWallet(m_toDouble);
                               m_toDouble = 0;
                           });
}

// Also withdraws the doubling button, since the amount has been used up. AfterClaim() decides on
// it again at the next claim.
void DailyRewardHooks::CloseDouble()
{
    Menus::HideBigBanner();
    if (Engine::Button* button = doubleButton.Get())
        button->GetObject().SetActive(false);
    Menus::SetShown(doublePanel, false);
    // The prize has been shown in full: the daily panel can be closed again.
    if (Engine::DailyRewardsPanel* rewards = panel.Get())
        if (Engine::Button* close = rewards->CloseButton())
            close->GetObject().SetActive(true);
}

// The way out for a player who does not double the prize. It brings back the close button that
// Claimed() hid, even when the canvas goes away, so that the panel can be closed the next time it
// opens.
void DailyRewardHooks::CloseReward()
{
    Menus::SetShown(rewardPanel, false);
    if (Engine::DailyRewardsPanel* rewards = panel.Get())
    {
        // KeepOpen leaves the daily panel on screen behind the prize.
        if (!rewards->KeepOpen)
            if (Engine::Object* canvas = rewards->CanvasObject())
                canvas->SetActive(false);
        if (Engine::Button* close = rewards->CloseButton())
            close->GetObject().SetActive(true);
    }
    Menus::HideBigBanner();
}

// Two references to the menu are used here: the interstitial goes through the registered instance,
// while the return to the main panel goes through the linked menu. Each is tested separately, so
// one can be missing without stopping the other.
void DailyRewardHooks::ClosePanel()
{
    Engine::DailyRewardsPanel* rewards = panel.Get();
    if (rewards)
        if (Engine::Object* canvas = rewards->CanvasObject())
            canvas->SetActive(false);
    if (MainMenu* current = MainMenu::Instance.Get())
        current->ShowInterstitial();
    if (MainMenu* owner = menu.Get())
        owner->MainMenuActive();
    // The canvas was hidden first; the panel's own object is switched off only after the menu has
    // been told to come back.
    if (rewards)
        rewards->GetObject().SetActive(false);
    Menus::LogEvent(k_closeEvent);
}
