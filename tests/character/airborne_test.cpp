#include "character/input_scheme_touch.h"
#include "character_fixture.h"
#include "engine/input/input_state.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using State = VZCharacter::CharacterState;

// What a run of frames showed: the highest point, the states passed and the clips played while
// landing.
struct Flight
{
    float Top = -1e9f;
    std::vector<State> States;
    std::set<std::string> LandingClips;
    std::vector<int> Landings; // onLand, in order
};

struct Airborne : CharacterFixture
{
    Flight Watch(const Rig& a_rig, int a_frames, Flight& a_flight)
    {
        for (int frame = 0; frame < a_frames; ++frame)
        {
            TheRuntime.RunFrame();
            a_flight.Top = std::max(a_flight.Top, a_rig.Position().y);
            const State state = a_rig.Character->currentState;
            if (a_flight.States.empty() || a_flight.States.back() != state)
                a_flight.States.push_back(state);
            if (state == State::Landing && a_rig.Animator->IsEventPlaying())
            {
                const auto* data = a_rig.Animator->CurrentAnimData();
                a_flight.LandingClips.insert(
                    data->Clips[static_cast<std::size_t>(a_rig.Animator->ChosenPose().PrimaryClipId)].Name);
            }
        }
        return a_flight;
    }
    Flight Watch(const Rig& a_rig, int a_frames)
    {
        Flight flight;
        a_rig.Movement().onLand.Add([&flight](int a_type) { flight.Landings.push_back(a_type); });
        return Watch(a_rig, a_frames, flight);
    }

    // Back in plain locomotion: state, gravity, collision and root motion as before the move.
    static void ExpectControllable(const Rig& a_rig)
    {
        EXPECT_EQ(a_rig.Character->currentState, State::Locomotion);
        EXPECT_FALSE(a_rig.Wrapper->isJumpingOrFalling);
        EXPECT_TRUE(a_rig.Wrapper->gravityEnabled);
        EXPECT_TRUE(a_rig.Wrapper->CollisionEnabled());
        EXPECT_EQ(a_rig.Animator->RootMotion(), Kiv::EKivRootMotion::RootMotionApplicator);
        EXPECT_TRUE(a_rig.Wrapper->IsGrounded());
    }
};

TEST_F(Airborne, AJumpRisesToItsHeightAndLands)
{
    // The big jump comes down from 2 m, faster than a heavy landing's threshold.
    for (const bool big : {false, true})
    {
        SCOPED_TRACE(big ? "big jump" : "jump");
        Rig rig = AddCharacter({big ? 20.0f : 0.0f, 0, 0});
        rig.Stick(0, 1);
        TheRuntime.RunFrames(60);
        const float ground = rig.Position().y;
        bool bigSeen = false;
        rig.Movement().onJump.Add([&](bool a_big) { bigSeen = a_big; });
        rig.Character->DoJump(big);
        EXPECT_EQ(rig.Character->currentState, State::JumpingFalling);
        EXPECT_TRUE(rig.Wrapper->isJumpingOrFalling);
        EXPECT_EQ(rig.Animator->RootMotion(), Kiv::EKivRootMotion::Off);
        const Flight flight = Watch(rig, 150);
        const float height =
            big ? StandardConfig()->configJump->jumpBigHeight : StandardConfig()->configJump->jumpHeight;
        EXPECT_NEAR(flight.Top - ground, height, 0.1f);
        EXPECT_EQ(bigSeen, big);
        EXPECT_EQ(flight.States, (std::vector<State>{State::JumpingFalling, State::Landing, State::Locomotion}));
        EXPECT_EQ(flight.Landings, std::vector<int>{big ? 1 : 0});
        EXPECT_EQ(flight.LandingClips, std::set<std::string>{big ? "LandRoll" : "Land"});
        ExpectControllable(rig);
        EXPECT_TRUE(rig.Movement().lastLandingWasFromJump);
        TheWorld.Destroy(*rig.Root);
    }
}

