/*
 * Runs the mode and character screens, which pass their choices on through stored settings and the
 * game manager. Picking a mode stores it and opens the character screen, where Start or a button
 * press puts up a preview and SetLockUnlockData redraws the marks and purchase buttons. A coin
 * purchase or a paid-out ad stores an unlock and refreshes the same marks. Drive reads the stored
 * mode back to choose the gameplay scene. The camera turns by itself each frame and looks at the
 * character screen only for its not-enough notice.
 */
#include "game/mode_selection.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "game/ad_facade.h"
#include "game/economy.h"
#include "game/game_manager.h"
#include "game/game_settings.h"
#include "game/menu_calls.h"

#include <fmt/format.h>

namespace
{
// Falls back to default scene names when no game manager exists. The fallback is static because a
// reference to it is returned.
const SceneNames& Names()
{
    static const SceneNames s_defaults;
    const GameManager* manager = GameManager::Instance.Get();
    return manager ? manager->scene : s_defaults;
}

template <typename T>
bool InRange(const std::vector<T>& a_list, int a_index)
{
    return a_index >= 0 && a_index < static_cast<int>(a_list.size());
}

void ShowEntry(const std::vector<Engine::Ref<Engine::Object>>& a_marks, int a_index, bool a_shown)
{
    // An index outside the list is ignored, so a mark list may be shorter than the character list
    // or left empty.
    if (InRange(a_marks, a_index))
        Menus::SetShown(a_marks[static_cast<std::size_t>(a_index)], a_shown);
}
} // namespace

// Showing the screen stores mode 1, so the later scene choice is "SecoundMode" unless a button
// stores 0.
void ModeSelection::OnEnable() { GameSettings().SetInt(k_modeKey, 1); }

void ModeSelection::Highlight(int a_mode)
{
    for (const Engine::Ref<Engine::Object>& glow : btnGlow)
        Menus::SetShown(glow, false);
    ShowEntry(btnGlow, a_mode, true);
}

void ModeSelection::ToCharacters(int a_mode)
{
    Menus::LogEvent(fmt::format("mode_selected_{}", a_mode));
    Menus::ChangeScene(Names().CharacterSelection);
}

void ModeSelection::Btn_ModeSelection(int modeNo)
{
    SelectedIndex = modeNo;
    GameSettings().SetInt(k_modeKey, modeNo);
    Highlight(modeNo);
    Menus::Click();
    ToCharacters(modeNo);
}

void ModeSelection::Showinter()
{
    Menus::ShowInterstitial();
    Menus::SetShown(adWarning, false);
    GetWorld().Time().SetTimeScale(1.0f);
    Highlight(SelectedIndex);
    Menus::Click();
    ToCharacters(SelectedIndex);
}

void ModeSelection::BackBtn()
{
    Menus::ChangeScene(Names().MainMenu);
    Menus::Click();
}

bool CarSelection::IsUnlocked(int a_index) { return a_index == 0 || GameSettings().GetInt(UnlockKey(a_index), 0) != 0; }

void CarSelection::Awake()
{
    if (!Instance)
        Instance = this;
}

void CarSelection::Start()
{
    const int stored = GameSettings().GetInt(k_firstShownKey, 0);
    // A stored index the list lacks becomes 0: with 4 characters, 6 gives 0 and 3 stays 3.
    currentPlayerIndex = InRange(Characters, stored) ? stored : 0;
    if (stored != currentPlayerIndex)
        Engine::Log::Warning("character selection: stored character {} does not exist; 0 is shown", stored);
    if (!ShowPreview(currentPlayerIndex))
    {
        Engine::Log::Error("{}", k_startError);
        return;
    }
    // The marks follow the character shown, so that a locked one never shows the select button.
    SetLockUnlockData(currentPlayerIndex);
    Menus::SendAnalytics("Parkour_CharacterSelection");
    Engine::Log::Message("Player Selection Start Run");
}

bool CarSelection::ShowPreview(int a_index)
{
    // Checked before the old preview is destroyed, so a failed call leaves that preview and its
    // animator in place.
    if (!InRange(Characters, a_index) || !Characters[static_cast<std::size_t>(a_index)])
        return false;
    if (Engine::Object* old = currentPlayer.Get())
        Destroy(*old);
    Engine::Object& preview = GetWorld().Instantiate(Characters[static_cast<std::size_t>(a_index)],
                                                     GetTransform().Position(), GetTransform().Rotation());
    currentPlayer = preview;
    PlayerAnim = preview.GetComponentInChildren<Engine::Animator>();
    return true;
}

void CarSelection::CharacterPress(int btnIndex)
{
    if (!InRange(Characters, btnIndex))
    {
        Engine::Log::Error("character selection: no character {}", btnIndex);
        return;
    }
    // Set before the marks are refreshed, since SetLockUnlockData takes the lock state and the
    // price from this field.
    currentPlayerIndex = btnIndex;
    ShowPreview(btnIndex);
    SetLockUnlockData(btnIndex);
}

