// The animator's life cycle: start-up, the playback graph, pausing, enabling and release.

#include "motion/animator/kiv_animator.h"

#include "engine/animation/bone_mask.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/extension.h"
#include "motion/animator/inertialization.h"
#include "motion/animator/kiv_layer.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiv
{
namespace
{
// A transition method without a name in ETransitionMethod: transitions jump, and the layer mixer
// plays through the inertial blend node.
constexpr ETransitionMethod k_inertialBlendMethod = static_cast<ETransitionMethod>(3);
} // namespace

// The animator pointer is null once OnDestroy has detached it, and a paused animator skips its
// second phase here. Neither argument is used: KivUpdate_Phase2 takes no time step.
void MotionMatchingPlayable::PrepareFrame(Engine::AnimationNode, float)
{
    if (m_kivAnimator && !m_kivAnimator->IsPaused())
        m_kivAnimator->KivUpdate_Phase2();
}

KivAnimator::KivAnimator() = default;

// Members are destroyed after this body runs, so waiting here puts the end of the jobs before the
// end of the buffers.
KivAnimator::~KivAnimator()
{
    // Jobs read buffers this object owns.
    Engine::Jobs::Complete(m_search.PoseCostJob);
    Engine::Jobs::Complete(m_search.TrajCostJob);
    Engine::Jobs::Complete(m_search.MinimaJob);
}

// With the animator's own graph this always initializes, whatever p_manualInitialize says. With a
// user-built graph it does so only when p_manualInitialize is set; otherwise
// CreateMotionMatchingPlayable does it later.
void KivAnimator::Start()
{
    if (!p_DIYPlayableGraph || p_manualInitialize)
        Initialize();
}

// The generator is a plain pointer that this object does not own. The watch taken with it tells
// whether the component still exists, so code that is about to call the generator should get it
// from here and expect null.
IKivTrajectory* KivAnimator::LiveTrajectoryGenerator() const
{
    return m_collaborators.TrajectoryGeneratorWatch.Alive() ? m_collaborators.TrajectoryGenerator : nullptr;
}

void KivAnimator::SetCurrentTrajectoryGenerator(IKivTrajectory* a_generator)
{
    // Null is ignored, so this setter cannot clear the generator. The comparison uses the live
    // generator, not the stored pointer: a new component that happens to reuse a destroyed one's
    // address is still accepted and gets a fresh watch.
    if (!a_generator || a_generator == LiveTrajectoryGenerator())
        return;
    m_collaborators.TrajectoryGenerator = a_generator;
    auto* component = dynamic_cast<Engine::Component*>(a_generator);
    m_collaborators.TrajectoryGeneratorWatch = component ? component->Watch() : Engine::LifetimeWatch{};
    // A generator chosen after start-up needs the database's prediction times too, because the
    // goal holds one point per time.
    if (a_generator && m_data.CurrentAnimData)
        a_generator->SetGoalRequirements(&m_data.CurrentAnimData->PosePredictionTimes);
}

// Runs once: a user-built graph calls it again when its nodes are made.
void KivAnimator::Initialize()
{
    // CreateMotionMatchingPlayable may call this after Start already has, and the second call must
    // change nothing. The flag is set only after the checks below pass, so a failed attempt can be
    // repeated once its cause is gone.
    if (m_initialized || m_graph.Graph)
        return;
    // Later steps read Poses.front() and fall back to pose 0 without checking again, so an empty
    // database has to be turned away here.
    if (m_animData.empty() || !m_animData.front() || m_animData.front()->Poses.empty())
    {
        Engine::Log::Error("KivAnimator on '{}' has no database with poses to play", Name());
        SetEnabled(false);
        return;
    }
    m_data.CurrentAnimData = m_animData.front();
    m_data.CurrentAnimDataId = 0;
    const KivAnimData& data = *m_data.CurrentAnimData;
    if (!m_animationRoot)
        m_animationRoot = &GetObject();
    Engine::Object& root = *m_animationRoot;
    p_animator = root.GetComponentInChildren<Engine::Animator>(true);
    // A host is required only for the animator's own graph, since SetupAnimator dereferences it.
    // With a user-built graph p_animator may stay null, and later uses have to check it.
    if (!p_animator && !p_DIYPlayableGraph)
    {
        Engine::Log::Error("KivAnimator on '{}' needs a host Animator on its animation root or below it", Name());
        SetEnabled(false);
        return;
    }
    m_initialized = true;
    // The root motion is this animator's to apply, from the host's root-motion callback.
    if (p_animator && &p_animator->GetObject() == &GetObject())
        p_animator->ApplyRootMotion = false;

    m_collaborators.TrajectoryGenerators = GetObject().GetComponents<IKivTrajectory>();
    IKivTrajectory* current = nullptr;
    // Each generator gets the prediction times, but only one becomes current: the first enabled
    // one, or the first of all if none is enabled. With A disabled and B and C enabled, B is
    // taken; with all three disabled, A is.
    for (IKivTrajectory* generator : m_collaborators.TrajectoryGenerators)
    {
        generator->SetGoalRequirements(&data.PosePredictionTimes);
        if (!current && generator->IsEnabled())
            current = generator;
    }
    if (!current && !m_collaborators.TrajectoryGenerators.empty())
        current = m_collaborators.TrajectoryGenerators.front();
    m_collaborators.TrajectoryGenerator = current;
    auto* currentComponent = dynamic_cast<Engine::Component*>(current);
    m_collaborators.TrajectoryGeneratorWatch = currentComponent ? currentComponent->Watch() : Engine::LifetimeWatch{};

    m_collaborators.RootMotion = root.GetComponentInChildren<IKivRootMotion>(true);
    // The comparison relies on the order of the enumerators: modes declared after On need a sink
    // to receive the motion, so one is added when none is found.
    if (!m_collaborators.RootMotion && m_rootMotionMode > EKivRootMotion::On)
    {
        m_collaborators.RootMotion = &GetObject().AddComponent<KivRootMotionApplicator>();
        Engine::Log::Warning("KivAnimator: Initialize - Root Motion is set to use a root motion applicator but a root "
                             "motion applicator cannot be found. A basic root motion applicator has been added at "
                             "runtime.");
    }
    m_collaborators.RiggingIntegration = GetObject().GetComponentInChildren<IKivRiggingIntegration>(true);

    const auto& times = data.PosePredictionTimes;
    // Finds where the future begins in the prediction times, which must be in ascending order. For
    // -0.5, -0.1, 0.2 and 0.5 the index is 2; a time of exactly 0 does not count as future.
    // Without a future time the index keeps its earlier value.
    const auto future = std::find_if(times.begin(), times.end(), [](float a_time) { return a_time > 0.0f; });
    if (future != times.end())
        m_poses.StartFutureTrajIndex = static_cast<int>(future - times.begin());

    UserPlaybackSpeedMultiplier = 1.0f;
    DesiredPlaybackSpeed = m_playbackSpeed;
    m_warp.PositionWarpThisFrame = Engine::Vec3{0.0f};
    m_warp.RotationWarpThisFrame = Engine::QuatIdentity();

    SetupStates();

    m_poses.DesiredGoalBase.assign(times.size(), TrajectoryPoint{});
    m_poses.DesiredGoal.assign(times.size(), TrajectoryPoint{});
    KivUtility::CopyPose(data.Poses.front(), m_poses.CurInterpolatedPose);
    // A negative override means that the database's own start pose is used. An index outside the
    // pose list falls back to pose 0: with 10 poses, an override of 12 starts at pose 0, not at
    // StartPoseId.
    const int startPose = m_data.StartPoseOverride >= 0 ? m_data.StartPoseOverride : data.StartPoseId;
    m_poses.ChosenPose =
        data.Poses[startPose >= 0 && startPose < static_cast<int>(data.Poses.size()) ? std::size_t(startPose) : 0];
    m_poses.CurChosenPoseId = m_poses.ChosenPose.PoseId;

    // Copies the module's settings into the animator. It has to come before the stride check
    // below, because the module may itself select stride warping when there is no warper to drive.
    SetWarpOverride(m_overrideWarpSettings);
    if (!p_DIYPlayableGraph)
        SetupAnimator();
    m_timing.TimeSinceMotionUpdate = 0.0f;
    m_timing.TimeSinceMotionChosen = 0.0f;
    m_collaborators.LongErrorWarper = GetObject().GetComponentInChildren<ILongitudinalWarper>(true);
    auto* warperComponent = dynamic_cast<Engine::Component*>(m_collaborators.LongErrorWarper);
    m_collaborators.LongErrorWarperWatch = warperComponent ? warperComponent->Watch() : Engine::LifetimeWatch{};
    // Without a warper, stride warping has nothing to drive.
    if (!m_collaborators.LongErrorWarper && m_longErrorWarpType == ELongitudinalErrorWarp::Stride)
        m_longErrorWarpType = ELongitudinalErrorWarp::None;

    // The leases must exist first, because FetchNativeAnimData looks for the packed set only among
    // them.
    AcquireNativeData();
    const bool searchable = FetchNativeAnimData();
    // The cost buffers are sized for the largest database in the list, so one allocation serves
    // them all: maximum counts of 400, 1200 and 900 give 1200 entries. Leases and buffers both
    // follow the list as it stands here; SetAnimData replaces only the list.
    int most = 0;
    for (const auto& database : m_animData)
        if (database)
            most = std::max(most, database->MaxPoseUseCount());
    m_search.PoseCosts.Allocate(static_cast<std::size_t>(most));
    m_search.TrajCosts.Allocate(static_cast<std::size_t>(most));
    m_search.ChosenPoseIdBuffer.Allocate(1);
    SetupJobDelegates();
    ChooseCalibration();
    // Idle costs its entry poses, so it begins once the buffers and the calibration are there.
    if (!searchable)
        BeginIdle();
    SetupExtensions();
    // With a user-built graph this is raised before BuildNodes runs, so a listener cannot count on
    // the mixers being there yet.
    m_onSetupComplete.Raise();
}

// Sorts the extensions on this object into the lists of the phases they ask for, in component
// order. One extension may be in several lists but is initialized once. The phase questions are
// asked only here, so a later change of answer has no effect.
void KivAnimator::SetupExtensions()
{
    m_extensions.Phase1.reserve(2);
    m_extensions.Phase2.reserve(2);
    m_extensions.Post.reserve(2);
    for (Engine::Component* component : GetObject().Components())
    {
        auto* extension = dynamic_cast<IKivExtension*>(component);
        if (!extension)
            continue;
        extension->Initialize();
        const AnimatorState::Extensions::Entry entry{extension, component->Watch()};
        if (extension->DoUpdatePhase1())
            m_extensions.Phase1.push_back(entry);
        if (extension->DoUpdatePhase2())
            m_extensions.Phase2.push_back(entry);
        if (extension->DoUpdatePost())
            m_extensions.Post.push_back(entry);
    }
}

void KivAnimator::RunExtensions(const std::vector<AnimatorState::Extensions::Entry>& a_list,
                                void (IKivExtension::*a_update)())
{
    // The watch is tested before the extension is touched, because calling IsEnabled on a
    // destroyed component would read freed memory. The enabled state is read on each run, so an
    // extension can be switched on and off without leaving its list.
    for (std::size_t i = 0; i < a_list.size(); ++i)
        if (a_list[i].Watch.Alive() && a_list[i].Extension->IsEnabled())
            (a_list[i].Extension->*a_update)();
}

void KivAnimator::RunPhase1Extensions() { RunExtensions(m_extensions.Phase1, &IKivExtension::UpdatePhase1); }

// Takes one lease per list entry, so a database listed twice is leased twice. ReleaseNativeData
// hands back each lease separately, which keeps the two balanced.
void KivAnimator::AcquireNativeData()
{
    for (const auto& database : m_animData)
        if (database)
            m_data.Leases.emplace_back(database, database->InitializeNativeData());
}

void KivAnimator::ReleaseNativeData()
{
    for (auto& [database, lease] : m_data.Leases)
        database->ReleaseNativeData(lease);
    m_data.Leases.clear();
}

// Looks up the packed set of the current database for the applied required tags. A false result
// tells the caller that no set matches; Initialize then begins idle instead of leaving the start
// to the search.
bool KivAnimator::FetchNativeAnimData()
{
    const KivNativeAnimData* set = nullptr;
    for (const auto& [database, lease] : m_data.Leases)
        if (database == m_data.CurrentAnimData)
            set = lease.Find(m_tags.RequiredTags);
    // Without a set for these tags the previous one stays in use.
    if (set)
        m_data.CurrentNativeAnimData = set;
    return set != nullptr;
}

// The override module wins if it fits the current database and has a set 0. In every other case
// the database's first set is used, and the result is null when the database has none.
void KivAnimator::ChooseCalibration()
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    if (m_calibrationOverride)
    {
        // Comes before the compatibility test so that the test sees the module after its update
        // for this database.
        m_calibrationOverride->CheckUpdateAnimData(data);
        if (m_calibrationOverride->IsCompatibleWith(data))
        {
            if (auto set = m_calibrationOverride->GetCalibrationSet(0))
            {
                m_search.CurCalibData = set;
                return;
            }
        }
    }
    m_search.CurCalibData = data && !data->CalibrationSets.empty() ? data->CalibrationSets.front() : nullptr;
}

