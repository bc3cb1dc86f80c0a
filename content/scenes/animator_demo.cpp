/*
 * Builds a scene with three characters that show different ways of driving the animator. The
 * player is put together by a constructor component with a database of its own, while the circling
 * runner and the patroller are assembled by AddRunner and share another. Once they exist, small
 * components steer them every frame: CircleStroll feeds a trajectory generator, WaveNowAndThen
 * moves a blend space and DanceOnArrival starts an event when the patrol reaches its goal. These
 * find their partners on their own object or through a handle and do nothing while one is absent.
 */
#include "content/scenes/animator_demo.h"

#include "content/body/skeleton.h"
#include "content/look.h"
#include "content/motion/demo_motion.h"
#include "content/obstacles.h"
#include "content/scenes/demo_kit.h"
#include "content/scenes/flat.h"
#include "engine/animation/bone_mask.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/character_controller.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "examples/ai_destination_setter.h"
#include "examples/clip_splicer.h"
#include "examples/decouple_movement_control.h"
#include "examples/example_demo_input.h"
#include "examples/locomotion_speed_ramp.h"
#include "motion/animator/blend_space_layers.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/decoupler.h"
#include "motion/animator/event_layers.h"
#include "motion/animator/playback_sync.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/turn_in_place.h"

#include <algorithm>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Vec3;

constexpr float k_capsuleHeight = 1.8f; // metres
constexpr float k_capsuleRadius = 0.3f;
constexpr float k_patrolArea = 64.0f; // metres a side of walkable ground around the origin

// The chest and everything above it, arms included.
std::shared_ptr<const Engine::BoneMask> UpperBody()
{
    // Built on the first call and shared from then on by the waving layer and the arrival dance.
    static const auto mask =
        std::make_shared<const Engine::BoneMask>(Engine::BoneMask::Subtree(*HumanSkeleton(), Index(BodyJoint::Chest)));
    return mask;
}

// Returns the first blend space of that name across the demo's animation modules, or null when
// none has it.
std::shared_ptr<const KivEditor::KivBlendSpace> DemoBlendSpace(const char* a_name)
{
    for (const auto& module : DemoMotion().Animation)
        for (const auto& space : module->Entries.m_blendSpaces)
            if (space->m_blendSpaceName == a_name)
                return space;
    return nullptr;
}

void AddCapsule(Engine::Object& a_object)
{
    auto& controller = a_object.AddComponent<Engine::CharacterController>();
    controller.SetHeight(k_capsuleHeight);
    controller.SetRadius(k_capsuleRadius);
    // Half the height, 0.9 m, puts the bottom of the capsule at the object's origin, so a position
    // given to the object is where the feet stand.
    controller.SetCenter({0.0f, 0.5f * k_capsuleHeight, 0.0f});
}

// The id is looked up at once from the demo's motion, so the definition needs no later binding
// step. Each call makes a new asset, which lets a caller change one event's settings without
// touching another's.
std::shared_ptr<Kiv::KivEventDefinition> EventDefinition(const char* a_event)
{
    auto definition = Engine::Asset::Create<Kiv::KivEventDefinition>(a_event);
    definition->Id = DemoEventId(a_event);
    definition->EventName = a_event;
    definition->Priority = 1;
    return definition;
}

