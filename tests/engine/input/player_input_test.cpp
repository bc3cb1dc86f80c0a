/*
 * Runs a PlayerInput inside a real Runtime and checks which actions fire, when, and what happens
 * when it cannot be activated. Keys fed into the InputState become visible in the frame's input
 * phase, the player then updates the actions of its current map and sends messages, and a watcher
 * component notes both the messages and the polled state in a log. Each test feeds input, runs a
 * frame and then takes the log.
 */
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/input/player_input.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Engine::InputActionType;
using Engine::KeyCode;
using Engine::PlayerInput;

// Both maps have an action called "jump", on different keys, so a test can tell which map
// answered. Each call builds a new asset, so assigning the result again really replaces the
// actions.
std::shared_ptr<Engine::InputActionAsset> Controls()
{
    auto asset = Engine::Asset::Create<Engine::InputActionAsset>("Controls");
    asset->Maps.push_back({.Name = "Player",
                           .Actions = {{.Name = "jump", .Bindings = {{.Key = KeyCode::Space}}},
                                       {.Name = "move",
                                        .Type = InputActionType::Vector2,
                                        .Bindings = {{.Axis = "Horizontal", .AxisY = "Vertical"}}}}});
    asset->Maps.push_back({.Name = "UI",
                           .Actions = {{.Name = "back", .Bindings = {{.Key = KeyCode::Escape}}},
                                       {.Name = "jump", .Bindings = {{.Key = KeyCode::Return}}}}});
    return asset;
}

// Notes, in its Update, what the player's jump action shows, and the messages it receives.
class JumpWatcher : public Engine::Component
{
public:
    // Keeps a reference, so the log has to outlive the component.
    explicit JumpWatcher(std::vector<std::string>& a_log) : m_log(a_log)
    {
        // The message for an action is the method named "On" followed by the action's name, with
        // its case unchanged.
        RegisterMethod("Onjump", [this] { m_log.push_back("message"); });
    }
    void Update() override
    {
        // Looked up anew in every frame, so the watcher follows a switch of map or new actions.
        if (const auto jump = GetObject().GetComponent<PlayerInput>()->FindAction("jump"))
        {
            if (jump->Triggered())
                m_log.push_back("triggered");
            if (jump->Released())
                m_log.push_back("released");
        }
    }

private:
    std::vector<std::string>& m_log;
};

// The order of the members matters. The log and the input come before the runtime, so they are
// destroyed after it and after the components and hook that refer to them. The references below
// the runtime are initialised from it in turn.
struct PlayerInputFixture : testing::Test
{
    PlayerInputFixture()
    {
        // Without this hook nothing would begin input frames, and fed keys would never show.
        runtime.AddHook(Engine::FramePhase::Input, [this] { input.BeginFrame(); });
        player.Actions = Controls();
        // The component was added before it had any actions. Switching it off and on lets it
        // activate again, now with a map to read.
        player.SetEnabled(false);
        player.SetEnabled(true);
    }
    // Empties the log as it returns it, so each check sees just what happened since the last one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    Engine::InputState input;
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::Object& object = runtime.GetWorld().CreateObject("Player");
    PlayerInput& player = object.AddComponent<PlayerInput>();
    JumpWatcher& watcher = object.AddComponent<JumpWatcher>(log);
};

TEST_F(PlayerInputFixture, ActionsOfTheDefaultMapTriggerInTheFrameTheirKeyWentDown)
{
    ASSERT_TRUE(player.InputIsActive());
    EXPECT_EQ(player.CurrentActionMap()->Name(), "Player");
    input.SetKey(KeyCode::Space, true);
    // Both edges are fed before one frame. The input state spreads them over two, so the action
    // triggers in the first and is released in the second.
    input.SetKey(KeyCode::Space, false);
    runtime.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"message", "triggered"}));
    runtime.RunFrame();
    // A release can be polled but sends no message.
    EXPECT_EQ(Take(), (std::vector<std::string>{"released"}));

    input.SetAxis("Horizontal", 0.3f);
    input.SetAxis("Vertical", -1.0f);
    runtime.RunFrame();
    // The two axes come through as they are: (0.3, -1) is slightly longer than 1 and is not
    // shortened.
    EXPECT_EQ(player.FindAction("move")->ReadVector2(), Engine::Vec2(0.3f, -1.0f));
}

