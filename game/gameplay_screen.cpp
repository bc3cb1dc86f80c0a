/*
 * Registers the first screen to wake as the shared instance and closes the switch pop-ups,
 * clearing the hub's pop-up state.
 */
#include "game/gameplay_screen.h"

#include "engine/core/clock.h"
#include "game/parkour_manager.h"

void GameplayScreen::SwitchPanelCloseReward()
{
    if (ParkourManager* hub = ParkourManager::Instance.Get())
    {
        hub->PopupOn = false;
        hub->triggerPlayer = {};
    }
    // Time restarts even when there is no hub.
    Engine::Time::SetTimeScale(1.0f);
    for (const Engine::Ref<Engine::Object>& popup : SwitchPopups)
        if (popup)
            popup->SetActive(false);
    if (SwitchPanel)
        SwitchPanel->SetActive(false);
}

void GameplayScreen::Awake()
{
    if (!Instance)
        Instance = this;
}
