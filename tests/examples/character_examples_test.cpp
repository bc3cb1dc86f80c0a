/*
 * Runs the character's example components against a live runner and checks what their keys,
 * switches and targets do to it. A test hands Start a callback that adds examples to the character
 * before its first frames. It then presses keys through Key and Tap, which advance the runtime a
 * frame per change, and reads the outcome from the character, the recorded jumps and the captured
 * log. The log is shared by everything in one test, so message counts are running totals. Tests
 * that switch the input scheme must look up its processors again, because they end with the scheme
 * that owns them.
 */
#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_nav_mesh.h"
#include "character/input_scheme_touch.h"
#include "character/navigation_driver.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/input/player_input.h"
#include "engine/navigation/nav_agent.h"
#include "examples/character_action_examples.h"
#include "examples/character_key_examples.h"
#include "examples/character_scheme_examples.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using Condition = TriggeringCondition;
using Engine::KeyCode;

// The player's runner with the touch scheme and the examples a test adds to it.
struct Examples : InputStage
{
    // The asset the runner is started from. The character carries a clone of it, so a change made
    // here has to come before Start, and live processors are read through Scheme() instead.
    std::shared_ptr<VZInputScheme_InputManager> Touch = Engine::Asset::Create<VZInputScheme_InputManager>("Touch");
    // Captures from the construction of the fixture, so messages written while the examples start
    // count as well.
    Engine::LogCapture Log;

    // The runner with a_add's examples, standing after its first frames.
    void Start(const std::function<void(Engine::Object&)>& a_add = {})
    {
        // The character has to exist before a_add can reach its object. The examples then go on
        // before any frame runs, so they start together with the runner.
        Runner(Touch);
        if (a_add)
            a_add(Character->GetObject());
        // These frames let the examples start and the runner come to stand. Jumps are watched only
        // afterwards, so TakeJumps reports what the test itself caused.
        RunSeconds(0.2f);
        WatchJumps();
    }
    VZInputSchemeInputDriven& Scheme() const
    {
        // The cast gives null for a scheme that is not key-driven and is dereferenced unchecked,
        // so call this only while such a scheme is in use. The reference is good until the next
        // switch, as the character's pointer is what keeps the scheme.
        return *std::dynamic_pointer_cast<VZInputSchemeInputDriven>(Character->inputScheme);
    }
    void Key(KeyCode a_key, bool a_down)
    {
        // The frame after the change lets the examples see it, so a check may follow the call
        // directly.
        Input.SetKey(a_key, a_down);
        TheRuntime.RunFrame();
    }
    void Tap(KeyCode a_key)
    {
        // Press and release fall in two successive frames. That is short enough for the jump key
        // to read it as a tap and not as a hold.
        Key(a_key, true);
        Key(a_key, false);
    }
    // The key list as "name:condition" entries.
    static std::vector<std::string> Entries(const ContextualActionProcessor* a_processor)
    {
        // A missing processor gives the same empty list as one without triggers. Names are lowered
        // and the condition is written as its enum number, so "SprintHold" with value 2 reads
        // "sprinthold:2"; renumbering TriggeringCondition would change every expected list below.
        std::vector<std::string> entries;
        if (a_processor)
            for (const ContextualActionTrigger& trigger : a_processor->Triggers())
                entries.push_back(LowerActionName(trigger.actionName) + ":" +
                                  std::to_string(static_cast<int>(trigger.trigger)));
        return entries;
    }
};

// An action-map scheme over the map "Player", which has only the movement.
std::shared_ptr<VZInputScheme_ActionMaps> ActionMapScheme()
{
    auto actions = Engine::Asset::Create<Engine::InputActionAsset>("Actions");
    // One binding carries both axes, which together give the two components of the Vector2 action.
    Engine::InputBinding stick;
    stick.Axis = "Horizontal";
    stick.AxisY = "Vertical";
    actions->Maps.push_back({"Player", {{"move", Engine::InputActionType::Vector2, {stick}}}});
    auto scheme = Engine::Asset::Create<VZInputScheme_ActionMaps>("ActionMaps");
    scheme->inputActionAsset = actions;
    return scheme;
}

