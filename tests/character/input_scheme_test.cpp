/*
 * Tests how a character's input scheme turns keys, axes and action maps into a movement vector and
 * into jumps, crouching, strafing and sprinting. The vector tests mostly build a scheme by hand
 * and call it directly, with a scripted raw input and a logging post-processor where reads and
 * calls are counted. The key tests give the character a scheme, change the input state and run
 * frames, then look at the character's state or at the list of jumps asked for. As the character
 * runs a clone of its scheme, settings go into the asset before the start and results are read
 * from the scheme in use.
 */
#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_touch.h"
#include "character/movement_helper.h"
#include "engine/core/log.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using Condition = TriggeringCondition;
using Engine::KeyCode;
using Strings = std::vector<std::string>;

// A scheme whose raw input is whatever the test says, counting its reads.
class ScriptedScheme : public Engine::AssetOf<ScriptedScheme, VZInputSchemeBase>
{
public:
    static constexpr std::string_view k_assetType = "TestScriptedScheme";
    Vec3 Raw{0.0f};
    int Reads = 0;
    std::string GetSchemeName() const override { return "Scripted"; }
    Vec3 GetInputVector() override
    {
        ++Reads;
        return Raw;
    }
};

// Adds a_step to x and notes what the scheme told it.
class StepRight : public Engine::AssetOf<StepRight, VZInputVectorPostProcessorBase>
{
public:
    static constexpr std::string_view k_assetType = "TestStepRight";
    float Step = 1.0f;
    static inline Strings* Log = nullptr; // clones copy only the listed fields
    void PostProcessInputVector(VZInputSchemeBase&, Vec3& a_input) override
    {
        // Log must point to a test's list before any of the three notifying methods runs.
        a_input.x += Step;
        Log->push_back("process");
    }
    void Activate(VZInputSchemeBase&) override { Log->push_back("activate"); }
    void Deactivate(VZInputSchemeBase&) override { Log->push_back("deactivate"); }
    template <class A>
    void Fields(A& a)
    {
        // Step has to be listed here to reach the clone that the scheme runs, and the base's own
        // fields go through the base's list.
        VZInputVectorPostProcessorBase::Fields(a);
        a("Step", Step);
    }
};

struct Schemes : InputStage
{
    // The asset handed to the character. A test that needs other settings changes them here before
    // StartRunner.
    std::shared_ptr<VZInputScheme_InputManager> Touch = Engine::Asset::Create<VZInputScheme_InputManager>("Touch");

    VZInputScheme_InputManager& InUse()
    {
        // Needs a scheme of this type in use. The reference holds only while the character keeps
        // that scheme, so fetch it again after a switch.
        return *std::dynamic_pointer_cast<VZInputScheme_InputManager>(Character->inputScheme);
    }

    // The player's character with the touch scheme, standing after its first frames.
    void StartRunner()
    {
        // WatchJumps needs a character that has started, which takes a frame, so it comes after
        // the run.
        Runner(Touch);
        RunSeconds(0.2f);
        WatchJumps();
    }
    void Press(KeyCode a_key, bool a_down)
    {
        // The key changes before the frame runs, so that frame is the first to see the press or
        // the release.
        Input.SetKey(a_key, a_down);
        TheRuntime.RunFrame();
    }
};

