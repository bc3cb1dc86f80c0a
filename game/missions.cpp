/*
 * Runs the missions of a play scene as a cycle. Free play adds up eslapedTime until an offer
 * opens; accepting it, by button or through AutoMissionAccept, starts the loading bar, whose end
 * sets up the level or its cutscene. The mission ends in GameWin or GameLose, and _BtnWinOk leads
 * back to free play. Two flags steer Update: isMissionRunning is set from the offer on and stops
 * the wait for another, while canCountRemaingtime lets the mission clock run. The phase in m_phase
 * decides whether an answer to an offer still counts.
 */
#include "game/missions.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/control_switching.h"
#include "game/crowd.h"
#include "game/game_manager.h"
#include "game/game_settings.h"
#include "game/gameplay_screen.h"
#include "game/parkour_manager.h"
#include "game/sound_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace
{
using Engine::Ref;

// Nearly stops the game while an offer waits: at 0.01, five real seconds move scaled time by only
// 0.05. Whatever must keep its pace meanwhile, such as AutoMissionAccept, has to count unscaled
// time.
constexpr float k_offerTimeScale = 0.01f;
constexpr float k_resultTimeScale = 0.01f;
constexpr float k_ringingMusicVolume = 0.2f;

void Show(const Ref<Engine::Object>& a_object, bool a_shown)
{
    if (a_object)
        a_object->SetActive(a_shown);
}

void SetText(const Ref<Engine::Text>& a_text, std::string a_value)
{
    if (a_text)
        a_text->Value = std::move(a_value);
}

Wd::Orrindale::GamePlaySoundManager* Sound() { return Wd::Orrindale::GamePlaySoundManager::instance.Get(); }

// Falls back to full volume when the player has never stored one.
float StoredMusicVolume()
{
    return GameSettings().GetFloat(Wd::Orrindale::GamePlaySoundManager::k_musicVolumeKey, 1.0f);
}

void SetPauseActive(bool a_active)
{
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        screen->PauseActive = a_active;
}

void CloseEmotes()
{
    if (GameplayScreen* screen = GameplayScreen::Instance.Get())
        screen->Btn_Close_Emotes();
}

void ShowBigBanner()
{
    if (Ads())
        Ads()->ShowBigBanner();
}
} // namespace

// Moves the goal on by one checkpoint. With three of them, the picks at 0 and 1 hide that point
// and show the next; the pick at 2 hides the last and calls a_onLast. pickedCP is then 3, which
// the range check turns away, so more picks change nothing until HideGoals resets it.
void LevelInfo::ActiveNext_CheckPoint(const std::function<void()>& a_onLast)
{
    const int count = static_cast<int>(checkPoints.size());
    if (missionType == MissionType::Quest || count == 0 || pickedCP < 0 || pickedCP >= count)
        return;
    Show(checkPoints[static_cast<std::size_t>(pickedCP)], false);
    if (pickedCP < count - 1)
        Show(checkPoints[static_cast<std::size_t>(pickedCP + 1)], true);
    else if (a_onLast)
        a_onLast();
    // Counted after a_onLast, so the callback still sees the index of the last point, while
    // PickCheckPoint's later UpdateLvlTex sees the full count.
    ++pickedCP;
}

// Resets the progress along with the visibility, so a level offered again starts from its first
// checkpoint.
void LevelInfo::HideGoals()
{
    pickedCP = 0;
    Show(questBox, false);
    for (const Ref<Engine::Object>& point : checkPoints)
        Show(point, false);
}

// Hides everything first, so no goal left from an earlier attempt stays on beside the first one.
void LevelInfo::ShowFirstGoal()
{
    HideGoals();
    if (missionType == MissionType::Quest)
        Show(questBox, true);
    else if (!checkPoints.empty())
        Show(checkPoints.front(), true);
}

// The starting clock and the scale of the time bar both use this value, so a missionTime of 0 or
// less falls back to the same default in both.
int LevelInfo::MissionSeconds() const { return missionTime >= 1 ? missionTime : k_defaultMissionTime; }

MissionsManager::MissionsManager()
{
    RegisterMethod("AcceptBtn", [this] { AcceptBtn(); });
    RegisterMethod("RejectMission", [this] { RejectMission(); });
    RegisterMethod("_BtnWinOk", [this] { _BtnWinOk(); });
    RegisterMethod("RevivePlayer", [this] { RevivePlayer(); });
    RegisterMethod("SkipCutscene", [this] { SkipCutscene(); });
    RegisterMethod("Event_CutsceneCom", [this] { Event_CutsceneCom(); });
}