// The demo input's settings: the three events, an input profile per mode and the warp settings
// outside and inside strafing.
void SetUpDemoInput(KivGameplay::ExampleDemoInput& a_input)
{
    a_input.m_slideDefinition = EventDefinition(k_demoSlideEvent);
    a_input.m_jumpDefinition = EventDefinition(k_demoJumpEvent);
    // The landing contact is found on the ground as the jump begins, and the root warped to it.
    a_input.m_jumpDefinition->MotionWarpType = Kiv::EEventWarpType::Linear;
    a_input.m_danceDefinition = EventDefinition(k_demoDanceEvent);
    // Only this definition is set to loop; the one DanceOnArrival makes for the same event keeps
    // the default type.
    a_input.m_danceDefinition->EventType = Kiv::EKivEventType::Loop;
    a_input.m_generalLocomotion = Engine::Asset::Create<Kiv::KivInputProfile>("General locomotion");
    a_input.m_strafeLocomotion = Engine::Asset::Create<Kiv::KivInputProfile>("Strafe locomotion");
    a_input.m_sprintLocomotion = Engine::Asset::Create<Kiv::KivInputProfile>("Sprint locomotion");
    a_input.m_normalWarpModule = Engine::Asset::Create<Kiv::WarpModule>("Normal warp");
    a_input.m_strafeWarpModule = Engine::Asset::Create<Kiv::WarpModule>("Strafe warp");
}

Engine::Object& AddPlayer(Engine::World& a_world)
{
    Engine::Object& player = a_world.Instantiate(
        [&](Engine::Object& a_player)
        {
            a_player.SetName("Player");
            AddCapsule(a_player);
            auto model = std::make_shared<RuntimeKivConstructor::CharacterModel>();
            // Figure 0 is the player's; the two other runners ask for looks 1 and 2.
            model->Build = DemoFigure(0);
            model->Model = DemoMotion().Model;
            auto* constructor = &a_player.AddComponent<DemoCharacterConstructor>();
            constructor->m_characterModel = model;
            constructor->m_configModule = DemoMotion().Config;
            constructor->m_tagNamingModule = DemoMotion().Tags;
            constructor->m_eventNamingModule = DemoMotion().Events;
            constructor->m_animationModules = DemoMotion().Animation;
            // SetupKivAnimator also reads this flag and calibrates the database only when it is
            // set.
            constructor->m_runtimePreProcess = true;
            a_player.AddComponent<LocomotionSpeedRamp>().m_playerTransform = &a_player;
            SetUpDemoInput(a_player.AddComponent<KivGameplay::ExampleDemoInput>());
            a_player.AddComponent<AnimatorReadout>();
            // Where clips would be cut together at run time; a placeholder for now.
            a_player.AddComponent<ClipSplicer>();
        },
        Vec3{0.0f}, Engine::QuatIdentity());
    return player;
}

// A runner put together by hand: a capsule body on a_position and the figure below it, with the
// animator over a_data, a generator and a root-motion sink; a_body and a_model add the rest.
template <class Body, class Model>
Engine::Object& AddRunner(Engine::World& a_world, const char* a_name, const Vec3& a_position, int a_look,
                          std::shared_ptr<Kiv::KivAnimData> a_data, Body&& a_body, Model&& a_model)
{
    // The order inside matters to callers: a_body runs while the root has only its capsule and
    // wrapper, and a_model runs last, when the figure, generator and animator are in place. That
    // is why a_model can override what is set here, as the patroller does with the generator's
    // input mode.
    return a_world.Instantiate(
        [&](Engine::Object& a_root)
        {
            a_root.SetName(a_name);
            AddCapsule(a_root);
            auto& wrapper = a_root.AddComponent<KivGameplay::CapsuleControllerWrapper>();
            a_body(a_root);
            Engine::Object& model = a_root.GetWorld().Instantiate(DemoFigure(a_look), &a_root.GetTransform());
            auto& generator = model.AddComponent<Kiv::KivTrajectoryGenerator>();
            // The generator takes its direction from InputVector, which CircleStroll writes; a
            // caller that steers in another way has to switch this off.
            generator.m_customInput = true;
            auto& animator = model.AddComponent<Kiv::KivAnimator>();
            // The database pointer is moved out of the parameter, so this callback can serve a
            // single run only.
            animator.m_animData = {std::move(a_data)};
            animator.m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
            a_model(model, wrapper, generator);
        },
        a_position, Engine::QuatIdentity());
}