std::shared_ptr<Engine::AnimationClip> StillClip(const char* a_name)
{
    // Each call makes its own copy, so naming one clip leaves the others as they are.
    auto clip = std::make_shared<Engine::AnimationClip>(Engine::Testing::WalkingClip(1.0f, 3, 0.0f));
    clip->Name = a_name;
    return clip;
}

// ---- Actions put in front of a key's list ----

struct Injection
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* Example;
    std::function<void(Engine::Object&)> Add;
    // A pointer to member and not to a processor: the same row can then read the list of whichever
    // scheme is in use, before and after a switch.
    std::unique_ptr<ContextualActionProcessor> VZInputSchemeInputDriven::*Key;
    std::vector<std::string> Expected; // the list once the example is in front
};

// The fixture brings the test base class, and WithParamInterface adds only the parameter, so Start
// and the key helpers stay available.
struct Injections : Examples, ::testing::WithParamInterface<Injection>
{
};

TEST_P(Injections, GoInFrontOfTheirKeyOnceForEverySchemeInUse)
{
    // Compares the whole list, so order, duplicates and lost entries of the scheme itself would
    // all show.
    const Injection& example = GetParam();
    Start(example.Add);
    EXPECT_EQ(Entries((Scheme().*example.Key).get()), example.Expected);

    // A fresh clone at a run-time switch gets them again; a repeated notice adds nothing.
    Character->SetInputScheme(Touch, &Camera, true);
    // Raised by hand with no switch behind it. An example that inserted on every notice would now
    // stand in the list twice.
    Character->onInputSchemeChanged.Raise(false);
    TheRuntime.RunFrame();
    EXPECT_EQ(Entries((Scheme().*example.Key).get()), example.Expected);
}

// Each expected list begins with the example's entries and goes on with the scheme's own in their
// old order. For StrafeWhileHeld the scheme's "strafetoggle:0" moves to third place behind the
// press and release entries.
INSTANTIATE_TEST_SUITE_P(
    Examples, Injections,
    ::testing::Values(
        Injection{
            "Boilerplate",
            [](Engine::Object& a_object) {
                a_object.AddComponent<Example_ContextualActionBoilerplate>().alsoInsertThisActionIntoJumpActionKey =
                    true;
            },
            &VZInputSchemeInputDriven::keyProcessorJumpParkour,
            {"example_contextualactionboilerplate:0", "jumpimmediate-sprint:0", "jumpdelayed:1",
             "jumpimmediate-sprint:2"}},
        Injection{"RunOnTheSprintKey",
                  [](Engine::Object& a_object)
                  { a_object.AddComponent<Example_DefaultToWalk_KeyToRun_InputManager>().overrideSprintKey = true; },
                  &VZInputSchemeInputDriven::keyProcessorSprintHold,
                  {"example_defaulttowalk_keytorun_inputmanager:0", "example_defaulttowalk_keytorun_inputmanager:2",
                   "sprinthold:0", "sprinthold:2"}},
        Injection{"StrafeWhileHeld",
                  [](Engine::Object& a_object) { a_object.AddComponent<Example_OverrideStrafeToBeActiveOnHoldDown>(); },
                  &VZInputSchemeInputDriven::keyProcessorStrafeToggle,
                  {"strafe_on_hold:0", "strafe_on_hold:2", "strafetoggle:0"}}),
    [](const ::testing::TestParamInfo<Injection>& a_info) { return std::string(a_info.param.Example); });

TEST_F(Examples, AnEmptyKeyListTakesTheEntries)
{
    // Cleared before Start so that the character's clone begins without strafe triggers. The
    // expected list then lacks the "strafetoggle:0" that the parameterised row ends with.
    Touch->strafeToggleTriggers.clear();
    Start([](Engine::Object& a_object) { a_object.AddComponent<Example_OverrideStrafeToBeActiveOnHoldDown>(); });
    EXPECT_EQ(Entries(Scheme().keyProcessorStrafeToggle.get()),
              (std::vector<std::string>{"strafe_on_hold:0", "strafe_on_hold:2"}));
}

