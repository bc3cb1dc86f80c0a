// The crowd on a small level of real navigation: a floor, a wall, and a platform reached only by a
// link, with the hub's spawn points and a mission manager whose state the tests set.

#include "tests/engine/navigation/nav_test_support.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/render_components.h"
#include "game/control_switching.h"
#include "game/crowd.h"
#include "game/missions.h"
#include "game/parkour_manager.h"

#include <gtest/gtest.h>

namespace
{
using Engine::Vec3;

// Each call returns a new controller that declares the five parameters by name and has a single
// state with nothing attached. The tests read only the parameters, so no clip or body is needed.
std::shared_ptr<const Engine::AnimatorController> Controller()
{
    using Engine::AnimatorParameterType;
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->Parameters = {{"isRunning", AnimatorParameterType::Bool},
                              {"isIdle", AnimatorParameterType::Bool},
                              {"isDancing", AnimatorParameterType::Bool},
                              {"isJumping", AnimatorParameterType::Trigger},
                              {"isBreathing", AnimatorParameterType::Trigger}};
    controller->States = {{"Idle", nullptr}};
    return controller;
}

// Kept apart from the gtest fixture so that a plain TEST can make a new scene for each of its
// cases. Build comes first, since Members and Mission use the pointers it sets; then come the
// templates and, where wanted, the mission; Start comes last because it makes the crowd from
// whatever is set by then.
struct CrowdScene
{
    CrowdScene()
    {
        Engine::Random::Global().Seed(11);
        // The three managers are reached through statics that outlive a scene, so each scene
        // begins by clearing what the one before left there.
        ParkourManager::Instance = {};
        MissionsManager::instance = {};
        AI_Manager::instance = {};
    }

    // The hub with spawn points at a_points, and a mission manager that never offers by itself.
    void Build(const std::vector<Vec3>& a_points)
    {
        Engine::World& world = stage.world;
        Engine::Object& player = world.CreateObject("Player");
        player.AddComponent<PlayerData>();
        Engine::Object& control = world.CreateObject("Control");
        stamina = &control.AddComponent<ControlSwitching>();
        for (const Vec3& point : a_points)
        {
            Engine::Object& spot = world.CreateObject("Spawn");
            spot.GetTransform().SetPosition(point);
            stamina->spawnPoints.emplace_back(&spot);
        }
        Engine::Object& hubObject = world.CreateObject("Hub");
        // The hub stays inactive until its players and controller are filled in, so that it does
        // not start up with empty fields.
        hubObject.SetActive(false);
        auto& hub = hubObject.AddComponent<ParkourManager>();
        hub.Players = {&player};
        hub.controller = stamina;
        hubObject.SetActive(true);
        missions = &world.CreateObject("Missions").AddComponent<MissionsManager>();
        missions->missionStartTime = 100000;
        Engine::Object& crowdObject = world.CreateObject("Crowd");
        // Left inactive for Start to switch on; otherwise the first frame could spawn the crowd
        // before the test has added its templates or mission.
        crowdObject.SetActive(false);
        crowd = &crowdObject.AddComponent<AI_Manager>();
    }

    // One template per member: an agent of a_speed, the controller's parameters, no body.
    void Members(int a_count, float a_speed = 3.5f)
    {
        // This only stores the templates; they run when the crowd spawns. The speed is captured by
        // value because the lambda outlives this call.
        for (int i = 0; i < a_count; ++i)
            crowd->AiPlayers.push_back(
                [a_speed](Engine::Object& a_root)
                {
                    a_root.SetName("Member");
                    a_root.AddComponent<Engine::NavAgent>().SetSpeed(a_speed);
                    // With automatic traversal off the agent waits at the link, and crossing it is
                    // left to the member's own jump, which the free roam test watches.
                    a_root.GetComponent<Engine::NavAgent>()->SetAutoTraverseOffMeshLink(false);
                    a_root.AddComponent<Engine::Animator>(nullptr, Controller());
                    a_root.AddComponent<AICharacter>();
                });
    }