// Off a ledge: the fall, and the landing its height, speed and the way ahead call for.
TEST_F(Airborne, ALedgeGivesTheLandingItsDropCallsFor)
{
    struct Row
    {
        const char* name;
        float ledge;      // metres
        bool canRun;      // run at 4 m/s, or walk at 1.5
        bool wallAhead;   // 2 m past the foot of the ledge
        int landing;      // the LandingType raised, -1 for none
        const char* clip; // the landing event's clip, "" for none
    };
    const Row rows[] = {
        {"low step: no fall at all", 0.5f, true, false, -1, ""},
        {"running off 1.2 m: normal landing", 1.2f, true, false, 0, "Land"},
        {"walking off 1.2 m: too slow for a landing event", 1.2f, false, false, 0, ""},
        {"running off three metres into the open: roll on", 3.0f, true, false, 1, "LandRoll"},
        {"running off three metres at a wall: heavy", 3.0f, true, true, 2, "LandHeavy"},
        {"walking off three metres: heavy", 3.0f, false, false, 2, "LandHeavy"},
    };
    float x = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Engine::Object& ledge = Box("Ledge", {x, row.ledge / 2, 5}, {4, row.ledge, 10});
        Engine::Object* wall = row.wallAhead ? &Box("Wall", {x, 2, 13}, {4, 4, 1}) : nullptr;
        Rig rig = AddCharacter({x, row.ledge, 6}, [&](Rig& r) { r.Character->setCanRun(row.canRun); });
        rig.Stick(0, 1);
        const Flight flight = Watch(rig, 300);
        EXPECT_EQ(flight.Landings.size(), row.landing < 0 ? 0u : 1u);
        if (row.landing >= 0 && !flight.Landings.empty())
        {
            EXPECT_EQ(flight.Landings.front(), row.landing);
        }
        EXPECT_EQ(flight.LandingClips, row.clip[0] ? std::set<std::string>{row.clip} : std::set<std::string>{});
        const bool fell =
            std::find(flight.States.begin(), flight.States.end(), State::JumpingFalling) != flight.States.end();
        EXPECT_EQ(fell, row.landing >= 0);
        EXPECT_LT(rig.Position().y, 0.1f);
        ExpectControllable(rig);
        EXPECT_FALSE(rig.Movement().lastLandingWasFromJump);
        TheWorld.Destroy(*rig.Root);
        TheWorld.Destroy(ledge);
        if (wall)
            TheWorld.Destroy(*wall);
        x += 20.0f;
    }
}

// A second jump or fall in the air starts nothing: the first saved root motion and gravity hold.
TEST_F(Airborne, OneAirbornePhaseAtATime)
{
    Rig rig = AddCharacter();
    rig.Stick(0, 1);
    TheRuntime.RunFrames(30);
    rig.Character->DoJump(false);
    TheRuntime.RunFrames(20);
    ASSERT_EQ(rig.Character->currentState, State::JumpingFalling);
    int jumps = 0;
    rig.Movement().onJump.Add([&](bool) { ++jumps; });
    rig.Character->DoJump(true);
    rig.Movement().DoFall();
    EXPECT_EQ(jumps, 0);
    Watch(rig, 150);
    ExpectControllable(rig);
}

// The phase that just landed must not count as a second one: the jump key was pressed again.
TEST_F(Airborne, AJumpRightAfterASoftLandingTakesOff)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrames(30);
    rig.Character->DoJump(false);
    for (int frame = 0; frame < 300 && rig.Character->currentState != State::Locomotion; ++frame)
        TheRuntime.RunFrame();
    ASSERT_EQ(rig.Character->currentState, State::Locomotion);
    int jumps = 0;
    rig.Movement().onJump.Add([&](bool) { ++jumps; });
    rig.Character->DoJump(false);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(rig.Character->currentState, State::JumpingFalling);
    Watch(rig, 150);
    ExpectControllable(rig);
}

