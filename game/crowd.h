#pragma once

// The passers-by of a gameplay scene. AI_Manager makes them from object templates at the scene's
// spawn points and destroys them; AICharacter, on each of them, walks its navigation agent from
// spawn point to spawn point, jumps the off-mesh links itself, catches its breath now and then and
// during a checkpoint mission runs to the mission's end and dances there; SetAiRandomName gives it
// a name on its two labels. The missions rebuild the crowd when one starts and when it is won.
//
// The crowd's animation controller offers the booleans "isRunning", "isIdle" and "isDancing" (one
// of them set at a time) and the triggers "isJumping" and "isBreathing".

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class Animator;
class NavAgent;
class TextMesh;
} // namespace Engine

struct MissionSpawnPoints
{
    std::vector<Engine::Ref<Engine::Object>> spawnPoints;
};

class AI_Manager : public Engine::Component
{
public:
    static inline Engine::Ref<AI_Manager> instance;

    std::vector<Engine::Prefab> AiPlayers; // one member per template per spawn call, in order
    std::vector<MissionSpawnPoints> MissionSpawns;
    std::vector<Engine::Ref<Engine::Object>> InstantiatedPlayers;
    std::vector<Engine::Ref<Engine::Object>> PlayerTargetsInMission;
    std::int32_t NumberforRandomSpawn = 0; // the spawn point drawn last

    // One member per template at a spawn point of the hub drawn from all but the last, unturned.
    // Without spawn points it reports that and makes nobody.
    void RandomSpawn();
    // One member per template at a_targetPoint, turned as it is.
    void SpawnAtMissionPoint(Engine::Object& targetPoint);
    // SpawnAtMissionPoint at the running mission's start; nothing outside a mission.
    void SpawnAround_MissionStartPoint();
    // Destroys every member that still exists and forgets them all.
    void DestroyPlayer();

    void Awake() override;
    void Start() override;
};

class AICharacter : public Engine::Component
{
public:
    static constexpr float k_minSpeed = 1.0f; // metres per second
    static constexpr float k_maxSpeed = 5.0f;
    static constexpr float k_crossingTime = 0.5f;  // seconds over an off-mesh link
    static constexpr float k_runningSpeed = 0.1f;  // metres per second above which it runs
    static constexpr int k_breathingChance = 7;    // in 10, for members made during a mission
    static constexpr float k_breathingTime = 1.0f; // seconds

    Engine::Ref<Engine::Object> Target; // the spawn point it heads for
    Engine::Ref<Engine::NavAgent> agent;
    Engine::Ref<Engine::Animator> animator;
    float originalSpeed = 0.0f; // metres per second, chosen once
    bool isJumping = false;     // crossing an off-mesh link

    void Start() override;
    void Update() override;

    void HandleAnimations();
    void SetAITarget();
    void UpdateTarget();
    // 0.8 to 1.2 times the agent's configured speed, within 1 to 5 m/s.
    void SetAgentSpeed();

private:
    Engine::Routine Breathe();
    Engine::Routine CrossLink();
    void SetBools(bool a_running, bool a_idle, bool a_dancing);
};

// Names its member once, when it starts, with an entry of aiNames on both labels.
class SetAiRandomName : public Engine::Component
{
public:
    Engine::Ref<Engine::TextMesh> txtOnScreen;
    Engine::Ref<Engine::TextMesh> txtOffScreen;
    std::vector<std::string> aiNames;

    void Start() override;
};