TEST_F(Schemes, TheRawInputIsReadAtMostEveryIntervalAndPostProcessedOnEveryCall)
{
    Strings log;
    auto step = Engine::Asset::Create<StepRight>("Step");
    StepRight::Log = &log;
    auto scheme = Engine::Asset::Create<ScriptedScheme>("Scripted");
    scheme->postProcessors = {step, nullptr};
    // The character gets no scheme of its own; the scripted one is initialised by hand below, so
    // the only reads counted are those the test causes.
    Runner(nullptr);
    RunSeconds(0.2f);
    ASSERT_TRUE(scheme->Initialize(Character, Generator));
    // Initialising also drops the null entry from the list.
    ASSERT_EQ(scheme->postProcessors.size(), 1u);
    EXPECT_NE(scheme->postProcessors[0], step) << "each scheme runs clones of its post-processors";
    auto* own = static_cast<StepRight*>(scheme->postProcessors[0].get());

    scheme->Raw = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(scheme->GetUpdatedInputVector(), Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(log, (Strings{"activate", "process"}));
    scheme->Raw = {0.0f, 0.0f, -1.0f};
    TheRuntime.RunFrames(2); // 0.033 s
    // Still the old z, as the raw input is not read again yet. x is 1 and not 2, so the
    // post-processor worked on a copy and its result did not go back into the cache.
    EXPECT_EQ(scheme->GetUpdatedInputVector(), Vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(scheme->Reads, 1);
    TheRuntime.RunFrames(2); // 0.067 s after the read
    EXPECT_EQ(scheme->GetUpdatedInputVector(), Vec3(1.0f, 0.0f, -1.0f));
    EXPECT_EQ(scheme->Reads, 2);

    log.clear();
    // Switched off on the scheme's own clone. The next call notices the change and deactivates the
    // post-processor once; the call after that adds nothing to the log.
    own->postProcessorActive = false;
    EXPECT_EQ(scheme->GetUpdatedInputVector(), Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(scheme->GetUpdatedInputVector(), Vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(log, Strings{"deactivate"});
    EXPECT_TRUE(step->postProcessorActive) << "the shared asset is untouched";
}

TEST_F(Schemes, TheWorldSpaceInputTurnsWithTheCamerasHeading)
{
    auto scheme = Engine::Asset::Create<ScriptedScheme>("Scripted");
    Runner(nullptr);
    TheRuntime.RunFrame();
    ASSERT_TRUE(scheme->Initialize(Character, Generator));
    scheme->Raw = {0.0f, 0.0f, 1.0f};
    // Looking down at the ground to the east: forward input goes east.
    Camera.GetTransform().SetRotation(Engine::Euler(30.0f, 90.0f, 0.0f));
    // Only the heading counts. If the camera's 30 degrees of pitch came through as well, x would
    // be cos 30 = 0.87 and not 1.
    const Vec3 east = scheme->GetRawWorldSpaceInputVectorNoCache();
    EXPECT_NEAR(east.x, 1.0f, 1e-5f);
    EXPECT_NEAR(east.z, 0.0f, 1e-5f);
    // Without a camera the raw vector is returned unturned.
    Generator->m_camTransform = nullptr;
    EXPECT_EQ(scheme->GetRawWorldSpaceInputVectorNoCache(), Vec3(0.0f, 0.0f, 1.0f));
    // Two calls within one frame make two reads, since this method goes past the cached input.
    EXPECT_EQ(scheme->Reads, 2);
}

TEST_F(Schemes, NearObstaclesTheInputShrinksWithTheDistanceAlongAnUpwardRay)
{
    // The ray leaves 0.3 m above the feet at 45 degrees, so a wall whose face is h metres ahead is
    // met h * sqrt 2 along it; the scale runs from 0 at 0.5 m to 1 at 6.364 m.
    const float mid = (0.5f + VZInputSchemeBase::k_envAwareRayLength) / 2.0f;
    struct Row
    {
        const char* What;
        float WallAhead; // metres to the wall's face; 0 for none
        bool OwnWall;    // the wall belongs to the character
        float MinimumDistance;
        float Scale;
    };
    const Row rows[] = {
        {"nothing ahead", 0.0f, false, 0.5f, 1.0f},
        {"a wall halfway along the ray", mid / std::sqrt(2.0f), false, 0.5f, 0.5f},
        {"a wall at the minimum distance", 0.5f / std::sqrt(2.0f), false, 0.5f, 0.0f},
        {"a wall closer still", 0.2f, false, 0.5f, 0.0f},
        {"the character's own collider", 0.2f, true, 0.5f, 1.0f},
        {"a minimum as long as the ray", 2.0f, false, VZInputSchemeBase::k_envAwareRayLength, 0.0f},
    };
    Runner(nullptr);
    TheRuntime.RunFrame();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Engine::Object* wall = nullptr;
        if (row.WallAhead > 0.0f)
        {
            // The box is 1 m thick, so its centre goes half a metre behind the face. Centred 3 m
            // up and 6 m tall, it starts at the feet and is high enough for the rising ray to meet
            // it in each row.
            wall = &Box("Wall", Position() + Vec3{0.0f, 3.0f, row.WallAhead + 0.5f}, {4.0f, 6.0f, 1.0f});
            if (row.OwnWall)
                wall->GetTransform().SetParent(&Character->GetTransform(), true);
        }
        // A new scheme for each row, because a scheme keeps its last ray hit for a while and would
        // carry one row's wall into the next.
        auto scheme = Engine::Asset::Create<VZInputScheme_InputManager>("Aware");
        scheme->doEnvironmentAwareTrajectories = true;
        scheme->envAwareMinimumDistToObstacle = row.MinimumDistance;
        // Initialize is not called here, so the test sets the two references that the ray and the
        // heading need.
        scheme->character = Character;
        scheme->camTransform = &Camera;
        const Vec3 scaled = scheme->GetFinalInputVector({0.0f, 0.0f, 1.0f});
        EXPECT_NEAR(scaled.z, row.Scale, 1e-3f);
        // When the minimum equals the ray length, the range between them is zero and a plain
        // division by it could give a value that is not a number. The last row expects 0 there.
        EXPECT_FALSE(std::isnan(scaled.z));
        if (wall)
            TheWorld.Destroy(*wall);
        TheRuntime.RunFrame();
    }
}

TEST_F(Schemes, AWallDestroyedSinceTheRayNoLongerHoldsTheInputBack)
{
    Runner(nullptr);
    TheRuntime.RunFrame();
    // The face is 0.5 m ahead, so the ray meets it after 0.707 m. Even with a minimum distance of
    // 0 the scale would be 0.707 / 6.364 = 0.11, below the limit of 0.2.
    Engine::Object& wall = Box("Wall", {0.0f, 3.0f, 1.0f}, {4.0f, 6.0f, 1.0f});
    auto scheme = Engine::Asset::Create<VZInputScheme_InputManager>("Aware");
    scheme->doEnvironmentAwareTrajectories = true;
    scheme->character = Character;
    scheme->camTransform = &Camera;
    EXPECT_LT(scheme->GetFinalInputVector({0.0f, 0.0f, 1.0f}).z, 0.2f);
    TheWorld.Destroy(wall);
    TheRuntime.RunFrame(); // within the ray's interval: the hit is the cached one
    // The cached hit still names the destroyed wall, and such a hit has to count as nothing ahead.
    EXPECT_EQ(scheme->GetFinalInputVector({0.0f, 0.0f, 1.0f}).z, 1.0f);
}

TEST_F(Schemes, WithoutACameraAKeyDrivenSchemeStaysInert)
{
    Engine::LogCapture log;
    Runner(Touch);
    // Cleared before the first frame, because the character starts its scheme in that frame.
    Generator->m_camTransform = nullptr;
    RunSeconds(0.2f);
    // Reported once, although the scheme goes through 12 frames without a camera.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Invalid camera transform reference"), 1);
    EXPECT_TRUE(Character->registeredContextualActions.Actions().empty());
    EXPECT_EQ(InUse().keyProcessorJumpParkour, nullptr);
    // With no key processors made, a press must pass through without effect.
    Press(KeyCode::LeftControl, true);
    EXPECT_FALSE(Character->Crouching());
}

TEST_F(Schemes, TheJumpTestFollowsTheCharactersState)
{
    StartRunner();
    VZInputScheme_InputManager& scheme = InUse();
    // One state of the character and the answer expected for each condition. The test is asked
    // directly, with no key down and no frame run, so how long a key was held plays no part here.
    struct Row
    {
        const char* What;
        std::function<void()> Arrange;
        bool Triggered, Held, Released;
        bool BigAfterTriggered;
    };
    const Row rows[] = {
        {"standing: a press waits for the hold or the release", [] {}, false, true, true, false},
        {"a hold time of 0 jumps at the press", [&scheme] { scheme.jumpMaxKeyHoldTimeBeforeJump = 0.0f; }, true, true,
         true, false},
        {"sprinting: a big jump at the press", [this] { Character->movement->isSprinting = true; }, true, true, true,
         true},
        {"crouching", [this] { Character->movement->isCrouching = true; }, false, false, false, false},
        {"jumps switched off", [this] { Character->setCanJump(false); }, false, false, false, false},
        {"in the air", [this] { Wrapper->currentlyGrounded = false; }, false, false, false, false},
        {"falling", [this] { Character->currentState = VZCharacter::CharacterState::JumpingFalling; }, false, false,
         false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        row.Arrange();
        // The answer for a press also decides whether the jump is a big one, so the flag is
        // cleared before each row and checked before the other conditions are asked.
        scheme.jumpIsBigJump = false;
        EXPECT_EQ(scheme.Jump_CanPerformAction(Condition::InputTriggered), row.Triggered);
        EXPECT_EQ(scheme.jumpIsBigJump, row.BigAfterTriggered);
        EXPECT_EQ(scheme.Jump_CanPerformAction(Condition::InputHeldDown), row.Held);
        EXPECT_EQ(scheme.Jump_CanPerformAction(Condition::InputReleased), row.Released);
        EXPECT_FALSE(scheme.Jump_CanPerformAction(Condition::Other));
        // In none of these states may a refused jump be kept for later.
        EXPECT_FALSE(scheme.jumpParkourWantedDuringEndOfEvent);
        // Undoes whatever the row arranged, since the rows share one character.
        scheme.jumpMaxKeyHoldTimeBeforeJump = 0.35f;
        Character->movement->isSprinting = Character->movement->isCrouching = false;
        Character->setCanJump(true);
        Wrapper->currentlyGrounded = true;
        Character->currentState = VZCharacter::CharacterState::Locomotion;
    }
}

TEST_F(Schemes, TheJumpKeyTapsHoldsAndSprints)
{
    struct Row
    {
        const char* What;
        int HeldFrames;
        bool Sprinting;
        Strings WhileHeld, AfterRelease;
    };
    // At 60 frames a second, 6 frames are 0.1 s, well short of the 0.35 s hold, and 24 frames are
    // 0.4 s, just past it.
    const Row rows[] = {
        {"a tap jumps at the release", 6, false, {}, {"jump"}},
        {"a key down and up before one frame jumps at the release", 0, false, {}, {"jump"}},
        {"holding 0.35 s jumps big then, and the release adds nothing", 24, false, {"big jump"}, {}},
        {"a press while sprinting jumps big at once", 6, true, {"big jump"}, {}},
    };
    StartRunner();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Character->movement->isSprinting = row.Sprinting;
        Input.SetKey(KeyCode::Space, true);
        // With 0 frames the press and the release both fall before the single frame that Press
        // runs below, and the jump must still come.
        if (row.HeldFrames > 0)
            TheRuntime.RunFrames(row.HeldFrames);
        EXPECT_EQ(TakeJumps(), row.WhileHeld);
        Press(KeyCode::Space, false);
        // Half a second is longer than the hold time, so a hold that wrongly outlived the release
        // would show as a second jump.
        TheRuntime.RunFrames(30);
        EXPECT_EQ(TakeJumps(), row.AfterRelease);
        Character->movement->isSprinting = false;
        // Brings the character back to locomotion and gives it a second to settle before the next
        // row.
        Character->SetCharacterState(VZCharacter::CharacterState::Locomotion);
        RunSeconds(1.0f);
    }
}

TEST_F(Schemes, AJumpAskedForAtTheEndOfAParkourMoveWaitsForLocomotionAndLastsBriefly)
{
    struct Row
    {
        const char* What;
        float InParkour;    // seconds between the press and the end of the move
        float InOtherState; // then seconds on the ground in a state other than locomotion
        Strings Jumps;
    };
    // The first and third rows both reach locomotion 0.3 s after the press, the third by way of
    // 0.1 s in the move and 0.2 s of landing. A request must therefore last at least that long,
    // and be gone by 0.5 s.
    const Row rows[] = {
        {"pressed 0.3 s before the move ends", 0.3f, 0.0f, {"jump"}},
        {"pressed 0.5 s before: dropped", 0.5f, 0.0f, {}},
        {"still landing for a while after the move", 0.1f, 0.2f, {"jump"}},
    };
    StartRunner();
    VZInputScheme_InputManager& scheme = InUse();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Character->currentState = VZCharacter::CharacterState::Parkour;
        // A tap: its press and its release both ask for the jump, a frame apart.
        Press(KeyCode::Space, true);
        EXPECT_TRUE(scheme.jumpParkourWantedDuringEndOfEvent);
        Press(KeyCode::Space, false);
        // The release has already used one of the frames: for 0.3 s it is that frame and 17 more,
        // 18 in all.
        RunSeconds(row.InParkour - 1.0f / 60.0f);
        Character->currentState = VZCharacter::CharacterState::Landing;
        RunSeconds(row.InOtherState);
        // The end of the move is not enough; no jump may come while the character is still
        // landing.
        EXPECT_EQ(TakeJumps(), Strings{});
        Character->currentState = VZCharacter::CharacterState::Locomotion;
        TheRuntime.RunFrame();
        EXPECT_EQ(TakeJumps(), row.Jumps);
        // The request is cleared in both cases, when the jump is made and when it has lapsed.
        EXPECT_FALSE(scheme.jumpParkourWantedDuringEndOfEvent);
        Character->SetCharacterState(VZCharacter::CharacterState::Locomotion);
        RunSeconds(1.0f);
        // Throws away any jump noted while settling, so that the next row starts with an empty
        // list.
        TakeJumps();
    }
}

TEST_F(Schemes, CrouchStrafeAndSprintKeysActOnlyInLocomotionOnTheGround)
{
    StartRunner();
    Press(KeyCode::LeftControl, true);
    EXPECT_TRUE(Character->Crouching());
    Press(KeyCode::LeftControl, false);
    // Crouching is a toggle that acts on the press: the release in between changed nothing, and
    // this second press ends it.
    Press(KeyCode::LeftControl, true);
    EXPECT_FALSE(Character->Crouching());
    Press(KeyCode::LeftControl, false);

    Press(KeyCode::LeftAlt, true);
    EXPECT_TRUE(Character->Strafing());
    Press(KeyCode::LeftAlt, false);

    Character->currentState = VZCharacter::CharacterState::Parkour;
    Press(KeyCode::LeftAlt, true);
    EXPECT_TRUE(Character->Strafing()) << "outside locomotion the toggle does nothing";
    Press(KeyCode::LeftAlt, false);
    Character->currentState = VZCharacter::CharacterState::Locomotion;
    // The test now decides whether the character is grounded, and its value has to last through
    // the frame that Press runs.
    Wrapper->useExternalGroundCheck = true;
    Wrapper->currentlyGrounded = false;
    Press(KeyCode::LeftControl, true);
    EXPECT_FALSE(Character->Crouching()) << "in the air the toggle does nothing";
    Press(KeyCode::LeftControl, false);
    Wrapper->currentlyGrounded = true;
    // Back on the ground, the toggle works again and ends the strafing from above, so the sprint
    // check starts without it.
    Press(KeyCode::LeftAlt, true);
    Press(KeyCode::LeftAlt, false);
    ASSERT_FALSE(Character->Strafing());

    Press(KeyCode::LeftShift, true);
    EXPECT_TRUE(Character->Sprinting());
    // Unlike the two toggles, sprinting lasts only while the key is down.
    Press(KeyCode::LeftShift, false);
    EXPECT_FALSE(Character->Sprinting());
}

TEST_F(Schemes, TheSprintTriggerPressesAsItPassesHalfWay)
{
    // Set before the start, as the character takes its clone then.
    Touch->useJoystickAxes = true;
    StartRunner();
    struct Step
    {
        float Axis;
        bool Sprinting;
    };
    // Exactly 0.5 still counts as released. The repeated 0.6 shows that holding the trigger keeps
    // the sprint and does not toggle it.
    const Step steps[] = {{0.4f, false}, {0.6f, true}, {0.6f, true}, {0.5f, false}, {0.9f, true}, {0.0f, false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.Axis);
        Input.SetAxis(VZInputScheme_InputManager::k_sprintAxis, step.Axis);
        TheRuntime.RunFrame();
        EXPECT_EQ(Character->Sprinting(), step.Sprinting);
    }
    EXPECT_TRUE(InUse().joystickAxesDefined);
}

TEST_F(Schemes, TwoKeyCodesOfOneKeyShareItsProcessorAndADuplicateKeepsTheFirst)
{
    Touch->keycodeStrafePrimary = KeyCode::LeftControl; // also the crouch key
    // Capturing starts before the character does, because the warning comes while the keys are
    // being mapped.
    Engine::LogCapture log;
    StartRunner();
    const auto& caps = InUse().inputCaps;
    ASSERT_EQ(caps.size(), 6u);
    // The first two entries are different key codes for the same action, so they must point to one
    // processor and not to one each.
    EXPECT_EQ(caps[0].second, caps[1].second);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "mapped twice"), 1);
    Press(KeyCode::LeftControl, true);
    // LeftControl was asked for by both crouch and strafe. The crouch mapping keeps it, so one
    // press crouches and does not also strafe.
    EXPECT_TRUE(Character->Crouching());
    EXPECT_FALSE(Character->Strafing());
}

