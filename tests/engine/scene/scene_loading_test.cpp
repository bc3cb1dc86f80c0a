// Scene loading by name, build index and asynchronously, with objects kept across loads.

#include "tests/engine/scene/scene_test_support.h"

#include "engine/core/log.h"

#include <gmock/gmock.h>

using namespace Engine;
using SceneTest::Recorder;
using testing::ElementsAre;

namespace
{
class SceneLoadingTest : public SceneTest::Fixture
{
protected:
    SceneLoadingTest()
    {
        // Each scene holds one object named after it, recording as "<scene>".
        const char* names[] = {"Splash", "MainMenu", "Loading"};
        // The position in the array is the build index: Splash 0, MainMenu 1, Loading 2. The tests
        // below load by these numbers.
        for (int i = 0; i < 3; ++i)
            AddScene(names[i], i);
        // Registered without a build index, so it can be loaded by name only.
        AddScene("Flat", SceneRegistry::k_notInBuild);
    }
    void AddScene(const std::string& a_name, int a_index)
    {
        // The name is captured by value because the builder runs at each load, long after the
        // parameter has gone. The recorder writes to the fixture's log, which outlasts every
        // scene.
        world.Scenes().Register(
            a_name, [this, a_name](World& a_world) { AddRecorder(a_world.CreateObject(a_name), a_name); }, a_index);
    }
    std::vector<std::string> ObjectNames() const
    {
        std::vector<std::string> names;
        for (const Object* object : world.Objects())
            names.push_back(object->Name());
        return names;
    }
};

// Survives scene loads; a later copy destroys itself when it wakes.
struct Keeper : Component
{
    // Static, so it outlives the world and the test; whoever sets it must clear it again.
    static inline Ref<Keeper> instance;
    int starts = 0;
    void Awake() override
    {
        if (instance)
        {
            Destroy(GetObject());
            // Returning here leaves the first keeper as the instance and keeps the copy from being
            // marked to survive loads.
            return;
        }
        instance = this;
        GetWorld().KeepAcrossLoads(GetObject());
    }
    void Start() override { ++starts; }
};
} // namespace

TEST_F(SceneLoadingTest, TheRegistryRefusesBadEntries)
{
    LogCapture capture;
    SceneRegistry& scenes = world.Scenes();
    // Index 7 is free, so only the name can be the reason for refusal; the next entry turns this
    // round with a free name and a taken index.
    EXPECT_FALSE(scenes.Register(
        "Splash", [](World&) {}, 7)); // name taken
    EXPECT_FALSE(scenes.Register(
        "Other", [](World&) {}, 1)); // index taken
    EXPECT_FALSE(scenes.Register(
        "Other", [](World&) {}, -2)); // no such index
    EXPECT_FALSE(scenes.Register("", [](World&) {}));
    EXPECT_FALSE(scenes.Register("Other", nullptr));
    // Each refusal logs exactly one error and registers nothing, which is why "Other" can be tried
    // repeatedly without its name counting as taken.
    EXPECT_EQ(capture.Count(LogLevel::Error), 5);
    // "Flat" is registered but has no build index, so it is not counted.
    EXPECT_EQ(scenes.BuildCount(), 3);
    EXPECT_EQ(scenes.Info(1)->Name, "MainMenu");
    EXPECT_EQ(scenes.Info("Flat")->BuildIndex, -1);
    // -1 marks a scene outside the build and is no key for lookup, even though "Flat" carries it.
    EXPECT_EQ(scenes.Info(-1), nullptr);
}

TEST_F(SceneLoadingTest, ALoadTakesEffectAtTheEndOfTheFrameAndReplacesTheScene)
{
    // StartIn switches at once, before any frame has run, unlike LoadScene.
    EXPECT_TRUE(runtime.StartIn("Splash"));
    EXPECT_EQ(world.ActiveScene().Name, "Splash");
    EXPECT_EQ(world.ActiveScene().BuildIndex, 0);
    Frames(1);
    Take();

    // The reference is good only until the switch at the end of the next frame, which destroys
    // this recorder.
    Recorder& splash = *world.FindObjectOfType<Recorder>();
    bool carriedOn = false;
    splash.On("Update",
              [&]
              {
                  world.LoadScene(1);
                  carriedOn = true; // the caller carries on after asking
                  EXPECT_EQ(world.ActiveScene().Name, "Splash");
              });
    Frames(1);
    EXPECT_TRUE(carriedOn);
    // The old scene finishes its frame, LateUpdate included, and is torn down before the new one
    // is built. MainMenu wakes during the build, but its Start waits for the next frame.
    EXPECT_THAT(Take(), ElementsAre("Splash.FixedUpdate", "Splash.Update", "Splash.LateUpdate", "Splash.OnDisable",
                                    "Splash.OnDestroy", "MainMenu.Awake", "MainMenu.OnEnable"));
    EXPECT_EQ(world.ActiveScene().Name, "MainMenu");
    EXPECT_EQ(world.ActiveScene().BuildIndex, 1);
    EXPECT_THAT(ObjectNames(), ElementsAre("MainMenu"));

    world.LoadScene("Flat");
    Frames(1);
    EXPECT_EQ(world.ActiveScene().BuildIndex, -1);
    EXPECT_THAT(ObjectNames(), ElementsAre("Flat"));
}

