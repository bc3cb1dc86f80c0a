#include <gtest/gtest.h>

#include "app/host.h"
#include "app/layers.h"
#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "content/player_settings.h"
#include "content/scenes.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/anim_data.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace App
{
namespace
{
using Engine::Vec3;
using State = Vantrel::VZCharacter::CharacterState;

bool HasTag(Kiv::ETags a_set, Kiv::ETags a_bit) { return (Kiv::Bits(a_set) & Kiv::Bits(a_bit)) != 0; }

// The player in Flat over the game's own motion database, driven by the program's script commands.
class PlayerInFlat : public testing::Test
{
protected:
    void SetUp() override
    {
        Content::RegisterScenes(m_runtime.GetWorld().Scenes());
        BindLayers(m_host, m_runtime, Options{.Headless = true});
        ASSERT_TRUE(m_runtime.StartIn("Flat"));
        Frames(2);
        m_character = m_runtime.GetWorld().FindObjectOfType<Vantrel::VZCharacter>();
        ASSERT_NE(m_character, nullptr);
        ASSERT_TRUE(m_character->IsInitialized()) << "the motion database is missing";
    }

    void Run(const ScriptArguments& a_command) { ASSERT_FALSE(m_host.Commands.Run(a_command)); }
    void Frames(int a_count) { m_runtime.RunFrames(a_count); }
    void Stick(float a_x, float a_z) { Run(StickCommand{{a_x, a_z}}); }
    void Key(const char* a_key, bool a_down) { Run(KeyCommand{a_key, a_down}); }
    Vec3 Position() const { return m_character->GetTransform().Position(); }
    Kiv::KivAnimator& Animator() const { return *m_character->kivAnimator; }
    Kiv::ETags Tag(const std::vector<std::string>& a_names, const std::string& a_name) const
    {
        const auto found = std::find(a_names.begin(), a_names.end(), a_name);
        return found == a_names.end() ? Kiv::ETags::None : static_cast<Kiv::ETags>(1u << (found - a_names.begin()));
    }
    // Metres per second over the ground across a_frames frames.
    float Speed(int a_frames)
    {
        const Vec3 from = Position();
        Frames(a_frames);
        const Vec3 to = Position();
        return std::hypot(to.x - from.x, to.z - from.z) / (static_cast<float>(a_frames) / 60.0f);
    }
    // The highest point and the states passed over a_frames frames.
    float Flight(int a_frames, std::vector<State>* a_states = nullptr)
    {
        float top = Position().y;
        for (int frame = 0; frame < a_frames; ++frame)
        {
            Frames(1);
            top = std::max(top, Position().y);
            if (a_states && (a_states->empty() || a_states->back() != m_character->currentState))
                a_states->push_back(m_character->currentState);
        }
        return top;
    }

    Engine::Runtime m_runtime{{.FixedFrames = true}};
    Host m_host;
    Vantrel::VZCharacter* m_character = nullptr;
};

// Each mode held with the stick forward: the speed of its record, its tags and calibration set.
TEST_F(PlayerInFlat, EachModeRunsAtItsSpeedWithItsTagsAndCalibration)
{
    const auto& data = *Animator().CurrentAnimData();
    const auto config = Content::PlayerConfig();
    struct Row
    {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
        float speed;          // metres per second
        const char* required; // a required tag the animator holds, "" for none
        const char* favour;   // a favour tag it holds
        const char* calibration;
    };
    const Row rows[] = {
        {"walk", [&] { m_character->setCanRun(false); }, [&] { m_character->setCanRun(true); },
         config->walkSettings.speed, "", "Walk", "General"},
        {"run", [] {}, [] {}, config->runSettings.speed, "", "Run", "General"},
        {"sprint", [&] { Key("left-shift", true); }, [&] { Key("left-shift", false); }, config->sprintSettings.speed,
         "", "Sprint", "Sprint"},
        {"crouch", [&] { m_character->SetCrouching(true); }, [&] { m_character->SetCrouching(false); },
         config->crouchSettings.speed, "Crouch", "", "General"},
        {"strafe", [&] { m_character->SetStrafing(true); }, [&] { m_character->SetStrafing(false); },
         config->strafeSettings.speed, "Strafe", "", "Strafe"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.enter();
        Stick(0.0f, 1.0f);
        Frames(120);
        const float speed = Speed(60);
        EXPECT_NEAR(speed, row.speed, 0.12f * row.speed);
        if (row.required[0])
        {
            EXPECT_TRUE(HasTag(Animator().RequiredTags(), Tag(data.TagNames, row.required)));
        }
        else
        {
            EXPECT_EQ(Animator().RequiredTags(), Kiv::ETags::None);
        }
        if (row.favour[0])
        {
            EXPECT_TRUE(HasTag(Animator().FavourTags(), Tag(data.FavourTagNames, row.favour)));
        }
        ASSERT_TRUE(Animator().CurrentCalibration());
        EXPECT_EQ(Animator().CurrentCalibration()->CalibrationName, row.calibration);
        Stick(0.0f, 0.0f);
        row.leave();
        Frames(90);
    }
}

TEST_F(PlayerInFlat, SprintingPassesSevenMetresASecond)
{
    Stick(0.0f, 1.0f);
    Key("left-shift", true);
    Frames(120);
    EXPECT_GT(Speed(60), 7.0f);
}

// The jump button: a tap jumps the jump height, a hold the big jump's; each lands and hands back.
TEST_F(PlayerInFlat, ATapJumpsItsHeightAndAHoldHigher)
{
    const struct
    {
        const char* name;
        int held; // frames
        float height;
    } rows[] = {{"tap", 2, Content::k_jumpHeight}, {"hold", 40, Content::k_bigJumpHeight}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const float ground = Position().y;
        Key("space", true);
        Frames(row.held);
        Key("space", false);
        std::vector<State> states;
        const float top = Flight(200, &states);
        EXPECT_NEAR(top - ground, row.height, 0.12f);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front(), State::JumpingFalling);
        EXPECT_EQ(m_character->currentState, State::Locomotion);
        EXPECT_TRUE(m_character->controllerWrapper->IsGrounded());
    }
}

// Off a ledge at a run: the landing the drop and the way ahead call for, back in control after.
TEST_F(PlayerInFlat, ALedgeGivesEachLanding)
{
    const struct
    {
        const char* name;
        float ledge;    // metres
        bool wall;      // 4 m past the foot of the ledge
        int landing;    // the LandingType
        bool sprinting; // the run off the ledge
    } rows[] = {{"1.2 m: normal", 1.2f, false, 0, false},
                {"3 m into the open: roll", 3.0f, false, 1, false},
                {"3 m at a wall: heavy", 3.0f, true, 2, false}};
    float x = 0.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Stairs of 0.15 m up to a platform that ends 16 m ahead of the player.
        const Vec3 start = Position();
        const int steps = static_cast<int>(std::lround(row.ledge / 0.15f));
        for (int i = 0; i < steps; ++i)
        {
            const float height = 0.15f * static_cast<float>(i + 1);
            const float near = start.z + 2.0f + 0.4f * static_cast<float>(i);
            const float far = start.z + 16.0f;
            Run(BoxCommand{{start.x, height / 2, (near + far) / 2}, {12.0f, height, far - near}, 0.0f});
        }
        if (row.wall)
            Run(BoxCommand{{start.x, 2.0f, start.z + 20.5f}, {14.0f, 4.0f, 1.0f}, 0.0f});
        std::vector<int> landings;
        const auto id = m_character->movement->onLand.Add([&](int a_type) { landings.push_back(a_type); });
        Stick(0.0f, 1.0f);
        Frames(300);
        Stick(0.0f, 0.0f);
        Frames(120);
        m_character->movement->onLand.Remove(id);
        EXPECT_EQ(landings, std::vector<int>{row.landing});
        EXPECT_EQ(m_character->currentState, State::Locomotion);
        EXPECT_LT(Position().y, 0.1f);
        EXPECT_TRUE(m_character->controllerWrapper->gravityEnabled);
        EXPECT_EQ(Animator().RootMotion(), Kiv::EKivRootMotion::RootMotionApplicator);
        // The boxes stay: the next row starts 20 m to the side.
        x += 20.0f;
        m_character->controllerWrapper->SetPosition({x, 0.0f, 0.0f});
        Frames(10);
    }
}

// The player in Flat is the parkour runner: before a chest-high platform the jump key mantles onto
// it, but under a low ceiling, where there is no room to stand up there, no move starts and the key
// jumps as it does in the open.
TEST_F(PlayerInFlat, TheJumpKeyMantlesOntoAPlatformButNotUnderALowCeiling)
{
    const struct
    {
        const char* name;
        bool ceiling;
        State first; // the first state after locomotion
    } rows[] = {{"a platform", false, State::Parkour}, {"a platform under a low ceiling", true, State::JumpingFalling}};
    float x = 0.0f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Vec3 start = Position();
        // 1.6 m high and 3 m deep, its face 1.3 m ahead; the ceiling 2.3 m up over the way to it.
        Run(BoxCommand{{start.x, 0.8f, start.z + 2.8f}, {3.0f, 1.6f, 3.0f}, 0.0f});
        if (row.ceiling)
            Run(BoxCommand{{start.x, 2.4f, start.z + 0.8f}, {3.0f, 0.2f, 1.0f}, 0.0f});
        Frames(5);
        Key("space", true);
        Frames(2);
        Key("space", false);
        std::vector<State> states;
        for (int frame = 0; frame < 210; ++frame)
        {
            Frames(1);
            if (states.empty() || states.back() != m_character->currentState)
                states.push_back(m_character->currentState);
        }
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.front(), row.first);
        EXPECT_EQ(std::count(states.begin(), states.end(), State::Parkour), row.ceiling ? 0 : 1);
        EXPECT_EQ(m_character->currentState, State::Locomotion);
        EXPECT_NEAR(Position().y, row.ceiling ? 0.0f : 1.6f, 0.05f);
        x += 20.0f;
        m_character->controllerWrapper->SetPosition({x, 0.0f, 0.0f});
        Frames(10);
    }
}

