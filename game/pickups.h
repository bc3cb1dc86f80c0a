#pragma once

// The small components a gameplay scene places in the world and on its panels: Triggers, on the
// character, turns contacts into game events (fall floors, checkpoints, stamina, health and quest
// loot); MoneyCollection and MoneyAnimOff make the money pickup and its reward animation;
// Collections is a collectible that hides and comes back; PlayerSwitch and EnvSwitch offer a
// character or an environment switch in a pop-up; MobilePanel and VehicalBtn make the phone panel
// that lists the playable characters; Failground marks fall floors.

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace Engine
{
class BoxCollider;
class Collider;
class Drawable;
class UiImage;
} // namespace Engine

// On the character: checkpoints ahead, fall floors, stamina, health and quest loot.
class Triggers : public Engine::Component
{
public:
    static constexpr float k_checkpointReach = 0.5f; // metres ahead of the component

    bool CanPick = false; // true only while a checkpoint is being picked
    bool onetime = false; // a fall floor was touched and not yet left

    void Update() override;
    void OnCollisionEnter(const Engine::Collision& a_collision) override;
    void OnCollisionExit(const Engine::Collision& a_collision) override;
    void OnTriggerEnter(Engine::Collider& a_other) override;
    void OnTriggerExit(Engine::Collider& a_other) override;

private:
    void TouchFloor(const Engine::Object& a_floor);
};

// Marks a fall floor (the object is also tagged "Floor").
class Failground : public Engine::Component
{
};

// The money pickup: 100 coins at once, 50 more when its animation ends, back after 30 s of game time.
class MoneyCollection : public Engine::Component
{
public:
    static constexpr int k_coins = 100;
    static constexpr float k_returnTime = 30.0f; // seconds of game time

    std::vector<Engine::Ref<Engine::Drawable>> ChildMeshes;

    MoneyCollection();
    void OnTriggerEnter(Engine::Collider& a_other) override;

private:
    void ShowPickup(bool a_shown);
};

// Ends the money animation (an animation event calls AnimOff).
class MoneyAnimOff : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> MoneyPng;

    MoneyAnimOff();
    void AnimOff();
};

// A collectible that hides when touched and comes back after 20 s of real time. It pays nothing.
class Collections : public Engine::Component
{
public:
    static constexpr float k_returnTime = 20.0f; // seconds of real time

    std::vector<Engine::Ref<Engine::Drawable>> Meshes;

    void OnTriggerEnter(Engine::Collider& a_other) override;

private:
    void ShowPickup(bool a_shown);
    Engine::Routine ComeBack();
};

// A world trigger that offers the character at playerId in a pop-up.
class PlayerSwitch : public Engine::Component
{
public:
    int playerId = 0;     // index in ParkourManager::Players
    int reativeTime = 10; // not read: the trigger comes back after 10 s of game time
    Engine::TexturePtr playerSprite;
    Engine::Ref<Engine::Object> SwitchPanel;
    Engine::Ref<Engine::Object> CharacterPopup;

    PlayerSwitch();
    void OnTriggerEnter(Engine::Collider& a_other) override;
    void OnDisable() override;
    void DelayActive();
};

// A world trigger that offers another environment in a pop-up.
class EnvSwitch : public Engine::Component
{
public:
    int EnvID = 0; // not read
    Engine::TexturePtr playerSprite;

    void OnTriggerEnter(Engine::Collider& a_other) override;
};

// One button of the phone panel: spawns its character as the reward of a rewarded ad.
class VehicalBtn : public Engine::Component
{
public:
    Engine::Ref<Engine::UiImage> vehicalIcon;
    int vehicalId = 0;

    VehicalBtn();
    void SpawnVehical();
    void SetData();
};

// The phone panel listing the playable characters, one button per sprite.
class MobilePanel : public Engine::Component
{
public:
    Engine::Prefab btnPrefeb; // makes an object with a VehicalBtn
    Engine::Ref<Engine::Object> panelButtons;
    Engine::Ref<Engine::Object> playerPanel;
    Engine::Ref<Engine::Object> btnPar;
    std::vector<Engine::TexturePtr> playerSprites;
    std::vector<Engine::Ref<Engine::Object>> listBtns;
    Engine::Ref<Engine::Object> tempBtn;

    MobilePanel();
    void Open_Player_Panel();
    void Btn_Close_PlayerPanel();

private:
    Engine::Routine SpawnButtons();
};

// Tells whether something stands in its trigger; nothing reads it.
class BuldingDedection : public Engine::Component
{
public:
    bool canPlayerSpawn = true;

    void OnTriggerEnter(Engine::Collider&) override { canPlayerSpawn = false; }
    void OnTriggerExit(Engine::Collider&) override { canPlayerSpawn = true; }
};

// Two string checks that nothing calls.
class QuestMissions : public Engine::Component
{
public:
    static bool ContainsCharacter(const std::string& input, char character);
    static void Check(const std::string& myString, char myChar);
};