TEST_F(SceneLoadingTest, UnknownScenesAreLoggedAndChangeNothing)
{
    LogCapture capture;
    runtime.StartIn("Splash");
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    EXPECT_FALSE(world.LoadScene(9));
    // An unknown name gives no load object at all, so callers must test the pointer before using
    // it.
    EXPECT_EQ(world.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(runtime.StartIn("Nowhere"));
    // Frames are run because a load takes effect only at a frame's end; a request wrongly left
    // pending would show here.
    Frames(2);
    EXPECT_EQ(world.ActiveScene().Name, "Splash");
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);
}

TEST_F(SceneLoadingTest, KeptObjectsSurviveAndLaterCopiesDestroyThemselves)
{
    world.Scenes().Register("WithKeeper",
                            [](World& a_world)
                            {
                                a_world.CreateObject("manager").AddComponent<Keeper>();
                                a_world.CreateObject("scenery");
                            });
    runtime.StartIn("WithKeeper");
    Object& manager = *world.Find("manager");
    // Never marked as kept itself: it survives because its parent does.
    Object& child = world.CreateObject("kept child", &manager.GetTransform());
    Frames(1);

    world.LoadScene("WithKeeper");
    // The first frame ends with the switch, where the second "manager" wakes and asks to be
    // destroyed; the second frame sees it gone.
    Frames(2);
    // Kept objects come first, in their old order, followed by what the new scene built. The old
    // "scenery" has been replaced by the new one.
    EXPECT_THAT(ObjectNames(), ElementsAre("manager", "kept child", "scenery"));
    EXPECT_EQ(world.Find("manager"), &manager);
    EXPECT_EQ(Keeper::instance.Get(), manager.GetComponent<Keeper>());
    // Surviving a load does not start a component again.
    EXPECT_EQ(Keeper::instance->starts, 1);
    EXPECT_EQ(child.GetTransform().Parent(), &manager.GetTransform());
    Keeper::instance = nullptr;
}

TEST_F(SceneLoadingTest, AnAsynchronousLoadIsReadyThenSwitchesWhenAllowed)
{
    runtime.StartIn("Splash");
    const std::shared_ptr<SceneLoad> load = world.LoadSceneAsync("MainMenu");
    ASSERT_NE(load, nullptr);
    load->SetAllowActivation(false);
    EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
    Frames(1);
    // While activation is held back, 0.9 means ready; 1 is reported only once the switch has
    // happened.
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    Frames(3);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(world.ActiveScene().Name, "Splash");

    load->SetAllowActivation(true);
    Frames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(world.ActiveScene().Name, "MainMenu");

    // Allowed from the start, a load switches at the end of the frame after the one that asked.
    const std::shared_ptr<SceneLoad> byIndex = world.LoadSceneAsync(2);
    // The first frame makes the load ready and the second switches, one frame later than LoadScene
    // would.
    Frames(1);
    EXPECT_FALSE(byIndex->IsDone());
    Frames(1);
    EXPECT_TRUE(byIndex->IsDone());
    EXPECT_EQ(world.ActiveScene().Name, "Loading");
}

TEST_F(SceneLoadingTest, ANewerRequestReplacesOneThatHasNotSwitched)
{
    runtime.StartIn("Splash");
    const std::shared_ptr<SceneLoad> load = world.LoadSceneAsync("MainMenu");
    world.LoadScene("Loading");
    // An asynchronous load needs two frames, so three would be enough for the replaced request to
    // switch if it were still pending.
    Frames(3);
    EXPECT_EQ(world.ActiveScene().Name, "Loading");
    // A replaced load never reports done, so code waiting on IsDone alone would wait forever.
    EXPECT_FALSE(load->IsDone());
}

TEST_F(SceneLoadingTest, ASceneCanAskForTheNextWhileItIsBuilt)
{
    // Like a first scene that moves straight on: the request made while building waits a frame.
    world.Scenes().Register("Bounce",
                            [](World& a_world)
                            {
                                a_world.CreateObject("bounce");
                                // Asked for in the middle of a build, this does not nest: "Bounce"
                                // is completed and becomes active first, and "Flat" replaces it at
                                // the end of the next frame.
                                a_world.LoadScene("Flat");
                            });
    runtime.StartIn("Bounce");
    EXPECT_EQ(world.ActiveScene().Name, "Bounce");
    Frames(1);
    EXPECT_EQ(world.ActiveScene().Name, "Flat");
    EXPECT_THAT(ObjectNames(), ElementsAre("Flat"));
}