// Reports setup problems once and carries on. Without levels the component keeps running, and
// OpenOffer finds nothing each time its wait ends.
void MissionsManager::Awake()
{
    Show(panelGamePlay, true);
    instance = this;
    GameManager::MissionManager = this;
    const bool anyLevel =
        std::any_of(levels.begin(), levels.end(), [](const Ref<LevelInfo>& a_level) { return bool(a_level); });
    if (!anyLevel)
        Engine::Log::Error("MissionsManager: the scene has no mission levels; no mission is offered");
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] && levels[i]->missionTime < 1)
            Engine::Log::Warning("MissionsManager: level {} has mission time {}; {} seconds are used", i,
                                 levels[i]->missionTime, LevelInfo::k_defaultMissionTime);
}

// Does at most one count per frame: up towards the next offer in free play, or down to zero in a
// mission. While an offer waits, before a cutscene has ended and during HoldTimer, neither count
// moves.
void MissionsManager::Update()
{
    const float dt = Engine::Time::DeltaTime();
    if (!isMissionRunning)
    {
        eslapedTime += dt;
        if (eslapedTime > static_cast<float>(missionStartTime))
            OpenOffer();
        return;
    }
    if (!canCountRemaingtime)
        return;
    // Stopped at zero because CountdownTimer rounds down, and even a slightly negative rest would
    // show as minute -1.
    missionRemainingTime = std::max(missionRemainingTime - dt, 0.0f);
    SetText(txt_remaining_time, CountdownTimer(missionRemainingTime));
    if (missionRemainingTime <= 0.0f)
        GameLose();
}

void MissionsManager::OpenOffer()
{
    SetMission();
    // With nothing to offer the wait starts over, so the next try comes after another
    // missionStartTime seconds instead of on the next frame.
    if (!currentLevel)
    {
        eslapedTime = 0.0f;
        return;
    }
    Engine::Time::SetTimeScale(k_offerTimeScale);
    isMissionRunning = true;
    m_phase = Phase::Offered;
    Engine::AudioListener::SetPaused(true);
    // The listener is paused during the offer, so the music and the ring are exempted from that
    // pause to stay audible. The music drops to k_ringingMusicVolume until ResumeSound raises it
    // again.
    if (auto* sound = Sound())
    {
        if (sound->backgroundMusic)
        {
            sound->backgroundMusic->SetVolume(k_ringingMusicVolume);
            sound->backgroundMusic->SetIgnoreListenerPause(true);
        }
        if (sound->MobileRing)
        {
            sound->MobileRing->SetIgnoreListenerPause(true);
            sound->MobileRing->Play();
        }
    }
    // Last, so that a countdown of no length accepts an offer that is already complete.
    Show(missionPopup, true);
}

void MissionsManager::SetMission()
{
    currentLevel = {};
    const int count = static_cast<int>(levels.size());
    if (count == 0)
        return;
    levelNum = GameSettings().GetInt(k_levelKey, 0);
    // Past the last level the choice is random. With 5 levels, a stored 5 picks any of them; if
    // that is level 2, a win stores 3 and the next offer is level 3.
    if (levelNum >= count)
        levelNum = Engine::Random::Global().Range(0, count);
    else if (levelNum < 0)
    {
        Engine::Log::Warning("MissionsManager: stored level {} is out of range; level 0 is offered", levelNum);
        levelNum = 0;
    }
    currentLevel = levels[static_cast<std::size_t>(levelNum)];
    if (!currentLevel)
    {
        Engine::Log::Error("MissionsManager: level {} is missing from the scene", levelNum);
        return;
    }
    SetText(txtMissionObj, currentLevel->missionObj);
    currentLevel->ShowFirstGoal();
}

// Undoes the sound side of OpenOffer for both answers. The music returns to the stored volume, not
// to whatever it had just before the ring.
void MissionsManager::ResumeSound() const
{
    Engine::AudioListener::SetPaused(false);
    if (auto* sound = Sound())
    {
        if (sound->MobileRing)
            sound->MobileRing->Stop();
        if (sound->backgroundMusic)
            sound->backgroundMusic->SetVolume(StoredMusicVolume());
    }
}

