#pragma once

// The main menu: where the player goes between plays. On the first run it asks for the privacy
// terms; afterwards the daily-reward panel opens on every start. From here the player reaches the
// settings (volumes, a three-way graphics choice), the profile (name and age), the store's coin
// offers paid by rewarded ads, a rewarded pop-up worth k_popupCoins, the exit confirmation, the
// rate and more-games pages, the fortune wheel and, through Play, the mode selection.
//
// Every start of the menu stores "CompLvl_" = 0, so the mission levels start over after each visit.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/controls.h"
#include "engine/ui/daily_rewards.h"
#include "engine/ui/graphics.h"

#include <string>
#include <vector>

class MainMenu : public Engine::Component
{
public:
    static inline Engine::Ref<MainMenu> Instance;

    static constexpr const char* k_firstTimeKey = "FirstTime";
    static constexpr const char* k_graphicKey = "GraphicSetting";
    static constexpr const char* k_playerNameKey = "PlayerName";
    static constexpr const char* k_playerAgeKey = "PlayerAge";
    static constexpr const char* k_missionLevelKey = "CompLvl_";
    static constexpr const char* k_defaultName = "Enter Your Name";
    static constexpr int k_graphicChoices = 3;
    static constexpr int k_defaultGraphic = 2;
    static constexpr int k_popupCoins = 2000;
    static constexpr int k_loadInterstitialAd = 5;
    static constexpr float k_menuDelay = 0.5f; // seconds of game time

    Engine::Ref<Engine::Object> MainMenuPannel;
    Engine::Ref<Engine::Object> settingPannel;
    Engine::Ref<Engine::Object> shopOpen;
    Engine::Ref<Engine::Object> AdPannel; // backdrop of the rewarded pop-up
    Engine::Ref<Engine::Object> AdPopup;  // its body
    Engine::Ref<Engine::Object> AdNotready;
    Engine::Ref<Engine::Object> RewardGiven;
    Engine::Ref<Engine::Object> DailyRewardPannel; // holder of the daily-reward panel
    Engine::Ref<Engine::Object> SpinWheelUI;
    Engine::Ref<Engine::Object> StorePannel;
    Engine::Ref<Engine::Object> panelAdWarning;
    std::vector<Engine::Ref<Engine::Object>> StorePannnels;
    std::vector<Engine::Ref<Engine::Object>> StoreBtns;
    Engine::Ref<Engine::Object> ProfilePannnel;
    Engine::Ref<Engine::InputField> nameInput;       // the profile panel's name field
    Engine::Ref<Engine::Text> PlayerName;            // the name on the profile panel
    Engine::Ref<Engine::Text> PlayerNameDeafultText; // the name on the main menu
    Engine::Ref<Engine::Object> ExitPannel;
    Engine::Ref<Engine::Object> PrivacyPanel;
    Engine::Ref<Engine::DailyRewardsPanel> RewardScript;
    std::vector<Engine::Ref<Engine::Object>> GraphicsPressBtns; // highlight of each graphics button
    int GraphicId = 0;
    Engine::Ref<Engine::Slider> SoundSlider;
    Engine::Ref<Engine::Slider> MusicSlider;
    static inline bool RewardShow = false;
    int RewardAmount = 0; // coins of the store offer being watched
    Engine::Ref<Engine::Object> RewardAvailablePng;
    bool RewardAvailable = false;
    std::vector<Engine::Ref<Engine::Object>> RewardBtns; // the store's offer markers
    // Position in RewardBtns; kept for the run of the app, never stored.
    static inline int RewardCounter = 0;
    // "loadInterstitialAD" has been stored during this run of the app.
    static inline bool oneTimeAdLoad = false;
    bool canSeeAd = true; // a store offer may start

    // Addresses the menu opens.
    std::string privacyPolicyAddress = "https://example.com/parkour/privacy";
    std::string developerPageAddress = "https://play.google.com/store/apps/developer?id=Parkour";
    std::string storeDetailsAddress = "https://play.google.com/store/apps/details?id=";
    std::string packageIdentifier = "com.parkour.game";

    void PrivacyAcceptButton();
    void VisitWebButton();
    void PlayButton();
    void SettingOpen();
    void SettingClose();
    void ProfilePannelOpen();
    void ProfilePannelClose();
    void ProfileAd() {}
    void ShopOpen();
    void onVipPress() { ShopOpen(); }
    void VideoPressStore(int Bucks);
    void OpenAdpopup();
    void ShowAD();
    void Success();
    void Failed();
    void CloseAdPopup();
    void onExitOpen();
    void onExitClose();
    void onEXIT();
    void onDailyRewardPress();
    void onDailySpinPress();
    void RateUs();
    void MoreGames();
    void onGraphicPress(int id);
    void onMusicSliderChanged();
    void onSoundSliderChanged();
    void ShowInterstitial();
    void ShowInterstitial(bool usePopup);
    void _Btn_ContinuceWithAd();
    void MainMenuActive();
    void ClickSound();
    void playsound();

    // The daily-reward panel's claim: clears the indicator that a reward is ready.
    void ClearRewardAvailable();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Routine MenuDelay();
    void CashSucces();
    void ShowGraphic(int a_id);
    void ShowName(const std::string& a_name);
    void OpenPage(const std::string& a_address) const;
    bool HasMarker(int a_index) const;
};

// Keeps one of the profile's input fields in the settings store: it shows the stored text when it
// starts and stores each non-empty edit.
class TextInputHandler : public Engine::Component
{
public:
    Engine::Ref<Engine::InputField> inputField;
    Engine::Ref<Engine::Text> displayText; // may be none

    void Start() override;
    void HandleInput(const std::string& a_input);

protected:
    explicit TextInputHandler(const char* a_key) : m_key(a_key) {}
    // What an edit does beyond storing the text.
    virtual void Started() {}
    virtual void Edited(const std::string& /*a_input*/) {}

private:
    const char* m_key;
};

class TextInputHandlerName : public TextInputHandler
{
public:
    TextInputHandlerName() : TextInputHandler(MainMenu::k_playerNameKey) {}

protected:
    void Started() override;
    void Edited(const std::string& a_input) override;
};

class TextInputHandlerAge : public TextInputHandler
{
public:
    TextInputHandlerAge() : TextInputHandler(MainMenu::k_playerAgeKey) {}
};

class PlayerBtn : public Engine::Component
{
};

// What the game adds to the daily-rewards panel: it pays each claim into the wallet, shows the
// prize on a reward panel of its own, offers to double it for a rewarded ad, and hands the menu
// back when the panel closes.
class DailyRewardHooks : public Engine::Component
{
public:
    static constexpr const char* k_closeEvent = "Parkour_DailyRewardClose";

    Engine::Ref<Engine::DailyRewardsPanel> panel;
    Engine::Ref<MainMenu> menu;
    Engine::Ref<Engine::Object> rewardPanel;
    Engine::Ref<Engine::UiImage> rewardPicture;
    Engine::Ref<Engine::Text> rewardText;
    Engine::Ref<Engine::Button> rewardClose;
    Engine::Ref<Engine::Button> doubleButton;
    Engine::Ref<Engine::Object> doublePanel;
    Engine::Ref<Engine::Button> doubleClose;

    void Awake() override;

private:
    void Claimed(const Engine::DailyReward& a_reward);
    void AfterClaim();
    void Double();
    void CloseDouble();
    void CloseReward();
    void ClosePanel();

    int m_toDouble = 0;
};
