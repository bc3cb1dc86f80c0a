/*
 * Places, steers and removes a scene's walking characters and labels them with drawn names. The
 * manager instantiates its templates at the hub's spawn points or at a mission's start, and keeps
 * references so that it can destroy them later. Each character has its agent switched off at the
 * start; then, on every frame, it first sets its animation from the agent's state and afterwards
 * enables the agent and picks a new goal when one is due. Pauses and link crossings run as
 * routines beside that loop. Hub and missions are looked up at each use, so either may be absent.
 */
#include "game/crowd.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_agent.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "game/control_switching.h"
#include "game/missions.h"
#include "game/parkour_manager.h"

#include <algorithm>
#include <cmath>

namespace
{
// The hub's spawn points; none without a hub or its stamina binding.
const std::vector<Engine::Ref<Engine::Object>>* SpawnPoints()
{
    // The result points into the controller's own vector rather than a copy, so callers use it
    // within one call and do not keep it across frames.
    const ParkourManager* hub = ParkourManager::Instance.Get();
    const ControlSwitching* controller = hub ? hub->controller.Get() : nullptr;
    return controller ? &controller->spawnPoints : nullptr;
}

const MissionsManager* Missions() { return MissionsManager::instance.Get(); }

bool MissionRunning()
{
    const MissionsManager* missions = Missions();
    return missions && missions->isMissionRunning;
}

// The running mission's level; none outside a mission.
const LevelInfo* RunningLevel()
{
    // Null can mean no running mission or a running one whose level reference is empty, so
    // UpdateTarget asks MissionRunning() first to tell the two apart.
    const MissionsManager* missions = Missions();
    return missions && missions->isMissionRunning ? missions->currentLevel.Get() : nullptr;
}
} // namespace

void AI_Manager::Awake()
{
    // The first manager to wake keeps the slot; a later one leaves it alone but still spawns a
    // crowd of its own in Start.
    if (!instance)
        instance = this;
}

void AI_Manager::Start() { RandomSpawn(); }

void AI_Manager::RandomSpawn()
{
    const std::vector<Engine::Ref<Engine::Object>>* points = SpawnPoints();
    if (!points || points->empty())
    {
        Engine::Log::Warning("AI_Manager: no spawn points to place the crowd on");
        return;
    }
    for (const Engine::Prefab& player : AiPlayers)
    {
        // The last point is never drawn: the range ends before it, and a single point is drawn always.
        NumberforRandomSpawn = Engine::Random::Global().Range(0, static_cast<int>(points->size()) - 1);
        const Engine::Object* point = (*points)[static_cast<std::size_t>(NumberforRandomSpawn)].Get();
        // An empty reference at the drawn point skips only this template, so the crowd can come
        // out smaller than AiPlayers.
        if (!point)
            continue;
        InstantiatedPlayers.emplace_back(
            &GetWorld().Instantiate(player, point->GetTransform().Position(), Engine::QuatIdentity()));
    }
}

void AI_Manager::SpawnAtMissionPoint(Engine::Object& targetPoint)
{
    const Engine::Transform& place = targetPoint.GetTransform();
    for (const Engine::Prefab& player : AiPlayers)
        InstantiatedPlayers.emplace_back(&GetWorld().Instantiate(player, place.Position(), place.Rotation()));
}

void AI_Manager::SpawnAround_MissionStartPoint()
{
    if (const LevelInfo* level = RunningLevel())
        if (Engine::Object* start = level->startPoint.Get())
            SpawnAtMissionPoint(*start);
}

void AI_Manager::DestroyPlayer()
{
    // A member may have been destroyed elsewhere or be on its way out, so both cases are passed
    // over. Clearing the list afterwards makes a second call do nothing.
    for (const Engine::Ref<Engine::Object>& player : InstantiatedPlayers)
        if (Engine::Object* object = player.Get(); object && !object->IsDestroying())
            GetWorld().Destroy(*object);
    InstantiatedPlayers.clear();
}

void AICharacter::Start()
{
    agent = GetObject().GetComponent<Engine::NavAgent>();
    animator = GetObject().GetComponent<Engine::Animator>();
    // The agent stays off until the first Update, where SetAITarget enables it.
    if (Engine::NavAgent* navigation = agent.Get())
        navigation->SetEnabled(false);
    SetAgentSpeed();
    // Range(0, 10) yields 0 to 9, so seven of ten values pass. The roll happens once, at the
    // start, and a mission that begins later does not repeat it.
    if (MissionRunning() && Engine::Random::Global().Range(0, 10) < k_breathingChance)
        StartRoutine(Breathe());
}

void AICharacter::SetAgentSpeed()
{
    Engine::NavAgent* navigation = agent.Get();
    if (!navigation)
        return;
    const float configured = navigation->Speed();
    // A configured speed of 3.5 gives 2.8 to 4.2; one of 6 gives 4.8 to 7.2, of which all above 5
    // is cut to 5. The result is kept so that CrossLink can set it again after a link.
    originalSpeed =
        std::clamp(Engine::Random::Global().Range(configured * 0.8f, configured * 1.2f), k_minSpeed, k_maxSpeed);
    navigation->SetSpeed(originalSpeed);
}

Engine::Routine AICharacter::Breathe()
{
    // The integer range leaves out its end, so the wait is a whole 5 to 9 seconds.
    co_await Engine::Seconds(static_cast<float>(Engine::Random::Global().Range(5, 10)));
    if (Engine::Animator* body = animator.Get())
        body->SetTrigger("isBreathing");
    if (Engine::NavAgent* navigation = agent.Get())
        navigation->SetStopped(true);
    co_await Engine::Seconds(k_breathingTime);
    // Both components are looked up again after the wait, since either may have gone while the
    // routine slept.
    if (Engine::Animator* body = animator.Get())
        body->SetBool("isRunning", true);
    if (Engine::NavAgent* navigation = agent.Get())
        navigation->SetStopped(false);
}

