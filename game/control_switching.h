#pragma once

// The gameplay scene's binding to the active character: its sprint stamina (drained while it
// sprints, refilled by itself, by a stamina pickup or through a rewarded ad), its run particles,
// the switching on and off of the player's camera, controls and body, and the scene's spawn points,
// which the crowd shares.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <vector>

namespace Engine
{
class UiImage;
}

namespace Vantrel
{
class VZCharacter;
}

class PlayerData;

class ControlSwitching : public Engine::Component
{
public:
    static constexpr int k_minimumStamina = 2; // seconds; the refill target is half of maxStamina

    Engine::Ref<Engine::Object> playerCamera;
    Engine::Ref<Engine::Object> playercanvas;
    Engine::Ref<PlayerData> currentPlayer;
    Engine::Ref<Engine::UiImage> fillBar;
    int maxStamina = 10;        // seconds of sprint on a full bar; at least k_minimumStamina
    float timeRemaining = 0.0f; // seconds
    Engine::Ref<Engine::Object> runButton;
    Engine::Ref<Engine::Object> staminaBtn;
    std::vector<Engine::Ref<Engine::Object>> spawnPoints;
    Engine::Ref<Vantrel::VZCharacter> vzChar;
    bool isEnergyLow = false;

    // Full stamina, and running allowed again.
    void ResetStamina();
    void GetPlayer(Engine::Object& targetPlayer);
    // The refill button: at once without an ad facade, else as the reward of a rewarded ad.
    void Reset_Stamina();
    // Shows or hides the camera, the controls and the bound character, which first stands at
    // playerPos when shown.
    void Set_PlayerControl(bool state, Engine::Object* playerPos);
    // The spawn point nearest to Target (the first of equal ones); none without spawn points.
    Engine::Object* FindClosestPoint(const Engine::Object& Target) const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    int Stamina() const;
    void Drain(float a_deltaTime);
    void Refill(float a_deltaTime);
    void ShowRunParticles(bool a_sprinting) const;
};