// Strolls round a circle: the decoupler keeps the figure within 0.3 m of the body, which the
// example's move logic leads along the trajectory prediction.
void AddDecoupledRunner(Engine::World& a_world, std::shared_ptr<Kiv::KivAnimData> a_data)
{
    // Both are filled by the body callback during AddRunner and used after it returns, since the
    // link between them needs the two components to exist.
    Kiv::KivAnimationDecoupler* decoupler = nullptr;
    KivExamples::ExampleDecoupleMovementControl* control = nullptr;
    AddRunner(
        a_world, "Decoupled", {-9.0f, 0.0f, 3.0f}, 1, std::move(a_data),
        [&](Engine::Object& a_root)
        {
            decoupler = &a_root.AddComponent<Kiv::KivAnimationDecoupler>();
            control = &a_root.AddComponent<KivExamples::ExampleDecoupleMovementControl>();
        },
        [&](Engine::Object& a_model, KivGameplay::GenericControllerWrapper& a_wrapper,
            Kiv::KivTrajectoryGenerator& a_generator)
        {
            // The applicator sits on the figure but is given the wrapper of the body above it,
            // because the capsule is on the root.
            a_model.AddComponent<Kiv::KivDecoupleMotionApplicator>().m_charController = &a_wrapper;
            a_model.AddComponent<CircleStroll>().Generator = &a_generator;
            auto& layers = a_model.AddComponent<Kiv::KivBlendSpaceLayers>();
            layers.m_mask = UpperBody();
            // WaveNowAndThen shows the first entry of this list, so the wave has to stay at the
            // front.
            layers.m_blendSpaces = {DemoBlendSpace(k_demoWaveBlendSpace)};
            a_model.AddComponent<WaveNowAndThen>();
        });
    // The decoupler calls the control's logic with its own time step; without this handler the
    // move logic would not be run by the decoupler.
    decoupler->m_onUpdateMoveLogic.Add(control->Watch(),
                                       [control](float a_deltaTime) { control->UpdateMovementLogic(a_deltaTime); });
}

// A thin post in the accent colour, without a collider: where the patrol is heading.
Engine::Object& AddPatrolMarker(Engine::World& a_world)
{
    Engine::Object& marker = a_world.CreateObject("Patrol Goal");
    marker.GetTransform().SetPosition({9.0f, 0.0f, 12.0f});
    Engine::Object& post = a_world.CreateObject("Post", &marker.GetTransform());
    // Half the post's height of 1.2 m, so that it stands on the ground while the marker, which is
    // the actual destination, stays at ground level.
    post.GetTransform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    auto& renderer = post.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Box({0.12f, 1.2f, 0.12f}));
    renderer.SetSharedMaterial(Materials().Find(k_obstacleMaterial));
    return marker;
}

// The walkable ground of the patrol: a square around the origin less the obstacles on it.
void BuildPatrolGround(Engine::World& a_world, const std::vector<Engine::NavBox>& a_obstacles)
{
    // A world without a navigation scene gets no mesh, and the rest of the demo is still built.
    Engine::NavigationScene* navigation = Engine::NavigationScene::For(a_world);
    if (!navigation)
        return;
    Engine::NavGeometry ground;
    // The slab is 1 m thick and centred at -0.5, which puts its top at height 0, where the
    // characters stand. It reaches 32 m from the origin on each side.
    ground.Boxes.push_back(Engine::NavBox{{0.0f, -0.5f, 0.0f}, {k_patrolArea, 1.0f, k_patrolArea}});
    ground.Boxes.insert(ground.Boxes.end(), a_obstacles.begin(), a_obstacles.end());
    Engine::NavMeshSettings settings;
    // This is 0.1 m more than the capsule's radius, so paths leave the body some room beside the
    // obstacles.
    settings.AgentRadius = 0.4f;
    settings.CellSize = 0.25f;
    settings.CellHeight = 0.1f;
    navigation->SetMesh(Engine::NavMesh::Build(ground, settings));
}