void AICharacter::Update()
{
    // Animation goes first, so it judges the path the agent has been following before SetAITarget
    // may replace it.
    HandleAnimations();
    SetAITarget();
}

void AICharacter::SetBools(bool a_running, bool a_idle, bool a_dancing)
{
    Engine::Animator* body = animator.Get();
    if (!body)
        return;
    body->SetBool("isRunning", a_running);
    body->SetBool("isIdle", a_idle);
    body->SetBool("isDancing", a_dancing);
}

void AICharacter::HandleAnimations()
{
    Engine::NavAgent* navigation = agent.Get();
    Engine::Animator* body = animator.Get();
    if (!navigation || !body)
        return;
    // The flag lets one routine handle the whole crossing; without it, each frame spent on the
    // link would fire the trigger and start another.
    if (navigation->IsOnOffMeshLink() && !isJumping)
    {
        body->SetTrigger("isJumping");
        isJumping = true;
        StartRoutine(CrossLink());
        return;
    }
    const Engine::Vec3 velocity = navigation->Velocity();
    if (glm::length(velocity) > k_runningSpeed)
        SetBools(true, false, false);
    else
        SetBools(false, true, false);
    // Comes after the choice by speed and overrides it, so a member that has arrived dances even
    // while it is still slowing down. HasPath() keeps one without a path from counting as arrived.
    if (MissionRunning() && navigation->HasPath() && navigation->RemainingDistance() <= navigation->StoppingDistance())
        SetBools(false, false, true);
}

Engine::Routine AICharacter::CrossLink()
{
    Engine::Transform& transform = GetTransform();
    const Engine::OffMeshLinkData link = agent ? agent->CurrentOffMeshLinkData() : Engine::OffMeshLinkData{};
    const Engine::Vec3 start = transform.Position();
    // The base offset lifts the link's end by the height at which the agent carries its object.
    // Without a valid link the end equals the start, and the member stays in place for the
    // crossing time.
    const Engine::Vec3 end = link.Valid ? link.End + Engine::Vec3{0.0f, agent->BaseOffset(), 0.0f} : start;
    const Engine::Quat startRotation = transform.Rotation();
    Engine::Vec3 across = end - start;
    // Only the horizontal direction sets the facing, so a climbing link does not tilt the member.
    // A purely vertical link leaves no direction to look along and keeps the starting rotation.
    across.y = 0.0f;
    const Engine::Quat endRotation = glm::dot(across, across) > 1e-8f ? Engine::LookRotation(across) : startRotation;
    for (float elapsed = 0.0f; elapsed < k_crossingTime;)
    {
        // After 0.2 of the 0.5 seconds t is 0.4, which puts the member 40 percent of the way along
        // the straight line.
        const float t = std::clamp(elapsed / k_crossingTime, 0.0f, 1.0f);
        transform.SetPositionAndRotation(start + (end - start) * t, Engine::Slerp(startRotation, endRotation, t));
        elapsed += Engine::Time::DeltaTime();
        co_await Engine::NextFrame();
    }
    if (Engine::NavAgent* navigation = agent.Get())
    {
        navigation->CompleteOffMeshLink();
        navigation->SetSpeed(originalSpeed);
    }
    // Cleared only after the link has been completed: with the agent still on it, HandleAnimations
    // would begin the same crossing again.
    isJumping = false;
}

void AICharacter::SetAITarget()
{
    Engine::NavAgent* navigation = agent.Get();
    if (!navigation)
        return;
    if (!navigation->Enabled())
        navigation->SetEnabled(true);
    if (!Target || navigation->RemainingDistance() <= navigation->StoppingDistance())
        UpdateTarget();
}

void AICharacter::UpdateTarget()
{
    Engine::NavAgent* navigation = agent.Get();
    const std::vector<Engine::Ref<Engine::Object>>* points = SpawnPoints();
    if (!navigation)
        return;
    auto drawPoint = [&]() -> Engine::Object*
    {
        if (!points || points->empty())
            return nullptr;
        // Every point can be drawn here, the last one too.
        return (*points)[static_cast<std::size_t>(Engine::Random::Global().Range(0, static_cast<int>(points->size())))]
            .Get();
    };
    if (!MissionRunning())
    {
        if (Engine::Object* point = drawPoint())
        {
            Target = point;
            navigation->SetDestination(point->GetTransform().Position());
        }
        return;
    }
    const LevelInfo* level = RunningLevel();
    if (!level)
        return;
    if (level->missionType == MissionType::Quest)
    {
        // The destination stays: a member that has arrived stands there for the rest of the quest.
        if (Engine::Object* point = drawPoint())
            Target = point;
        return;
    }
    if (const Engine::Object* end = level->endPoint.Get())
    {
        navigation->SetStoppingDistance(Engine::Random::Global().Range(1.5f, 5.0f));
        navigation->SetDestination(end->GetTransform().Position());
    }
}

void SetAiRandomName::Start()
{
    if (aiNames.empty())
    {
        Engine::Log::Warning("SetAiRandomName: no names to choose from on {}", GetObject().Name());
        return;
    }
    // The range ends before size(), so each name can be drawn, and nothing keeps two members from
    // getting the same one.
    const std::string& name =
        aiNames[static_cast<std::size_t>(Engine::Random::Global().Range(0, static_cast<int>(aiNames.size())))];
    if (Engine::TextMesh* label = txtOnScreen.Get())
        label->Text = name;
    if (Engine::TextMesh* label = txtOffScreen.Get())
        label->Text = name;
}