void KivAnimator::SetWarpOverride(std::shared_ptr<WarpModule> a_warp)
{
    m_overrideWarpSettings = std::move(a_warp);
    const WarpModule* warp = m_overrideWarpSettings.get();
    // Passing none drops the module but leaves the values last copied from it in force. Likewise,
    // later edits to a module take effect only when it is set again.
    if (!warp)
        return;
    m_angularWarpType = warp->AngularErrorWarpType;
    m_angularWarpMethod = warp->AngularErrorWarpMethod;
    m_angularErrorWarpRate = warp->WarpRate;
    m_angularErrorWarpThreshold = warp->DistanceThreshold;
    m_angularErrorWarpAngleThreshold = warp->AngleRange.y;
    m_angularErrorWarpMinAngleThreshold = warp->AngleRange.x;
    m_longErrorWarpType = warp->LongErrorWarpType;
    m_speedWarpLimits = warp->LongWarpSpeedRange;
}

// Returns an invalid node if there is no graph or database, the id is out of range or the entry
// has no clip. The graph is reached through the script node, so BuildNodes must have created that
// node before this is called.
Engine::AnimationNode KivAnimator::CreateClipNode(int a_clipId)
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    Engine::AnimationGraph* graph = KivPlayableGraph();
    if (!graph || !data || a_clipId < 0 || a_clipId >= static_cast<int>(data->Clips.size()) ||
        !data->Clips[a_clipId].Clip)
        return {};
    Engine::AnimationNode node = graph->CreateClip(data->Clips[a_clipId].Clip);
    node.SetApplyFootIK(m_applyHumanoidFootIK);
    node.SetApplyPlayableIK(m_applyPlayableIK);
    return node;
}

