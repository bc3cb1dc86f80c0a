/*
 * Leaves the opening scene after a filling bar, a delayed call or a counted time, each ending in
 * the same checked load, and sets the quality level by device memory.
 */
#include "game/first_scene.h"

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/render/quality.h"
#include "engine/scene/world.h"

#include <algorithm>

bool LoadFromFirstScene(Engine::World& a_world, int a_index, bool a_async)
{
    if (!a_world.Scenes().Info(a_index))
    {
        Engine::Log::Warning("The build has no scene at index {} to go on to; staying in '{}'", a_index,
                             a_world.ActiveScene().Name);
        return false;
    }
    // For an asynchronous load, true means that loading was begun, not that the scene is ready.
    return a_async ? a_world.LoadSceneAsync(a_index) != nullptr : a_world.LoadScene(a_index);
}

void SplashScene::Start()
{
    m_fill = 0.0f;
    if (fillBar)
        fillBar->SetFillAmount(m_fill);
}

void SplashScene::Update()
{
    if (m_fill < 1.0f)
    {
        // A frame of 0.02 s adds 0.004; the cap lands on exactly 1, and the load follows in the
        // next Update.
        m_fill = std::min(1.0f, m_fill + GetWorld().Time().DeltaTime() * k_fillRate);
        if (fillBar)
            fillBar->SetFillAmount(m_fill);
        return;
    }
    if (!single)
    {
        // Set before the load, so a failed one is not tried again each frame.
        single = true;
        LoadFromFirstScene(GetWorld(), k_nextSceneIndex, false);
    }
}

void GameInitializer::Awake()
{
    // Registered in Awake so that Start can invoke it by name.
    RegisterMethod("LoadScene", [this] { LoadFromFirstScene(GetWorld(), NextSceneIndex, true); });
}

void GameInitializer::Start() { Invoke("LoadScene", k_wait); }

void AdSceneManager::Update()
{
    guzraHowawaqt += GetWorld().Time().DeltaTime();
    if (guzraHowawaqt >= static_cast<float>(loadingTime) && !isSceneLoading)
    {
        isSceneLoading = true;
        LoadFromFirstScene(GetWorld(), 1, false);
    }
}

int GameQuailtySet::LevelFor(int a_memoryMb)
{
    // Each bound belongs to the lower level: 3000 gives 1, 3001 gives 2.
    if (a_memoryMb <= 2000)
        return 0;
    if (a_memoryMb <= 3000)
        return 1;
    if (a_memoryMb <= 4000)
        return 2;
    return 3;
}

void GameQuailtySet::SetQuailty()
{
    if (const Engine::Device* device = Engine::Device::Current())
        Engine::SetQualityLevel(LevelFor(device->SystemMemoryMb()));
}