TEST_F(Examples, TheBoilerplateRunsOnItsKeyAndAheadOfTheJump)
{
    Start(
        [](Engine::Object& a_object)
        { a_object.AddComponent<Example_ContextualActionBoilerplate>().alsoInsertThisActionIntoJumpActionKey = true; });
    // Q is the example's own key and works without the insertion into the jump list.
    Tap(KeyCode::Q);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "action executed: Example_ContextualActionBoilerplate"), 1);
    // Its answer lets the jump key's own entries follow: a tap still jumps.
    Tap(KeyCode::Space);
    // The total of both taps: one run from Q and one from the jump key's list.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "action executed: Example_ContextualActionBoilerplate"), 2);
    EXPECT_EQ(TakeJumps(), (std::vector<std::string>{"jump"}));
}

TEST_F(Examples, TheRunnerWalksUnlessTheKeyIsHeld)
{
    Start([](Engine::Object& a_object)
          { a_object.AddComponent<Example_DefaultToWalk_KeyToRun_InputManager>().overrideSprintKey = true; });
    // Walking is the state before any key is touched; the example brings it about merely by being
    // there.
    EXPECT_FALSE(Character->canRun());
    Key(KeyCode::Q, true);
    EXPECT_TRUE(Character->canRun());
    Key(KeyCode::Q, false);
    EXPECT_FALSE(Character->canRun());

    // The sprint key now runs instead of sprinting, and its own release entries stay behind.
    Key(KeyCode::LeftShift, true);
    EXPECT_TRUE(Character->canRun());
    // The example's entries stand first in the sprint list and do not let it go on to
    // "sprinthold:0".
    EXPECT_FALSE(Character->Sprinting());
    Key(KeyCode::LeftShift, false);
    EXPECT_FALSE(Character->canRun());
    // One start from Q and one from the sprint key, with a stop for each release. A higher count
    // would mean that one press had been handled by two routes.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "run started"), 2);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "run stopped"), 2);
}

TEST_F(Examples, AnInputActionRunsToo)
{
    auto actions = Engine::Asset::Create<Engine::InputActionAsset>("Actions");
    Engine::InputBinding key;
    // R is bound only through this action, so the run that follows must come from the action map
    // and not from a key the example polls.
    key.Key = KeyCode::R;
    actions->Maps.push_back({"Player", {{"holdToRun", Engine::InputActionType::Button, {key}}}});
    Start(
        [&actions](Engine::Object& a_object)
        {
            // The player input gets its actions and is activated before the example is added, so
            // "holdToRun" is live when the example first looks for it.
            auto& player = a_object.AddComponent<Engine::PlayerInput>();
            player.Actions = actions;
            player.ActivateInput();
            a_object.AddComponent<Example_DefaultToWalk_KeyToRun_ActionMaps>();
        });
    EXPECT_FALSE(Character->canRun());
    Key(KeyCode::R, true);
    EXPECT_TRUE(Character->canRun());
    Key(KeyCode::R, false);
    EXPECT_FALSE(Character->canRun());
}

TEST_F(Examples, TheStrafeKeyStrafesWhileHeldAndItsReleaseIsAlwaysTaken)
{
    Start([](Engine::Object& a_object) { a_object.AddComponent<Example_OverrideStrafeToBeActiveOnHoldDown>(); });
    // The press starts strafing through the example's entry at the head of the list. Were the
    // scheme's own toggle to act too, the two would work against each other.
    Key(KeyCode::LeftAlt, true);
    EXPECT_TRUE(Character->Strafing());
    Key(KeyCode::LeftAlt, false);
    EXPECT_FALSE(Character->Strafing());

    // Let go in the air: strafing still ends.
    Key(KeyCode::LeftAlt, true);
    // The state is written directly instead of jumping, so the very next frame handles the release
    // as one made in the air.
    Character->currentState = VZCharacter::CharacterState::JumpingFalling;
    Key(KeyCode::LeftAlt, false);
    EXPECT_FALSE(Character->Strafing());
    // Pressed in the air: nothing starts.
    Key(KeyCode::LeftAlt, true);
    EXPECT_FALSE(Character->Strafing());
}