void AddPatroller(Engine::World& a_world, std::shared_ptr<Kiv::KivAnimData> a_data)
{
    // Made before the runner because the model callback hands its address to the destination
    // setter.
    Engine::Object& marker = AddPatrolMarker(a_world);
    AddRunner(
        a_world, "Patroller", {7.0f, 0.0f, 4.0f}, 2, std::move(a_data), [](Engine::Object&) {},
        [&](Engine::Object& a_model, KivGameplay::GenericControllerWrapper& a_wrapper,
            Kiv::KivTrajectoryGenerator& a_generator)
        {
            auto& applicator = a_model.AddComponent<Kiv::KivRootMotionApplicator>();
            applicator.m_charController = &a_wrapper;
            applicator.m_enableGravity = true;
            // Undoes the custom input that AddRunner switched on, as no component here writes
            // InputVector.
            a_generator.m_customInput = false;
            a_generator.m_controlMode = Kiv::ETrajectoryControlMode::AI_Basic;
            // The agent has to be on the figure, together with the event layers below, because
            // DanceOnArrival looks for both on its own object.
            a_model.AddComponent<Engine::NavAgent>().SetSpeed(2.0f);
            a_model.AddComponent<KivGameplay::AIDestinationSetter>().m_destinationTransform = &marker;
            a_model.AddComponent<Kiv::KivEventLayers>();
            a_model.AddComponent<DanceOnArrival>();
        });
}
} // namespace

bool DemoCharacterConstructor::SetupCharacter()
{
    if (!RuntimeKivConstructor::SetupCharacter())
        return false;
    // Child 0 is there only after the base class has succeeded, hence the early return above. Its
    // offset is cleared so that the figure's origin meets the bottom of the capsule.
    GetTransform().Child(0)->SetLocalPosition(Vec3{0.0f});
    return true;
}

void DemoCharacterConstructor::SetupKivAnimator(Engine::Object* a_object)
{
    // Calibration comes before the base call, so that the animator is set up with data that is
    // already adjusted.
    if (m_runtimePreProcess && m_animData)
        CalibrateDemoMotion(*m_animData);
    RuntimeKivConstructor::SetupKivAnimator(a_object);
    if (!a_object)
        return;
    // Extensions beside the animator join it when it starts.
    auto& turns = a_object->AddComponent<Kiv::KivTIPExtension>();
    // The ranges meet at 135 and together cover 45 to 180: 100 lies in Turn90, 160 in Turn180, and
    // 30 in neither.
    turns.m_turnInPlaceProfiles = {Kiv::TurnInPlaceProfile{"Turn90", {45.0f, 135.0f}, true},
                                   Kiv::TurnInPlaceProfile{"Turn180", {135.0f, 180.0f}, true}};
    a_object->AddComponent<KivAnimatorPlaybackSync>();
}

void DemoCharacterConstructor::SetupTrajectoryGenerator(Engine::Object* a_object)
{
    RuntimeKivConstructor::SetupTrajectoryGenerator(a_object);
    // The base call has to come first, as the generator is looked up on the object afterwards. A
    // null object or one without a generator is passed over.
    if (auto* generator = a_object ? a_object->GetComponent<Kiv::KivTrajectoryGenerator>() : nullptr)
        generator->SetRelativeCameraTransform(m_camera.Get());
}

void WaveNowAndThen::Update()
{
    // A Period of zero or less is turned away here because it divides the time below.
    auto* layers = GetObject().GetComponent<Kiv::KivBlendSpaceLayers>();
    if (!layers || layers->m_blendSpaces.empty() || Period <= 0.0f)
        return;
    // Shown once the animator has started its extensions.
    if (!layers->CurrentBlendSpace())
        layers->SetBlendSpace(layers->m_blendSpaces.front());
    // Asked again because the request above may not have taken effect yet; in that case the clock
    // stands still and the next frame tries once more.
    if (!layers->CurrentBlendSpace())
        return;
    // The sine reaches 1 when a quarter of Period has passed and -1 at three quarters. With a
    // Period of 8, that is at 2 and 6 seconds.
    m_time += Engine::Time::DeltaTime();
    // From the idle arm (-1) to the full wave (1) and back, so that the wave swells and fades.
    layers->SetBlendSpacePositionX(std::sin(glm::two_pi<float>() * m_time / Period));
}