void MissionsManager::AcceptBtn()
{
    // The button and the automatic countdown can both end up here; the first call changes the
    // phase, so the second does nothing.
    if (m_phase != Phase::Offered || !currentLevel)
        return;
    m_phase = Phase::Accepted;
    Engine::Time::SetTimeScale(1.0f);
    ResumeSound();
    if (ParkourManager* hub = ParkourManager::Instance.Get(); hub && hub->controller)
        hub->controller->Set_PlayerControl(true, currentLevel->startPoint.Get());
    UpdateLvlTex();
    if (Ads())
        Ads()->ShowInter_Loading();
    Show(missionPopup, false);
    Show(loadingBar, true);
    Show(timeCount, true);
    missionRemainingTime = static_cast<float>(currentLevel->MissionSeconds());
    PortalState(false);
    // With a cutscene the clock keeps its full time until Event_CutsceneCom starts it. Otherwise
    // it runs from here on, while the loading bar is still filling.
    if (!currentLevel->haveCutScene)
        canCountRemaingtime = true;
    const bool quest = currentLevel->missionType == MissionType::Quest;
    Show(questCount, quest);
    Show(cpCount, !quest);
    if (Ads() && !Ads()->isMissionAcceptAdStopped)
        Ads()->ShowInter_Loading();
}

void MissionsManager::RejectMission()
{
    if (m_phase != Phase::Offered)
        return;
    // The declined level's goals go with the offer, so nothing can win a mission not taken.
    if (currentLevel)
        currentLevel->HideGoals();
    currentLevel = {};
    m_phase = Phase::FreePlay;
    Show(missionPopup, false);
    canCountRemaingtime = false;
    // Cleared together with eslapedTime, so the next offer comes only after a full new wait.
    isMissionRunning = false;
    eslapedTime = 0.0f;
    Engine::Time::SetTimeScale(1.0f);
    ResumeSound();
    if (Ads() && !Ads()->isMissionDeclineAdStopped)
        Ads()->ShowInter_Loading();
}

void MissionsManager::ShowLevel()
{
    if (currentLevel)
        currentLevel->GetObject().SetActive(true);
}

// Called by MissionLoading when its bar is full. A level with a cutscene shows only that here; the
// level object, the gameplay panel and the crowd wait for Event_CutsceneCom.
void MissionsManager::SetupLevelData()
{
    if (!currentLevel)
        return;
    if (currentLevel->haveCutScene && currentLevel->cutsceneData)
    {
        Show(panelGamePlay, false);
        Show(currentLevel->cutsceneData, true);
        return;
    }
    Show(panelGamePlay, true);
    ShowLevel();
    Show(loadingBar, false);
    SetAiPlayers(currentLevel->missionType == MissionType::Checkpoint);
}

// Hands over from the cutscene to play and starts the clock that AcceptBtn left standing.
// SkipCutscene reaches it through a paid ad.
void MissionsManager::Event_CutsceneCom()
{
    if (!MissionInPlay())
        return;
    canCountRemaingtime = true;
    Show(panelGamePlay, true);
    Show(currentLevel->cutsceneData, false);
    ShowLevel();
    SetAiPlayers(currentLevel->missionType == MissionType::Checkpoint);
}

// Calls DestroyPlayer before either spawn, so the new crowd replaces the old one instead of adding
// to it. A request for the start point falls back to RandomSpawn when there is no level or the
// level has no startPoint.
void MissionsManager::SetAiPlayers(bool a_atStart) const
{
    AI_Manager* crowd = AI_Manager::instance.Get();
    if (!crowd || GetWorld().ActiveScene().Name != SceneNames{}.GamePlay)
        return;
    crowd->DestroyPlayer();
    Engine::Object* start = currentLevel ? currentLevel->startPoint.Get() : nullptr;
    if (a_atStart && start)
        crowd->SpawnAtMissionPoint(*start);
    else
        crowd->RandomSpawn();
}

// The ad is the only way to skip: without a facade the cutscene simply goes on.
void MissionsManager::SkipCutscene()
{
    if (!Ads())
        return;
    Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(), [this] { Event_CutsceneCom(); }));
}

