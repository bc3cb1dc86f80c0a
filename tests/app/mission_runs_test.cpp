// Both gameplay courses played through the program's own layers, headless, with nothing but what a
// player has: the stick, the jump and sprint keys and the buttons on the screen. A route follower
// steers toward the next gate (by a few turns where the way bends), jumps where something stands
// in its way or the roof ends, and sprints on the straights; every checkpoint mission is offered
// after a minute of play, accepted by its button and won inside its time.

#include "app/host.h"
#include "app/layers.h"
#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "content/player_input.h"
#include "content/scenes.h"
#include "engine/core/clock.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_components.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/control_switching.h"
#include "game/game_settings.h"
#include "game/missions.h"
#include "game/parkour_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace App
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using State = Vantrel::VZCharacter::CharacterState;

constexpr float k_frame = 1.0f / 60.0f;
constexpr float k_lookAhead = 2.0f; // metres along the route

// A scene as the program plays it, its objective panel closed.
class PlayedScene
{
public:
    explicit PlayedScene(const char* a_scene)
    {
        Content::RegisterScenes(m_runtime.GetWorld().Scenes());
        BindLayers(m_host, m_runtime, Options{.Headless = true});
        GameSettings().SetInt(MissionsManager::k_levelKey, 0);
        EXPECT_TRUE(m_runtime.StartIn(a_scene));
        m_runtime.RunFrames(2);
        EXPECT_TRUE(Tap("Start"));
        m_runtime.RunFrames(2);
    }

    Engine::Runtime& Runtime() { return m_runtime; }
    Engine::World& World() { return m_runtime.GetWorld(); }
    Engine::InputState& Input() { return *Engine::InputState::Current(); }
    bool Tap(const char* a_button) { return m_host.Engine->Ui().TapButton(a_button); }
    bool Shown(const char* a_name)
    {
        const Engine::Object* object = m_runtime.GetWorld().Find(a_name, true);
        return object && object->ActiveInHierarchy();
    }

    Engine::Object& Player() const { return *ParkourManager::Instance->currentPlayer; }
    Vantrel::VZCharacter& Character() const { return *Player().GetComponent<Vantrel::VZCharacter>(); }
    KivGameplay::VZCharacterControllerWrapper& Wrapper() const
    {
        return *Player().GetComponent<KivGameplay::VZCharacterControllerWrapper>();
    }
    Vec3 Position() const { return Player().GetTransform().Position(); }

    // The stick that runs the character toward a_direction (world, flat), as the camera sees it.
    void Steer(const Vec3& a_direction)
    {
        const Engine::Camera* camera = Engine::Camera::Main();
        Vec3 forward = camera ? camera->GetTransform().Forward() : Engine::k_forward;
        forward.y = 0.0f;
        forward = Engine::SafeNormalize(forward);
        const Vec3 right{forward.z, 0.0f, -forward.x};
        const Vec3 way = Engine::SafeNormalize(Vec3{a_direction.x, 0.0f, a_direction.z});
        const Vec2 stick{glm::dot(way, right), glm::dot(way, forward)};
        const float length = glm::length(stick);
        m_host.Engine->HoldStick(length > 1e-4f ? stick / length : Vec2{0.0f, 1.0f});
    }
    void Release() { m_host.Engine->HoldStick(Vec2{0.0f}); }

    // Runs frames until a_done holds, at most a_seconds of frames; whether it held.
    template <typename Done>
    bool Until(Done a_done, float a_seconds)
    {
        for (int frame = 0; frame < int(a_seconds * 60.0f) && !a_done(); ++frame)
            m_runtime.RunFrame();
        return a_done();
    }

private:
    Engine::Runtime m_runtime{{.FixedFrames = true}};
    Host m_host;
};

// A player's eyes and thumbs on one course: runs a route of points, back onto the line between
// them when it drifts, slows down before a sharp turn, jumps what stands in the way and the ends of
// roofs, and sprints while the way ahead is straight and long.
class RouteFollower
{
public:
    explicit RouteFollower(PlayedScene& a_game) : m_game(a_game), m_was(a_game.Position()) {}

