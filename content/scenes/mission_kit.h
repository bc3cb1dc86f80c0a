#pragma once

// How a gameplay course authors what the hub and the missions play: checkpoint missions and
// quests (with an optional cut-scene), pickups (coins, money, stamina, health), the sprint boost,
// and the character and environment switch triggers. Each call makes the objects with their
// components and tags; the scene lists the returned levels in the mission manager in the order
// of their stored level numbers.
//
//     LevelInfo& roofs = AddCheckpointMission(world, {"Run the roofs", {{0, 12, 0}, 90}, {{6, 12, 0}, {14, 12, 3}},
//     90}); AddQuestMission(world, {"Find the parcel", {{40, 12, 5}, 0}, {52, 12, 20}, 120}); AddMoney(world, {8, 12,
//     4});

#include "engine/core/math.h"
#include "engine/render/material.h"

#include <string>
#include <vector>

namespace Engine
{
class Object;
class Text;
class UiImage;
class World;
} // namespace Engine

class LevelInfo;
class MissionsManager;

namespace Content
{
// A spot on the course and the heading there, degrees of yaw.
struct Place
{
    Engine::Vec3 Position{0.0f};
    float Yaw = 0.0f;
};

struct CheckpointMission
{
    std::string Objective;
    Place Start;
    std::vector<Engine::Vec3> Checkpoints; // on the ground, in the order they are run
    int Seconds = 120;
};

struct QuestMission
{
    std::string Objective;
    Place Start;
    Engine::Vec3 Box{0.0f}; // on the ground
    int Seconds = 120;
};

// A cut-scene before a mission's timer: a_shade fades in and out while a_caption types a_text.
struct Cutscene
{
    Engine::Object* Panel = nullptr; // shown while it plays; carries the director
    Engine::UiImage* Shade = nullptr;
    Engine::Text* Caption = nullptr;
    std::string Text;
    float Seconds = 4.0f;
};

// Checkpoints are gates the character's forward ray meets at foot height, turned toward it.
LevelInfo& AddCheckpointMission(Engine::World& a_world, const CheckpointMission& a_mission);
LevelInfo& AddQuestMission(Engine::World& a_world, const QuestMission& a_mission);
// Plays the cut-scene on a_level's acceptance; its end signal starts the timer.
void AddCutscene(LevelInfo& a_level, const Cutscene& a_cutscene);

// Makes a_floor a fall floor: touching it respawns the character (or shows the dead panel).
void MarkFallFloor(Engine::Object& a_floor);

// Pickups stand on the ground at a_foot.
Engine::Object& AddMoney(Engine::World& a_world, const Engine::Vec3& a_foot);       // coins and the money animation
Engine::Object& AddCollectible(Engine::World& a_world, const Engine::Vec3& a_foot); // comes back, pays nothing
Engine::Object& AddStaminaPickup(Engine::World& a_world, const Engine::Vec3& a_foot);
Engine::Object& AddHealthPickup(Engine::World& a_world, const Engine::Vec3& a_foot);
// A pad that starts the hub's sprint boost when the player runs over it.
Engine::Object& AddBoostPad(Engine::World& a_world, const Engine::Vec3& a_foot);
// A trigger that offers the character at a_playerId; a_popup is the screen's character pop-up.
Engine::Object& AddCharacterSwitch(Engine::World& a_world, const Engine::Vec3& a_foot, int a_playerId,
                                   Engine::TexturePtr a_picture, Engine::Object* a_switchPanel,
                                   Engine::Object* a_popup);
Engine::Object& AddEnvironmentSwitch(Engine::World& a_world, const Engine::Vec3& a_foot, Engine::TexturePtr a_picture);
} // namespace Content