// Builds the chain from its head down: script node, optional inertial blend node, layer mixer, and
// the pose mixer on layer input 0. The clips come later, from SetupSlots.
void KivAnimator::BuildNodes(Engine::AnimationGraph& a_graph, bool a_userGraph)
{
    m_graph.Behaviour = std::make_shared<MotionMatchingPlayable>();
    m_graph.Behaviour->m_kivAnimator = this;
    std::weak_ptr<MotionMatchingPlayable> behaviour = m_graph.Behaviour;
    m_graph.MotionMatchPlayable = a_graph.CreateScript(
        1,
        [behaviour](Engine::AnimationNode a_node, float a_deltaTime)
        {
            // The callback holds only a weak reference, so a node that lives longer than the
            // animator's behaviour object finds nothing to call.
            if (auto playable = behaviour.lock())
                playable->PrepareFrame(a_node, a_deltaTime);
        },
        a_userGraph ? Engine::ScriptTraversal::Mix : Engine::ScriptTraversal::PassThrough);
    // Input 0 is the base motion, so a controller on layer n needs n + 1 inputs, with a minimum of
    // three. Layer 1 gives 3 inputs and layer 4 gives 5.
    const int layers = std::max(m_animControllerLayer + 1, 3);
    m_graph.AnimationLayerMixer = a_graph.CreateLayerMixer(layers);
    // ConnectInertialBlend is evaluated last, so it runs only for the animator's own graph with
    // the inertial method. If it fails, the direct connection is made instead, and the script
    // node's input 0 is wired either way.
    if (a_userGraph || m_transitionMethod != k_inertialBlendMethod || !ConnectInertialBlend(a_graph))
        m_graph.MotionMatchPlayable.Connect(0, m_graph.AnimationLayerMixer, 1.0f);
    m_graph.AnimationMixer = a_graph.CreateMixer(m_maxMixCount);
    m_graph.AnimationLayerMixer.Connect(0, m_graph.AnimationMixer, 1.0f);
    for (int input = 1; input < layers; ++input)
        m_graph.AnimationLayerMixer.SetInputWeight(input, 0.0f);

    Engine::Animator* host = p_animator.Get();
    // Layer 0 would collide with the base motion, so the controller is connected only above it. It
    // starts at weight 0 and stays silent until something raises that weight.
    if (host && host->HasController() && (!a_userGraph || m_autoCreateAnimatorController) && m_animControllerLayer > 0)
    {
        m_graph.AnimControllerPlayable = host->CreateControllerNode(a_graph);
        m_graph.AnimationLayerMixer.Connect(m_animControllerLayer, m_graph.AnimControllerPlayable, 0.0f);
        if (m_animatorControllerMask)
            m_graph.AnimationLayerMixer.SetLayerMask(m_animControllerLayer, *m_animatorControllerMask);
    }
}