    // From where the character stands, through a_points in order.
    void Run(std::vector<Vec3> a_points, std::vector<bool> a_gates = {})
    {
        m_from = m_game.Position();
        m_points = std::move(a_points);
        m_gates = std::move(a_gates);
        m_gates.resize(m_points.size(), false);
        m_next = 0;
        m_braking = false;
        m_noBrake = false;
    }
    // The gate the route heads for was passed.
    void Passed()
    {
        if (!Done() && m_gates[m_next])
            Advance();
    }
    bool Done() const { return m_next >= m_points.size(); }

    // One frame of the route; the frame itself is the caller's to run.
    void Tick()
    {
        Look();
        if (Done())
            return Stop();
        const Vec3 at = m_game.Position();
        const Vec3 to = m_points[m_next];
        const Vec3 line = Flat(to - m_from);
        const float length = std::max(glm::length(line), 1e-3f);
        const Vec3 along = line / length;
        const float here = glm::dot(Flat(at - m_from), along);
        const float left = length - here;
        const bool gate = m_gates[m_next];
        const float turn = m_next + 1 < m_points.size() ? TurnAt(m_next) : 0.0f;
        if (!m_noBrake && (m_braking || (turn > 40.0f && left < BrakingDistance() && m_speed > 1.0f)))
        {
            // Coast to a stand before a sharp turn, so that the next line starts straight; a gate
            // not yet passed is walked up to.
            m_braking = true;
            Stop();
            if (m_speed < 0.6f)
            {
                if (left > 0.8f)
                    m_braking = false; // stopped short: on again
                else if (gate)
                    m_noBrake = true;
                else
                    Advance();
            }
            return;
        }
        if (!gate && (left < 0.3f || glm::length(Flat(to - at)) < 0.8f))
        {
            Advance();
            return Tick();
        }
        const float clamped = glm::clamp(here, 0.0f, length);
        const float off = glm::length(Flat(at - (m_from + along * clamped)));
        Aim(m_from + along * std::min(clamped + k_lookAhead, length + 1.0f), left, off < 0.6f ? along : Vec3{0.0f});
    }

    void Stop()
    {
        m_game.Input().SetKey(Content::k_sprintKey, false);
        m_game.Input().SetKey(Content::k_jumpKey, false);
        m_game.Release();
    }

private:
    static Vec3 Flat(const Vec3& a_v) { return {a_v.x, 0.0f, a_v.z}; }
    ControlSwitching& Stamina() const { return *ParkourManager::Instance->controller; }

    void Advance()
    {
        m_from = m_points[m_next];
        ++m_next;
        m_braking = false;
        m_noBrake = false;
    }

    // Degrees the route turns at point a_index.
    float TurnAt(std::size_t a_index) const
    {
        const Vec3 from = a_index == 0 ? m_from : m_points[a_index - 1];
        const Vec3 in = Engine::SafeNormalize(Flat(m_points[a_index] - from));
        const Vec3 out = Engine::SafeNormalize(Flat(m_points[a_index + 1] - m_points[a_index]));
        return glm::degrees(std::acos(glm::clamp(glm::dot(in, out), -1.0f, 1.0f)));
    }

    // Metres the character runs on once the stick lets go, at the speed it runs now.
    float BrakingDistance() const { return 0.3f + m_speed * m_speed / 9.0f; }

    // Where the character went over the last frame and how fast, in game time.
    void Look()
    {
        const Vec3 at = m_game.Position();
        const Vec3 moved = Flat(at - m_was);
        m_was = at;
        m_speed = glm::length(moved) / std::max(Engine::Time::DeltaTime(), 1e-6f);
        if (glm::length(moved) > 1e-4f)
            m_heading = Engine::SafeNormalize(moved);
    }