TEST_F(Examples, FiringTheJumpKeyFromCodeFollowsTheSchemeInUse)
{
    // Filled inside the callback, as the component exists only once Start has made the character.
    Example_FireInputButtonFromCode* button = nullptr;
    Start([&button](Engine::Object& a_object) { button = &a_object.AddComponent<Example_FireInputButtonFromCode>(); });
    // The example keeps a raw pointer to a processor that the scheme owns through a unique_ptr.
    // The rest of the test presses through it, hence the assertion that stops here on a mismatch.
    ASSERT_EQ(button->jumpParkourButton, Scheme().keyProcessorJumpParkour.get());
    // A press with no release: held long enough, it is a big jump.
    button->FireJumpParkour();
    // Nothing releases the key, so half a second passes for the hold to count. A tap through the
    // keyboard gives "jump" instead.
    RunSeconds(0.5f);
    EXPECT_EQ(TakeJumps(), (std::vector<std::string>{"big jump"}));

    // The switch ends the scheme and its processors: nothing is pressed until a key-driven one is back.
    Character->SetInputScheme(Engine::Asset::Create<VZInputScheme_NavMesh>("NavMesh"), nullptr, true);
    // The old scheme's processors are gone with it, so a pointer still held here would dangle.
    EXPECT_EQ(button->jumpParkourButton, nullptr);
    button->FireJumpParkour();
    // As long a wait as for the big jump above, so a press that did get through would have had
    // time to show.
    RunSeconds(0.5f);
    EXPECT_TRUE(TakeJumps().empty());

    Character->SetInputScheme(Touch, &Camera, true);
    // The scheme in use is a new clone, so the pointer has to be taken from it again; the one from
    // before the first switch would not do.
    EXPECT_EQ(button->jumpParkourButton, Scheme().keyProcessorJumpParkour.get());
}

// ---- Key toggles ----

TEST_F(Examples, KeysForceAWalkToggleAndJump)
{
    Example_KeyToggleBoilerplate* toggle = nullptr;
    Start(
        [&toggle](Engine::Object& a_object)
        {
            a_object.AddComponent<Example_ForceWalkOnKey>();
            toggle = &a_object.AddComponent<Example_KeyToggleBoilerplate>();
            a_object.AddComponent<Example_MakeCharacterJumpWhenYouPressGKey>();
        });
    // The first tap forces walking and the second lifts it again.
    Tap(KeyCode::K);
    EXPECT_FALSE(Character->canRun());
    Tap(KeyCode::K);
    EXPECT_TRUE(Character->canRun());

    Tap(KeyCode::Q);
    EXPECT_TRUE(toggle->functionEnabled);
    Tap(KeyCode::Q);
    EXPECT_FALSE(toggle->functionEnabled);
    // Two taps but one message: the second tap switches the function off and must not announce it
    // as enabled.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "Enabling function Example_KeyToggleBoilerplate"), 1);

    Tap(KeyCode::G);
    EXPECT_EQ(TakeJumps(), (std::vector<std::string>{"jump"}));
}

TEST_F(Examples, WithoutACharacterTheirKeysDoNothingOrSaySo)
{
    // An object outside any character. Start is not called, so there is no runner in this test.
    Engine::Object& loose = TheWorld.CreateObject("Loose");
    loose.AddComponent<Example_ForceWalkOnKey>();
    loose.AddComponent<Example_ChangeModelOnKey>();
    loose.AddComponent<Example_MakeCharacterJumpWhenYouPressGKey>();
    // Moved to H because this example and the boilerplate below both answer to Q by default.
    loose.AddComponent<Example_ToggleAnimatorOnKey>().activationKey = KeyCode::H;
    loose.AddComponent<Example_SetNavMeshTargetOnLKey>();
    loose.AddComponent<Example_SwitchInputSchemeToInputManagerOnKey>();
    loose.AddComponent<Example_MatchTransformToSteeringTarget>().targetObject = &loose;
    auto& strafe = loose.AddComponent<Example_StrafeTarget>();
    strafe.keyCode = KeyCode::T;
    strafe.strafeTarget = &loose;
    auto& move = loose.AddComponent<Example_MoveToDestination>();
    move.keyCode = KeyCode::N;
    move.target = &loose;
    auto& button = loose.AddComponent<Example_FireInputButtonFromCode>();
    loose.AddComponent<Example_ContextualActionBoilerplate>().alsoInsertThisActionIntoJumpActionKey = true;
    // Lets the components start before the first key arrives, since a key pressed earlier could
    // pass them by.
    TheRuntime.RunFrame();
    // One tap for each key in use on the object, so each example gets its chance to touch the
    // missing character.
    for (KeyCode key :
         {KeyCode::K, KeyCode::M, KeyCode::G, KeyCode::H, KeyCode::L, KeyCode::P, KeyCode::T, KeyCode::N, KeyCode::Q})
        Tap(key);
    button.FireJumpParkour();
    TheRuntime.RunFrame();
    // The two counts belong together: one error in all, and it is this one, so the other examples
    // stayed silent.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Error), 1);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Error, "VZCharacter component not found, can't do anything."), 1);
}