// The module is stored only after its node proves valid, so a non-null InertialBlend() means that
// the node is part of the chain. On failure the module is destroyed on return.
bool KivAnimator::ConnectInertialBlend(Engine::AnimationGraph& a_graph)
{
    auto module = std::make_unique<InertialBlendModule>();
    Engine::AnimationNode node = module->Initialize(p_animator.Get(), {}, a_graph, m_graph.AnimationLayerMixer);
    if (!node.IsValid())
        return false;
    m_graph.MotionMatchPlayable.Connect(0, node, 1.0f);
    m_inertial.Module = std::move(module);
    return true;
}

// Lays out the pose mixer in one of two ways. Inertialization connects every clip of the database
// and keeps a single state; the other layout has m_maxMixCount slots, with the chosen pose in slot
// 0. A user-built graph gets the slots whatever the transition method.
void KivAnimator::SetupSlots(bool a_blendSlots)
{
    const PoseData& chosen = m_poses.ChosenPose;
    m_graph.AnimationStates.clear();
    if (!a_blendSlots && m_transitionMethod == ETransitionMethod::Inertialization)
    {
        const int clips = static_cast<int>(m_data.CurrentAnimData->Clips.size());
        m_graph.AnimationMixer.SetInputCount(clips);
        // The mixer input index is the clip id. A missing clip still uses up its input, so the ids
        // after it do not shift.
        for (int clip = 0; clip < clips; ++clip)
            m_graph.AnimationMixer.Connect(clip, CreateClipNode(clip), 0.0f);
        m_graph.ActiveSlots.clear();
        m_graph.ActiveSlots.reserve(8);
        KivPlayableState& state = m_graph.InertializationAnimState;
        state = KivPlayableState(0, m_graph.AnimationMixer);
        state.Weight = state.HighestWeight = 1.0f;
        state.AnimType = EKivAnimtype::IdleSet;
        state.StartPoseId = chosen.PoseId;
        state.Age = 1000.0f;
        state.BlendStatus = EBlendStatus::Chosen;
        // This stores a copy, so the fields have to be filled in before it.
        m_graph.AnimationStates.push_back(state);
        // The chosen pose starts as any later one does: its clips' times and speeds by its type.
        SetupPose(chosen, 1.0f, 0.0f);
    }
    else
    {
        for (int slot = 0; slot < m_maxMixCount; ++slot)
            m_graph.AnimationStates.emplace_back(slot, m_graph.AnimationMixer);
        if (!m_graph.AnimationStates.empty())
        {
            KivPlayableState& first = m_graph.AnimationStates.front();
            first.Weight = first.HighestWeight = 1.0f;
            first.AnimType = EKivAnimtype::IdleSet;
            first.BlendStatus = EBlendStatus::Dominant;
            first.Age = 1000.0f;
            first.StartPoseId = chosen.PoseId;
            first.TargetPlayable = CreateClipNode(chosen.PrimaryClipId);
            m_graph.AnimationMixer.Connect(0, first.TargetPlayable, 1.0f);
            first.SetTimeX2(chosen.Time);
            first.SetSpeed(m_playbackSpeed);
        }
        m_graph.PrimaryBlendChannel = 0;
        m_graph.DominantBlendChannel = 0;
    }
    m_poses.DominantPose = m_poses.ChosenPose;
    m_graph.AnimMixerConnected = true;
}

