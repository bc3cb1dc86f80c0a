// The order of component callbacks, and creation and destruction from inside callbacks.

#include "tests/engine/scene/scene_test_support.h"

#include "engine/core/listeners.h"
#include "engine/core/log.h"

#include <gmock/gmock.h>

using namespace Engine;
using SceneTest::Lines;
using SceneTest::Recorder;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
class LifecycleTest : public SceneTest::Fixture
{
};

// Frames are 1/60 s, physics steps 0.02 s: frame 1 has no physics step, frame 2 has one.
struct OrderCase
{
    const char* Name;
    std::function<void(SceneTest::Stage&, World&, Lines&)> Run; // acts and returns with the log to check
    Lines Expected;
};
} // namespace

TEST_F(LifecycleTest, CallbackOrderTable)
{
    const std::vector<OrderCase> cases = {
        {"added to an active object, two frames",
         [](SceneTest::Stage& t, World&, Lines&)
         {
             t.MakeRecorder("a");
             t.Frames(2);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"added to an inactive object wakes on activation",
         [](SceneTest::Stage& t, World& w, Lines& log)
         {
             // The object is made inactive before the recorder is added, so nothing wakes yet. The
             // idle frame still moves the clock, which is why the frame after activation is the
             // second one and contains a physics step.
             Object& object = w.CreateObject("o");
             object.SetActive(false);
             t.AddRecorder(object, "a");
             t.Frames(1);
             log.push_back("activate");
             object.SetActive(true);
             t.Frames(1);
         },
         {"activate", "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"a disabled component wakes but neither enables, starts nor updates",
         [](SceneTest::Stage& t, World& w, Lines& log)
         {
             Object& object = w.CreateObject("o");
             object.SetActive(false);
             Recorder& a = t.AddRecorder(object, "a");
             // Disabled while the object is still inactive, so that activation finds it disabled
             // from the start. The "enable" marker in the log proves that the frame before it
             // produced only Awake.
             a.SetEnabled(false);
             object.SetActive(true);
             t.Frames(1);
             log.push_back("enable");
             a.SetEnabled(true);
             t.Frames(1);
         },
         {"a.Awake", "enable", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},
        {"destroyed before its first frame: no Start",
         [](SceneTest::Stage& t, World& w, Lines&)
         {
             Recorder& a = t.MakeRecorder("a");
             // Destroy only marks the object; the callbacks come at the end of the first frame.
             // The mark already keeps the component out of that frame's Start and Update.
             w.Destroy(a.GetObject());
             t.Frames(2);
         },
         {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
        {"a disabled component is destroyed without OnDisable",
         [](SceneTest::Stage& t, World& w, Lines&)
         {
             Recorder& a = t.MakeRecorder("a");
             // The one OnDisable expected comes from this call. Destroying the component
             // afterwards adds OnDestroy alone, so OnEnable and OnDisable stay paired.
             a.SetEnabled(false);
             w.Destroy(a);
             t.Frames(1);
         },
         {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
        {"an object that never woke is destroyed silently",
         [](SceneTest::Stage& t, World& w, Lines&)
         {
             Object& object = w.CreateObject("o");
             object.SetActive(false);
             t.AddRecorder(object, "a");
             // OnDestroy is the counterpart of Awake: a component that never had the one does not
             // get the other.
             w.Destroy(object);
             t.Frames(1);
         },
         {}},
        {"deactivating and activating again: no second Awake or Start",
         [](SceneTest::Stage& t, World&, Lines&)
         {
             Recorder& a = t.MakeRecorder("a");
             t.Frames(1);
             a.GetObject().SetActive(false);
             // The physics step falls in this frame, but the object is inactive, so no FixedUpdate
             // is logged. No frame follows the second activation, which leaves OnEnable as the
             // last line.
             t.Frames(1);
             a.GetObject().SetActive(true);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable"}},
        {"destruction asked for twice happens once",
         [](SceneTest::Stage& t, World& w, Lines&)
         {
             Recorder& a = t.MakeRecorder("a");
             a.On("Update",
                  [&w, &a]
                  {
                      // Asks for the object and then for one of its own components, in the middle
                      // of its Update. Each callback still comes once, and the pending destruction
                      // already suppresses the LateUpdate of this frame.
                      w.Destroy(a.GetObject());
                      w.Destroy(a);
                  });
             t.Frames(2);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.OnDestroy"}},
        {"a parent's destruction disables every component before destroying any",
         [](SceneTest::Stage& t, World& w, Lines&)
         {
             Object& parent = w.CreateObject("p");
             Object& child = w.CreateObject("c", &parent.GetTransform());
             t.AddRecorder(parent, "p");
             t.AddRecorder(child, "c");
             // Only the parent is named; the child goes because its transform hangs below.
             // Destruction takes two passes over the whole family, so an OnDestroy never meets a
             // relative that is still enabled.
             w.Destroy(parent);
             t.Frames(1);
         },
         {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
          "c.OnDestroy"}},
    };
    for (const OrderCase& row : cases)
    {
        SCOPED_TRACE(row.Name);
        // Each row gets a world of its own, not the fixture's. Its clock starts at zero, and the
        // rule of which frame has a physics step depends on that.
        SceneTest::Stage fresh;
        row.Run(fresh, fresh.world, fresh.log);
        EXPECT_EQ(fresh.Take(), row.Expected);
    }
}

namespace
{
// The constant gives the type its place in the update order: lower runs earlier, and a recorder
// without one falls between -100 and 50. ExecutionOrder() returns the same number at run time.
struct Early : Recorder
{
    static constexpr int k_executionOrder = -100;
    using Recorder::Recorder;
};
struct Late : Recorder
{
    static constexpr int k_executionOrder = 50;
    using Recorder::Recorder;
};
} // namespace

TEST_F(LifecycleTest, UpdatesRunByExecutionOrderThenCreationOrder)
{
    // The components are added in mixed order and on two objects, so the result cannot come from
    // creation order or from grouping by object. Within one order value, creation order decides,
    // even across objects.
    Object& object = world.CreateObject("o");
    object.AddComponent<Late>(log, "late1");
    AddRecorder(object, "default1");
    object.AddComponent<Early>(log, "early1");
    AddRecorder(world.CreateObject("o2"), "default2");
    object.AddComponent<Early>(log, "early2");
    object.AddComponent<Late>(log, "late2");
    Take();

    Frames(1);
    Lines updates;
    // The dot in the suffix matters: "a.LateUpdate" and "a.FixedUpdate" end in "Update" but not in
    // ".Update".
    for (const std::string& line : Take())
        if (line.ends_with(".Update"))
            updates.push_back(line);
    EXPECT_THAT(updates, ElementsAre("early1.Update", "early2.Update", "default1.Update", "default2.Update",
                                     "late1.Update", "late2.Update"));
}

TEST_F(LifecycleTest, ComponentsCreatedInCallbacksStartBeforeTheirFirstUpdate)
{
    Recorder& a = MakeRecorder("a");
    Recorder* fromUpdate = nullptr;
    a.On("Update",
         [&]
         {
             // Update runs in both frames, and the pointer makes sure that only the first one
             // creates b.
             if (!fromUpdate)
                 fromUpdate = &AddRecorder(world.CreateObject("b"), "b");
         });
    // Adding the hook after creation is early enough, because Start waits for the first frame.
    // Awake and OnEnable have already run inside MakeRecorder.
    a.On("Start", [&] { AddRecorder(a.GetObject(), "s"); });
    Take();

    Frames(2);
    // The one added in Start starts in the same step; the one added in Update wakes at once and
    // starts at the beginning of the next frame.
    EXPECT_THAT(Take(), ElementsAre("a.Start", "s.Awake", "s.OnEnable", "s.Start", "a.Update", "b.Awake", "b.OnEnable",
                                    "s.Update", "a.LateUpdate", "s.LateUpdate", "b.Start", "a.FixedUpdate",
                                    "s.FixedUpdate", "b.FixedUpdate", "a.Update", "s.Update", "b.Update",
                                    "a.LateUpdate", "s.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyingALaterComponentInTheSamePassSkipsItsUpdate)
{
    Recorder& a = MakeRecorder("a");
    Recorder& b = MakeRecorder("b");
    // A Ref does not keep its target alive; it starts to read as null once the target is gone,
    // which makes it the means to see the destruction.
    Ref<Recorder> watch = &b;
    Frames(1);
    // b comes after a in the same update pass, so the pass must check for pending destruction at
    // each step and not only when it begins. The log has no b.Update and no b.LateUpdate.
    a.On("Update", [&] { world.Destroy(b.GetObject()); });
    // During OnDestroy the Ref still resolves, so a component can be read in its own last
    // callback. It turns null by the time the frame is over.
    b.On("OnDestroy", [&] { log.push_back(watch ? "b still readable" : "b gone"); });
    Take();

    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "a.LateUpdate", "b.OnDisable",
                                    "b.OnDestroy", "b still readable"));
    EXPECT_FALSE(watch);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(world.Find("b"), nullptr);
}

TEST_F(LifecycleTest, DestructionCallbacksMayCreateAndDestroyMore)
{
    Recorder& a = MakeRecorder("a");
    Recorder& b = MakeRecorder("b");
    a.On("OnDestroy",
         [&]
         {
             // This runs while the world is working through its destructions. The request for b is
             // carried out at the end of the same frame, after a, although b had been updated
             // normally earlier in it.
             world.Destroy(b.GetObject());
             // c wakes at once, but the frame's updates are over, so it is neither started nor
             // updated here. It is the one object left.
             MakeRecorder("c");
         });
    world.Destroy(a.GetObject());
    Take();

    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("b.Start", "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy", "c.Awake",
                                    "c.OnEnable", "b.OnDisable", "b.OnDestroy"));
    ASSERT_EQ(world.ObjectCount(), 1);
    EXPECT_EQ(world.Objects().front()->Name(), "c");
}

TEST_F(LifecycleTest, ChildrenMadeWhileAnObjectIsDestroyedGoWithIt)
{
    Object& parent = world.CreateObject("p");
    Recorder& a = AddRecorder(parent, "a");
    // The parent is already being destroyed when it gains this child. The child goes too, and k
    // logs nothing at all, since it never wakes under a dying parent.
    a.On("OnDisable", [&] { AddRecorder(world.CreateObject("late child", &parent.GetTransform()), "k"); });
    world.Destroy(parent);
    Take();

    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(LifecycleTest, DelayedDestructionCountsGameTime)
{
    Object& object = world.CreateObject("o");
    Ref<Object> watch = &object;
    world.Destroy(object, 0.1f);
    Frames(5); // 0.083 s
    EXPECT_TRUE(watch);
    // A delayed request does not mark the object until the delay has passed, so in the meantime it
    // counts as an ordinary live object.
    EXPECT_FALSE(object.IsDestroying());
    world.Time().SetTimeScale(0.0f);
    Frames(10);
    EXPECT_TRUE(watch);
    world.Time().SetTimeScale(1.0f);
    // Frames at time scale 0 did not count, so these two bring game time from 5/60 to 7/60 = 0.117
    // s, past the 0.1 s asked for.
    Frames(2);
    EXPECT_FALSE(watch);
}

namespace
{
struct Tuned : Engine::Component
{
    float speed = 1.0f;
    // Starts at -1, a value that speed is not given here, so an Awake that did not run can be told
    // from one that saw the default of 1.
    float speedSeenInAwake = -1.0f;
    void Awake() override { speedSeenInAwake = speed; }
};

// Keeps the first component to wake as the one instance. The static Ref reads as null once that
// component is destroyed, so a dead instance does not block a later one.
struct Single : Engine::Component
{
    static inline Ref<Single> instance;
    int starts = 0;
    void Awake() override
    {
        if (instance)
        {
            Destroy(GetObject());
            // Destroy only marks the object and comes back, so without this return the duplicate
            // would go on to replace the instance.
            return;
        }
        instance = this;
    }
    void Start() override { ++starts; }
};
} // namespace

TEST_F(LifecycleTest, TemplatesSetFieldsBeforeComponentsWake)
{
    const Prefab prefab = [](Object& a_root)
    {
        a_root.SetName("Crate");
        // The field is set after AddComponent and still in time for Awake, because nothing made
        // inside the template wakes until the template function has returned.
        a_root.AddComponent<Tuned>().speed = 7.0f;
        Object& lid = a_root.GetWorld().CreateObject("Lid", &a_root.GetTransform());
        lid.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        lid.AddComponent<Tuned>().speed = 3.0f;
    };
    Object& crate = world.Instantiate(prefab, {10.0f, 0.0f, 0.0f}, YawRotation(90.0f));

    EXPECT_EQ(crate.Name(), "Crate");
    EXPECT_EQ(crate.GetComponent<Tuned>()->speedSeenInAwake, 7.0f);
    const std::vector<Tuned*> all = crate.GetComponentsInChildren<Tuned>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->speedSeenInAwake, 3.0f);
    // The lid sits one unit above the root. A turn about the vertical axis leaves that offset
    // alone, so its world position is (10, 0, 0) plus (0, 1, 0).
    const Vec3 lid = all[1]->GetTransform().Position();
    EXPECT_NEAR(lid.x, 10.0f, 1e-5f);
    EXPECT_NEAR(lid.y, 1.0f, 1e-5f);
}

TEST_F(LifecycleTest, ALaterDuplicateOfASingleInstanceDestroysItselfUnstarted)
{
    Single& first = world.CreateObject("first").AddComponent<Single>();
    Single& second = world.CreateObject("second").AddComponent<Single>();
    // The duplicate asked for its own destruction in Awake, but it exists until the frame ends.
    // The plain reference is valid only until then, so the Ref is what gets checked afterwards.
    Ref<Single> duplicate = &second;
    Frames(1);

    EXPECT_EQ(Single::instance.Get(), &first);
    EXPECT_EQ(first.starts, 1);
    EXPECT_FALSE(duplicate);
    // The static outlives this test, so it is cleared by hand and does not carry over into another
    // one.
    Single::instance = nullptr;
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates)
{
    Object& parent = world.CreateObject("p");
    parent.SetActive(false);
    Recorder& a = MakeRecorder("a");
    Take();

    a.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_FALSE(a.GetObject().ActiveInHierarchy());
    // The object's own flag is untouched by the inactive parent; only the combined state changes.
    // That is why detaching it enables the component again without any SetActive call, and without
    // a second Awake.
    EXPECT_TRUE(a.GetObject().ActiveSelf());
    a.GetTransform().SetParent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnEnable"));
}

TEST_F(LifecycleTest, ActivationChangedInsideOnEnableIsRespected)
{
    Object& object = world.CreateObject("o");
    object.SetActive(false);
    Recorder& a = AddRecorder(object, "a");
    AddRecorder(object, "b");
    // Undoes the activation while it is still in progress. The component gets its OnDisable from
    // inside its own OnEnable, and the activation must notice the change before it goes on to the
    // next component.
    a.On("OnEnable", [&] { object.SetActive(false); });

    object.SetActive(true);
    // b wakes (it was woken by the activation) but is never enabled: the object went inactive first.
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    EXPECT_FALSE(object.ActiveInHierarchy());
}

TEST_F(LifecycleTest, LookupsOnTheObjectItsChildrenAndParents)
{
    Object& root = world.CreateObject("root");
    Object& middle = world.CreateObject("middle", &root.GetTransform());
    Object& leaf = world.CreateObject("leaf", &middle.GetTransform());
    Tuned& onRoot = root.AddComponent<Tuned>();
    Tuned& onLeaf = leaf.AddComponent<Tuned>();
    Early& early = middle.AddComponent<Early>(log, "e");
    leaf.SetTag("Player");

    EXPECT_EQ(middle.GetComponent<Tuned>(), nullptr);
    EXPECT_EQ(middle.GetComponent<Recorder>(), &early); // a base class finds the derived one
    EXPECT_EQ(middle.GetComponentInChildren<Tuned>(), &onLeaf);
    EXPECT_EQ(middle.GetComponentInParent<Tuned>(), &onRoot);
    EXPECT_EQ(root.GetComponentsInChildren<Tuned>(), (std::vector<Tuned*>{&onRoot, &onLeaf}));
    EXPECT_EQ(world.FindWithTag("Player"), &leaf);
    EXPECT_EQ(world.FindObjectsOfType<Tuned>(), (std::vector<Tuned*>{&onRoot, &onLeaf}));

    // The leaf keeps its own active flag but now counts as inactive through its parent. Searches
    // skip such objects unless the extra argument is true.
    middle.SetActive(false);
    EXPECT_EQ(root.GetComponentsInChildren<Tuned>(), (std::vector<Tuned*>{&onRoot}));
    EXPECT_EQ(root.GetComponentsInChildren<Tuned>(true), (std::vector<Tuned*>{&onRoot, &onLeaf}));
    // The search upwards begins with the object itself: with inactive ones included it finds the
    // leaf's own component, and without them it passes over leaf and middle to reach the root.
    EXPECT_EQ(leaf.GetComponentInParent<Tuned>(), &onRoot);
    EXPECT_EQ(leaf.GetComponentInParent<Tuned>(true), &onLeaf);
    EXPECT_EQ(world.Find("leaf"), nullptr);
    EXPECT_EQ(world.Find("leaf", true), &leaf);
    EXPECT_EQ(world.FindObjectOfType<Tuned>(), &onRoot);
}

TEST_F(LifecycleTest, RefsConvertCompareAndReadNoneOnceDestroyed)
{
    Early& early = world.CreateObject("o").AddComponent<Early>(log, "e");
    const Ref<Early> derived = &early;
    const Ref<Recorder> base = derived;
    const Ref<Component> component = base;
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(component == &early);
    EXPECT_FALSE(base == nullptr);
    EXPECT_EQ(base->ExecutionOrder(), -100);

    // Destroys the component alone. Every Ref made from it, whatever its type, turns null
    // together, and two null Refs of different types compare equal.
    world.Destroy(early);
    EXPECT_TRUE(base); // until the end of the frame
    Frames(1);
    EXPECT_FALSE(base);
    EXPECT_TRUE(base == nullptr);
    EXPECT_TRUE(base == Ref<Early>{});
    EXPECT_EQ(derived.Get(), nullptr);
}

TEST_F(LifecycleTest, InvalidLayersAndParentCyclesAreRefused)
{
    LogCapture capture;
    Object& parent = world.CreateObject("p");
    Object& child = world.CreateObject("c", &parent.GetTransform());
    child.SetLayer(31);
    child.SetLayer(32);
    child.SetLayer(-1);
    // Layers run from 0 to 31. A refused number leaves the last valid one in place and does not
    // clamp or reset it.
    EXPECT_EQ(child.Layer(), 31);
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    // One error each for layer 32, layer -1 and the parent cycle; setting layer 31 logs nothing.
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

TEST_F(LifecycleTest, PauseAndQuitReachEnabledComponents)
{
    MakeRecorder("a");
    Recorder& b = MakeRecorder("b");
    b.SetEnabled(false);
    Take();

    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    world.Quit();
    EXPECT_TRUE(runtime.QuitRequested());
    runtime.RunFrames(3); // asked to quit: no frame runs
    // Destroys everything at once, with no frame needed. b is disabled, so it heard neither the
    // pause nor the quit and gets no OnDisable, but it did wake and therefore gets OnDestroy. No
    // Start appears because no frame ever ran.
    world.Shutdown();
    EXPECT_THAT(Take(), ElementsAre("a.Pause", "a.Resume", "a.Quit", "a.OnDisable", "a.OnDestroy", "b.OnDestroy"));
    EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(LifecycleTest, ListenersBoundToAComponentGoWithIt)
{
    Listeners<int> scored;
    Recorder& a = MakeRecorder("a");
    Recorder& b = MakeRecorder("b");
    const Ref<Recorder> bRef = &b;
    int heardByB = 0;
    scored.Add(a.Watch(),
               [&](int)
               {
                   // A listener may destroy a listener's owner and bind a new one while the list is raised.
                   if (Recorder* alive = bRef.Get())
                       world.Destroy(*alive);
                   // Adds a listener on each raise, and a listener added during a raise is first
                   // called by the next one. So the one from frame 1 is heard in frame 2, and the
                   // one from frame 2 is not heard at all.
                   scored.Add(a.Watch(), [&](int) { log.push_back("late listener"); });
               });
    scored.Add(b.Watch(), [&](int) { ++heardByB; });
    a.On("Update", [&] { scored.Raise(1); });
    Take();

    Frames(2);
    EXPECT_EQ(heardByB, 1); // still there in the frame that asked for its destruction
    // The first listener plus the two it added, one in each frame. The listener bound to b left
    // the list when b was destroyed.
    EXPECT_EQ(scored.Count(), 3u);
    EXPECT_THAT(Take(), ElementsAre("a.Start", "b.Start", "a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy",
                                    "a.FixedUpdate", "a.Update", "late listener", "a.LateUpdate"));
}