// Besides building the text it moves the time bar, which follows missionRemainingTime. With 150 of
// 200 seconds left the bar stands at 0.75 and the text is "02:30". The total comes from
// MissionSeconds, the same value AcceptBtn starts the clock with, so the bar begins full.
std::string MissionsManager::CountdownTimer(float a_seconds)
{
    const float total = currentLevel ? static_cast<float>(currentLevel->MissionSeconds())
                                     : static_cast<float>(LevelInfo::k_defaultMissionTime);
    if (timeFillbar)
        timeFillbar->SetFillAmount(missionRemainingTime / total);
    const auto minutes = static_cast<int>(std::floor(a_seconds / 60.0f));
    const auto seconds = static_cast<int>(std::floor(std::fmod(a_seconds, 60.0f)));
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

void MissionsManager::PickCheckPoint()
{
    if (!MissionInPlay())
        return;
    Ref<LevelInfo> level = currentLevel;
    level->ActiveNext_CheckPoint([this] { GameWin(); });
    UpdateLvlTex();
}

void MissionsManager::UpdateLvlTex()
{
    const LevelInfo* level = currentLevel.Get();
    if (!level)
        return;
    if (level->missionType == MissionType::Quest)
        SetText(txtQuestCount, "0/1");
    else
        SetText(txtCpCount, fmt::format("{}/{}", level->pickedCP, level->checkPoints.size()));
}

void MissionsManager::ShowCounters(bool a_shown) const
{
    Show(timeCount, a_shown);
    Show(cpCount, a_shown);
    Show(questCount, a_shown);
}

// The ending shared by a win and a loss. It switches off the object of currentLevel, so callers
// may clear that only afterwards. isMissionRunning stays set, which keeps Update from opening an
// offer behind the result panel until _BtnWinOk or the quest callback clears it.
void MissionsManager::EndMission(const char* a_log)
{
    m_phase = Phase::Finished;
    m_timerHeld = false;
    ShowBigBanner();
    CloseEmotes();
    if (currentLevel)
        currentLevel->GetObject().SetActive(false);
    ShowCounters(false);
    SetPauseActive(true);
    Engine::Time::SetTimeScale(k_resultTimeScale);
    canCountRemaingtime = false;
    Engine::AudioListener::SetPaused(true);
    Engine::Log::Message("{}", a_log);
}

void MissionsManager::GameWin()
{
    if (!MissionInPlay())
        return;
    Ref<LevelInfo> level = currentLevel;
    // Only a win moves the stored level on; after a loss the stored number is unchanged.
    GameSettings().SetInt(k_levelKey, levelNum + 1);
    StartRoutine(WinAnimation(level));
    EndMission("Game Win Here");
}

// Takes the level by value because the routine goes on after GameWin has returned, when a
// reference to its local would no longer be valid. For a quest the popup waits until QuestOpen
// calls back, and that callback also returns to free play; without a hub the popup shows at once
// and _BtnWinOk makes that change.
Engine::Routine MissionsManager::WinAnimation(Ref<LevelInfo> a_level)
{
    SetAiPlayers(false);
    co_await Engine::NextFrame();
    Show(winPanel, true);
    ParkourManager* hub = ParkourManager::Instance.Get();
    if (a_level && a_level->missionType == MissionType::Quest && hub)
        hub->QuestOpen(
            [this]
            {
                Show(questWinPoup, true);
                eslapedTime = 0.0f;
                isMissionRunning = false;
                m_phase = Phase::FreePlay;
            });
    else if (a_level && a_level->missionType == MissionType::Quest)
        Show(questWinPoup, true);
    else
        Show(cpWinPoup, true);
    // Cleared only while it is still the level that was won, so a level chosen in the meantime is
    // kept.
    if (currentLevel == a_level)
        currentLevel = {};
}

void MissionsManager::GameLose()
{
    if (!MissionInPlay())
        return;
    // Must come before currentLevel is cleared, or the lost level's object would stay switched on.
    EndMission("Game Lose Here");
    Show(failPanel, true);
    currentLevel = {};
}

// Closes the result of a win or a loss alike, and so hides all four panels. It takes back what
// EndMission set, namely time scale, pause flag and listener pause, and shows the portals that
// AcceptBtn hid.
void MissionsManager::_BtnWinOk()
{
    if (Ads())
    {
        Ads()->HideBigBanner();
        Ads()->ShowInter_Loading();
    }
    if (TimePause::Instance)
        TimePause::Instance->AllowPause = false;
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        hub->PopupOn = false;
    Engine::Time::SetTimeScale(1.0f);
    SetPauseActive(false);
    for (const Ref<Engine::Object>* panel : {&winPanel, &cpWinPoup, &questWinPoup, &failPanel})
        Show(*panel, false);
    PortalState(true);
    eslapedTime = 0.0f;
    isMissionRunning = false;
    m_phase = Phase::FreePlay;
    Engine::AudioListener::SetPaused(false);
}

// Revives after a rewarded ad, or at once when there is no ad facade, so the player is not left on
// the dead panel for want of one.
void MissionsManager::RevivePlayer()
{
    const auto revive = [this]
    {
        if (ParkourManager* hub = ParkourManager::Instance.Get())
        {
            Show(hub->deadPanel, false);
            hub->DelayedReset();
        }
        if (TimePause::Instance)
            TimePause::Instance->AllowPause = false;
    };
    if (Ads())
        Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(), revive));
    else
        revive();
}