// Needs a host, which Initialize has checked for this mode. The nodes come before the slots,
// because clip nodes are created through the script node's graph, and the host starts playing only
// when the chain is complete.
void KivAnimator::SetupAnimator()
{
    Engine::Animator& host = *p_animator;
    m_graph.Graph = std::make_unique<Engine::AnimationGraph>(GetObject().Name() + "_MotionMatching", host.Avatar());
    m_graph.Graph->UpdateMode = Engine::GraphUpdate::GameTime;
    BuildNodes(*m_graph.Graph, false);
    SetupSlots(false);
    m_graph.Graph->SetOutput(m_graph.MotionMatchPlayable);
    host.PlayGraph(m_graph.MotionMatchPlayable);
    if (m_collaborators.RiggingIntegration)
        m_collaborators.RiggingIntegration->Initialize(*m_graph.Graph, host);
    if (KivSearchManager* manager = KivSearchManager::For(GetWorld()))
        manager->RegisterKivAnimator(*this);
    else
        Engine::Log::Warning("KivAnimator on '{}' found no KivSearchManager in its scene: it will not search", Name());
}

// Returns the existing script node, which is invalid before the first build, for the wrong mode, a
// null graph or a repeated call. A repeated call never moves the nodes into another graph. If
// initialization fails, the result is an empty node and nothing is built.
Engine::AnimationNode KivAnimator::CreateMotionMatchingPlayable(Engine::AnimationGraph* a_graph)
{
    if (!p_DIYPlayableGraph)
    {
        Engine::Log::Error("Attempting to use a DIYPlayableGraph feature without checking DIYPlayableGraph in the "
                           "KivAnimator. Aborting Operation");
        return m_graph.MotionMatchPlayable;
    }
    if (!a_graph)
    {
        Engine::Log::Error("KivAnimator on '{}': the graph passed for the MotionMatchingPlayable is invalid", Name());
        return m_graph.MotionMatchPlayable;
    }
    if (m_graph.MotionMatchPlayable.IsValid())
    {
        Engine::Log::Warning("KivAnimator on '{}' already built its nodes into a graph; they stay where they are",
                             Name());
        return m_graph.MotionMatchPlayable;
    }
    Initialize();
    if (!m_initialized)
        return {};
    BuildNodes(*a_graph, true);
    SetupSlots(true);
    return m_graph.MotionMatchPlayable;
}