TEST_F(Examples, AStrafeTargetIsSetAndClearedInTurn)
{
    Engine::Object& post = TheWorld.CreateObject("Post");
    // Five units to the side of the runner, which stands near the origin.
    post.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    Example_StrafeTarget* example = nullptr;
    Start(
        [&example](Engine::Object& a_object)
        {
            example = &a_object.AddComponent<Example_StrafeTarget>();
            example->keyCode = KeyCode::T;
        });
    example->strafeTarget = &post;
    Tap(KeyCode::T);
    EXPECT_TRUE(Character->Strafing());
    // The direction keeps the distance to the post, about 5 along x. A unit vector could not pass
    // 4.
    EXPECT_GT(Generator->StrafeDirection.x, 4.0f);
    Tap(KeyCode::T);
    EXPECT_FALSE(Character->Strafing());

    // Without a target it says so and still flips, so the next press clears.
    example->strafeTarget = nullptr;
    Tap(KeyCode::T);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "no strafe target is set"), 1);
    // The flag turns with the key and not with the success of setting a target. After the two taps
    // above it was false, so this third one makes it true.
    EXPECT_TRUE(example->strafeTargetSet);
    Tap(KeyCode::T);
    EXPECT_FALSE(example->strafeTargetSet);
}

// ---- Schemes and navigation ----

TEST_F(Examples, SchemesSwitchOnTheirKeys)
{
    // Built ahead but handed over only after the first press, which has to fail for want of it.
    auto actionMaps = ActionMapScheme();
    Example_SwitchInputSchemeToActionMapsOnKey* toActions = nullptr;
    Start(
        [&toActions](Engine::Object& a_object)
        {
            a_object.AddComponent<Example_SwitchInputSchemeToInputManagerOnKey>();
            toActions = &a_object.AddComponent<Example_SwitchInputSchemeToActionMapsOnKey>();
        });
    // The action-map switch needs its scheme.
    const auto before = Character->inputScheme;
    Tap(KeyCode::E);
    // The failed switch leaves the same scheme object in place, not merely one of the same kind.
    EXPECT_EQ(Character->inputScheme, before);
    EXPECT_EQ(Log.Count(Engine::LogLevel::Error,
                        "InputScheme not set on Example_SwitchInputSchemeToActionMapsOnKey component."),
              1);

    toActions->targetScheme = actionMaps;
    toActions->camTransform = &Camera;
    Tap(KeyCode::E);
    EXPECT_EQ(Character->inputScheme->GetSchemeName(), "ActionMaps");
    // The pointer kept in before holds the memory, so the old scheme can still be asked. It has
    // been ended all the same.
    EXPECT_FALSE(before->Alive());

    // Without a scheme of its own, the key-and-axis switch makes one with its defaults.
    Tap(KeyCode::P);
    EXPECT_EQ(Character->inputScheme->GetSchemeName(), "InputManager");
    // No camera was given to this switch, so movement is no longer relative to one, although the
    // action-map switch had set it.
    EXPECT_EQ(Generator->RelativeCameraTransform(), nullptr);
}

struct Navigation : Examples
{
    Engine::Object& Flag = TheWorld.CreateObject("Flag");
    Engine::Object& Beacon = TheWorld.CreateObject("Beacon");
    Engine::Object& Marker = TheWorld.CreateObject("Marker");

