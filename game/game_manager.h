#pragma once

// The one object of the game that lives from the first scene to the end of the run. It carries
// what crosses scene changes (the next scene's name, the chosen character, the build index of the
// scene being left), writes the first-launch defaults, fixes the frame rate and screen sleep, and
// counts down to the timer ad in the gameplay scenes. Every named scene change goes through
// LoadScene and the loading scene.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/services/timer_ad_hold.h"

#include <string>

namespace Engine
{
class Text;
}

struct SceneNames
{
    std::string LoadingScene = "Loading";
    std::string MainMenu = "MainMenu";
    std::string ModeSelection = "ModeSelection";
    std::string CharacterSelection = "CharacterSelection";
    std::string GamePlay = "GamePlay";
    std::string SecoundMode = "SecoundMode";
};

// A part of a gameplay scene that can hold the timer ad's countdown: the hub while a pop-up is
// open, the mission manager while a mission runs. Each registers itself in GameManager when it
// wakes; one that is missing holds nothing.
class CountdownHold : public Engine::Component
{
public:
    virtual bool HoldsCountdown() const = 0;
};

class GameManager : public Engine::Component, public Game::TimerAdHold
{
public:
    static inline Engine::Ref<GameManager> Instance;

    // Names of stored keys.
    static inline const std::string sound = "Sounds";
    static inline const std::string music = "Music";
    static inline const std::string economy = "Bucks";
    static inline const std::string interstital = "loadInterstitialAD";
    static inline const std::string RoomUnlocked = "RoomUnlocked";

    static constexpr int k_firstLaunchMark = 100; // stored under "FisrtLaunch"; its presence is what counts
    static constexpr int k_startingBalance = 150;
    static constexpr float k_timerAdWarning = 6.0f; // seconds left from which the label shows

    std::string nextSceneName;
    SceneNames scene;
    int carToSpawn = 0;
    int PreviousScene = 0; // build index of the scene being left; set before every change
    bool HideBanner = false;
    float RemainingTime = 45.0f; // seconds to the timer ad
    Engine::Ref<Engine::Text> LoadingAdText;
    bool onetimeShowInter = false; // while set the countdown stands still
    float CallTimer = 38.0f;       // seconds between timer ads; the facade's value once started
    bool CanShowTimerAd = true;

    // The gameplay scene's hub and mission manager, as far as the countdown reads them.
    static inline Engine::Ref<CountdownHold> GameplayHub;
    static inline Engine::Ref<CountdownHold> MissionManager;

    // Stores the target and loads the loading scene, which loads it in turn.
    void LoadScene(const std::string& NextSceneName);
    // An analytics event with that name and no parameters; dropped when no services run.
    static void LogEvent(const std::string& Log);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The ad manager's loading panel in a gameplay scene.
    void HoldTimerAd() override;
    void ReleaseTimerAd() override;

private:
    bool IsInstance() const { return Instance == this; }
    void Setting();
    void ShowAdLabel(bool a_shown);
};