TEST_F(Schemes, SwitchingSchemesMidHoldEndsTheHoldAndTheOldActions)
{
    StartRunner();
    Input.SetKey(KeyCode::Space, true);
    // 0.1 s into the hold, too early for the big jump, so the hold is still running when the
    // schemes change.
    TheRuntime.RunFrames(6);
    ASSERT_EQ(Character->registeredContextualActions.Actions().size(), 5u);
    Character->SetInputScheme(Touch, &Camera, true);
    ASSERT_EQ(Character->registeredContextualActions.Actions().size(), 5u) << "the new scheme's five";
    // By the end of this the key has been down for 0.6 s, past the 0.35 s at which the old scheme
    // would have jumped. The new scheme never saw the press, so the release below means nothing to
    // it either.
    RunSeconds(0.5f);
    Press(KeyCode::Space, false);
    EXPECT_EQ(TakeJumps(), Strings{}) << "neither the old hold nor a release without a press";
    EXPECT_EQ(Character->customUpdateMethods.size(), 2u) << "movement and the new scheme's polling";

    Character->SetInputScheme(nullptr, &Camera, true);
    EXPECT_TRUE(Character->registeredContextualActions.Actions().empty());
    // Removing the scheme takes its polling away too and leaves only the movement's update.
    EXPECT_EQ(Character->customUpdateMethods.size(), 1u);
}