    // A checkpoint (or quest) level whose end point stands at a_end.
    LevelInfo& Mission(MissionType a_type, const Vec3& a_start, const Vec3& a_end)
    {
        Engine::Object& object = stage.world.CreateObject("Level");
        auto& level = object.AddComponent<LevelInfo>();
        level.missionType = a_type;
        Engine::Object& start = stage.world.CreateObject("Start");
        start.GetTransform().SetPosition(a_start);
        level.startPoint = &start;
        Engine::Object& end = stage.world.CreateObject("End");
        end.GetTransform().SetPosition(a_end);
        level.endPoint = &end;
        // Marks the level as the running mission at once, so calling this before Start means the
        // crowd is made during a mission.
        missions->currentLevel = &level;
        missions->isMissionRunning = true;
        return level;
    }

    // The manager spawns as it starts, in the frame this runs.
    void Start()
    {
        crowd->GetObject().SetActive(true);
        stage.runtime.RunFrame();
    }
    // Throws when the index is past the spawned members. The member itself must still be alive, as
    // the reference to it is followed unchecked.
    AICharacter& Member(std::size_t a_i) { return *crowd->InstantiatedPlayers.at(a_i)->GetComponent<AICharacter>(); }

    // The stage owns the world, and the pointers after it only refer to objects in that world, so
    // they are good no longer than the stage.
    NavTest::Stage stage;
    ControlSwitching* stamina = nullptr;
    MissionsManager* missions = nullptr;
    AI_Manager* crowd = nullptr;
    Engine::LogCapture log;
};

class CrowdTest : public ::testing::Test, public CrowdScene
{
};

// With two points all four members must start on the first, because the draw leaves out the last
// index; a lone point is used all the same. With no points nobody is made and the log says so.
TEST(Crowd, RandomSpawnNeverDrawsTheLastPointAndReportsWhenThereIsNone)
{
    struct Case
    {
        std::vector<Vec3> Points;
        int Expected; // the point every member starts on; -1: nobody made
    };
    const Case cases[] = {{{{-6.0f, 0.0f, -6.0f}}, 0}, {{{-6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, -6.0f}}, 0}, {{}, -1}};
    for (const Case& test : cases)
    {
        CrowdScene scene;
        scene.Build(test.Points);
        scene.Members(4);
        scene.Start();
        if (test.Expected < 0)
        {
            EXPECT_TRUE(scene.crowd->InstantiatedPlayers.empty());
            EXPECT_TRUE(scene.log.Contains("no spawn points"));
            continue;
        }
        ASSERT_EQ(scene.crowd->InstantiatedPlayers.size(), 4u) << test.Points.size() << " points";
        // The two points are 12 m apart, so a tolerance of 1.5 m allows for the members' first
        // frame and still tells the points apart.
        for (const Engine::Ref<Engine::Object>& member : scene.crowd->InstantiatedPlayers)
            EXPECT_LT(NavTest::Flat(member->GetTransform().Position(), test.Points[std::size_t(test.Expected)]), 1.5f)
                << test.Points.size() << " points";
    }
}

TEST(Crowd, SpeedsStayWithinAWalkersRange)
{
    struct Case
    {
        float Configured;
        float Low, High;
    };
    // A speed of 0.5 is raised to 1 and one of 10 is cut to 5. A speed of 3 lies inside the limits
    // and shows the random spread, from 0.8 x 3 = 2.4 to 1.2 x 3 = 3.6.
    for (const Case& test : {Case{0.5f, 1.0f, 1.0f}, Case{10.0f, 5.0f, 5.0f}, Case{3.0f, 2.4f, 3.6f}})
    {
        CrowdScene scene;
        scene.Build({{-6.0f, 0.0f, -6.0f}});
        scene.Members(5, test.Configured);
        scene.Start();
        for (std::size_t i = 0; i < 5; ++i)
        {
            EXPECT_GE(scene.Member(i).originalSpeed, test.Low) << test.Configured;
            EXPECT_LE(scene.Member(i).originalSpeed, test.High) << test.Configured;
        }
    }
}

// Free roam between a point on the floor and one on the platform: a member walks to its goal,
// reaches the link, jumps it (trigger, flag, then the link completed) and goes on.
TEST_F(CrowdTest, FreeRoamWalksBetweenSpawnPointsAndJumpsTheLink)
{
    // The platform has two points because the last in the list is left out of the spawn draw; the
    // second one still counts there.
    Build({{-6.0f, 0.0f, 10.0f}, {10.0f, NavTest::k_platformTop, 10.0f}, {10.0f, NavTest::k_platformTop, 11.0f}});
    Members(1);
    Start();
    bool jumped = false;
    bool onPlatform = false;
    bool running = false;
    // Jumping and running are passing states, so each is remembered once seen. The run ends when
    // the member has jumped, has been on the platform and is no longer in the air, or when the
    // step limit is reached.
    stage.RunUntil(
        [&]
        {
            const AICharacter& member = Member(0);
            jumped = jumped || member.isJumping;
            running = running || member.animator->GetBool("isRunning");
            onPlatform = onPlatform || member.GetTransform().Position().y > NavTest::k_platformTop - 0.2f;
            return jumped && onPlatform && !member.isJumping;
        },
        60 * 60);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(onPlatform);
    EXPECT_TRUE(running);
    // A finished jump must leave the agent off the link and back at its own speed, or it could not
    // go on roaming normally.
    EXPECT_FALSE(Member(0).agent->IsOnOffMeshLink());
    EXPECT_EQ(Member(0).agent->Speed(), Member(0).originalSpeed);
}

TEST_F(CrowdTest, DuringACheckpointMissionTheCrowdRunsToTheEndAndDances)
{
    Build({{-6.0f, 0.0f, -6.0f}});
    const Vec3 end{-6.0f, 0.0f, 8.0f};
    LevelInfo& level = Mission(MissionType::Checkpoint, {-8.0f, 0.0f, -8.0f}, end);
    crowd->AiPlayers.clear();
    Members(3);
    Start();
    // Start has put a first crowd at the hub's spawn point. It is removed before the second is
    // made at the mission's start, so that indices 0 to 2 mean the new members.
    crowd->DestroyPlayer();
    crowd->SpawnAtMissionPoint(*level.startPoint);
    stage.runtime.RunFrame();
    // Holds out until all three dance in the same step; one member still on its way is enough to
    // keep the run going.
    stage.RunUntil(
        [&]
        {
            for (std::size_t i = 0; i < 3; ++i)
                if (!Member(i).animator->GetBool("isDancing"))
                    return false;
            return true;
        },
        60 * 30);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const AICharacter& member = Member(i);
        EXPECT_TRUE(member.animator->GetBool("isDancing")) << i;
        EXPECT_FALSE(member.animator->GetBool("isRunning")) << i;
        // 1.5 m is the smallest stopping distance that can be drawn. The limit on the distance to
        // the end point is the largest, 5 m, plus half a metre of slack.
        EXPECT_GE(member.agent->StoppingDistance(), 1.5f);
        // The stopping distance is drawn afresh every frame (1.5 to 5 m) while the member has no target.
        EXPECT_LE(NavTest::Flat(member.GetTransform().Position(), end), 5.5f);
    }
}

