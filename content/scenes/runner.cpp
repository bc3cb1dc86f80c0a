#include "content/scenes/runner.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/parkour/ability_parkour.h"
#include "character/parkour/event_ik_manager.h"
#include "content/body/characters.h"
#include "content/body/skeleton.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/motion_assets.h"
#include "content/motion/motion_database.h"
#include "content/parkour_settings.h"
#include "content/scenes/player.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_components.h"
#include "engine/scene/world.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>

namespace Content
{
namespace
{
// The capsule of a 1.8 m runner, metres.
constexpr float k_capsuleHeight = 1.8f;
constexpr float k_capsuleRadius = 0.3f;

// The running record: 5 m/s at full stick, the trajectory's position and facing biases, and how
// fast the animator turns the body toward the goal when a clip falls short of it.
constexpr float k_positionBias = 18.0f;
constexpr float k_directionBias = 15.0f;
constexpr float k_angularWarpRate = 30.0f; // degrees a second
constexpr float k_angularWarpThreshold = 1.0f;
// Seconds between searches: a new pose at most this often, so that a clip plays long enough for
// its feet to stay planted.
constexpr float k_searchInterval = 0.05f;
constexpr float k_predictionEntries = 120.0f; // over the prediction's horizon
constexpr float k_blendTime = 0.25f;          // seconds of a cross-fade between two poses
constexpr float k_paceFavour = 0.6f;          // factor on the cost of poses of the runner's pace
constexpr float k_currentPoseFavour = 0.8f;   // factor on the cost of the pose playing

void AddBody(Engine::Object& a_runner, int a_character)
{
    const auto characters = Characters();
    const CharacterLook& look =
        characters[static_cast<size_t>(std::clamp<int>(a_character, 0, static_cast<int>(characters.size()) - 1))];
    a_runner.AddComponent<Engine::Animator>(HumanSkeleton());
    auto& skin = a_runner.AddComponent<Engine::SkinnedMeshRenderer>();
    skin.Mesh = MakeCharacterMesh(look);
    skin.SetSharedMaterial(CharacterMaterial());
    a_runner.AddComponent<SkinToBones>();
    a_runner.AddComponent<FeetAboveGround>();
}

const char* CharacterStateName(Vantrel::VZCharacter::CharacterState a_state)
{
    static constexpr const char* k_names[] = {"Locomotion", "Parkour", "DedicatedEvent", "JumpingFalling",
                                              "Landing",    "Shooter", "Melee",          "Climbing"};
    const auto index = static_cast<size_t>(a_state);
    return index < std::size(k_names) ? k_names[index] : "Locomotion";
}

Engine::Vec3 BonePosition(const Engine::Animator& a_animator, Engine::HumanBone a_bone)
{
    const Engine::Transform* bone = a_animator.BoneTransform(a_bone);
    return bone ? bone->Position() : Engine::Vec3{0.0f};
}

} // namespace

Engine::Object& AddRunner(Engine::World& a_world, const Engine::Vec3& a_position, float a_yaw, Engine::Object* a_camera,
                          int a_character)
{
    if (!a_world.FindObjectOfType<Kiv::KivSearchManager>())
        a_world.CreateObject("Motion Search").AddComponent<Kiv::KivSearchManager>().m_maxSearchesPerFrame = 8;

    Engine::Object& runner = a_world.CreateObject(k_runnerName);
    runner.SetTag("Player");
    runner.GetTransform().SetPositionAndRotation(a_position, Engine::YawRotation(a_yaw));
    auto& capsule = runner.AddComponent<Engine::CharacterController>();
    capsule.SetHeight(k_capsuleHeight);
    capsule.SetRadius(k_capsuleRadius);
    capsule.SetCenter({0.0f, k_capsuleHeight * 0.5f, 0.0f});
    auto& wrapper = runner.AddComponent<KivGameplay::VZCharacterControllerWrapper>();
    // Made before the generator: the character hands the stick over in its update, so the
    // prediction of the same frame already follows it.
    runner.AddComponent<Vantrel::VZCharacter>();
    AddBody(runner, a_character);
    // Hands and feet on the obstacle while a parkour move plays.
    runner.AddComponent<Vantrel::TRQEventIKManager>();

    // The stick's axes, for every generator that reads them.
    Kiv::KivTrajectoryGenerator::AxisReader = [](std::string_view a_axis)
    {
        const Engine::InputState* input = Engine::InputState::Current();
        return input ? input->Axis(a_axis) : 0.0f;
    };
    auto& generator = runner.AddComponent<Kiv::KivTrajectoryGenerator>();
    generator.m_maxSpeed = k_runModeSpeed;
    generator.m_posBias = k_positionBias;
    generator.m_dirBias = k_directionBias;
    generator.m_camTransform = a_camera;
    // A goal point stands for the prediction entry before its time, so many short entries keep the
    // goal where the runner will really be: 1/120 s early rather than a twentieth of the horizon.
    generator.p_sampleRate = k_predictionEntries;

    auto& applicator = runner.AddComponent<Kiv::KivRootMotionApplicator>();
    applicator.SetControllerWrapper(&wrapper);

    auto& animator = runner.AddComponent<Kiv::KivAnimator>();
    animator.m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
    animator.m_angularErrorWarpRate = k_angularWarpRate;
    animator.m_angularErrorWarpThreshold = k_angularWarpThreshold;
    animator.m_updateInterval = k_searchInterval;
    animator.m_matchBlendTime = k_blendTime;
    // Keep playing the clip under way while its own future stays close to the goal, and let another
    // win only when it is clearly better: every change of clip is a blend in which feet can slide.
    animator.m_nextPoseToleranceTest = true;
    // The past of the goal is the playing pose's own: the recorded history, sampled at 30 Hz and
    // trimmed to the first past time, does not always reach back that far.
    animator.m_pastTrajectoryMode = Kiv::EPastTrajectoryMode::CopyFromCurrentPose;
    animator.SetFavourCurrentPose(true, k_currentPoseFavour);
    // Running: the poses of running are favoured over those of walking, starts and stops included.
    animator.SetFavourTags(MotionFavourTag("Run"), k_paceFavour);
    animator.SetCalibrationData(std::string("General"));
    // The jump key vaults, mantles or clears a fence where there is something ahead.
    auto& parkour = runner.AddComponent<Vantrel::VZAbilityParkour>();
    parkour.config = PlayerParkourSettings();
    parkour.layerMask = Engine::k_defaultRaycastLayers;
    const Engine::Result<std::shared_ptr<Kiv::KivAnimData>> database = MotionDatabase();
    if (database)
    {
        animator.m_animData = {database.Value()};
        BindParkourEvents(*parkour.config, *database.Value());
    }
    else
    {
        static bool s_told = false;
        if (!s_told)
            Engine::Log::Error("The runner stands still: {}: {}", database.Error().File, database.Error().Reason);
        s_told = true;
        animator.SetEnabled(false);
    }
    MakePlayer(runner, a_camera);
    return runner;
}

void AddRunnerBody(Engine::Object& a_object, int a_character) { AddBody(a_object, a_character); }

void SetRunnerLook(Engine::Object& a_runner, int a_character)
{
    const auto characters = Characters();
    const int index = std::clamp(a_character, 0, static_cast<int>(characters.size()) - 1);
    if (auto* skin = a_runner.GetComponent<Engine::SkinnedMeshRenderer>())
        skin->Mesh = MakeCharacterMesh(characters[static_cast<size_t>(index)]);
}

void SkinToBones::Start()
{
    auto* animator = GetObject().GetComponent<Engine::Animator>();
    auto* skin = GetObject().GetComponent<Engine::SkinnedMeshRenderer>();
    if (!animator || !skin || !animator->Avatar())
        return;
    const Engine::Skeleton& skeleton = *animator->Avatar();
    std::vector<Engine::JointTransform> model(skeleton.RestPose().size());
    Engine::LocalToModel(skeleton, skeleton.RestPose(), model);
    skin->Bones.clear();
    skin->BindPoses.clear();
    for (int joint = 0; joint < skeleton.JointCount(); ++joint)
    {
        Engine::Transform* bone = animator->JointBone(joint);
        skin->Bones.push_back(bone ? &bone->GetObject() : nullptr);
        const Engine::JointTransform& rest = model[static_cast<size_t>(joint)];
        skin->BindPoses.push_back(glm::inverse(Engine::Compose(rest.Position, rest.Rotation)));
    }
}

void FeetAboveGround::OnAnimatorIK(int)
{
    auto* animator = GetObject().GetComponent<Engine::Animator>();
    if (!animator)
        return;
    // The capsule keeps its skin width off the ground.
    const auto* capsule = GetObject().GetComponent<Engine::CharacterController>();
    const float ground = GetTransform().Position().y - (capsule ? capsule->SkinWidth() : 0.0f);
    for (const bool left : {true, false})
    {
        const Engine::LimbGoal goal = left ? Engine::LimbGoal::LeftFoot : Engine::LimbGoal::RightFoot;
        const Engine::Transform* foot =
            animator->BoneTransform(left ? Engine::HumanBone::LeftFoot : Engine::HumanBone::RightFoot);
        const Engine::Transform* toes =
            animator->BoneTransform(left ? Engine::HumanBone::LeftToes : Engine::HumanBone::RightToes);
        if (!foot || !toes)
            continue;
        const Engine::Vec3 ankle = foot->Position();
        const Engine::Vec3 heel = ankle + foot->Rotation() * Engine::Vec3{0.0f, -k_ankleHeight, -k_heelBack};
        const float below = std::max(ground + k_toeHeight - toes->Position().y, ground - heel.y);
        animator->SetIKPositionWeight(goal, below > 0.0f ? 1.0f : 0.0f);
        if (below > 0.0f)
            animator->SetIKPosition(goal, ankle + Engine::Vec3{0.0f, below, 0.0f});
    }
}

std::optional<RunnerReadout> ReadRunner(const Engine::World& a_world)
{
    // The play scenes hold a runner for every look, named after it, and show the chosen one.
    const Engine::Object* runner = a_world.Find(k_runnerName);
    if (!runner)
        runner = a_world.FindWithTag(k_runnerName);
    if (!runner)
        return std::nullopt;
    RunnerReadout readout;
    const Engine::Transform& transform = runner->GetTransform();
    readout.Position = transform.Position();
    readout.Yaw = Engine::EulerAngles(transform.Rotation()).y;
    // The parkour runner keeps its animated figure on a child of the capsule.
    if (const auto* wrapper = runner->GetComponent<KivGameplay::GenericControllerWrapper>())
        readout.Grounded = wrapper->IsGrounded();
    if (const auto* character = runner->GetComponent<Vantrel::VZCharacter>())
        readout.State = CharacterStateName(character->currentState);
    if (const auto* animator = runner->GetComponentInChildren<Kiv::KivAnimator>())
    {
        const Kiv::KivAnimData* data = animator->CurrentAnimData();
        if (data)
            readout.Pose = animator->ChosenPoseId();
        const int event = animator->CurrentEvent().EventId;
        if (data && animator->IsEventPlaying() && event >= 0 && static_cast<size_t>(event) < data->EventNames.size())
            readout.Event = data->EventNames[static_cast<size_t>(event)];
    }
    if (const auto* body = runner->GetComponentInChildren<Engine::Animator>())
    {
        readout.LeftToe = BonePosition(*body, Engine::HumanBone::LeftToes);
        readout.RightToe = BonePosition(*body, Engine::HumanBone::RightToes);
        readout.LeftHand = BonePosition(*body, Engine::HumanBone::LeftHand);
        readout.RightHand = BonePosition(*body, Engine::HumanBone::RightHand);
    }
    return readout;
}
} // namespace Content
