/*
 * Assembles a playable runner from two objects: a root with the capsule, controller wrapper and
 * character logic, and a child model with the animator, trajectory generator and root motion
 * applicator. The applicator links the two, as it is handed the root and its wrapper. One motion
 * database serves both the animator and the player's event binding; if it fails to load, the
 * runner is still built and returned, with its animator disabled.
 */
#include "content/scenes/example_runner.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_touch.h"
#include "content/body/characters.h"
#include "content/body/figure.h"
#include "content/motion/emotes.h"
#include "content/motion/motion_database.h"
#include "content/player_input.h"
#include "content/player_settings.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_components.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>

namespace Content
{
namespace
{
constexpr float k_capsuleHeight = 1.8f; // metres
constexpr float k_capsuleRadius = 0.3f;
// Seconds between searches and of a cross-fade, as for the runner of the open scenes.
constexpr float k_searchInterval = 0.05f;
// Five search intervals fit in one cross-fade (0.25 / 0.05), so a new search can fall due before
// the last fade is over.
constexpr float k_blendTime = 0.25f;
constexpr float k_predictionEntries = 120.0f; // over the prediction's horizon
// Below 1 it resists needless switching: a current pose costing 10 counts as 8, so a rival must
// cost less than 8 to win.
constexpr float k_currentPoseFavour = 0.8f;   // factor on the cost of the pose playing
} // namespace

Vantrel::VZCharacter& AddExampleRunner(Engine::World& a_world, const Engine::Vec3& a_position, Engine::Object& a_camera,
                                       std::size_t a_look)
{
    // A second runner in the same world shares the search manager that is already there.
    if (!a_world.FindObjectOfType<Kiv::KivSearchManager>())
        a_world.CreateObject("Motion Search").AddComponent<Kiv::KivSearchManager>();

    Engine::Object& root = a_world.CreateObject("Player");
    root.SetTag("Player");
    root.GetTransform().SetPosition(a_position);
    auto& capsule = root.AddComponent<Engine::CharacterController>();
    capsule.SetHeight(k_capsuleHeight);
    capsule.SetRadius(k_capsuleRadius);
    // Half the height, 0.9 m, puts the capsule's foot at the object's origin, so a_position is
    // where the runner stands.
    capsule.SetCenter({0.0f, k_capsuleHeight * 0.5f, 0.0f});
    auto& wrapper = root.AddComponent<KivGameplay::VZCharacterControllerWrapper>();
    // Everything solid on the ordinary layers is ground; triggers and the ignored layer are not.
    wrapper.groundLayers = Engine::k_defaultRaycastLayers;

    const auto looks = Characters();
    // Too large a look is clamped to the last one, not wrapped as in DemoFigure: with four looks,
    // 9 picks look 3.
    Engine::Object& model = a_world.Instantiate(
        CharacterFigure(looks[std::min(a_look, looks.size() - 1)], EmoteController()), &root.GetTransform());
    model.SetName("Runner");
    auto& generator = model.AddComponent<Kiv::KivTrajectoryGenerator>();
    generator.m_camTransform = &a_camera;
    generator.p_sampleRate = k_predictionEntries;
    auto& applicator = model.AddComponent<Kiv::KivRootMotionApplicator>();
    // Movement has to reach the root; moving the model alone would carry it away from its capsule.
    applicator.SetControllerWrapper(&wrapper);
    applicator.SetRootTransform(&root);
    auto& animator = model.AddComponent<Kiv::KivAnimator>();
    animator.SetRootMotion(Kiv::EKivRootMotion::RootMotionApplicator);
    animator.m_updateInterval = k_searchInterval;
    animator.m_matchBlendTime = k_blendTime;
    animator.m_nextPoseToleranceTest = true;
    animator.m_pastTrajectoryMode = Kiv::EPastTrajectoryMode::CopyFromCurrentPose;
    animator.SetFavourCurrentPose(true, k_currentPoseFavour);
    const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database = MotionDatabase();
    if (database)
        animator.m_animData = {database.Value()};
    else
    {
        Engine::Log::Error("The example runner stands still: {}: {}", database.Error().File, database.Error().Reason);
        animator.SetEnabled(false);
    }
    AddFootstepSounds(model);

    auto& character = root.AddComponent<Vantrel::VZCharacter>();
    character.config = PlayerConfig();
    // The config must be assigned before this, since it is dereferenced here.
    if (database)
        BindPlayerEvents(*character.config, *database.Value());
    character.inputScheme = MakePlayerTouchScheme();
    const PlayerInputProfiles profiles = MakePlayerInputProfiles();
    character.inputProfileLocomotion = profiles.Locomotion;
    character.inputProfileSprint = profiles.Sprint;
    character.inputProfileStrafe = profiles.Strafe;

    if (auto* freeLook = a_camera.GetComponent<Engine::FreeLookCamera>())
        freeLook->Follow = &root;
    return character;
}
} // namespace Content
