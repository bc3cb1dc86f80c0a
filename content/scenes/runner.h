#pragma once

// The runner a player steers in the open scenes: a capsule on the ground, the skinned body with
// the motion-matching animator over the game's motion database, a trajectory generator fed by
// the movement stick (relative to the main camera) and a root-motion applicator that moves the
// capsule. Its settings are those of running: full stick is 5 m/s. It is the player character with
// the parkour ability: the jump key vaults, mantles or clears a fence where there is something
// ahead, and its limb goals put hands and feet on the obstacle.

#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <optional>
#include <string>

namespace Engine
{
class Object;
class World;
} // namespace Engine

namespace Content
{
inline constexpr const char* k_runnerName = "Player";

// Stands the runner at a_position facing a_yaw (degrees) and returns it; the stick is read
// against a_camera's heading (none: the world's). Without the motion database the runner stands
// as a statue and the reason is logged once.
Engine::Object& AddRunner(Engine::World& a_world, const Engine::Vec3& a_position, float a_yaw = 0.0f,
                          Engine::Object* a_camera = nullptr, int a_character = 0);

// Dresses a runner as character a_character of Characters() (clamped to the list).
void SetRunnerLook(Engine::Object& a_runner, int a_character);

// The skinned body of character a_character on a_object, with its bones bound as they wake.
void AddRunnerBody(Engine::Object& a_object, int a_character);

// Binds the skinned mesh on its object to the bone objects that the animator there makes as it
// wakes, with the bind poses of the skeleton at rest.
class SkinToBones : public Engine::Component
{
public:
    void Start() override;
};

// Keeps each foot out of the ground it stands on (the height of its object): where a blend of two
// poses would take the ball of the foot or the heel below the sole's height, the leg reaches
// that much higher.
class FeetAboveGround : public Engine::Component
{
public:
    void OnAnimatorIK(int a_layer) override;
};

// What a trace shows of the runner, world positions in metres; none when the scene has none.
struct RunnerReadout
{
    Engine::Vec3 Position{0.0f};
    float Yaw = 0.0f; // degrees
    bool Grounded = false;
    std::string State = "Locomotion"; // the character's state, where the runner has one
    std::optional<std::string> Event; // the event under way, by name
    std::optional<int> Pose;
    Engine::Vec3 LeftToe{0.0f};
    Engine::Vec3 RightToe{0.0f};
    Engine::Vec3 LeftHand{0.0f};
    Engine::Vec3 RightHand{0.0f};
};
std::optional<RunnerReadout> ReadRunner(const Engine::World& a_world);
} // namespace Content
