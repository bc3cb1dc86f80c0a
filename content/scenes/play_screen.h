#pragma once

// The in-game screen's widgets, laid out on one canvas: the touch controls, health and stamina,
// coins, the minimap and the floating markers, the mission timer and counters, and every panel
// and pop-up, each hidden until the game shows it. The builder only lays them out; the scene binds
// them to the screen's, the hub's and the missions' operations.

#include <array>
#include <string>
#include <vector>

namespace Engine
{
class Button;
class Object;
class Slider;
class Text;
class UiImage;
class World;
class Minimap;
class WorldMarkers;
} // namespace Engine

namespace Content
{
struct PlayScreen
{
    Engine::Object* Canvas = nullptr;
    Engine::Object* Controls = nullptr;        // the stick, the action buttons and the look area
    Engine::Object* GameplayButtons = nullptr; // pause, phone, reset, emote
    Engine::Minimap* Map = nullptr;
    Engine::WorldMarkers* Markers = nullptr;
    Engine::UiImage* HealthFill = nullptr;
    Engine::UiImage* StaminaFill = nullptr;
    Engine::Object* RunButton = nullptr;
    Engine::Button* RefillButton = nullptr;
    Engine::Button* Pause = nullptr;
    Engine::Button* Phone = nullptr;
    Engine::Button* Reset = nullptr;
    Engine::Button* Emote = nullptr;
    Engine::Object* EmoteHolder = nullptr;

    // The mission's timer and counters, top centre.
    Engine::Object* Timer = nullptr;
    Engine::UiImage* TimerFill = nullptr;
    Engine::Text* TimerText = nullptr;
    Engine::Object* CheckpointCount = nullptr;
    Engine::Text* CheckpointText = nullptr;
    Engine::Object* QuestCount = nullptr;
    Engine::Text* QuestText = nullptr;

    // Panels, all hidden.
    Engine::Object* Objective = nullptr;
    Engine::Button* Start = nullptr;
    Engine::Object* PausePanel = nullptr;
    Engine::Button* Resume = nullptr;
    Engine::Button* Restart = nullptr;
    Engine::Button* Home = nullptr;
    Engine::Button* Settings = nullptr;
    Engine::Object* SettingsPanel = nullptr;
    Engine::Slider* Music = nullptr;
    Engine::Slider* Sound = nullptr;
    std::array<Engine::Button*, 3> Graphics{};
    std::array<Engine::Object*, 3> GraphicsHighlights{};
    Engine::Button* SettingsClose = nullptr;
    Engine::Object* HealthPopup = nullptr;
    Engine::Button* HealthYes = nullptr;
    Engine::Button* HealthNo = nullptr;
    Engine::Object* RedPanel = nullptr;
    Engine::Object* SwitchPanel = nullptr;
    Engine::Object* CharacterPopup = nullptr;
    Engine::UiImage* CharacterPicture = nullptr;
    Engine::Button* CharacterTake = nullptr;
    Engine::Button* CharacterDecline = nullptr;
    Engine::Object* EnvironmentPopup = nullptr;
    Engine::UiImage* EnvironmentPicture = nullptr;
    Engine::Button* EnvironmentGo = nullptr;
    Engine::Button* EnvironmentStay = nullptr;
    Engine::Object* EmotePanel = nullptr;
    std::vector<Engine::Button*> EmoteButtons;
    Engine::Button* EmoteClose = nullptr;
    Engine::Object* MissionOffer = nullptr;
    Engine::Text* MissionObjective = nullptr;
    Engine::UiImage* AutoAcceptFill = nullptr;
    Engine::Text* AutoAcceptText = nullptr;
    Engine::Button* Accept = nullptr;
    Engine::Button* Decline = nullptr;
    Engine::Object* MissionLoading = nullptr;
    Engine::UiImage* MissionLoadingFill = nullptr;
    Engine::Object* WinPanel = nullptr;
    Engine::Object* CheckpointWin = nullptr;
    Engine::Object* QuestWin = nullptr;
    Engine::Button* WinOk = nullptr;
    Engine::Object* FailPanel = nullptr;
    Engine::Button* FailOk = nullptr;
    Engine::Object* DeadPanel = nullptr;
    Engine::Button* Revive = nullptr;
    Engine::Button* DeadRestart = nullptr;
    Engine::Object* PhonePanel = nullptr;
    Engine::Object* PhoneHome = nullptr;
    Engine::Button* PhoneRunners = nullptr;
    Engine::Button* PhoneCoins = nullptr;
    Engine::Button* PhoneClose = nullptr;
    Engine::Object* PhoneRunnerList = nullptr;
    Engine::Object* PhoneRunnerButtons = nullptr; // the parent of the spawned runner buttons
    Engine::Button* PhoneBack = nullptr;
    Engine::Object* MoneyReward = nullptr;
    Engine::Object* MoneyPicture = nullptr;
    Engine::Button* DoubleReward = nullptr;
    Engine::Object* Cutscene = nullptr;
    Engine::UiImage* CutsceneShade = nullptr;
    Engine::Text* CutsceneText = nullptr;
    Engine::Button* SkipCutscene = nullptr;
};

// a_emotes: the captions of the emote panel's buttons; a_welcome: the objective panel's text.
PlayScreen BuildPlayScreen(Engine::World& a_world, const std::vector<const char*>& a_emotes,
                           const std::string& a_welcome);
} // namespace Content
