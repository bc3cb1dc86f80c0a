/*
 * Checks how a navigation input scheme chooses its destination and when it asks for movement, and
 * how the AI helper puts such a scheme in use for the length of one move. Some tests install the
 * scheme directly and call its target check by hand, so timing plays no part. The others start
 * moves through the helper, let frames run the arrival check, and then look at what was handed
 * back: the player's scheme, the camera and the update callbacks. Completion comes frames after
 * the check, so the frame counts matter.
 */
#include "character/input_scheme_nav_mesh.h"
#include "character/input_scheme_touch.h"
#include "character/navigation_driver.h"
#include "engine/core/log.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
// Starts with the touch scheme in use, which is the state that a finished or cancelled move has to
// bring back. The constructor runs 0.2 s of frames before a test reads a position.
struct Navigation : InputStage
{
    std::shared_ptr<VZInputScheme_InputManager> Touch = Engine::Asset::Create<VZInputScheme_InputManager>("Touch");

    Navigation()
    {
        BuildNavigation();
        Runner(Touch);
        RunSeconds(0.2f);
    }

    // A cast to a reference throws std::bad_cast on a helper of another type, while the pointer
    // casts below give null, which is how the tests tell the schemes apart.
    VZCharacter_AIHelper& AI() { return dynamic_cast<VZCharacter_AIHelper&>(*Character->AI); }
    VZInputScheme_NavMesh* NavScheme() { return dynamic_cast<VZInputScheme_NavMesh*>(Character->inputScheme.get()); }
    // Goes by type and not by the Touch pointer, so another instance of the same type also counts
    // as the player's scheme.
    bool TouchInUse() { return dynamic_cast<VZInputScheme_InputManager*>(Character->inputScheme.get()) != nullptr; }

    // A navigation scheme in use that checks its target only when told.
    VZInputScheme_NavMesh& PutNavSchemeInUse(float a_minimum, float a_maximum)
    {
        auto scheme = Engine::Asset::Create<VZInputScheme_NavMesh>("Nav");
        scheme->minSeparationDistanceBeforeMoving = a_minimum;
        scheme->maxSeparationDistanceBeforeMoving = a_maximum;
        scheme->targetCheckInterval = 1.0e6f;
        Character->SetInputScheme(scheme, nullptr, true);
        // Returns the scheme the character now holds and not the local asset, so the tests act on
        // the instance in use.
        return *NavScheme();
    }

    Engine::Object& Marker(const Vec3& a_position)
    {
        Engine::Object& marker = TheWorld.CreateObject("Marker");
        marker.GetTransform().SetPosition(a_position);
        return marker;
    }
};

TEST_F(Navigation, TheSeparationKeepsTheDestinationShortOfTheTargetOnTheCharactersSide)
{
    VZInputScheme_NavMesh& scheme = PutNavSchemeInUse(2.0f, -1.0f);
    const Vec3 start = Position();
    scheme.SetTarget(&Marker(start + Vec3{0.0f, 0.0f, 10.0f}));
    // The target is 10 m ahead and the minimum separation is 2 m, which leaves 8 m. SetTarget
    // works this out itself, before any frame.
    EXPECT_NEAR(scheme.currentTargetVector().z - start.z, 8.0f, 0.05f);
    EXPECT_NEAR(scheme.currentTargetVector().x, start.x, 0.05f);
}

TEST_F(Navigation, AFixedPointKeepsItsSeparationAtEveryCheck)
{
    VZInputScheme_NavMesh& scheme = PutNavSchemeInUse(2.0f, -1.0f);
    const Vec3 point = Position() + Vec3{0.0f, 0.0f, 10.0f};
    scheme.SetCurrentTargetVector(point);
    for (int check = 0; check < 5; ++check)
    {
        // The 2 m must come off the original point, kept in lastTargetVecActual, at every check.
        // Taken off the previous destination, they would add up and bring it from 8 m to 6, 4 and
        // so on.
        scheme.CheckTarget();
        TheRuntime.RunFrame();
    }
    EXPECT_NEAR(scheme.currentTargetVector().z, point.z - 2.0f, 0.1f);
    EXPECT_NEAR(scheme.lastTargetVecActual.z, point.z, 1e-4f);
}

