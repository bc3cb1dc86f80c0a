/*
 * Assembles the player as two objects: a root with the capsule, controller wrapper, character and
 * parkour ability, and a child model with the body, trajectory generator, root motion and
 * animator. The applicator on the model is given the root and its wrapper, so animated movement
 * carries the whole character and not just the figure. The motion database comes last, because its
 * events are bound into the character and parkour configs, which must be assigned by then.
 */
#include "content/scenes/parkour_runner.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_touch.h"
#include "character/parkour/ability_parkour.h"
#include "character/parkour/event_ik_manager.h"
#include "content/motion/motion_database.h"
#include "content/parkour_settings.h"
#include "content/player_input.h"
#include "content/player_settings.h"
#include "content/scenes/runner.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"

namespace Content
{
namespace
{
constexpr float k_capsuleHeight = 1.8f; // metres
constexpr float k_capsuleRadius = 0.3f;
} // namespace

Vantrel::VZCharacter& AddParkourRunner(Engine::World& a_world, const Engine::Vec3& a_position, float a_yaw,
                                       Engine::Object& a_camera)
{
    // One search manager serves the whole world: a second runner finds the first one's and shares
    // its limit of 8 searches a frame.
    if (!a_world.FindObjectOfType<Kiv::KivSearchManager>())
        a_world.CreateObject("Motion Search").AddComponent<Kiv::KivSearchManager>().m_maxSearchesPerFrame = 8;

    Engine::Object& root = a_world.CreateObject(k_runnerName);
    root.SetTag("Player");
    root.GetTransform().SetPositionAndRotation(a_position, Engine::YawRotation(a_yaw));
    auto& capsule = root.AddComponent<Engine::CharacterController>();
    capsule.SetHeight(k_capsuleHeight);
    capsule.SetRadius(k_capsuleRadius);
    // The centre is raised by half the height, 0.9 m, so the capsule spans 0 to 1.8 m and the
    // root's origin lies at the feet. The given position is therefore a point on the ground.
    capsule.SetCenter({0.0f, k_capsuleHeight * 0.5f, 0.0f});
    auto& wrapper = root.AddComponent<KivGameplay::VZCharacterControllerWrapper>();
    // Everything solid on the ordinary layers is ground; triggers and the ignored layer are not.
    wrapper.groundLayers = Engine::k_defaultRaycastLayers;

    Engine::Object& model = a_world.CreateObject("Runner", &root.GetTransform());
    AddRunnerBody(model, 0);
    auto& generator = model.AddComponent<Kiv::KivTrajectoryGenerator>();
    generator.m_camTransform = &a_camera;
    auto& applicator = model.AddComponent<Kiv::KivRootMotionApplicator>();
    applicator.SetControllerWrapper(&wrapper);
    applicator.SetRootTransform(&root);
    auto& animator = model.AddComponent<Kiv::KivAnimator>();
    animator.SetRootMotion(Kiv::EKivRootMotion::RootMotionApplicator);
    model.AddComponent<Vantrel::TRQEventIKManager>();
    AddFootstepSounds(model);

    auto& character = root.AddComponent<Vantrel::VZCharacter>();
    character.config = PlayerConfig();
    character.inputScheme = MakePlayerTouchScheme();
    const PlayerInputProfiles profiles = MakePlayerInputProfiles();
    character.inputProfileLocomotion = profiles.Locomotion;
    character.inputProfileSprint = profiles.Sprint;
    character.inputProfileStrafe = profiles.Strafe;

    auto& parkour = root.AddComponent<Vantrel::VZAbilityParkour>();
    parkour.config = PlayerParkourSettings();
    parkour.layerMask = Engine::k_defaultRaycastLayers;

    const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database = MotionDatabase();
    // Both bind calls and the animator need the database's contents. If loading failed, the
    // animator is switched off and the character is still returned, so callers always get a valid
    // reference.
    if (database)
    {
        animator.m_animData = {database.Value()};
        BindPlayerEvents(*character.config, *database.Value());
        BindParkourEvents(*parkour.config, *database.Value());
    }
    else
    {
        Engine::Log::Error("The runner stands still: {}: {}", database.Error().File, database.Error().Reason);
        animator.SetEnabled(false);
    }
    // Only a free-look camera on this very object is made to follow; with another kind of camera
    // the step is skipped.
    if (auto* freeLook = a_camera.GetComponent<Engine::FreeLookCamera>())
        freeLook->Follow = &root;
    return character;
}
} // namespace Content