// Hidden at any frame of a big jump and shown again, the player is in plain locomotion within 3 s
// and runs with the stick.
TEST_F(PlayerInFlat, AJumpInterruptedAtAnyFrameHandsControlBack)
{
    for (int hideAt = 0; hideAt < 90; hideAt += 6)
    {
        SCOPED_TRACE(hideAt);
        Key("space", true);
        Frames(30);
        Key("space", false);
        Frames(hideAt);
        m_character->GetObject().SetActive(false);
        Frames(1);
        m_character->GetObject().SetActive(true);
        Frames(180);
        EXPECT_EQ(m_character->currentState, State::Locomotion);
        EXPECT_TRUE(m_character->controllerWrapper->IsGrounded());
        EXPECT_TRUE(m_character->controllerWrapper->gravityEnabled);
        EXPECT_TRUE(m_character->controllerWrapper->CollisionEnabled());
        EXPECT_EQ(Animator().RootMotion(), Kiv::EKivRootMotion::RootMotionApplicator);
        Stick(0.0f, 1.0f);
        Frames(60);
        EXPECT_GT(Speed(30), 3.0f);
        Stick(0.0f, 0.0f);
        Frames(60);
        if (testing::Test::HasFailure())
            return;
    }
}
} // namespace
} // namespace App