    // Steers toward a_point, a_left metres from the end of the line; jumps only while the character
    // runs straight along a_line (none while it is off the line).
    void Aim(const Vec3& a_point, float a_left, const Vec3& a_line)
    {
        Engine::InputState& input = m_game.Input();
        const Vec3 at = m_game.Position();
        m_game.Steer(Flat(a_point - at));
        // The moves take an obstacle up to 25 degrees off head-on.
        const float within = std::cos(glm::radians(25.0f));
        const bool lined =
            glm::dot(m_heading, a_line) > within &&
            glm::dot(Engine::SafeNormalize(Flat(m_game.Player().GetTransform().Forward())), a_line) > within;
        const Vantrel::VZCharacter& character = m_game.Character();
        const bool free = character.currentState == State::Locomotion && m_game.Wrapper().IsGrounded();
        input.SetKey(Content::k_sprintKey, lined && a_left > 8.0f && !Stamina().isEnergyLow);

        m_sinceJump += Engine::Time::DeltaTime();
        bool jump = false;
        if (free && lined && m_sinceJump > 0.6f)
            jump = SomethingAhead(at, m_heading) || EdgeAhead(at, m_heading);
        input.SetKey(Content::k_jumpKey, jump);
        if (jump)
            m_sinceJump = 0.0f;
    }

    bool Solid(const Engine::PhysicsHit& a_hit) const
    {
        return a_hit.HitCollider && &a_hit.HitCollider->GetObject() != &m_game.Player();
    }

    // Knee-high, within reach of the moves at the speed the character runs, and far enough that the
    // move has room to start.
    bool SomethingAhead(const Vec3& a_at, const Vec3& a_facing) const
    {
        Engine::PhysicsScene* physics = Engine::PhysicsScene::For(m_game.World());
        const float reach = m_speed > 4.5f ? 3.0f : 2.3f;
        // The first thing the ray meets; a slope is walked up, not climbed.
        const Engine::PhysicsHit* first = nullptr;
        const std::vector<Engine::PhysicsHit> hits =
            physics->RaycastAll(a_at + Vec3{0.0f, 0.5f, 0.0f}, a_facing, reach, Engine::k_defaultRaycastLayers,
                                Engine::QueryTriggers::Ignore);
        for (const Engine::PhysicsHit& hit : hits)
            if (Solid(hit) && (!first || hit.Distance < first->Distance))
                first = &hit;
        if (!first || first->Normal.y >= 0.6f)
            return false;
        const float nearest = first->Distance;
        return nearest >= 1.4f && nearest <= reach;
    }

    // The roof ends a stride ahead: no ground there within 0.7 m below the feet.
    bool EdgeAhead(const Vec3& a_at, const Vec3& a_facing) const
    {
        Engine::PhysicsScene* physics = Engine::PhysicsScene::For(m_game.World());
        const float stride = m_speed > 6.0f ? 1.4f : 0.9f;
        const auto ground = physics->Raycast(a_at + a_facing * stride + Vec3{0.0f, 0.5f, 0.0f}, -Engine::k_up, 1.2f,
                                             Engine::k_defaultRaycastLayers, Engine::QueryTriggers::Ignore);
        return !ground;
    }

    PlayedScene& m_game;
    std::vector<Vec3> m_points;
    std::vector<bool> m_gates; // passed only when the game says so
    std::size_t m_next = 0;
    Vec3 m_from{0.0f};
    bool m_braking = false;
    bool m_noBrake = false;
    float m_sinceJump = 10.0f;
    Vec3 m_was{0.0f};
    Vec3 m_heading{0.0f};
    float m_speed = 0.0f;
};

// Runs a_route until the character starts a parkour move, at most a_seconds of frames.
bool RunIntoAMove(PlayedScene& a_game, RouteFollower& a_follower, std::vector<Vec3> a_route, float a_seconds)
{
    a_follower.Run(std::move(a_route));
    for (int frame = 0; frame < int(a_seconds * 60.0f) && !a_follower.Done(); ++frame)
    {
        a_follower.Tick();
        a_game.Runtime().RunFrame();
        if (a_game.Character().currentState == State::Parkour)
            return true;
    }
    return false;
}

// Runs a_route to its end, at most a_seconds of frames, or until a_stop holds.
template <typename Stop>
void RunRoute(PlayedScene& a_game, RouteFollower& a_follower, std::vector<Vec3> a_route, float a_seconds, Stop a_stop)
{
    a_follower.Run(std::move(a_route));
    for (int frame = 0; frame < int(a_seconds * 60.0f) && !a_follower.Done() && !a_stop(); ++frame)
    {
        a_follower.Tick();
        a_game.Runtime().RunFrame();
    }
    a_follower.Stop();
}

