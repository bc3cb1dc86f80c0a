#pragma once

// Timed missions offered during free play. After missionStartTime seconds of play the manager
// slows time, rings the phone and shows an offer, which accepts itself after a few seconds of real
// time unless the player accepts or declines first. An accepted mission moves the character to the
// level's start, shows a loading bar, optionally plays a cut-scene and then counts down while the
// player passes every checkpoint of a checkpoint level or reaches the quest box of a quest level.
// Levels are scene objects carrying LevelInfo; "CompLvl_" stores the index of the next one.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/tween.h"
#include "game/game_manager.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine
{
class Text;
class UiImage;
} // namespace Engine

enum class MissionType : int
{
    Checkpoint = 0,
    Quest = 1,
};

// One mission level, on its level object.
class LevelInfo : public Engine::Component
{
public:
    static constexpr int k_defaultMissionTime = 120; // seconds

    MissionType missionType = MissionType::Checkpoint;
    Engine::Ref<Engine::Object> startPoint;
    std::string missionObj;                 // the objective shown in the offer
    int missionTime = k_defaultMissionTime; // seconds; a value below 1 is reported and the default used
    bool haveCutScene = false;
    Engine::Ref<Engine::Object> cutsceneData;             // a director's object
    Engine::Ref<Engine::Object> questBox;                 // tagged "Loot"
    std::vector<Engine::Ref<Engine::Object>> checkPoints; // in order, tagged "CheckPoint"
    int pickedCP = 0;                                     // checkpoints reached
    Engine::Ref<Engine::Object> endPoint; // where the crowd runs to and dances during a checkpoint mission

    // Hides the checkpoint at pickedCP and shows the next, or runs a_onLast at the last one.
    void ActiveNext_CheckPoint(const std::function<void()>& a_onLast);
    // Back to the level's first goal: nothing reached, only the first checkpoint (or the quest
    // box) shown.
    void ShowFirstGoal();
    // Every goal hidden and nothing reached.
    void HideGoals();
    // The mission time in use, seconds.
    int MissionSeconds() const;

    void OnEnable() override { pickedCP = 0; }
    void OnDisable() override { pickedCP = 0; }
};

class MissionsManager : public CountdownHold
{
public:
    static inline Engine::Ref<MissionsManager> instance;
    static constexpr const char* k_levelKey = "CompLvl_";

    // Where a mission stands. An offer and a finished mission still count as running for the fall
    // handling and the timer ad; only an accepted, unfinished one picks checkpoints and wins.
    enum class Phase
    {
        FreePlay,
        Offered,
        Accepted,
        Finished,
    };

    bool isMissionRunning = false; // an offer is shown or a mission runs
    int missionStartTime = 60;     // seconds of free play before an offer
    float eslapedTime = 0.0f;      // seconds of free play
    float missionRemainingTime = 0.0f;
    std::vector<Engine::Ref<LevelInfo>> levels; // indexed by the stored level number
    Engine::Ref<LevelInfo> currentLevel;        // the offered or running level
    int levelNum = 0;
    Engine::Ref<Engine::Object> panelGamePlay;
    Engine::Ref<Engine::Object> missionPopup; // carries AutoMissionAccept
    Engine::Ref<Engine::Object> loadingBar;   // carries MissionLoading
    Engine::Ref<Engine::UiImage> timeFillbar;
    Engine::Ref<Engine::Object> timeCount;
    Engine::Ref<Engine::Object> cpCount;
    Engine::Ref<Engine::Object> questCount;
    Engine::Ref<Engine::Object> winPanel;
    Engine::Ref<Engine::Object> cpWinPoup;
    Engine::Ref<Engine::Object> questWinPoup;
    Engine::Ref<Engine::Object> failPanel;
    Engine::Ref<Engine::Text> txtMissionObj;
    Engine::Ref<Engine::Text> txt_remaining_time;
    Engine::Ref<Engine::Text> txtCpCount;
    Engine::Ref<Engine::Text> txtQuestCount;
    std::vector<Engine::Ref<Engine::Object>> portals; // hidden while a mission runs
    bool canCountRemaingtime = false;

    MissionsManager();

    void AcceptBtn();
    void RejectMission();
    void _BtnWinOk();
    void RevivePlayer();
    void SkipCutscene();
    void Event_CutsceneCom();
    void PickCheckPoint();
    void GameWin();
    void GameLose();
    void SetupLevelData();
    void SetMission();
    void UpdateLvlTex();
    void PortalState(bool state);
    // "MM:SS" of the remaining time; also sets the timer's fill.
    std::string CountdownTimer(float a_seconds);

    // The emote view stops the mission timer while it is open and starts again only a timer it
    // stopped.
    void HoldTimer();
    void ReleaseTimer();

    Phase CurrentPhase() const { return m_phase; }
    // An accepted mission that has neither been won nor lost.
    bool MissionInPlay() const { return m_phase == Phase::Accepted && currentLevel; }
    bool HoldsCountdown() const override { return isMissionRunning; }

    void Awake() override;
    void Update() override;

private:
    void OpenOffer();
    void EndMission(const char* a_log);
    void ShowLevel();
    void ShowCounters(bool a_shown) const;
    void ResumeSound() const;
    Engine::Routine WinAnimation(Engine::Ref<LevelInfo> a_level);
    // In "GamePlay", the crowd made again: at the level's start for a checkpoint mission, at random
    // spawn points otherwise. Nothing without a crowd manager.
    void SetAiPlayers(bool a_atStart) const;

    Phase m_phase = Phase::FreePlay;
    bool m_timerHeld = false;
};

// The mission's loading bar: fills over animTime seconds of real time, then sets the level up.
class MissionLoading : public Engine::Component
{
public:
    Engine::Ref<Engine::UiImage> fillBar;
    float animTime = 2.0f; // seconds

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::TweenHandle m_fill;
};

// The offer's countdown: accepts the offer after animTime seconds of real time.
class AutoMissionAccept : public Engine::Component
{
public:
    float animTime = 5.0f; // seconds
    Engine::Ref<Engine::UiImage> fillbar;
    Engine::Ref<Engine::Text> txtCountDown;
    Engine::RoutineHandle routine;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine CountDown();
};

// Turns a checkpoint marker about the vertical axis toward the character.
class CheckpointLookAt : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> playerObject;

    void Start() override;
    void Update() override;
};