    Navigation()
    {
        // Navigation is built in the constructor, before Start adds the examples and before a key
        // can bring in a scheme that needs it.
        BuildNavigation();
        Flag.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
        Beacon.GetTransform().SetPosition({-6.0f, 0.0f, 4.0f});
    }
};

TEST_F(Navigation, TheNavigationSchemeFollowsTheTargetsItIsGiven)
{
    Start(
        [this](Engine::Object& a_object)
        {
            // The two examples start with different targets, so the checks can tell which one set
            // the agent's course.
            a_object.AddComponent<Example_SwitchInputSchemeToNavMeshOnKey>().agentTargetTransform = &Flag;
            a_object.AddComponent<Example_SetNavMeshTargetOnLKey>().target = &Beacon;
        });
    Tap(KeyCode::O);
    auto navigation = std::dynamic_pointer_cast<VZInputScheme_NavMesh>(Character->inputScheme);
    ASSERT_NE(navigation, nullptr);
    // The target is not expected in the frame of the key: 1.2 s pass here and again after the
    // second one.
    RunSeconds(1.2f);
    EXPECT_EQ(navigation->currentTarget(), &Flag);
    ASSERT_NE(navigation->agent.Get(), nullptr);

    // The marker rides on where the agent heads next.
    auto& match = Marker.AddComponent<Example_MatchTransformToSteeringTarget>();
    // The agent belongs to the navigation scheme, so it can be handed over only after the switch.
    match.agent = navigation->agent;
    match.targetObject = &Marker;
    TheRuntime.RunFrame();
    // Read after the frame that moved the marker. The agent may have gone on within that frame,
    // hence the tolerance of 0.05; height is left out of the comparison.
    const Vec3 steering = navigation->agent->SteeringTarget();
    const Vec3 marked = Marker.GetTransform().Position();
    EXPECT_NEAR(marked.x, steering.x, 0.05f);
    EXPECT_NEAR(marked.z, steering.z, 0.05f);

    Tap(KeyCode::L);
    RunSeconds(1.2f);
    EXPECT_EQ(navigation->currentTarget(), &Beacon);
}

TEST_F(Navigation, AKeyStartsAndCancelsAMoveToADestination)
{
    Start(
        [this](Engine::Object& a_object)
        {
            auto& move = a_object.AddComponent<Example_MoveToDestination>();
            move.keyCode = KeyCode::N;
            move.target = &Flag;
        });
    // Cast to a reference, so another kind of AI would throw and end the test here instead of
    // giving null.
    auto& driver = dynamic_cast<VZCharacter_AIHelper&>(*Character->AI);
    Tap(KeyCode::N);
    EXPECT_TRUE(driver.moveTo_active);
    EXPECT_EQ(Character->inputScheme->GetSchemeName(), "NavMesh");
    Tap(KeyCode::N);
    // Cancelling gets a few frames to take effect. Afterwards the scheme from before the move must
    // be back, not the navigation one.
    RunSeconds(0.1f);
    EXPECT_FALSE(driver.moveTo_active);
    EXPECT_EQ(Character->inputScheme->GetSchemeName(), "InputManager");

    // Left to go on, it arrives.
    Flag.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    // The second tap cancelled, so this third one starts a new move, now towards the nearer flag.
    Tap(KeyCode::N);
    // RunUntil stops as soon as the message appears; 20 s is only the limit after which the test
    // fails.
    EXPECT_TRUE(RunUntil(20.0f, [this] { return Log.Contains("Arrived at destination!"); }));
}

// ---- Models and the host controller ----