void MissionsManager::PortalState(bool state)
{
    for (const Ref<Engine::Object>& portal : portals)
        Show(portal, state);
}

// Stops only a clock that is running and remembers having done so. A clock still waiting for its
// cutscene is left alone, so ReleaseTimer cannot start it too early.
void MissionsManager::HoldTimer()
{
    if (!MissionInPlay() || !canCountRemaingtime)
        return;
    canCountRemaingtime = false;
    m_timerHeld = true;
}

// Resumes only what HoldTimer stopped. EndMission clears the mark, so a release that comes after
// the result leaves the clock off.
void MissionsManager::ReleaseTimer()
{
    if (!m_timerHeld)
        return;
    m_timerHeld = false;
    if (MissionInPlay())
        canCountRemaingtime = true;
}

// Fills the bar from 0 to 1 over animTime in unscaled time and lets the end of the fill set up the
// level, so the fill length is also the delay before play.
void MissionLoading::OnEnable()
{
    Engine::Time::SetTimeScale(1.0f);
    if (fillBar)
        fillBar->SetFillAmount(0.0f);
    ShowBigBanner();
    Ref<Engine::UiImage> bar = fillBar;
    m_fill = GetWorld()
                 .Tweens()
                 .Float(
                     *this, [bar] { return bar ? bar->FillAmount() : 0.0f; },
                     [bar](float a_value)
                     {
                         if (bar)
                             bar->SetFillAmount(a_value);
                     },
                     1.0f, animTime)
                 .SetEase(Engine::Ease::Linear)
                 .SetUnscaled()
                 .OnComplete(
                     [this]
                     {
                         if (MissionsManager* missions = MissionsManager::instance.Get())
                             missions->SetupLevelData();
                         // Comes last because switching the object off leads to OnDisable, which
                         // ends the tween and hides the banner.
                         GetObject().SetActive(false);
                     });
}

void MissionLoading::OnDisable()
{
    // If the bar is switched off before it is full, ending the tween keeps its completion from
    // setting up the level later.
    m_fill.Kill();
    if (Ads())
        Ads()->HideBigBanner();
}

void AutoMissionAccept::OnEnable() { routine = StartRoutine(CountDown()); }

void AutoMissionAccept::OnDisable() { StopRoutine(routine); }

// Counts in unscaled time, since OpenOffer has slowed the game to a hundredth. An animTime of 0
// skips the loop, and with it the division, and accepts straight away.
Engine::Routine AutoMissionAccept::CountDown()
{
    float left = animTime;
    if (fillbar)
        fillbar->SetFillAmount(1.0f);
    while (left > 0.0f)
    {
        if (fillbar)
            fillbar->SetFillAmount(left / animTime);
        // Rounded up, so 4.2 seconds left reads as 5 and the label does not show 0 while time
        // remains.
        SetText(txtCountDown, fmt::format("Auto Accept in {} Sec", static_cast<int>(std::ceil(left))));
        left -= Engine::Time::UnscaledDeltaTime();
        co_await Engine::NextFrame();
    }
    if (fillbar)
        fillbar->SetFillAmount(0.0f);
    SetText(txtCountDown, "0");
    if (MissionsManager* missions = MissionsManager::instance.Get())
        missions->AcceptBtn();
}

void CheckpointLookAt::Start()
{
    if (ParkourManager* hub = ParkourManager::Instance.Get())
        playerObject = hub->currentPlayer;
}

void CheckpointLookAt::Update()
{
    if (!playerObject)
        return;
    Engine::Vec3 toward = playerObject->GetTransform().Position() - GetTransform().Position();
    // Dropping the height keeps the marker upright: it turns only about the vertical axis, even
    // when the player is far above or below.
    toward.y = 0.0f;
    // Closer than 0.0001 units there is no usable direction, and the angle would jump about or
    // fall to 0, so the last rotation is kept.
    if (glm::dot(toward, toward) < 1e-8f)
        return;
    // With x first and z second, a player straight along +z gives 0 degrees and one along +x gives
    // 90.
    const float yaw = glm::degrees(std::atan2(toward.x, toward.z));
    GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
}