TEST_F(Navigation, AFollowedObjectThatIsDestroyedLeavesItsLastPlaceAsTheTarget)
{
    VZInputScheme_NavMesh& scheme = PutNavSchemeInUse(-1.0f, -1.0f);
    Engine::Object& target = Marker(Position() + Vec3{0.0f, 0.0f, 6.0f});
    scheme.SetTarget(&target);
    // Moved after SetTarget, so the place that must outlive the object is the one seen by the
    // latest check and not the first one.
    target.GetTransform().SetPosition(Position() + Vec3{2.0f, 0.0f, 8.0f});
    scheme.CheckTarget();
    // Copied by value, since the reference to the target is no longer valid once the object is
    // destroyed.
    const Vec3 last = target.GetTransform().Position();
    TheWorld.Destroy(target);
    TheRuntime.RunFrame();
    EXPECT_EQ(scheme.currentTarget(), nullptr);
    scheme.CheckTarget();
    EXPECT_NEAR(scheme.lastTargetVecActual.x, last.x, 1e-4f);
    EXPECT_NEAR(scheme.lastTargetVecActual.z, last.z, 1e-4f);
    EXPECT_NEAR(scheme.currentTargetVector().z, last.z, 0.1f);
}

TEST_F(Navigation, OnceArrivedTheCharacterStaysPutInsideTheBand)
{
    struct Row
    {
        const char* What;
        float Maximum;
        float Distance; // metres from the character to its destination
        bool Moves;
    };
    // Stopping distance 2; with the band (5 - 2 = 3 m) an arrived character waits until 3 m.
    const Row rows[] = {
        {"inside the stopping distance", 5.0f, 1.5f, false},
        {"arrived, within the band", 5.0f, 2.5f, false},
        {"out of the band", 5.0f, 3.2f, true},
        {"moving again, within the band", 5.0f, 2.5f, true},
        {"no band: inside the stop", -1.0f, 1.5f, false},
        {"no band: just past the stop", -1.0f, 2.1f, true},
    };
    Generator->m_stoppingDistance = 2.0f;
    float maximum = 0.0f;
    VZInputScheme_NavMesh* scheme = nullptr;
    // The order of the rows matters, because the scheme remembers whether it has arrived. At 2.5 m
    // the second row stays, having arrived at 1.5 m, while the fourth moves, because 3.2 m had set
    // the character going. A new maximum brings a new scheme, so the fifth row starts without that
    // memory.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        if (!scheme || row.Maximum != maximum)
        {
            scheme = &PutNavSchemeInUse(2.0f, row.Maximum);
            Generator->m_stoppingDistance = 2.0f;
            maximum = row.Maximum;
        }
        // The scheme takes its 2 m separation off, so it is added here: for 2.5 the target lies
        // 4.5 m away and the destination 2.5 m.
        scheme->SetCurrentTargetVector(Position() + Vec3{0.0f, 0.0f, row.Distance + 2.0f});
        const Vec3 input = scheme->GetInputVector();
        if (row.Moves)
        {
            EXPECT_NEAR(glm::length(input), 1.0f, 1e-4f) << "a unit vector at any distance";
            EXPECT_GT(input.z, 0.99f);
        }
        else
            EXPECT_EQ(input, Vec3{0.0f});
    }
}

TEST_F(Navigation, FacingTheTargetStrafesTowardItUntilTheSchemeGoes)
{
    auto scheme = Engine::Asset::Create<VZInputScheme_NavMesh>("Facing");
    scheme->faceTarget = true;
    Character->SetInputScheme(scheme, nullptr, true);
    const Vec3 target = Position() + Vec3{3.0f, 0.0f, 4.0f};
    NavScheme()->SetTarget(&Marker(target));
    NavScheme()->CheckTarget();
    EXPECT_TRUE(Character->Strafing());
    const Vec3 toward = glm::normalize(target - Position());
    // The offset (3, 0, 4) is 5 m long, so the expected direction is (0.6, 0, 0.8).
    EXPECT_NEAR(glm::dot(Generator->StrafeDirection, toward), 1.0f, 1e-4f);
    Character->SetInputScheme(Touch, &Camera, true);
    EXPECT_FALSE(Character->Strafing());

    // A scheme that simply switched strafing off on leaving would pass the part above and fail
    // this one.
    Character->SetStrafing(true);
    Character->SetInputScheme(scheme, nullptr, true);
    NavScheme()->CheckTarget();
    Character->SetInputScheme(Touch, &Camera, true);
    EXPECT_TRUE(Character->Strafing()) << "strafing before the scheme, strafing after it";
}