TEST_F(Examples, ModelsChangeInTurnAndTheCharacterFollowsAFirstActivationOnceItIsSetUp)
{
    Engine::Object* spareModel = nullptr;
    Start(
        [&](Engine::Object& a_object)
        {
            // A second model below the character, switched off.
            spareModel = &TheWorld.CreateObject("Spare", &a_object.GetTransform());
            // Switched off before its components are added, so that they are first set up when the
            // key activates the model.
            spareModel->SetActive(false);
            spareModel->AddComponent<Engine::Animator>(Skeleton);
            spareModel->AddComponent<Kiv::KivTrajectoryGenerator>().m_camTransform = &Camera;
            spareModel->AddComponent<Kiv::KivAnimator>().m_animData = {Database};
            a_object.AddComponent<Example_ChangeModelOnKey>();
        });
    // Both models are kept by reference, since what the character points to changes with each tap.
    Engine::Object& model = Animator->GetObject();
    Engine::Object& spare = *spareModel;

    // The spare wakes for the first time: the character moves over once its animator is set up,
    // and drives the model it shows.
    Tap(KeyCode::M);
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_TRUE(spare.ActiveSelf());
    // The first activation needs this extra frame. The later taps are checked without one, because
    // both models have been set up by then.
    TheRuntime.RunFrame();
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "ChangeModel called! - Spare"), 1);
    EXPECT_EQ(Character->kivAnimator.Get(), spare.GetComponent<Kiv::KivAnimator>());

    Tap(KeyCode::M);
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_FALSE(spare.ActiveSelf());
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "ChangeModel called! - Model"), 1);
    EXPECT_EQ(Character->kivAnimator.Get(), model.GetComponent<Kiv::KivAnimator>());

    Tap(KeyCode::M);
    // Two in all for the spare: the delayed first change and this one, which takes effect at once.
    EXPECT_EQ(Log.Count(Engine::LogLevel::Message, "ChangeModel called! - Spare"), 2);
    EXPECT_EQ(Character->kivAnimator.Get(), spare.GetComponent<Kiv::KivAnimator>());
}

TEST_F(Examples, TheHostControllerTakesOverAndGivesBack)
{
    auto controller = std::make_shared<Engine::AnimatorController>();
    // Two states, so that finding "Wave" in play shows the toggle chose wantedState and did not
    // just leave the controller where it began.
    controller->States = {{"Stand", StillClip("Stand"), 1.0f}, {"Wave", StillClip("Wave"), 1.0f}};
    auto mask = std::make_shared<Engine::BoneMask>();
    Example_ToggleAnimatorOnKey* toggle = nullptr;
    Start(
        [&](Engine::Object& a_object)
        {
            // The toggle goes on the model itself, next to the host animator, and is given neither
            // animator nor character: it has to find both.
            Engine::Object& model = *TheWorld.Find("Model");
            model.GetComponent<Engine::Animator>()->SetController(controller);
            toggle = &model.AddComponent<Example_ToggleAnimatorOnKey>();
            toggle->wantedState = "Wave";
            toggle->bodyMask = mask;
            (void)a_object;
        });
    Tap(KeyCode::Q);
    EXPECT_TRUE(toggle->animatorEnabled);
    EXPECT_EQ(TheWorld.Find("Model")->GetComponent<Engine::Animator>()->CurrentStateName(), "Wave");
    // Compares pointers, so it must be the very mask given to the toggle and not an equal one.
    EXPECT_EQ(Animator->AnimatorControllerMask(), mask);
    Tap(KeyCode::Q);
    EXPECT_FALSE(toggle->animatorEnabled);
}

// A character that carries its host animator elsewhere than on the toggle's parent names both.
TEST_F(Examples, TheHostControllerToggleKeepsTheAnimatorAndCharacterItIsGiven)
{
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->States = {{"Stand", StillClip("Stand"), 1.0f}, {"Wave", StillClip("Wave"), 1.0f}};
    auto mask = std::make_shared<Engine::BoneMask>();
    Start(
        [&](Engine::Object& a_object)
        {
            auto* host = TheWorld.Find("Model")->GetComponent<Engine::Animator>();
            host->SetController(controller);
            // Here the toggle sits on the character's object and not on the model, so looking on
            // its own object would miss the host animator.
            auto& toggle = a_object.AddComponent<Example_ToggleAnimatorOnKey>();
            toggle.animator = host;
            toggle.character = Character;
            toggle.wantedState = "Wave";
            toggle.bodyMask = mask;
        });
    Tap(KeyCode::Q);
    EXPECT_EQ(TheWorld.Find("Model")->GetComponent<Engine::Animator>()->CurrentStateName(), "Wave");
    // The mask arrives at the motion animator through the character that was named, which shows
    // that the given references were used.
    EXPECT_EQ(Animator->AnimatorControllerMask(), mask);
}
} // namespace
} // namespace Vantrel::Testing