// Works in two passes: the loop resets every button to its own lock state with no selection, then
// the last lines mark the shown one. Without the first pass the previous button would keep its
// tick.
void CarSelection::SetLockUnlockData(int btnIndex)
{
    // Each button's marks say whether its own character is still locked.
    for (int i = 0; i < CharacterCount(); ++i)
    {
        const bool locked = !IsUnlocked(i);
        ShowEntry(LockPngs, i, locked);
        ShowEntry(AvailablePngs, i, locked);
        ShowEntry(SelectedPngs, i, false);
        ShowEntry(TickPngs, i, false);
    }
    // Decides between the select button and the two purchase buttons, which exclude each other. A
    // locked character with price 500 shows "500$"; one without a price shows an empty text.
    const bool unlocked = btnIndex == 0 || IsUnlocked(currentPlayerIndex);
    Menus::SetShown(selectPlayerBtn, unlocked);
    Menus::SetShown(buyWithCoinBtn, !unlocked);
    Menus::SetShown(buyWithRewardBtn, !unlocked);
    if (!unlocked)
        if (Engine::Text* price = priceText.Get())
            price->Value = InRange(CharPrice, currentPlayerIndex)
                               ? fmt::format("{}$", CharPrice[static_cast<std::size_t>(currentPlayerIndex)])
                               : std::string();
    ShowEntry(LockPngs, btnIndex, !unlocked);
    ShowEntry(AvailablePngs, btnIndex, !unlocked);
    ShowEntry(TickPngs, btnIndex, true);
    ShowEntry(SelectedPngs, btnIndex, true);
}

void CarSelection::BuyWithCoins()
{
    Menus::Click();
    Wd::Orrindale::Economy* wallet = Wd::Orrindale::Economy::instance.Get();
    if (!wallet || !InRange(CharPrice, currentPlayerIndex))
    {
        Engine::Log::Error("character selection: no wallet or no price for character {}", currentPlayerIndex);
        return;
    }
    // An unlocked character is never paid for again.
    if (IsUnlocked(currentPlayerIndex))
        return;
    const int price = CharPrice[static_cast<std::size_t>(currentPlayerIndex)];
    // Having exactly the price is enough: 500 coins buy a character for 500. With fewer, the
    // notice replaces the preview and neither coins nor unlocks change.
    if (wallet->GetCoins() < price)
    {
        Menus::SetShown(AdPannel, true);
        Menus::SetShown(NotEnoughCoins, true);
        Menus::SetShown(currentPlayer, false);
        if (Engine::Animator* animator = PlayerAnim.Get())
            animator->Rebind();
        Menus::ShowBigBanner();
        return;
    }
    wallet->SubCoins(price);
    GameSettings().SetInt(UnlockKey(currentPlayerIndex), 1);
    SetLockUnlockData(currentPlayerIndex);
}

void CarSelection::Unlock_WithAd()
{
    if (!Ads())
        return;
    // The character the ad was asked for, whichever is shown when it pays.
    const int index = currentPlayerIndex;
    // The unlock is stored only in this callback. If the ad was requested for character 3 and 5 is
    // shown when it pays, "CH3" is stored while the marks are redrawn for 5.
    Menus::RequestRewarded(*this,
                           [this, index]
                           {
                               GameSettings().SetInt(UnlockKey(index), 1);
                               SetLockUnlockData(currentPlayerIndex);
                               Menus::Click();
                           });
}

void CarSelection::CharacterReset()
{
    if (Engine::Object* preview = currentPlayer.Get())
        preview->GetTransform().SetPositionAndRotation(GetTransform().Position(), GetTransform().Rotation());
}

void CarSelection::EmotePress(int i)
{
    if (!InRange(EmoteNames, i))
    {
        Engine::Log::Error("character selection: no emote {}", i);
        return;
    }
    if (i > 1)
        Menus::ShowInterstitial();
    CharacterReset();
    if (Engine::Animator* animator = PlayerAnim.Get())
        animator->Play(EmoteNames[static_cast<std::size_t>(i)]);
}

void CarSelection::Drive()
{
    if (GameManager* manager = GameManager::Instance.Get())
    {
        // ParkourManager::Awake reads this index in the next scene, so it is set before the
        // change.
        manager->carToSpawn = currentPlayerIndex;
        Menus::LogEvent("player_selected");
        // A mode that was never stored reads as 0 and opens "GamePlay".
        const bool firstMode = GameSettings().GetInt(ModeSelection::k_modeKey, 0) == 0;
        Menus::ChangeScene(firstMode ? manager->scene.GamePlay : manager->scene.SecoundMode);
    }
    Menus::Click();
}

void CarSelection::ContinueWithAd()
{
    Menus::ShowInterstitial();
    Drive();
}

void CarSelection::Home()
{
    Menus::ChangeScene(Names().ModeSelection);
    Menus::Click();
}

void CarSelection::playsound() { Menus::Click(); }

void CameraRotate::Update()
{
    if (const CarSelection* screen = CarSelection::Instance.Get(); screen && Menus::IsShown(screen->AdPannel))
        return;
    const Engine::InputState* input = Engine::InputState::Current();
    // Degrees for this frame: at 20 degrees a second, a frame of 0.05 s turns the camera by 1.
    const float autoTurn = autoRotateSpeed * Engine::Time::DeltaTime();
    if (input && input->PrimaryWentDown())
        isDragging = true;
    if (input && input->PrimaryWentUp())
    {
        isDragging = false;
        Orbit(autoTurn);
    }
    else if (isDragging && input)
    {
        horizontalInput = input->Axis("Mouse X");
        // Not scaled by the frame time, because the axis already gives the movement of this frame:
        // 4 units at 0.5 turn 2 degrees.
        Orbit(dragSpeed * horizontalInput);
    }
    else
        Orbit(autoTurn);
}

void CameraRotate::Orbit(float a_degrees)
{
    const Engine::Object* centre = target.Get();
    if (!centre)
        return;
    Engine::Transform& camera = GetTransform();
    const Engine::Vec3 pivot = centre->GetTransform().Position();
    const Engine::Quat turn = glm::angleAxis(glm::radians(a_degrees), Engine::k_up);
    // The offset from the pivot and the camera's rotation get the same turn, so distance and
    // height stay and the pivot keeps its place in the view.
    camera.SetPositionAndRotation(pivot + turn * (camera.Position() - pivot), turn * camera.Rotation());
}