TEST_F(Airborne, MissingJumpSettingsAreRefusedBeforeAnythingChanges)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrames(5);
    rig.Character->config->configJump->jump_EventDef = nullptr;
    Engine::LogCapture log;
    rig.Character->DoJump(false);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no jump event"), 1);
    EXPECT_EQ(rig.Character->currentState, State::Locomotion);
    EXPECT_EQ(rig.Animator->RootMotion(), Kiv::EKivRootMotion::RootMotionApplicator);
    rig.Character->config->configJump = nullptr;
    rig.Character->DoJump(false);
    EXPECT_EQ(rig.Character->currentState, State::Locomotion);
}

// A jump event whose gravity and collision tags reach its end would leave the body floating.
TEST_F(Airborne, AJumpEndingWithGravityTaggedOffStillFallsAndLands)
{
    std::vector<Event> events = StandardEvents();
    // Off after take-off (the event leaves its windup at 0.3 s) and to the end of the jump.
    events[0].UserTagStart = 0.45f;
    events[0].UserTagEnd = events[0].Length;
    const auto data = BakeCharacterDatabase(events);
    ASSERT_TRUE(data);
    struct Row
    {
        const char* name;
        float delayGravity;
        bool fallDetection;
    };
    const Row rows[] = {
        {"gravity back at once", 0.0f, true},
        {"gravity back after a delay in the air", 0.4f, true},
        {"fall detection off", 0.0f, false},
    };
    float x = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Rig rig = AddCharacter(
            {x, 0, 0}, [](Rig&) {}, data);
        x += 20.0f;
        rig.Character->config->configJump->delayGravityTime = row.delayGravity;
        rig.Stick(0, 1);
        TheRuntime.RunFrames(30);
        rig.Movement().doFallDetection = row.fallDetection;
        bool gravityWentOff = false;
        bool collisionWentOff = false;
        rig.Character->DoJump(false);
        for (int frame = 0; frame < 180; ++frame)
        {
            TheRuntime.RunFrame();
            gravityWentOff = gravityWentOff || !rig.Wrapper->gravityEnabled;
            collisionWentOff = collisionWentOff || !rig.Wrapper->CollisionEnabled();
        }
        EXPECT_TRUE(gravityWentOff);
        EXPECT_TRUE(collisionWentOff);
        ExpectControllable(rig);
        EXPECT_LT(rig.Position().y, 0.1f);
        TheWorld.Destroy(*rig.Root);
    }
}