// After an interruption: the character comes down, moves again under the stick, with gravity and
// collision on, at full speed of time and with every panel closed.
void ExpectPlayGoesOn(PlayedScene& a_game)
{
    a_game.Release();
    ASSERT_TRUE(a_game.Until(
        [&] { return a_game.Character().currentState == State::Locomotion && a_game.Wrapper().IsGrounded(); }, 3.0f))
        << "state " << int(a_game.Character().currentState);
    EXPECT_TRUE(a_game.Player().ActiveInHierarchy());
    EXPECT_TRUE(a_game.Wrapper().gravityEnabled);
    EXPECT_TRUE(a_game.Wrapper().CollisionEnabled());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(ParkourManager::Instance->PopupOn);
    for (const char* panel : {"EmotePanel", "SwitchPanel", "PausePanel", "DeadPanel", "HealthPopup"})
        EXPECT_FALSE(a_game.Shown(panel)) << panel;
    const Vec3 from = a_game.Position();
    a_game.Steer({1.0f, 0.0f, 0.0f}); // along the line of vents, where nothing is in the way
    a_game.Runtime().RunFrames(90);
    a_game.Release();
    EXPECT_GT(glm::length(a_game.Position() - from), 2.0f) << "runs again";
    EXPECT_GT(a_game.Position().y, -1.0f) << "still on the roof";
}

// An emote and then a character switch, each taken in the middle of a vault over a vent of the
// plaza: the vault gives way and play goes on.
TEST(VaultInterruptions, AnEmoteAndACharacterSwitchInTheMiddleOfAVault)
{
    PlayedScene game("GamePlay");
    RouteFollower follower(game);
    ASSERT_TRUE(game.Until([&] { return game.Wrapper().IsGrounded(); }, 2.0f));
    // To the south end of the line of vents, then over the first.
    const std::vector<Vec3> toTheVents = {{-12.0f, 0.0f, -20.5f}, {-12.0f, 0.0f, -10.0f}};
    ASSERT_TRUE(RunIntoAMove(game, follower, toTheVents, 10.0f)) << "a vault over the vent";
    follower.Stop();
    ASSERT_TRUE(game.Tap("Emote")) << "the emote button is there in the middle of a vault";
    game.Runtime().RunFrames(25);
    EXPECT_EQ(game.Character().currentState, State::Parkour) << "still vaulting when the dancer takes over";
    game.Runtime().RunFrames(15);
    EXPECT_FALSE(game.Player().ActiveSelf()) << "the dancer took over";
    ASSERT_TRUE(game.Tap("Emote1"));
    game.Runtime().RunFrames(60);
    ASSERT_TRUE(game.Tap("CloseEmotes"));
    game.Runtime().RunFrame();
    {
        SCOPED_TRACE("after the emote");
        ExpectPlayGoesOn(game);
    }

    // Into the runner switch by the vents, whose offer slows time, and over a vent before taking it.
    Engine::Object* first = &game.Player();
    RunRoute(game, follower, {{-18.0f, 0.0f, -18.0f}}, 8.0f, [&] { return game.Shown("CharacterPopup"); });
    ASSERT_TRUE(game.Shown("CharacterPopup"));
    ASSERT_TRUE(RunIntoAMove(game, follower, toTheVents, 300.0f)) << "a vault with the offer open";
    follower.Stop();
    // A quarter of a second into the move, over the vent.
    const double started = Engine::Time::GameTime();
    ASSERT_TRUE(game.Until([&] { return Engine::Time::GameTime() > started + 0.25; }, 60.0f));
    ASSERT_EQ(game.Character().currentState, State::Parkour);
    ASSERT_TRUE(game.Tap("CharacterPopupTake"));
    game.Runtime().RunFrame();
    EXPECT_NE(&game.Player(), first) << "switched";
    EXPECT_FALSE(first->ActiveSelf());
    {
        SCOPED_TRACE("after the switch");
        ExpectPlayGoesOn(game);
    }
}

