#pragma once

// Components of the first scene, which goes on to the main menu; scene data chooses one. Also the
// quality setter and the empty marker of fake loading screens.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

// Fills a bar over five seconds, then loads the main menu.
class SplashScene : public Engine::Component
{
public:
    static constexpr float k_fillRate = 0.2f; // of the bar per second
    static constexpr int k_nextSceneIndex = 1;

    Engine::Ref<Engine::UiImage> fillBar;
    bool single = false; // the load was asked for

    // 0..1; the bar shows it when there is one.
    float Fill() const { return m_fill; }

    void Start() override;
    void Update() override;

private:
    float m_fill = 0.0f;
};

// Loads a scene by build index, asynchronously, ten seconds after it starts.
class GameInitializer : public Engine::Component
{
public:
    static constexpr float k_wait = 10.0f; // seconds of game time
    int NextSceneIndex = 1;

    void Awake() override;
    void Start() override;
};

// Loads the main menu once loadingTime seconds have passed.
class AdSceneManager : public Engine::Component
{
public:
    int loadingTime = 0;        // seconds
    float guzraHowawaqt = 0.0f; // seconds elapsed
    bool isSceneLoading = false;

    void Update() override;
};

// Picks the engine's quality level from the device's memory when enabled.
class GameQuailtySet : public Engine::Component
{
public:
    // Level for a_memoryMb megabytes of memory.
    static int LevelFor(int a_memoryMb);
    void SetQuailty();
    void OnEnable() override { SetQuailty(); }
};

class FakeLoading : public Engine::Component
{
};

// Loads build index a_index from a first-scene component; a build without that scene is logged
// and the scene stays.
bool LoadFromFirstScene(Engine::World& a_world, int a_index, bool a_async);