// Hidden at any frame of a jump or a fall and shown again, the character is back in plain
// locomotion within 3 s and moves with the stick.
TEST_F(Airborne, InterruptedAtAnyFrameTheCharacterIsControllableAgain)
{
    std::vector<Event> events = StandardEvents();
    events[0].UserTagStart = 0.45f; // gravity and collision off in the middle of the jump
    events[0].UserTagEnd = 0.7f;
    const auto data = BakeCharacterDatabase(events);
    ASSERT_TRUE(data);
    Box("Ledge", {60, 1.5f, 5}, {4, 3.0f, 10});
    for (const bool jump : {true, false})
    {
        for (int interruptAt = 0; interruptAt < 100; interruptAt += 3)
        {
            SCOPED_TRACE(testing::Message() << (jump ? "jump" : "fall") << ", hidden at frame " << interruptAt);
            Rig rig = AddCharacter(
                jump ? Vec3{0, 0, 0} : Vec3{60, 3.0f, 7}, [](Rig&) {}, data);
            rig.Stick(0, 1);
            TheRuntime.RunFrames(jump ? 30 : 1);
            if (jump)
                rig.Character->DoJump(false);
            TheRuntime.RunFrames(interruptAt);
            rig.Root->SetActive(false);
            TheRuntime.RunFrame();
            rig.Root->SetActive(true);
            TheRuntime.RunFrames(180);
            ExpectControllable(rig);
            const float speed = MeasureSpeed(rig, 30);
            EXPECT_GT(speed, 0.5f * k_runSpeed);
            TheWorld.Destroy(*rig.Root);
            TheRuntime.RunFrame();
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST_F(Airborne, AForcedHardLandingStartsOnTheNextGrounding)
{
    Rig rig = AddCharacter({0, 0.4f, 0});
    rig.Character->setForceHardLandingOneShot(true);
    rig.Character->debugMode = true;
    Engine::LogCapture log;
    const Flight flight = Watch(rig, 120);
    // The state is named in the diagnostic line, as the character knows it.
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "DETECTED NO-FALL LANDING"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "- state Locomotion"), 1);
    EXPECT_EQ(flight.Landings, std::vector<int>{2});
    EXPECT_EQ(flight.LandingClips, std::set<std::string>{"LandHeavy"});
    EXPECT_FALSE(rig.Character->forceHardLandingOneShot());
    ExpectControllable(rig);
}

// With the impulse on the key press the body leaves at once, and the end of the windup adds none.
TEST_F(Airborne, AnImpulseOnTheKeyPressComesOnce)
{
    Rig rig = AddCharacter();
    rig.Character->config->jumpImpulseOnKeypress = true;
    TheRuntime.RunFrames(30);
    const float ground = rig.Position().y;
    rig.Character->DoJump(false);
    EXPECT_NEAR(rig.Wrapper->verticalSpeed, std::sqrt(19.62f * 1.2f), 1e-3f);
    const Flight flight = Watch(rig, 150);
    EXPECT_NEAR(flight.Top - ground, 1.2f, 0.1f);
    ExpectControllable(rig);
}

// From standing the jump leaves along the raw stick at the standing jump's speed, or straight up.
TEST_F(Airborne, AStandingJumpTakesOffAlongTheStick)
{
    Engine::InputState input;
    TheRuntime.AddHook(Engine::FramePhase::Input, [&input] { input.BeginFrame(); });
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    struct Row
    {
        const char* What;
        float Stick;
        bool WallAhead; // near enough to hold back an environment-aware scheme's input entirely
    };
    const Row rows[] = {
        {"stick forward", 1.0f, false},
        {"stick released", 0.0f, false},
        {"stick forward at a wall, the input shortened near walls", 1.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Rig rig = AddCharacter(Vec3{0.0f},
                               [&](Rig& r)
                               {
                                   r.Character->inputScheme = Engine::Asset::Create<VZInputScheme_InputManager>("Keys");
                                   r.Generator->m_camTransform = &camera;
                               });
        TheRuntime.RunFrames(30);
        VZInputSchemeBase& scheme = *rig.Character->inputScheme;
        Engine::Object* wall = nullptr;
        if (row.WallAhead)
        {
            scheme.doEnvironmentAwareTrajectories = true;
            scheme.envAwareMinimumDistToObstacle = 3.0f;
            wall = &Box("Wall", Vec3{0.0f, 3.0f, 2.0f}, {4.0f, 6.0f, 1.0f});
        }
        input.SetAxis("Vertical", row.Stick);
        TheRuntime.RunFrame();
        rig.Character->DoJump(false);
        // The take-off follows the stick itself, whatever the walls make of the running input.
        EXPECT_NEAR(rig.Movement().initialVelocity.z, 3.0f * row.Stick, 1e-3f);
        EXPECT_NEAR(rig.Movement().initialVelocity.x, 0.0f, 1e-3f);
        EXPECT_EQ(scheme.doEnvironmentAwareTrajectories, row.WallAhead);
        if (wall)
            TheWorld.Destroy(*wall);
        input.SetAxis("Vertical", 0.0f);
        Watch(rig, 150);
        ExpectControllable(rig);
        TheWorld.Destroy(*rig.Root);
        TheRuntime.RunFrame();
    }
}
} // namespace
} // namespace Vantrel::Testing