TEST_F(PlayerInputFixture, LookupsTryTheCurrentMapFirstThenTheOthers)
{
    EXPECT_EQ(player.FindAction("jump"), player.CurrentActionMap()->FindAction("jump"));
    EXPECT_NE(player.FindAction("back"), nullptr); // only in "UI", which is not read
    EXPECT_EQ(player.FindAction("fly"), nullptr);

    input.SetKey(KeyCode::Escape, true);
    runtime.RunFrame();
    // Escape is down, but its action belongs to a map that is not being read.
    EXPECT_FALSE(player.FindAction("back")->Triggered());

    ASSERT_TRUE(player.SwitchCurrentActionMap("UI"));
    EXPECT_TRUE(player.InputIsActive());
    input.SetKey(KeyCode::Return, true);
    runtime.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"message", "triggered"})); // "jump" of the UI map
    // Escape was never let go, so its action shows as pressed once the UI map is the current one.
    EXPECT_TRUE(player.FindAction("back")->IsPressed());

    Engine::LogCapture capture;
    EXPECT_FALSE(player.SwitchCurrentActionMap("Vehicle"));
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "Vehicle"), 1);
    // A failed switch leaves the current map in place.
    EXPECT_EQ(player.CurrentActionMap()->Name(), "UI");
}

TEST_F(PlayerInputFixture, NothingIsReadWhileDisabledOrDeactivated)
{
    player.SetEnabled(false);
    EXPECT_FALSE(player.InputIsActive());
    input.SetKey(KeyCode::Space, true);
    runtime.RunFrame();
    EXPECT_TRUE(Take().empty());

    player.SetEnabled(true);
    player.DeactivateInput();
    // Lets go of the key while nothing is read, so that the press further down is a new edge.
    input.SetKey(KeyCode::Space, false);
    runtime.RunFrame();
    EXPECT_TRUE(Take().empty());

    player.ActivateInput();
    input.SetKey(KeyCode::Space, true);
    runtime.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"message", "triggered"}));
}

TEST_F(PlayerInputFixture, NotificationsCanBeSwitchedOff)
{
    // This silences just the messages; polling the action works as before.
    player.Notifications = Engine::PlayerNotifications::None;
    input.SetKey(KeyCode::Space, true);
    runtime.RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"triggered"}));
}

TEST_F(PlayerInputFixture, NewActionsReplaceTheMapsAndKeepTheInputActive)
{
    // Held across the replacement to show that the old action stays readable but gets no more
    // input.
    const auto oldJump = player.FindAction("jump");
    player.Actions = Controls();
    EXPECT_NE(player.FindAction("jump"), oldJump);
    // No switching off and on is needed: the active state carries over to the new maps.
    EXPECT_TRUE(player.InputIsActive());
    input.SetKey(KeyCode::Space, true);
    runtime.RunFrame();
    EXPECT_TRUE(player.FindAction("jump")->IsPressed());
    EXPECT_FALSE(oldJump->IsPressed());
}

// Removes one obstacle after another, so each activation fails for the next reason: first no
// actions, then no map of the default name, then no input.
TEST(PlayerInputWithout, ActionsAMapOrInputItWarnsAndStaysInactive)
{
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::Object& object = runtime.GetWorld().CreateObject("Player");
    Engine::LogCapture capture;
    PlayerInput& player = object.AddComponent<PlayerInput>();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning), 0); // nothing to activate yet
    player.ActivateInput();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "no actions"), 1);

    player.Actions = Controls();
    player.DefaultActionMap = "Vehicle";
    player.ActivateInput();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "no action map"), 1);

    player.DefaultActionMap = "Player";
    player.Actions = Controls();
    // A precondition: an InputState still alive from elsewhere would let the activation succeed.
    ASSERT_EQ(Engine::InputState::Current(), nullptr);
    player.ActivateInput();
    EXPECT_EQ(capture.Count(Engine::LogLevel::Warning, "no input"), 1);
    EXPECT_FALSE(player.InputIsActive());
    // Actions can be looked up even though activation failed.
    EXPECT_NE(player.FindAction("jump"), nullptr);
}
} // namespace
