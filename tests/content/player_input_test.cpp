/*
 * Moves the player's runner on a simulated stage by stick, keyboard, action map and navigation,
 * and checks that it obeys, recovers when a source is cut off, and jumps by button. A stage test
 * calls Start first, then Drive; the interruption tests go on with Interrupt and TakeControl.
 * Touches enter through the UI system, keys through the input state, and navigation through the
 * character's AI helper. Distance covered on the ground is the measure of success. The last three
 * tests need no stage: they check the input profiles, the action names and the schemes' stored
 * form.
 */
#include "character/input_scheme_action_maps.h"
#include "character/input_scheme_touch.h"
#include "character/navigation_driver.h"
#include "content/player_input.h"
#include "engine/core/asset_library.h"
#include "engine/input/player_input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "motion/database/motion_settings.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Vantrel::Testing
{
namespace
{
using Engine::Vec2;

// Selects the branch in Drive, Interrupt and TakeControl, which silently do nothing for a value
// without a case. A new source needs a case in each, one in Name, and a place in both test lists.
enum class Source
{
    Stick,      // the on-screen stick, through the player's scheme
    Keyboard,   // the w key, through the same scheme
    ActionMap,  // the w key, through the player's action map
    Navigation, // a move to an object 12 m ahead
};

// Becomes part of the generated test names, so each result must be unique and made of letters,
// digits or underscores.
const char* Name(Source a_source)
{
    switch (a_source)
    {
    case Source::Stick: return "Stick";
    case Source::Keyboard: return "Keyboard";
    case Source::ActionMap: return "ActionMap";
    case Source::Navigation: return "Navigation";
    }
    return "";
}

// The runner with the player's schemes and profiles, and the on-screen stick where the game puts
// it: bottom left of a 1920 by 1080 screen.
struct PlayerStage : InputStage
{
    static constexpr float k_stickRadius = 170.0f; // reference pixels
    const Vec2 k_screen{1920.0f, 1080.0f};
    // In pixels from the top left: x = 90 + 170 = 260, y = 1080 - 70 - 170 = 840.
    const Vec2 k_stickCentre{90.0f + k_stickRadius, 1080.0f - 70.0f - k_stickRadius};

    Engine::UiSystem Ui{TheRuntime, &Input};
    Engine::Object& Canvas = TheWorld.CreateObject("Touch Controls");
    // Members are initialised in the order they are declared, so Canvas must stay above Stick,
    // which takes it as its parent.
    Engine::Object& Stick = TheWorld.CreateObject("Stick", &Canvas.GetTransform());
    Engine::Object* Destination = nullptr;
    // Pointer id of the latest touch. PushStick raises it before use, so the first push is pointer
    // 1.
    int Finger = 0;

    void Start(Source a_source)
    {
        Ui.SetScreenSize(k_screen);
        Canvas.AddComponent<Engine::Canvas>();
        // A square of 340 pixels, 90 from the left edge and 70 from the bottom, which puts its
        // middle at k_stickCentre. Change the two together, or the finger misses the stick.
        Engine::RectTransform::Of(Stick).Anchor({0.0f, 1.0f}, {2 * k_stickRadius, 2 * k_stickRadius}, {90.0f, 70.0f});
        Stick.AddComponent<Engine::TouchStick>();
        if (a_source == Source::Navigation)
            BuildNavigation();

        // The touch scheme also reads the keyboard, and it stays in place for navigation; only the
        // action map source replaces it.
        std::shared_ptr<VZInputSchemeBase> scheme = Content::MakePlayerTouchScheme();
        if (a_source == Source::ActionMap)
            scheme = Content::MakePlayerActionMapScheme();
        Runner(scheme);
        const Content::PlayerInputProfiles profiles = Content::MakePlayerInputProfiles();
        Character->inputProfileLocomotion = profiles.Locomotion;
        Character->inputProfileSprint = profiles.Sprint;
        Character->inputProfileStrafe = profiles.Strafe;
        RunSeconds(0.5f);
    }

    void Drive(Source a_source)
    {
        // The input is given once and stays: no finger is lifted and no key released, so the
        // runner keeps being driven in the frames that follow.
        switch (a_source)
        {
        case Source::Stick: PushStick(); break;
        case Source::Keyboard:
        case Source::ActionMap: Input.SetKey(Engine::KeyCode::W, true); break;
        case Source::Navigation:
            Destination = &TheWorld.CreateObject("Destination");
            Destination->GetTransform().SetPosition(Position() + Vec3{0.0f, 0.0f, 12.0f});
            AI().MoveToDestination(Destination, nullptr, nullptr);
            break;
        }
    }

    // Cuts the source off the way the game can: the stick is hidden, the character is set up
    // again for a new model, the player input is switched off, the move is called off.
    void Interrupt(Source a_source)
    {
        switch (a_source)
        {
        // The finger is not lifted, so its pointer is still down when the stick goes away.
        case Source::Stick: Stick.SetActive(false); break;
        // Hands the character the model it already has, which runs the set-up again without
        // needing a second one. The w key stays down throughout.
        case Source::Keyboard: Character->ChangeModel(&Animator->GetObject()); break;
        case Source::ActionMap:
            Character->GetObject().GetComponent<Engine::PlayerInput>()->SetEnabled(false);
            // Released while the component is off, so that TakeControl can make a fresh press once
            // it is on again.
            Input.SetKey(Engine::KeyCode::W, false);
            break;
        case Source::Navigation: AI().CancelMoveToDestination(false); break;
        }
    }

    // What the player does next: the stick again, or the keys once their input is back.
    void TakeControl(Source a_source)
    {
        switch (a_source)
        {
        case Source::Stick:
            // The stick must be active again before the new finger comes down on it.
            Stick.SetActive(true);
            PushStick();
            break;
        case Source::ActionMap:
            Character->GetObject().GetComponent<Engine::PlayerInput>()->SetEnabled(true);
            Input.SetKey(Engine::KeyCode::W, true);
            break;
        case Source::Keyboard:
        // Both run on the touch scheme, and Start places the stick for every source, so the stick
        // can take over here.
        case Source::Navigation: PushStick(); break;
        }
    }

    // A new finger on the stick, pushed up to its rim: full speed ahead.
    void PushStick()
    {
        ++Finger;
        Send(Engine::WindowEventType::PointerDown, k_stickCentre);
        // Screen y grows downwards, so up is negative: the finger goes from (260, 840) to (260,
        // 670).
        Send(Engine::WindowEventType::PointerMove, k_stickCentre + Vec2{0.0f, -k_stickRadius});
    }
    void Send(Engine::WindowEventType a_type, const Vec2& a_pixels)
    {
        Engine::WindowEvent event;
        event.Type = a_type;
        event.Pointer = Finger;
        // Events carry positions as shares of the screen: (260, 840) becomes about (0.135, 0.778).
        event.Position = a_pixels / k_screen;
        Ui.Post(event);
    }

    // The cast is to a reference, so a helper of another type throws std::bad_cast instead of
    // giving a null pointer.
    VZCharacter_AIHelper& AI() { return dynamic_cast<VZCharacter_AIHelper&>(*Character->AI); }

    // Whether the runner covers a_metres within a_seconds from where it stands now.
    bool Covers(float a_metres, float a_seconds)
    {
        const Vec3 from = Position();
        // Measures the distance from the starting point, not the length of the path, so running
        // back and forth doesn't add up.
        return RunUntil(a_seconds, [&] { return GroundDistance(from, Position()) >= a_metres; });
    }
};

struct Interruption
{
    Source From;
    // Zero cuts the source off before a single frame has seen it.
    int AfterFrames; // of driving
};

struct PlayerInputSources : PlayerStage, testing::WithParamInterface<Source>
{
};

TEST_P(PlayerInputSources, MoveTheRunnerAndLeaveItStandingWithoutInput)
{
    const Source source = GetParam();
    Start(source);
    // Must come before Drive: a runner that drifted by itself would otherwise pass the check below
    // without obeying anything.
    EXPECT_FALSE(Covers(0.3f, 1.0f)) << "it stands without input";
    Drive(source);
    EXPECT_TRUE(Covers(1.5f, 3.0f));
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerInputSources,
                         testing::Values(Source::Stick, Source::Keyboard, Source::ActionMap, Source::Navigation),
                         [](const auto& a_info) { return std::string(Name(a_info.param)); });

struct PlayerInterruptions : PlayerStage, testing::WithParamInterface<Interruption>
{
};

TEST_P(PlayerInterruptions, LeaveTheRunnerControllableWithinThreeSeconds)
{
    const Interruption row = GetParam();
    Start(row.From);
    Drive(row.From);
    TheRuntime.RunFrames(row.AfterFrames);
    Interrupt(row.From);
    // Varies the pause before control returns without another parameter: 12 frames of driving give
    // 5 of pause, 200 give 4, and 7 give none.
    TheRuntime.RunFrames(row.AfterFrames % 7);
    TakeControl(row.From);
    EXPECT_TRUE(Covers(0.5f, 3.0f));
}

std::vector<Interruption> Interruptions()
{
    std::vector<Interruption> rows;
    // Four sources by twenty frame counts make 80 rows, dense over the first 12 frames and sparse
    // up to 200. The counts must differ, as they tell the test names apart.
    for (Source source : {Source::Stick, Source::Keyboard, Source::ActionMap, Source::Navigation})
        for (int frames : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 25, 40, 61, 95, 150, 200})
            rows.push_back({source, frames});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerInterruptions, testing::ValuesIn(Interruptions()),
                         [](const auto& a_info) {
                             return std::string(Name(a_info.param.From)) + "After" +
                                    std::to_string(a_info.param.AfterFrames);
                         });

struct PlayerButtons : PlayerStage
{
};

TEST_F(PlayerButtons, TheJumpButtonJumpsOnATapAndJumpsBigWhenHeld)
{
    Engine::Object& jump = TheWorld.CreateObject("Jump", &Canvas.GetTransform());
    Engine::RectTransform::Of(jump).Anchor({1.0f, 1.0f}, {200.0f, 200.0f}, {100.0f, 100.0f});
    jump.AddComponent<Engine::TouchButton>().Key = Content::k_jumpKey;
    Start(Source::Stick);
    WatchJumps();

    ASSERT_TRUE(Ui.TapButton("Jump"));
    TheRuntime.RunFrames(5);
    EXPECT_EQ(TakeJumps(), std::vector<std::string>{"jump"});
    // Puts the character back into locomotion by hand, so the held press starts from there and not
    // from the first jump.
    Character->SetCharacterState(VZCharacter::CharacterState::Locomotion);
    RunSeconds(1.0f);

    // A thumb held on the button: the big jump comes as the hold time passes.
    Finger = 7;
    // The middle of the button anchored above: (1720, 880).
    const Vec2 button{1920.0f - 100.0f - 100.0f, 1080.0f - 100.0f - 100.0f};
    Send(Engine::WindowEventType::PointerDown, button);
    RunSeconds(0.2f);
    // At 0.2 s the hold is still short of the scheme's 0.35 s; 0.25 s more takes it past.
    // TakeJumps reports just what came since its last call, so the earlier tap doesn't show.
    EXPECT_EQ(TakeJumps(), std::vector<std::string>{});
    RunSeconds(0.25f);
    EXPECT_EQ(TakeJumps(), std::vector<std::string>{"big jump"});
    Send(Engine::WindowEventType::PointerUp, button);
    TheRuntime.RunFrames(5);
    // Letting go after a big jump must not add the tap's jump.
    EXPECT_EQ(TakeJumps(), std::vector<std::string>{});
}

TEST(PlayerInput, TheProfilesWalkAShortPushAndRunALongOne)
{
    const Content::PlayerInputProfiles profiles = Content::MakePlayerInputProfiles();
    struct Row
    {
        std::shared_ptr<Kiv::KivInputProfile> Profile;
        float Push;
        float Speed; // share of the mode's speed
    };
    // The last locomotion row goes beyond 1, about the length of two full axes pushed together
    // (the root of 2), and must still not exceed full speed.
    const Row rows[] = {
        {profiles.Locomotion, 0.3f, 0.5f}, {profiles.Locomotion, 0.9f, 1.0f}, {profiles.Locomotion, 1.41f, 1.0f},
        {profiles.Sprint, 0.3f, 1.0f},     {profiles.Strafe, 0.5f, 0.5f},     {profiles.Strafe, 1.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Profile->Name() + " at " + std::to_string(row.Push));
        const Vec3 input{0.0f, 0.0f, row.Push};
        // The profile gives a factor, not a speed. A push of 0.3 that should walk at 0.5 needs
        // about 1.67, and one of 1.41 needs about 0.71.
        EXPECT_NEAR(row.Profile->GetInputScale(input).x * row.Push, row.Speed, 1e-5f);
    }
}

TEST(PlayerInput, TheActionMapNamesTheActionsTheSchemeLooksFor)
{
    const auto scheme = Content::MakePlayerActionMapScheme();
    const Engine::InputActionMapDefinition* map = scheme->inputActionAsset->FindMap(scheme->inputActionMapActive);
    ASSERT_NE(map, nullptr);
    // The scheme finds its actions by these strings, so renaming one on either side alone breaks
    // the match.
    for (const std::string& name : {scheme->actionNameMovement, scheme->actionNameJump, scheme->actionNameSprint,
                                    scheme->actionNameCrouch, scheme->actionNameStrafe})
        EXPECT_TRUE(std::any_of(map->Actions.begin(), map->Actions.end(),
                                [&name](const auto& a_action) { return a_action.Name == name; }))
            << name;
}
TEST(PlayerInput, ThePlayersSchemesKeepTheirSettingsThroughTheStoredForm)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("parkour-player-input-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    {
        auto touch = Content::MakePlayerTouchScheme();
        // Goes in front of the scheme's own three triggers, so the stored order is tested too: the
        // hold trigger is expected at index 2 of four.
        touch->jumpParkourTriggers.insert(touch->jumpParkourTriggers.begin(),
                                          {"Parkour", TriggeringCondition::InputTriggered, -1.0f});
        touch->keycodeSprint = Engine::KeyCode::RightShift;
        auto actions = Content::MakePlayerActionMapScheme();
        Engine::AssetLibrary writing(root);
        // Saved ahead of the scheme that refers to it.
        ASSERT_TRUE(writing.Save(actions->inputActionAsset, "input/player_actions.json"));
        ASSERT_TRUE(writing.Save(actions, "input/player_action_maps.json"));
        ASSERT_TRUE(writing.Save(touch, "input/player_touch.json"));
    }
    // A second library, made after the first is gone, so what is checked below has come from the
    // files.
    Engine::AssetLibrary reading(root);
    const auto touch = reading.Load<VZInputScheme_InputManager>("input/player_touch.json");
    ASSERT_TRUE(touch) << touch.Error().Message();
    EXPECT_EQ(touch.Value()->keycodeSprint, Engine::KeyCode::RightShift);
    EXPECT_EQ(touch.Value()->keycodeJumpPrimary, Content::k_jumpKey);
    EXPECT_TRUE(touch.Value()->useJoystickAxes);
    const auto& jump = touch.Value()->jumpParkourTriggers;
    ASSERT_EQ(jump.size(), 4u);
    EXPECT_EQ(jump[0].actionName, "Parkour");
    EXPECT_EQ(jump[2].trigger, TriggeringCondition::InputHeldDown);
    EXPECT_EQ(jump[2].floatParam, 0.35f);

    const auto actions = reading.Load<VZInputScheme_ActionMaps>("input/player_action_maps.json");
    ASSERT_TRUE(actions) << actions.Error().Message();
    ASSERT_NE(actions.Value()->inputActionAsset, nullptr);
    // The actions were never loaded by name here; they must arrive through the scheme's own
    // reference.
    EXPECT_NE(actions.Value()->inputActionAsset->FindMap("Player"), nullptr);
    std::filesystem::remove_all(root);
}
} // namespace
} // namespace Vantrel::Testing
