// Both gameplay courses, loaded as the game loads them and drawn off screen at a phone's two
// shapes: every panel the game shows, its buttons on the screen, apart and pressable; the
// obstacles within the sizes the parkour moves take; the missions, pickups and switches each
// course needs; and the crowd walking the district's roofs and jumping its alleys.

#include "tests/content/offscreen_game.h"

#include "content/scenes/flat.h"
#include "content/scenes/play_scene.h"
#include "engine/animation/animator.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_components.h"
#include "engine/scene/director.h"
#include "engine/scene/timeline.h"
#include "engine/ui/controls.h"
#include "engine/ui/touch_controls.h"
#include "game/control_switching.h"
#include "game/crowd.h"
#include "game/game_settings.h"
#include "game/gameplay_ui.h"
#include "game/missions.h"
#include "game/parkour_manager.h"
#include "game/pickups.h"
#include "game/timeline_tracks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Engine::Testing
{
namespace
{
struct Course
{
    const char* Scene;
    bool Crowd;
};
constexpr Course k_courses[] = {{"GamePlay", true}, {"SecoundMode", false}};

struct PlayedCourse : OffscreenGame
{
    PlayedCourse(const char* a_scene, int a_width, bool a_pictures)
        : OffscreenGame(a_width, 1080),
          scene(a_scene),
          pictures(a_pictures)
    {
        // Posed as in play, so that the pictures show the runners and the crowd as players see them.
        InstallAnimation(*runtime);
        EXPECT_TRUE(runtime->StartIn(a_scene));
        runtime->RunFrames(2);
    }

    // The buttons lie on the screen, clear of each other, big enough for a thumb, and a finger on
    // the middle of each presses that very button.
    void Check(const std::string& a_panel, const std::vector<std::string>& a_buttons)
    {
        SCOPED_TRACE(fmt::format("{}: {} at {}x{}", scene, a_panel, width, height));
        if (pictures)
            Shot(fmt::format("{}_{}_{}.png", scene, a_panel, width));
        ui->Layout();
        std::vector<ScreenRect> rects;
        for (const std::string& name : a_buttons)
        {
            SCOPED_TRACE(name);
            const Object* object = world().Find(name);
            const Widget* button = object ? object->GetComponent<Selectable>() : nullptr;
            if (!button && object)
                button = object->GetComponent<TouchButton>();
            ASSERT_TRUE(button) << "no such button is shown";
            const ScreenRect& rect = button->Rect();
            EXPECT_GE(rect.X, 0.0f);
            EXPECT_GE(rect.Y, 0.0f);
            EXPECT_LE(rect.X + rect.Width, float(width));
            EXPECT_LE(rect.Y + rect.Height, float(height));
            EXPECT_GE(std::min(rect.Width, rect.Height), 88.0f) << "big enough for a thumb";
            const Vec2 middle{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * 0.5f};
            EXPECT_EQ(ui->HandlerAt(middle), button) << "covered by something else";
            for (std::size_t i = 0; i < rects.size(); ++i)
            {
                const ScreenRect& other = rects[i];
                const bool apart = rect.X >= other.X + other.Width || other.X >= rect.X + rect.Width ||
                                   rect.Y >= other.Y + other.Height || other.Y >= rect.Y + rect.Height;
                EXPECT_TRUE(apart) << "overlaps " << a_buttons[i];
            }
            rects.push_back(rect);
        }
    }

    // Shows a_panel (by name), checks it a_seconds later (for buttons that show after a moment)
    // and hides it again.
    void Panel(const char* a_panel, const std::vector<std::string>& a_buttons,
               const std::vector<const char*>& a_inside = {}, float a_seconds = 0.0f)
    {
        Object* panel = world().Find(a_panel, true);
        ASSERT_TRUE(panel) << a_panel;
        std::vector<Object*> inner;
        for (const char* name : a_inside)
            if (Object* object = world().Find(name, true))
            {
                object->SetActive(true);
                inner.push_back(object);
            }
        panel->SetActive(true);
        runtime->RunFrames(static_cast<int>(a_seconds * 60.0f));
        Check(a_panel + std::string(a_inside.empty() ? "" : "_") + (a_inside.empty() ? "" : a_inside[0]), a_buttons);
        panel->SetActive(false);
        for (Object* object : inner)
            object->SetActive(false);
    }

    GameplayUI& Screen() { return static_cast<GameplayUI&>(*GameplayScreen::Instance); }

    PhysicsScene physics{*runtime};
    NavigationScene navigation{*runtime};
    std::string scene;
    bool pictures;
};

void WalkEveryPanel(const char* a_scene, int a_width, bool a_pictures = false)
{
    PlayedCourse game(a_scene, a_width, a_pictures);
    ASSERT_TRUE(GameplayScreen::Instance);
    game.Check("objective", {"Start"});
    ASSERT_TRUE(game.ui->TapButton("Start"));
    game.runtime->RunFrames(2);
    game.Check("play", {"Jump", "Sprint", "Crouch", "Pause", "Phone", "Emote", "ResetPlayer"});
    ASSERT_TRUE(game.ui->TapButton("Pause"));
    game.runtime->RunFrames(1);
    game.Check("pause", {"Resume", "Restart", "Settings", "Home"});
    ASSERT_TRUE(game.ui->TapButton("Settings"));
    game.runtime->RunFrames(1);
    game.Check("settings", {"Close", "GraphicsLow", "GraphicsMedium", "GraphicsHigh"});
    ASSERT_TRUE(game.ui->TapButton("Close"));
    ASSERT_TRUE(game.ui->TapButton("Resume"));
    game.runtime->RunFrames(1);
    ASSERT_TRUE(game.ui->TapButton("Emote"));
    game.runtime->RunFrames(40);
    game.Check("emotes", {"Emote0", "Emote1", "Emote2", "Emote3", "Emote4", "CloseEmotes"});
    ASSERT_TRUE(game.ui->TapButton("Emote3"));
    game.runtime->RunFrames(30);
    game.Check("dance", {"CloseEmotes"});
    ASSERT_TRUE(game.ui->TapButton("CloseEmotes"));
    game.runtime->RunFrames(1);

    game.Panel("HealthPopup", {"HealthYes", "HealthNo"});
    game.Panel("SwitchPanel", {"CharacterPopupTake", "CharacterPopupStay"}, {"CharacterPopup"});
    game.Panel("SwitchPanel", {"EnvironmentPopupTake", "EnvironmentPopupStay"}, {"EnvironmentPopup"});
    game.Panel("MissionPopup", {"Accept", "Decline"});
    game.Panel("MissionLoading", {});
    game.Panel("WinPanel", {"WinOk"}, {"CpWinPopup"});
    game.Panel("WinPanel", {"WinOk"}, {"QuestWinPopup"});
    game.Panel("FailPanel", {"FailOk"});
    game.Panel("DeadPanel", {"Revive", "DeadRestart"}, {}, 2.1f);
    game.Panel("PhonePanel", {"Runners", "FreeCoins", "PhoneClose"});
    game.Panel("MoneyAnim", {"DoubleReward"}, {"DoubleReward"});
    game.Panel("Cutscene", {"SkipCutscene"}, {}, 1.6f);
    Object* timer = game.world().Find("TimeCount", true);
    Object* counter = game.world().Find("CpCount", true);
    ASSERT_TRUE(timer && counter);
    timer->SetActive(true);
    counter->SetActive(true);
    game.Check("mission", {"Pause", "Phone", "Emote", "Jump"});
}

TEST(GameplayScreens, EveryPanelIsPlayableAtSixteenByNine)
{
    for (const Course& course : k_courses)
        WalkEveryPanel(course.Scene, 1920);
}

TEST(GameplayScreens, EveryPanelIsPlayableAtTwentyByNine)
{
    for (const Course& course : k_courses)
        WalkEveryPanel(course.Scene, 2400);
}

// Draws every panel of both courses into the test folder, to be looked at; run on request with
// --gtest_also_run_disabled_tests.
TEST(GameplayScreens, DISABLED_PicturesOfEveryPanel)
{
    for (const Course& course : k_courses)
        for (const int width : {1920, 2400})
            WalkEveryPanel(course.Scene, width, true);
}

// Each obstacle fits a move: a low vault (0.5 to 1.1 m high, at most 0.8 m deep), a low mantle (as
// high, 3 m or more deep), a fence (1.4 to 2.2 m, at most 0.3 m deep), a mantle (1.4 to 2.2 m) or a
// really high climb (2.6 to 3 m).
TEST(GameplayCourses, EveryObstacleSuitsAParkourMove)
{
    for (const Course& course : k_courses)
    {
        Runtime runtime({.FixedFrames = true});
        Content::RegisterScenes(runtime.GetWorld().Scenes());
        ASSERT_TRUE(runtime.StartIn(course.Scene));
        int count = 0;
        for (const BoxCollider* box : runtime.GetWorld().FindObjectsOfType<BoxCollider>(true))
        {
            if (box->GetObject().Name() != "Obstacle")
                continue;
            ++count;
            const Vec3 size = box->Size();
            const float height = size.y;
            const float depth = std::min(size.x, size.z);
            const bool low = height >= 0.5f && height <= 1.1f && (depth <= 0.8f || depth >= 3.0f);
            const bool tall = height >= 1.4f && height <= 2.2f;
            const bool high = height >= 2.6f && height <= 3.0f;
            EXPECT_TRUE(low || tall || high) << course.Scene << ": " << size.x << " x " << size.y << " x " << size.z;
        }
        EXPECT_GT(count, 20) << course.Scene;
    }
}

TEST(GameplayCourses, EachCourseHasItsMissionsPickupsAndSwitches)
{
    for (const Course& course : k_courses)
    {
        SCOPED_TRACE(course.Scene);
        Runtime runtime({.FixedFrames = true});
        World& world = runtime.GetWorld();
        Content::RegisterScenes(world.Scenes());
        ASSERT_TRUE(runtime.StartIn(course.Scene));
        runtime.RunFrames(2);
        ASSERT_TRUE(MissionsManager::instance);
        int checkpoints = 0, quests = 0, cutScenes = 0;
        for (const Ref<LevelInfo>& level : MissionsManager::instance->levels)
        {
            ASSERT_TRUE(level && level->startPoint);
            if (level->missionType == MissionType::Checkpoint)
            {
                ++checkpoints;
                EXPECT_GE(level->checkPoints.size(), 3u);
                EXPECT_TRUE(level->endPoint);
                continue;
            }
            ++quests;
            EXPECT_TRUE(level->questBox && level->questBox->CompareTag("Loot"));
            if (!level->haveCutScene)
                continue;
            ++cutScenes;
            const Director* director = level->cutsceneData->GetComponent<Director>();
            ASSERT_TRUE(director && director->GetTimeline());
            bool fade = false, typewriter = false, end = false;
            for (const auto& track : director->GetTimeline()->Tracks())
            {
                fade = fade || dynamic_cast<const UIImageColorFadeTrack*>(track.get());
                typewriter = typewriter || dynamic_cast<const TypewriterTrack*>(track.get());
                end = end || dynamic_cast<const SignalTrack*>(track.get());
            }
            EXPECT_TRUE(fade && typewriter && end);
        }
        EXPECT_GE(checkpoints, 3);
        EXPECT_GE(quests, 2);
        EXPECT_GE(cutScenes, 1);
        EXPECT_FALSE(world.FindObjectsOfType<Collections>().empty());
        EXPECT_FALSE(world.FindObjectsOfType<MoneyCollection>().empty());
        EXPECT_FALSE(world.FindObjectsWithTag("Boost").empty());
        EXPECT_FALSE(world.FindObjectsWithTag("Health").empty());
        EXPECT_FALSE(world.FindObjectsOfType<PlayerSwitch>().empty());
        EXPECT_FALSE(world.FindObjectsOfType<EnvSwitch>().empty());
        EXPECT_FALSE(world.FindObjectsOfType<Failground>().empty());
        EXPECT_TRUE(ParkourManager::Instance && ParkourManager::Instance->currentPlayer);
        EXPECT_EQ(ParkourManager::Instance->controller->spawnPoints.size() >= 8, true);
    }
}

// Every mission puts the character on open ground at its start: under the capsule's footprint the
// ground lies at the start's height, so that the level does not begin with a fall or in a wall.
TEST(GameplayCourses, EveryMissionStartsOnOpenGround)
{
    for (const Course& course : k_courses)
    {
        SCOPED_TRACE(course.Scene);
        Runtime runtime({.FixedFrames = true});
        PhysicsScene physics(runtime);
        Content::RegisterScenes(runtime.GetWorld().Scenes());
        ASSERT_TRUE(runtime.StartIn(course.Scene));
        runtime.RunFrames(2);
        for (const Ref<LevelInfo>& level : MissionsManager::instance->levels)
        {
            SCOPED_TRACE(level->missionObj);
            const Vec3 start = level->startPoint->GetTransform().Position();
            for (const Vec3 side : {Vec3{0.0f}, Vec3{0.4f, 0.0f, 0.0f}, Vec3{-0.4f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.4f},
                                    Vec3{0.0f, 0.0f, -0.4f}})
            {
                // The first thing below that is not one of the runners waiting at the course's start.
                std::optional<PhysicsHit> ground;
                for (const PhysicsHit& hit : physics.RaycastAll(start + side + Vec3{0.0f, 2.5f, 0.0f}, -k_up, 10.0f,
                                                                k_defaultRaycastLayers, QueryTriggers::Ignore))
                    if (!hit.HitCollider->GetObject().CompareTag("Player") &&
                        (!ground || hit.Distance < ground->Distance))
                        ground = hit;
                ASSERT_TRUE(ground) << "nothing under " << side.x << ", " << side.z;
                EXPECT_NEAR(ground->Point.y, start.y, 0.1f) << "at " << side.x << ", " << side.z;
            }
        }
    }
}

// The play camera pulls in ahead of solid things only: a pickup's, a gate's or a switch's trigger
// volume between it and the runner leaves it where it is, whatever layer the volume is on.
TEST(GameplayCamera, TriggerVolumesNeverPullTheCameraIn)
{
    Runtime runtime({.FixedFrames = true});
    PhysicsScene physics(runtime);
    World& world = runtime.GetWorld();
    const auto box = [&](const char* a_name, float a_z, bool a_trigger)
    {
        Object& object = world.CreateObject(a_name);
        object.GetTransform().SetPosition({0.0f, 1.5f, a_z});
        auto& collider = object.AddComponent<BoxCollider>();
        collider.SetSize(Vec3{1.0f});
        collider.SetTrigger(a_trigger);
        return &object;
    };
    box("Coin", -1.5f, true);
    Object* gate = box("Gate", -2.5f, true);
    gate->SetTag("CheckPoint");
    runtime.RunFrames(1);
    const OrbitCamera::ObstructionQuery query = Content::SolidObstruction(world);
    const Vec3 aim{0.0f, 1.5f, 0.0f};
    EXPECT_FALSE(query(aim, -k_forward, 4.0f, 0.25f)) << "past the triggers";

    box("Wall", -3.0f, false);
    runtime.RunFrames(1);
    const std::optional<float> wall = query(aim, -k_forward, 4.0f, 0.25f);
    ASSERT_TRUE(wall);
    EXPECT_NEAR(*wall, 2.25f, 0.05f) << "stopped by the wall behind them";
}

// A tree's crown turns see-through while the camera sits in it or looks through it at the runner.
TEST(GameplayCamera, ACrownStandsInTheWayOnlyBetweenTheCameraAndTheRunner)
{
    struct Case
    {
        const char* Name;
        Vec3 Eye;
        bool InTheWay;
    };
    const Vec3 crown{0.0f, 3.0f, 0.0f}; // radius 1.5
    const Vec3 aim{0.0f, 1.5f, 3.0f};
    const Case cases[] = {
        {"the camera inside the crown", {0.0f, 3.5f, 0.5f}, true},
        {"looking through it from behind", {0.0f, 3.5f, -4.0f}, true},
        {"looking past it from the side", {4.0f, 2.0f, -1.0f}, false},
        {"the crown behind the camera", {0.0f, 2.0f, 6.0f}, false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(Content::SeeThroughCrown::InTheWay(crown, 1.5f, row.Eye, aim), row.InTheWay) << row.Name;
}

// A pack of passers-by standing together shows one readable label where their names would pile up;
// one standing clear of the pack keeps its own.
TEST(GameplayCamera, LabelsOfAPackDoNotPileUp)
{
    Runtime runtime({.FixedFrames = true});
    World& world = runtime.GetWorld();
    Object& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    const auto member = [&](const Vec3& a_at)
    {
        Object& root = world.CreateObject("Passer-by");
        root.GetTransform().SetPosition(a_at);
        auto& labels = root.AddComponent<Content::NameLabels>();
        labels.Near = &world.CreateObject("NameOnScreen", &root.GetTransform());
        labels.Far = &world.CreateObject("NameOffScreen", &root.GetTransform());
        return &labels;
    };
    Content::NameLabels* front = member({0.0f, 0.0f, 10.0f});
    Content::NameLabels* behind = member({0.3f, 0.0f, 10.6f});
    Content::NameLabels* aside = member({3.0f, 0.0f, 10.5f});
    runtime.RunFrames(1);
    EXPECT_TRUE(front->Near->ActiveSelf());
    EXPECT_FALSE(behind->Near->ActiveSelf());
    EXPECT_FALSE(behind->Far->ActiveSelf());
    EXPECT_TRUE(aside->Near->ActiveSelf());
}

// The district's crowd: twelve named passers-by that walk the roofs and, within a minute, jump
// the alleys between them.
TEST(GameplayCourses, TheDistrictsCrowdWalksTheRoofsAndJumpsTheAlleys)
{
    Runtime runtime({.FixedFrames = true});
    PhysicsScene physics(runtime);
    NavigationScene navigation(runtime);
    World& world = runtime.GetWorld();
    Content::RegisterScenes(world.Scenes());
    ASSERT_TRUE(runtime.StartIn("GamePlay"));
    runtime.RunFrames(2);
    ASSERT_TRUE(navigation.Mesh());
    static_cast<GameplayUI&>(*GameplayScreen::Instance).Btn_CloseObjpaenl();
    ASSERT_TRUE(AI_Manager::instance);
    ASSERT_EQ(AI_Manager::instance->InstantiatedPlayers.size(), 12u);
    int jumps = 0;
    std::vector<bool> jumping(12, false);
    for (int frame = 0; frame < 60 * 60 && jumps < 3; ++frame)
    {
        runtime.RunFrame();
        for (std::size_t i = 0; i < 12; ++i)
        {
            const AICharacter* member = AI_Manager::instance->InstantiatedPlayers[i]->GetComponent<AICharacter>();
            if (member->isJumping && !jumping[i])
                ++jumps;
            jumping[i] = member->isJumping;
        }
    }
    EXPECT_GE(jumps, 3);
    for (const Ref<Object>& member : AI_Manager::instance->InstantiatedPlayers)
    {
        const NavAgent* agent = member->GetComponent<NavAgent>();
        EXPECT_TRUE(agent->IsOnNavMesh());
        EXPECT_GT(member->GetTransform().Position().y, -2.0f) << "still on a roof";
        const Transform* label = member->GetTransform().Find("NameOnScreen");
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->GetObject().GetComponent<TextMesh>()->Text.empty());
    }
}

// The district's first quest opens with its cut-scene: once the offer is accepted and the loading
// bar has filled, the view of the package is shaded while the story is typed out, and at the end
// of the timeline the clock starts.
TEST(GameplayCourses, TheQuestCutSceneFadesTypesAndStartsTheClock)
{
    Runtime runtime({.FixedFrames = true});
    World& world = runtime.GetWorld();
    Content::RegisterScenes(world.Scenes());
    GameSettings().SetInt(MissionsManager::k_levelKey, 3);
    ASSERT_TRUE(runtime.StartIn("GamePlay"));
    runtime.RunFrames(2);
    static_cast<GameplayUI&>(*GameplayScreen::Instance).Btn_CloseObjpaenl();
    MissionsManager& missions = *MissionsManager::instance;
    const auto until = [&](const std::function<bool()>& a_done, int a_frames)
    {
        for (int i = 0; i < a_frames && !a_done(); ++i)
            runtime.RunFrame();
        return a_done();
    };
    ASSERT_TRUE(until([&] { return missions.isMissionRunning; }, 62 * 60));
    ASSERT_TRUE(missions.currentLevel && missions.currentLevel->haveCutScene);
    missions.AcceptBtn();
    Object& cut = *missions.currentLevel->cutsceneData;
    ASSERT_TRUE(until([&] { return cut.ActiveInHierarchy(); }, 5 * 60));
    EXPECT_FALSE(missions.canCountRemaingtime) << "the clock waits for the cut-scene";
    const Text* story = cut.GetComponentInChildren<Text>();
    const UiImage* shade = cut.GetComponent<UiImage>();
    ASSERT_TRUE(story && shade);
    runtime.RunFrames(90);
    const std::size_t early = story->Value.size();
    runtime.RunFrames(60);
    EXPECT_GT(early, 0u);
    EXPECT_GT(story->Value.size(), early) << "typed out over time";
    EXPECT_GT(shade->Color.a, 0.5f) << "the view shaded behind the story";
    ASSERT_TRUE(until([&] { return !cut.ActiveInHierarchy(); }, 8 * 60));
    EXPECT_TRUE(missions.canCountRemaingtime);
    EXPECT_TRUE(missions.currentLevel->questBox->ActiveInHierarchy());
}
} // namespace
} // namespace Engine::Testing