TEST_F(CrowdTest, DuringAQuestTheCrowdStaysWhereItStands)
{
    Build({{-6.0f, 0.0f, -6.0f}, {-6.0f, 0.0f, 8.0f}});
    Mission(MissionType::Quest, {-8.0f, 0.0f, -8.0f}, {6.0f, 0.0f, 8.0f});
    Members(2);
    Start();
    // The condition is never met, so all 120 steps run and the members have time to move if they
    // were going to.
    stage.RunUntil([] { return false; }, 120);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Member(i).Target) << "a target is chosen";
        EXPECT_FALSE(Member(i).agent->HasPath()) << "but no destination set";
        // Both members stand on the first point, as the second is the last in the list and is not
        // drawn. The tolerance leaves room for two agents sharing one spot.
        EXPECT_LT(NavTest::Flat(Member(i).GetTransform().Position(), {-6.0f, 0.0f, -6.0f}), 0.6f);
    }
}

// Members made while a mission runs may stop to catch their breath once; others never do.
TEST(Crowd, OnlyACrowdMadeDuringAMissionTakesABreather)
{
    for (const bool mission : {false, true})
    {
        CrowdScene scene;
        scene.Build({{-6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, 8.0f}, {-6.0f, 0.0f, 8.0f}});
        // The mission has to be running before Start, because what counts is whether it runs when
        // the members are made.
        if (mission)
            scene.Mission(MissionType::Quest, {-6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, 8.0f});
        scene.Members(6);
        scene.Start();
        int stopped = 0;
        // Runs for the full length and adds one for each stopped member in each step. One long
        // pause therefore counts many times, and only zero or more than zero has a meaning.
        scene.stage.RunUntil(
            [&]
            {
                for (std::size_t i = 0; i < 6; ++i)
                    stopped += scene.Member(i).agent->IsStopped() ? 1 : 0;
                return false;
            },
            60 * 11);
        if (mission)
            EXPECT_GT(stopped, 0);
        else
            EXPECT_EQ(stopped, 0);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_FALSE(scene.Member(i).agent->IsStopped()) << "the breather ends";
    }
}