// Pauses are not counted: after two calls, one UnPause resumes. SetIsPaused changes only the flag,
// without stopping the generator, the jobs or the mixer as this does.
void KivAnimator::Pause()
{
    if (m_timing.IsPaused)
        return;
    if (IKivTrajectory* generator = LiveTrajectoryGenerator())
        generator->Pause();
    m_timing.IsPaused = true;
    // Also drops a pending search, so no result from before the pause is applied after it.
    CompleteAllJobs();
    m_graph.AnimationMixer.Pause();
    for (KivPlayableState& slot : m_graph.AnimationStates)
        if (slot.BlendStatus != EBlendStatus::None)
            slot.SetTimeX2(slot.Time());
}

void KivAnimator::UnPause()
{
    if (!m_timing.IsPaused)
        return;
    if (IKivTrajectory* generator = LiveTrajectoryGenerator())
        generator->UnPause();
    m_timing.IsPaused = false;
    m_graph.AnimationMixer.Play();
}

// By default only the current generator is reset. The wider form resets every generator on this
// object, enabled or not, but does not reach a current generator that sits on another object.
void KivAnimator::ResetMotion(bool a_applyToAll)
{
    if (!a_applyToAll)
    {
        if (IKivTrajectory* generator = LiveTrajectoryGenerator())
            generator->ResetMotion(0.0f);
        return;
    }
    for (Engine::Component* component : GetObject().GetComponents<Engine::Component>())
        if (auto* generator = dynamic_cast<IKivTrajectory*>(component))
            generator->ResetMotion(0.0f);
}

