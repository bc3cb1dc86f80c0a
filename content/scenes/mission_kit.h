#pragma once

// How a gameplay course authors what the hub and the missions play: checkpoint missions and
// quests (with an optional cut-scene), pickups (coins, money, stamina, health), the sprint boost,
// and the character and environment switch triggers. Each Add call makes the objects with their
// components and tags. A course describes all of it at once (CourseMissions, PickupSpots), and
// AddCourseMissions and AddCoursePickups place it, each goal under a column of light and marked on
// the minimap.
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
class MarkerLayer;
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
    std::vector<Engine::Vec3> Checkpoints; // on the ground, in the order they are run; the crowd runs to the last
    int Seconds = 120;
};

struct QuestMission
{
    std::string Objective;
    Place Start;
    Engine::Vec3 Box{0.0f}; // on the ground
    int Seconds = 120;
    // A cut-scene before the clock starts, when there is a story: a view of the box from
    // CameraAt, shaded while the story is typed out under it.
    std::string Story;
    Engine::Vec3 CameraAt{0.0f};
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

// Where a course's pickups and switches stand, on the ground.
struct PickupSpots
{
    std::vector<Engine::Vec3> Coins;   // collectibles that come back
    std::vector<Engine::Vec3> Money;   // cash: coins and the double-reward offer
    std::vector<Engine::Vec3> Stamina; // full energy
    std::vector<Engine::Vec3> Health;
    std::vector<Engine::Vec3> Boost;   // pads that start the sprint boost
    std::vector<Engine::Vec3> Runners; // another runner to switch to, one per character after the first
    Engine::Vec3 Portal{0.0f};         // to the other course
    float PortalYaw = 0.0f;
};

// A course's missions: the checkpoint runs, then the quests, in the order of their stored level
// numbers.
struct CourseMissions
{
    std::vector<CheckpointMission> Runs;
    std::vector<QuestMission> Quests;
};

// The parts of the in-game screen the missions are shown with.
struct MissionScreen
{
    Engine::MarkerLayer* Markers = nullptr; // minimap and floating markers over the goals
    Engine::Object* Cutscene = nullptr;     // the cut-scene panel, with its shade and caption
    Engine::UiImage* CutsceneShade = nullptr;
    Engine::Text* CutsceneText = nullptr;
    Engine::Object* SwitchPanel = nullptr; // behind the switch pop-ups
    Engine::Object* CharacterPopup = nullptr;
};

// Every level of a_course, each goal under a column of light and marked on a_screen's layer, listed
// in a_missions in order; a quest with a story plays it on the screen's cut-scene panel, watched by
// a camera of its own.
void AddCourseMissions(Engine::World& a_world, const CourseMissions& a_course, MissionsManager& a_missions,
                       const MissionScreen& a_screen);
// Every pickup and switch at a_spots; returns the portal to the other course, a_otherCourse (0
// "GamePlay", else "SecoundMode").
Engine::Object& AddCoursePickups(Engine::World& a_world, const PickupSpots& a_spots, int a_otherCourse,
                                 const MissionScreen& a_screen);
// The picture of the runner at a_index, as switches and the phone offer it.
Engine::TexturePtr RunnerPortrait(int a_index);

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