TEST_F(CrowdTest, DestroyPlayerSkipsMembersAlreadyGoneAndForgetsThemAll)
{
    Build({{-6.0f, 0.0f, -6.0f}});
    Members(3);
    Start();
    stage.runtime.RunFrame();
    // One member is destroyed behind the manager's back, and the frame that follows lets it really
    // go, so DestroyPlayer meets an entry whose object no longer exists.
    stage.world.Destroy(*crowd->InstantiatedPlayers[1]);
    stage.runtime.RunFrame();
    crowd->DestroyPlayer();
    // Destroyed members are looked for only after another frame, once their removal has taken
    // effect.
    stage.runtime.RunFrame();
    EXPECT_TRUE(crowd->InstantiatedPlayers.empty());
    EXPECT_TRUE(stage.world.FindObjectsOfType<AICharacter>().empty());
}

TEST_F(CrowdTest, NamesComeFromTheListAndAnEmptyListIsReported)
{
    auto named = [&](std::vector<std::string> a_names)
    {
        Engine::Object& member = stage.world.CreateObject("Named");
        // Inactive until the labels and the names are set, so that the component finds them when
        // it starts in the frame below.
        member.SetActive(false);
        auto& naming = member.AddComponent<SetAiRandomName>();
        auto& near = stage.world.CreateObject("Near", &member.GetTransform()).AddComponent<Engine::TextMesh>();
        auto& far = stage.world.CreateObject("Far", &member.GetTransform()).AddComponent<Engine::TextMesh>();
        // A known text in both labels shows whether the component wrote to them; with an empty
        // list it must still be there.
        near.Text = far.Text = "unnamed";
        naming.txtOnScreen = &near;
        naming.txtOffScreen = &far;
        naming.aiNames = std::move(a_names);
        member.SetActive(true);
        stage.runtime.RunFrame();
        return std::pair{near.Text, far.Text};
    };
    const auto [near, far] = named({"Mara", "Teo", "Juno"});
    // Which name is drawn does not matter, only that it comes from the list and that both labels
    // show the same one.
    EXPECT_TRUE(near == "Mara" || near == "Teo" || near == "Juno") << near;
    EXPECT_EQ(far, near);
    const auto [none, noneFar] = named({});
    EXPECT_EQ(none, "unnamed");
    EXPECT_EQ(noneFar, "unnamed");
    EXPECT_TRUE(log.Contains("no names"));
}
} // namespace