// Covers the cost jobs alone; the minima job and the pending-search flag are left as they are,
// unlike in CompleteAllJobs.
void KivAnimator::StopJobs() { CompleteCostJobs(); }

// The minima job and the pending search go too, so that nothing is left running on the buffers
// and no stale result is applied later.
void KivAnimator::CompleteAllJobs()
{
    CompleteCostJobs();
    Engine::Jobs::Complete(m_search.MinimaJob);
    m_timing.PoseSearchThisFrame = false;
}

void KivAnimator::CacheRiggingIntegration()
{
    if (m_collaborators.RiggingIntegration)
        m_collaborators.RiggingIntegration->CacheTransforms();
}

Engine::AnimatorUpdateMode KivAnimator::UpdateMode() const
{
    const Engine::Animator* host = p_animator.Get();
    return host ? host->UpdateMode : Engine::AnimatorUpdateMode::Normal;
}

// The nodes may not exist yet when the component is first enabled, hence the validity test.
// Enabling resumes playback even if the animator had been paused by hand before it was disabled.
void KivAnimator::OnEnable()
{
    if (m_graph.MotionMatchPlayable.IsValid())
        m_graph.MotionMatchPlayable.SetInputWeight(0, 1.0f);
    UnPause();
}

void KivAnimator::OnDisable()
{
    Pause();
    if (IKivTrajectory* generator = LiveTrajectoryGenerator())
        generator->ResetMotion(0.0f);
    // Pause returns at once when the animator is already paused, so the jobs are completed here
    // for that case as well.
    CompleteAllJobs();
    if (m_graph.MotionMatchPlayable.IsValid())
        m_graph.MotionMatchPlayable.SetInputWeight(0, 0.0f);
}

// The order matters. The callers are cut off first, the manager and then the script node; then the
// graph goes, then the jobs are completed, and only after that are the native data and cost
// buffers they work on released.
void KivAnimator::OnDestroy()
{
    if (KivSearchManager* manager = KivSearchManager::For(GetWorld()))
        manager->UnRegisterKivAnimator(*this);
    // The script node of a user-built graph outlives this animator and must not reach it.
    if (m_graph.Behaviour)
        m_graph.Behaviour->m_kivAnimator = nullptr;
    if (m_graph.Graph)
    {
        // The host may be playing another graph by now, and that one must not be stopped. The test
        // has to come before the reset, while this graph still exists to compare with.
        if (Engine::Animator* host = p_animator.Get(); host && host->GraphSource().Graph() == m_graph.Graph.get())
            host->StopGraph();
        m_graph.Graph.reset();
    }
    CompleteAllJobs();
    ReleaseNativeData();
    // This pointer came from one of the leases just released, so it must not outlive them.
    m_data.CurrentNativeAnimData = nullptr;
    m_search.PoseCosts.Dispose();
    m_search.TrajCosts.Dispose();
    m_search.ChosenPoseIdBuffer.Dispose();
    if (m_inertial.Module)
        m_inertial.Module->DisposeNativeData();
}