TEST_F(Schemes, TheActionMapSchemeReadsItsActionsThroughAPlayerInput)
{
    auto actions = Engine::Asset::Create<Engine::InputActionAsset>("Actions");
    // Jump and strafe are left out on purpose, to show that a scheme with missing actions warns
    // about each and still runs the others.
    actions->Maps.push_back({.Name = "Player",
                             .Actions = {{.Name = "move",
                                          .Type = Engine::InputActionType::Vector2,
                                          .Bindings = {{.Axis = "Horizontal", .AxisY = "Vertical"}}},
                                         {.Name = "crouchToggle_trql", .Bindings = {{.Key = KeyCode::C}}},
                                         {.Name = "sprint_trql", .Bindings = {{.Key = KeyCode::LeftShift}}}}});
    auto scheme = Engine::Asset::Create<VZInputScheme_ActionMaps>("ActionMaps");
    scheme->inputActionAsset = actions;
    Engine::LogCapture log;
    Runner(scheme);
    RunSeconds(0.2f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "ActionMaps: the actions have no"), 2) << "jump and strafe";

    // The character's own copy, not the asset above. A scheme of another type would make this cast
    // throw, and the reference must not be used after the scheme is removed below.
    auto& inUse = dynamic_cast<VZInputScheme_ActionMaps&>(*Character->inputScheme);
    Input.SetAxis("Horizontal", 0.3f);
    Input.SetAxis("Vertical", -1.0f);
    TheRuntime.RunFrame();
    // The action's two axes become x and z; y stays 0.
    EXPECT_EQ(inUse.GetInputVector(), Vec3(0.3f, 0.0f, -1.0f));
    Press(KeyCode::C, true);
    EXPECT_TRUE(Character->Crouching());
    Press(KeyCode::C, false);
    // The second press ends the crouch, so that the sprint check starts from standing.
    Press(KeyCode::C, true);
    Press(KeyCode::C, false);
    ASSERT_FALSE(Character->Crouching());
    Press(KeyCode::LeftShift, true);
    EXPECT_TRUE(Character->Sprinting());
    Press(KeyCode::LeftShift, false);
    EXPECT_FALSE(Character->Sprinting());

    // The component sits on the character's object and outlives the scheme: deactivating the
    // scheme switches it off but does not remove it, so the pointer can still be read after the
    // change.
    Engine::PlayerInput* player = Character->GetObject().GetComponent<Engine::PlayerInput>();
    Character->SetInputScheme(nullptr, &Camera, true);
    EXPECT_FALSE(player->Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "ActionMaps::Deactivate"), 1);
}
} // namespace
} // namespace Vantrel::Testing