void DanceOnArrival::Update()
{
    auto* agent = GetObject().GetComponent<Engine::NavAgent>();
    auto* layers = GetObject().GetComponent<Kiv::KivEventLayers>();
    // Without a path there is no arrival to judge, so the remaining distance is not looked at.
    if (!agent || !layers || !agent->HasPath())
        return;
    // A changed destination allows one more dance. While it stays the same, m_danced keeps the
    // event from being started again in every frame the agent spends near the goal.
    if (agent->Destination() != m_destination)
    {
        m_destination = agent->Destination();
        m_danced = false;
    }
    if (m_danced || agent->RemainingDistance() > ArrivedWithin)
        return;
    // Made at the first arrival and kept for later ones. The member also keeps the definition
    // alive after BeginEvent, which gets only a plain pointer.
    if (!m_dance)
    {
        m_dance = Engine::Asset::Create<Kiv::KivEventDefinition>(k_demoDanceEvent);
        m_dance->Id = DemoEventId(k_demoDanceEvent);
        m_dance->EventName = k_demoDanceEvent;
    }
    // The mask limits the dance to the chest and above, leaving the legs to the locomotion.
    layers->BeginEvent(m_dance.get(), UpperBody(), 0.3f, 0.4f);
    m_danced = true;
}

void CircleStroll::Update()
{
    Kiv::KivTrajectoryGenerator* generator = Generator.Get();
    if (!generator)
        return;
    // Scaling by the frame time makes the turn independent of the frame rate, and wrapping keeps
    // the heading from growing without end. A steady turn under a constant push bends the path
    // into a circle.
    m_heading = Engine::WrapAngle(m_heading + TurnRate * Engine::Time::DeltaTime());
    generator->InputVector = Engine::YawRotation(m_heading) * Vec3{0.0f, 0.0f, Push};
}

void BuildAnimatorDemo(Engine::World& a_world)
{
    BuildOpenGround(a_world);
    ReadTrajectoryAxesFromInput();
    a_world.CreateObject("Search").AddComponent<Kiv::KivSearchManager>();
    // One list feeds both the visible boxes and the patrol ground, so the paths avoid exactly what
    // is standing there. The boxes are added without a yaw, which matches NavBox, given here by
    // centre and size alone.
    const std::vector<Engine::NavBox> obstacles = {{{-6.0f, 0.5f, 18.0f}, {4.0f, 1.0f, 1.5f}},
                                                   {{8.0f, 0.6f, -6.0f}, {2.0f, 1.2f, 2.0f}}};
    for (const Engine::NavBox& box : obstacles)
        AddObstacle(a_world, box.Center, box.Size);

    // The player's constructor bakes its own copy as it wakes, when the scene is built; the others
    // share the demo's.
    Engine::Object& player = AddPlayer(a_world);
    // The camera needs the player to follow, so it can be set only now, yet it has to be there
    // before the constructor wakes, because SetupTrajectoryGenerator passes it on to the
    // generator.
    player.GetComponent<DemoCharacterConstructor>()->m_camera = FollowWithCamera(a_world, player);
    const std::shared_ptr<Kiv::KivAnimData> data = DemoDatabase();
    // By now the ground, the obstacles and the player exist and stay; only the two other runners,
    // the patrol ground and the help line are left out.
    if (!data)
    {
        Engine::Log::Error("AnimatorDemo: the demo's motion could not be baked");
        return;
    }
    AddDecoupledRunner(a_world, data);
    BuildPatrolGround(a_world, obstacles);
    AddPatroller(a_world, data);
    AddHelpLine(a_world, k_animatorDemoHelp);
}
} // namespace Content