struct Course
{
    const char* Scene;
    // For each checkpoint mission, in the order the levels are offered: for each gate, the turns
    // the way takes before it (x, z).
    std::vector<std::vector<std::vector<Vec2>>> Turns;
};

const Course k_courses[] = {
    {"GamePlay", {{}, {}, {}}},
    // The gangways up to the middle pier and to the last quay.
    {"SecoundMode", {{{}, {}, {{-12.0f, 0.0f}, {-3.0f, 0.0f}}, {}}, {{}, {}, {{34.0f, 0.0f}, {43.0f, 0.0f}}, {}}, {}}},
};

class MissionRuns : public testing::TestWithParam<Course>
{
};

TEST_P(MissionRuns, EveryCheckpointMissionIsWonInItsTimeBySteering)
{
    const Course& course = GetParam();
    PlayedScene game(course.Scene);
    MissionsManager& missions = *MissionsManager::instance;

    std::size_t run = 0;
    for (std::size_t index = 0; index < missions.levels.size(); ++index)
    {
        LevelInfo& level = *missions.levels[index];
        if (level.missionType != MissionType::Checkpoint)
            continue;
        SCOPED_TRACE(fmt::format("{}: level {} \"{}\"", course.Scene, index, level.missionObj));
        ASSERT_TRUE(game.Until([&] { return game.Shown("MissionPopup"); }, 70.0f)) << "no offer";
        ASSERT_EQ(missions.currentLevel.Get(), &level) << "offered in the order of the levels";
        ASSERT_TRUE(game.Tap("Accept"));
        ASSERT_TRUE(game.Until([&] { return missions.canCountRemaingtime; }, 10.0f));

        RouteFollower follower(game);
        const std::vector<std::vector<Vec2>> noTurns;
        const auto& turns = run < course.Turns.size() ? course.Turns[run] : noTurns;
        std::vector<Vec3> route;
        std::vector<bool> gates;
        for (std::size_t g = 0; g < level.checkPoints.size(); ++g)
        {
            const Vec3 gatePoint = level.checkPoints[g]->GetTransform().Position();
            if (g < turns.size())
                for (const Vec2& bend : turns[g])
                {
                    route.push_back({bend.x, gatePoint.y, bend.y});
                    gates.push_back(false);
                }
            route.push_back(gatePoint);
            gates.push_back(true);
        }
        follower.Run(route, gates);
        int picked = level.pickedCP;
        Vec3 last = game.Position();
        float still = 0.0f;
        const float time = static_cast<float>(level.missionTime);
        for (int frame = 0; frame < int(time * 60.0f) + 120 && missions.MissionInPlay(); ++frame)
        {
            follower.Tick();
            game.Runtime().RunFrame();
            if (level.pickedCP != picked)
            {
                picked = level.pickedCP;
                follower.Passed();
            }
            still = glm::length(game.Position() - last) < 0.02f ? still + k_frame : 0.0f;
            last = game.Position();
            ASSERT_LT(still, 5.0f) << "stuck before gate " << picked + 1 << " at " << last.x << ", " << last.y << ", "
                                   << last.z;
            ASSERT_FALSE(game.Shown("DeadPanel"))
                << "fell before gate " << picked + 1 << " near " << last.x << ", " << last.z;
        }
        follower.Stop();
        game.Runtime().RunFrames(2);
        EXPECT_TRUE(game.Shown("CpWinPopup")) << "won";
        const float used = time - missions.missionRemainingTime;
        RecordProperty(fmt::format("level{}", index), fmt::format("{:.1f} of {} s", used, level.missionTime));
        ASSERT_TRUE(game.Tap("WinOk"));
        game.Runtime().RunFrames(2);
        ++run;
    }
    EXPECT_GE(run, 3u);
}

INSTANTIATE_TEST_SUITE_P(BothCourses, MissionRuns, testing::ValuesIn(k_courses),
                         [](const testing::TestParamInfo<Course>& a_info) { return std::string(a_info.param.Scene); });
} // namespace
} // namespace App