TEST_F(Navigation, ArrivalIsJudgedOnTheGroundAndCompletesAFrameLaterWithThePlayersSchemeBack)
{
    struct Row
    {
        const char* What;
        Vec3 Offset;
        bool Arrives;
    };
    // The first offset is about 3.13 m long in space but 0.9 m on the ground, so only a horizontal
    // distance counts it as arrived.
    const Row rows[] = {
        {"0.9 m away and 3 m below", {0.9f, -3.0f, 0.0f}, true},
        {"1.1 m away", {1.1f, 0.0f, 0.0f}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Engine::Object& destination = Marker(Position() + row.Offset);
        // The callback holds this vector by reference, so the move must be over before the
        // iteration ends. The cancel below sees to that in the row that does not arrive.
        std::vector<std::string> calls;
        AI().MoveToDestination(
            &destination, [this, &calls] { calls.push_back(TouchInUse() ? "touch back" : "still navigating"); },
            nullptr);
        ASSERT_NE(NavScheme(), nullptr);
        TheRuntime.RunFrame(); // the arrival check
        EXPECT_EQ(calls, std::vector<std::string>{});
        TheRuntime.RunFrames(2);
        EXPECT_EQ(calls, row.Arrives ? std::vector<std::string>{"touch back"} : std::vector<std::string>{});
        EXPECT_EQ(AI().moveTo_active, !row.Arrives);
        AI().CancelMoveToDestination(false);
        EXPECT_TRUE(TouchInUse());
        EXPECT_EQ(Generator->m_camTransform.Get(), &Camera);
    }
}

TEST_F(Navigation, ASecondMoveKeepsWhatTheFirstPutAside)
{
    AI().MoveToDestination(&Marker(Position() + Vec3{0.0f, 0.0f, 20.0f}), nullptr, nullptr);
    TheRuntime.RunFrame();
    // The navigation scheme is in use by now. If this call saved the current scheme again, the
    // cancel would hand that one back in place of the player's.
    AI().MoveToDestination(&Marker(Position() + Vec3{0.0f, 0.0f, 30.0f}), nullptr, nullptr);
    EXPECT_EQ(std::count(Character->customUpdateMethods.begin(), Character->customUpdateMethods.end(),
                         Character->customUpdateMethods.back()),
              1)
        << "one arrival check";
    TheRuntime.RunFrame();
    AI().CancelMoveToDestination(false);
    EXPECT_TRUE(TouchInUse());
    EXPECT_EQ(Generator->m_camTransform.Get(), &Camera);
    EXPECT_EQ(Character->customUpdateMethods.size(), 2u) << "movement and the player's polling";
}

TEST_F(Navigation, AMoveBegunFromTheCompletionCallbackGoesOn)
{
    Engine::Object& second = Marker(Position() + Vec3{0.0f, 0.0f, 30.0f});
    int completions = 0;
    // The first destination is the character's own position, so the move ends at once. Finishing
    // it must not wipe the state that its callback has just set up for the second move.
    AI().MoveToDestination(
        &Marker(Position()),
        [&]
        {
            ++completions;
            AI().MoveToDestination(
                &second, [&completions] { ++completions; }, nullptr);
        },
        nullptr);
    TheRuntime.RunFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(AI().moveTo_active);
    ASSERT_NE(NavScheme(), nullptr);
    EXPECT_EQ(AI().moveTo_destination.Get(), &second);
    // The second move's end still restores the player's scheme.
    second.GetTransform().SetPosition(Position());
    TheRuntime.RunFrames(40);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(TouchInUse());
}

TEST_F(Navigation, ADestroyedDestinationEndsTheMoveWithoutCompletingIt)
{
    Engine::Object& destination = Marker(Position() + Vec3{0.0f, 0.0f, 20.0f});
    bool completed = false;
    AI().MoveToDestination(
        &destination, [&completed] { completed = true; }, nullptr);
    TheRuntime.RunFrame();
    TheWorld.Destroy(destination);
    // Far more frames than a completion takes, so the false below does not merely mean that the
    // callback is still on its way.
    TheRuntime.RunFrames(40);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(AI().moveTo_active);
    EXPECT_TRUE(TouchInUse());
}

TEST_F(Navigation, AMoveWithoutADestinationIsRefusedAndOneWithoutASchemeEndsWithANote)
{
    Engine::LogCapture log;
    AI().MoveToDestination(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no destination"), 1);
    EXPECT_TRUE(TouchInUse());
    EXPECT_FALSE(AI().moveTo_active);

    // With no scheme to put aside, the move still runs and completes.
    Character->SetInputScheme(nullptr, &Camera, true);
    bool completed = false;
    AI().MoveToDestination(
        &Marker(Position()), [&completed] { completed = true; }, nullptr);
    TheRuntime.RunFrames(3);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.Contains("Input scheme already null somehow"));
}
} // namespace
} // namespace Vantrel::Testing
