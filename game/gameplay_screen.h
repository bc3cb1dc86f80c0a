#pragma once

// What the hub, the pickups and the missions use of the in-game screen: its pause and health
// flags, the health widgets, the switch pop-ups and three of its operations. The in-game screen
// derives from it and registers itself as Instance when it wakes; everything that reaches it
// here skips the call when there is none.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

#include <vector>

class GameplayScreen : public Engine::Component
{
public:
    // The first screen that woke; none once it is destroyed.
    static inline Engine::Ref<GameplayScreen> Instance;

    bool PauseActive = false; // pause requested; read by the time-scale guard
    bool YesPressed = false;  // the health pop-up's yes, read by the respawn
    Engine::Ref<Engine::UiImage> HealthBar;
    Engine::Ref<Engine::Object> Healthpopup;
    Engine::Ref<Engine::Object> RedPanel;
    std::vector<Engine::Ref<Engine::Object>> SwitchPopups; // entry 3 is the environment pop-up
    std::vector<Engine::Ref<Engine::Object>> PopupPngs;    // entry 0 the character's image, entry 3 the environment's
    Engine::Ref<Engine::Object> SwitchPanel;

    // Closes the emote view, if open (a mission's win and loss call it).
    virtual void Btn_Close_Emotes() {}
    // Closes the switch pop-ups without an ad.
    virtual void SwitchPanelCloseReward();
    // Reloads the scene.
    virtual void Restart() {}

    void Awake() override;
};
