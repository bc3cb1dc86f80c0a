// The runner in Playground, headless, as the program runs it: the jump key before each lane's
// obstacle, standing and running, through the game's own database and moves.

#include "app/host.h"
#include "app/layers.h"
#include "app/parkour_sheets.h"
#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "content/scenes.h"
#include "content/scenes/playground.h"
#include "content/scenes/runner.h"
#include "engine/input/input_state.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace App
{
namespace
{
using Engine::Vec3;

// How the runner comes to the obstacle: from a stand with the stick let go, walked up against it
// with the stick still held forward, or at a run.
enum class Start
{
    Standing,
    PressedAgainst,
    Running,
};

class Playground : public testing::TestWithParam<std::tuple<int, Start>>
{
protected:
    void SetUp() override
    {
        Content::RegisterScenes(m_runtime.GetWorld().Scenes());
        BindLayers(m_host, m_runtime, Options{.Headless = true});
        ASSERT_TRUE(m_runtime.StartIn("Playground"));
        m_runtime.RunFrames(20);
        m_player = m_runtime.GetWorld().Find(Content::k_runnerName);
        ASSERT_TRUE(m_player);
        m_character = m_player->GetComponent<Vantrel::VZCharacter>();
        ASSERT_TRUE(m_character);
    }
    Vec3 Position() const { return m_player->GetTransform().Position(); }
    Engine::InputState& Input() const { return *Engine::InputState::Current(); }

    Engine::Runtime m_runtime{{.FixedFrames = true}};
    Host m_host;
    Engine::Object* m_player = nullptr;
    Vantrel::VZCharacter* m_character = nullptr;
};

TEST_P(Playground, TheJumpKeyTakesTheRunnerOverOrOntoTheObstacle)
{
    const auto [index, start] = GetParam();
    const Content::PlaygroundLane lane = Content::PlaygroundLanes()[static_cast<size_t>(index)];
    const bool running = start == Start::Running;
    const bool pressed = start == Start::PressedAgainst;
    if (pressed && lane.Yaw != 0.0f)
        GTEST_SKIP() << "pushed into a slanted face the runner slides along it";
    const bool onTop = lane.Depth >= 3.0f;
    const float x = static_cast<float>(index) * Content::k_playgroundLaneWidth;
    m_player->GetTransform().SetPosition({x, 0.0f, running ? 0.0f : Content::k_playgroundObstacleAhead - 1.3f});
    m_runtime.RunFrames(30);
    if (running)
    {
        m_host.Engine->HoldStick({0.0f, 1.0f});
        for (int frame = 0; frame < 300 && Position().z < Content::k_playgroundObstacleAhead - 2.4f; ++frame)
            m_runtime.RunFrame();
    }
    else if (pressed)
    {
        // Walked into it, the body stopped by it and the stick still held on.
        m_host.Engine->HoldStick({0.0f, 1.0f});
        m_runtime.RunFrames(90);
        ASSERT_NEAR(Position().z, Content::k_playgroundObstacleAhead - 0.3f, 0.02f);
        ASSERT_LT(m_character->Wrapper()->GetCurrentGroundSpeed(), 0.1f);
    }
    Input().SetKey(Engine::KeyCode::Space, true);
    m_runtime.RunFrame();
    Input().SetKey(Engine::KeyCode::Space, false);
    // A running or pushing start keeps the stick forward, as a player running on does; a standing
    // one lets go.
    ASSERT_EQ(m_character->currentState, Vantrel::VZCharacter::CharacterState::Parkour);

    const Content::SheetBox box{{x, lane.Height / 2.0f, Content::k_playgroundObstacleAhead + lane.Depth / 2.0f},
                                {Content::k_playgroundLaneWidth - 1.0f, lane.Height, lane.Depth},
                                lane.Yaw};
    float largestStep = 0.0f;
    float closestHand = 10.0f;
    float legDepth = 0.0f;
    Vec3 last = Position();
    int frames = 0;
    for (; frames < 210; ++frames)
    {
        m_runtime.RunFrame();
        largestStep = std::max(largestStep, glm::distance(last, Position()));
        last = Position();
        legDepth = std::max(legDepth, LegDepthInBox(*m_player, box));
        if (auto readout = Content::ReadRunner(m_runtime.GetWorld()))
            for (const Vec3& hand : {readout->LeftHand, readout->RightHand})
                closestHand = std::min(closestHand, std::abs(hand.y - lane.Height));
        if (m_character->currentState == Vantrel::VZCharacter::CharacterState::Locomotion &&
            m_character->Wrapper()->IsGrounded())
            break;
    }
    // Back in locomotion on the ground within 3.5 s, with no frame's jump of the root over 0.35 m.
    EXPECT_LT(frames, 210);
    EXPECT_LE(largestStep, 0.35f);
    // The hands come down on the top; knees, ankles and toes stay out of the obstacle. A body
    // pressed against it has no room for the crouch and the foot on the face that the moves begin
    // with: there the legs reach into it, and only where the move ends is checked.
    if (!pressed)
    {
        EXPECT_LE(closestHand, 0.1f);
        EXPECT_LE(legDepth, 0.05f);
    }
    EXPECT_TRUE(m_character->Wrapper()->gravityEnabled);
    EXPECT_TRUE(m_character->Wrapper()->CollisionEnabled());
    if (onTop)
    {
        EXPECT_NEAR(Position().y, lane.Height, 0.05f);
        EXPECT_GT(Position().z, Content::k_playgroundObstacleAhead);
    }
    else
    {
        EXPECT_NEAR(Position().y, 0.0f, 0.05f);
        EXPECT_GT(Position().z, Content::k_playgroundObstacleAhead + lane.Depth / std::cos(glm::radians(lane.Yaw)));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLane, Playground,
                         testing::Combine(testing::Range(0, static_cast<int>(Content::PlaygroundLanes().size())),
                                          testing::Values(Start::Standing, Start::PressedAgainst, Start::Running)));
} // namespace
} // namespace App