// Before the nodes exist the mask is only stored, and BuildNodes applies it. A null mask is stored
// too, but the mixer keeps the mask it already has.
void KivAnimator::SetAnimatorControllerMask(std::shared_ptr<const Engine::BoneMask> a_mask)
{
    m_animatorControllerMask = std::move(a_mask);
    if (m_animControllerLayer > 0 && m_animatorControllerMask && m_graph.AnimationLayerMixer.IsValid())
        m_graph.AnimationLayerMixer.SetLayerMask(m_animControllerLayer, *m_animatorControllerMask);
}

// Takes effect at once if the module fits the current database and has a set 0; otherwise the
// calibration in use stays.
void KivAnimator::SetOverrideCalibration(std::shared_ptr<CalibrationModule> a_module)
{
    m_calibrationOverride = std::move(a_module);
    if (m_calibrationOverride && m_calibrationOverride->IsCompatibleWith(m_data.CurrentAnimData.get()))
        if (auto set = m_calibrationOverride->GetCalibrationSet(0))
            m_search.CurCalibData = set;
}

// Sets the desired and the current speed together, so there is no difference left to smooth. Of
// the playing nodes only the primary channel changes; other slots keep their speeds.
void KivAnimator::SetPlaybackSpeed(float a_speed)
{
    DesiredPlaybackSpeed = a_speed;
    m_playbackSpeed = a_speed;
    if (m_graph.PrimaryBlendChannel < 0 || m_graph.PrimaryBlendChannel >= m_graph.AnimationMixer.InputCount())
        return;
    Engine::AnimationNode primary = m_graph.AnimationMixer.Input(m_graph.PrimaryBlendChannel);
    if (!primary.IsValid())
        return;
    if (primary.InputCount() == 0)
    {
        primary.SetSpeed(a_speed);
        return;
    }
    // A primary node with inputs is a mixer of several clips, so the speed goes to each valid
    // input rather than to the mixer.
    for (int i = 0; i < primary.InputCount(); ++i)
        if (Engine::AnimationNode input = primary.Input(i); input.IsValid())
            input.SetSpeed(a_speed);
}

void KivAnimator::SetUpdateInterval(float a_seconds) { m_updateInterval = std::clamp(a_seconds, 0.0f, 3.0f); }

float KivAnimator::UpdateRate() const
{
    // An interval of zero has no finite rate, so the largest float stands for it.
    return m_updateInterval > 0.0f ? 1.0f / m_updateInterval : std::numeric_limits<float>::max();
}

// A rate of zero asks for the longest interval there is, a negative one for the shortest.
void KivAnimator::SetUpdateRate(float a_rate)
{
    // A rate of 50 gives 0.02 s, and 0.1 gives 10 s, which is cut to 3. Dividing by zero yields
    // infinity, which the clamp also brings to 3; a NaN is caught separately, because clamp would
    // let it through.
    const float interval = 1.0f / a_rate;
    m_updateInterval = std::isnan(interval) ? 3.0f : std::clamp(interval, 0.0f, 3.0f);
}

// The lower bound turns zero or a negative time into 0.0001 s, so the cross-fade keeps a length
// above zero.
void KivAnimator::SetBlendTime(float a_seconds) { m_matchBlendTime = std::clamp(a_seconds, 0.0001f, 5.0f); }

void KivAnimator::SetMaxUpdateDelay(float a_seconds) { m_maxUpdateDelay = a_seconds <= 0.0f ? 0.0f : a_seconds; }

// The result is not wrapped, so it can pass 1. For a 2 s clip and a pose at 0.5 s chosen 0.75 s
// ago it is 1.25 / 2 = 0.625; after 2 s it is 1.25. Without a usable clip or length it is 0.
float KivAnimator::ChosenAnimationNormalizedTime() const
{
    const KivAnimData* data = m_data.CurrentAnimData.get();
    const int clip = m_poses.ChosenPose.PrimaryClipId;
    if (!data || clip < 0 || clip >= static_cast<int>(data->Clips.size()) || data->Clips[clip].Length <= 0.0f)
        return 0.0f;
    return ChosenAnimationTime() / data->Clips[clip].Length;
}
} // namespace Kiv
