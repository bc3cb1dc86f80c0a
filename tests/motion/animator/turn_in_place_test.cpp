/*
 * Checks how a standing character turns on the spot toward a wanted heading. The tests add two
 * made-up quarter turn clips, with matching events, to an idle database and build a character with
 * an animator, a trajectory generator and the turn extension. The wanted heading comes from
 * TIPVector or from the generator's desired facing. The extension compares the angle with its
 * profiles' ranges, starts the left or right event with its own blend time, and puts the old blend
 * time back when the turn ends or is broken off.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/animator/turn_in_place.h"

#include <cmath>

namespace Kiv::Testing
{
namespace
{
constexpr float k_turnLength = 1.4f; // seconds
constexpr float k_timeToHit = 1.0f;  // the turn is done by then

// Standing on the spot while the root turns a_degrees over the first second, then holding.
std::shared_ptr<Engine::AnimationClip> TurnClip(const char* a_name, float a_degrees)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Length = k_turnLength;
    // 85 frames make 84 intervals, and over 1.4 s that is 60 frames a second, the step of the
    // event table below.
    const int frames = 85;
    clip->FrameRate = float(frames - 1) / k_turnLength;
    std::vector<Engine::Vec3> positions;
    std::vector<Engine::Quat> rotations;
    std::vector<Engine::RootFrame> root;
    for (int f = 0; f < frames; ++f)
    {
        const float t = k_turnLength * float(f) / float(frames - 1);
        // The yaw grows evenly and is then held: a 90 degree turn stands at 45 after half a second
        // and stays at 90 from 1 s on.
        const Engine::Quat yaw = Engine::YawRotation(a_degrees * std::min(t / k_timeToHit, 1.0f));
        // Tracks are laid out frame by frame, with Hips and then Spine in each, the order of the
        // names given to SetTracks. The hips carry the same yaw as the root.
        positions.insert(positions.end(), {Engine::Vec3{0, 1, 0}, Engine::Vec3{0, 0.5f, 0}});
        rotations.insert(rotations.end(), {yaw, Engine::QuatIdentity()});
        root.push_back(Engine::RootFrame{Engine::Vec3{0.0f}, yaw});
    }
    EXPECT_TRUE(clip->SetTracks({"Hips", "Spine"}, frames, positions, rotations));
    EXPECT_TRUE(clip->SetRootTrack(root));
    return clip;
}

// Events "Turn_Left" and "Turn_Right": a quarter turn each way, entered at the clip's start (one
// windup pose) and warped, frame by frame, toward the contact until the hit at 1 s.
void AddTurnEvents(KivAnimData& a_data)
{
    // An event's place in this list is its handle, so left is 0 and right is 1, as the tests
    // expect.
    a_data.EventNames = {"Turn_Left", "Turn_Right"};
    for (int side = 0; side < 2; ++side)
    {
        const float degrees = side == 0 ? -90.0f : 90.0f;
        // Taken before the push, so it is the index of the clip about to be added. The pose and
        // clip data ids below work the same way.
        const int clip = static_cast<int>(a_data.Clips.size());
        a_data.Clips.push_back(ClipReference::Of(TurnClip(side == 0 ? "TurnLeft" : "TurnRight", degrees)));
        // A copy, since adding to the pose list may move its elements. Pose 12 must exist, so the
        // idle set has to be added first.
        PoseData pose = a_data.Poses[12]; // the idle's
        pose.PoseId = static_cast<int>(a_data.Poses.size());
        pose.AnimType = EKivAnimtype::Clip;
        pose.AnimId = static_cast<int>(a_data.ClipsData.size());
        pose.PrimaryClipId = clip;
        pose.Time = 0.0f;
        pose.Tags = ETags::DoNotUse;
        a_data.Poses.push_back(pose);
        a_data.ClipsData.push_back(ClipData{pose.PoseId, pose.PoseId, clip, false, k_turnLength, 1.0f});

        std::vector<EventFrameData> table;
        // One row for each of the clip's 85 frames.
        for (int f = 0; f <= 84; ++f)
        {
            EventFrameData frame;
            frame.Time = float(f) / 60.0f;
            // The rotation still to come: for the right turn 90 at the start, 45 at half a second
            // and 0 from the hit on.
            frame.relativeContactRootRotY = degrees * (1.0f - std::min(frame.Time / k_timeToHit, 1.0f));
            frame.RemainingRotWarpTime = std::max(k_timeToHit - frame.Time, 0.0f);
            frame.RemainingWarpTime = frame.RemainingRotWarpTime;
            // Frame 59 is the last to warp, because frame 60 falls exactly on the hit at 1 s.
            frame.WarpRotThisFrame = frame.Time < k_timeToHit;
            table.push_back(frame);
        }
        // The four times 0.4, 0.6, 0.2 and 0.2 add up to the clip's 1.4 s, and the first two reach
        // the hit at 1 s. The windup pose is the only one an event can be entered from.
        EventData record{side,  0.4f,        {0.6f},           0.2f,
                         0.2f,  pose.PoseId, {EventContact{}}, {EventContact{Engine::Vec3{0.0f}, degrees}},
                         table, {}};
        record.Length = k_turnLength;
        record.TimeToHit = k_timeToHit;
        record.TotalActionDuration = 0.6f;
        a_data.Events.push_back(record);
    }
}

struct TurnStage : AnimatorStage
{
    // Plain pointers to parts that the world owns, valid only while the object and its components
    // live.
    struct Turner
    {
        KivAnimator* Animator = nullptr;
        KivTrajectoryGenerator* Generator = nullptr;
        KivTIPExtension* Turn = nullptr;
        Engine::Transform* Root = nullptr;
    };

    TurnStage()
    {
        // The order matters, because the turn events copy a pose of the idle set.
        AddIdleSet(*Database, 1, 2);
        AddTurnEvents(*Database);
    }

    // A standing character that has settled into idle, facing +z.
    Turner AddTurner(std::vector<TurnInPlaceProfile> a_profiles)
    {
        Engine::Object& object = TheWorld.CreateObject("Turner");
        object.AddComponent<Engine::Animator>(Body);
        Turner turner;
        turner.Generator = &object.AddComponent<KivTrajectoryGenerator>();
        turner.Generator->m_customInput = true;
        turner.Animator = &object.AddComponent<KivAnimator>();
        turner.Animator->m_animData = {Database};
        turner.Turn = &object.AddComponent<KivTIPExtension>();
        turner.Turn->m_turnInPlaceProfiles = std::move(a_profiles);
        turner.Turn->m_useCustomTIPVector = true;
        // Straight ahead is an angle of zero, so no turn starts while the character settles into
        // idle.
        turner.Turn->TIPVector = Engine::k_forward;
        turner.Root = &object.GetTransform();
        TheRuntime.RunFrames(3);
        EXPECT_TRUE(turner.Animator->IsIdle());
        return turner;
    }
    static float Facing(const Turner& a_turner)
    {
        // DeltaAngle from 0 turns this into a signed turn in the tests, so that a left turn reads
        // as negative.
        return Engine::WrapAngle(Engine::EulerAngles(a_turner.Root->Rotation()).y);
    }
};

// The unit vector for a heading: 0 gives +z and 90 gives +x.
Engine::Vec3 Direction(float a_yaw) { return Engine::YawRotation(a_yaw) * Engine::k_forward; }

TEST_F(TurnStage, AStandingCharacterTurnsByTheAskedAngleWithTheSidesEvent)
{
    struct Row
    {
        float Asked; // degrees, negative to the left
        bool Warp;
        int Event;         // -1: no turn
        float Least, Most; // of the turn made, once it is over (degrees)
    };
    const Row rows[] = {
        {60.0f, true, 1, 59.0f, 61.0f},    // warped short of the clip's quarter turn
        {-60.0f, true, 0, -61.0f, -59.0f}, // to the left
        {120.0f, true, 1, 119.0f, 121.0f}, // warped beyond it
        // Unwarped, the clip's own quarter turn, less what the cross-fade into it takes.
        {-60.0f, false, 0, -90.0f, -65.0f},
        {20.0f, true, -1, 0.0f, 0.0f}, // below every range: no turn
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Asked);
        // Only the warp flag differs between rows. The range of 30 to 180 degrees holds each asked
        // angle except 20.
        Turner turner = AddTurner({TurnInPlaceProfile{"Turn", {30.0f, 180.0f}, row.Warp}});
        // Kept because the turn puts its own blend time in place, and the end of the row checks
        // that this one returns.
        const float blendTime = turner.Animator->BlendTime();
        turner.Turn->TIPVector = Direction(row.Asked);
        TheRuntime.RunFrame();
        if (row.Event < 0)
        {
            EXPECT_EQ(turner.Turn->CurrentTurnProfileId, -1);
            EXPECT_TRUE(turner.Animator->IsIdle());
            // No turn was made, so the angle limits of this row are not used.
            continue;
        }
        EXPECT_EQ(turner.Turn->CurrentTurnProfileId, 0);
        EXPECT_EQ(turner.Turn->CurrentTurnEventHandle, row.Event);
        EXPECT_TRUE(turner.Animator->CheckEventPlaying(row.Event));
        EXPECT_FLOAT_EQ(turner.Animator->BlendTime(), turner.Turn->m_blendTime);
        // The whole clip, about 84 frames, and half a second more for the event to end. What is
        // left of the angle by then is too small to start a second turn.
        TheRuntime.RunFrames(int(k_turnLength * 60.0f) + 30);
        const float turned = Engine::DeltaAngle(0.0f, Facing(turner));
        EXPECT_GE(turned, row.Least);
        EXPECT_LE(turned, row.Most);
        EXPECT_FALSE(turner.Animator->IsEventPlaying());
        EXPECT_EQ(turner.Turn->CurrentTurnProfileId, -1);
        EXPECT_FLOAT_EQ(turner.Animator->BlendTime(), blendTime);
    }
}

TEST_F(TurnStage, TheFirstProfileWhoseOpenRangeHoldsTheAngleChoosesTheSide)
{
    Turner turner = AddTurner(
        {TurnInPlaceProfile{"Turn", {30.0f, 100.0f}, true}, TurnInPlaceProfile{"Turn", {100.0f, 180.0f}, false}});
    turner.Turn->m_useCustomTIPVector = false; // the generator's desired facing
    // The smallest lower bound over both profiles.
    EXPECT_FLOAT_EQ(turner.Turn->MinAngleToTrigger(), 30.0f);
    // The profile's name Turn led to the events Turn_Left and Turn_Right.
    EXPECT_EQ(turner.Turn->m_turnInPlaceProfiles[0].LeftEventHandle, 0);
    EXPECT_EQ(turner.Turn->m_turnInPlaceProfiles[1].RightEventHandle, 1);
    struct Row
    {
        float Asked;
        int Profile; // -1: none
        int Event;
    };
    // An angle of 100 sits on the upper bound of the first range and the lower bound of the
    // second, so neither takes it.
    const Row rows[] = {
        {100.0f, -1, -1},                                   // both bounds excluded
        {-45.0f, 0, 0},   {150.0f, 1, 1}, {180.0f, -1, -1}, // a right turn, beyond every upper bound
        {-29.0f, -1, -1},                                   // below the smallest lower bound
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Asked);
        // Cleared by hand because no frame runs between the rows, and the turn started by the row
        // before would still be set.
        turner.Turn->CurrentTurnProfileId = -1;
        turner.Turn->CurrentTurnEventHandle = -1;
        // Written straight into the generator. DetectAndTurn is called without a frame, so no
        // update replaces the value first.
        turner.Generator->m_lastDesiredOrientation = Engine::WrapAngle(row.Asked);
        turner.Turn->DetectAndTurn();
        EXPECT_EQ(turner.Turn->CurrentTurnProfileId, row.Profile);
        EXPECT_EQ(turner.Turn->CurrentTurnEventHandle, row.Event);
        if (row.Profile < 0)
            continue;
        const KivEventDefinition& definition = *turner.Turn->EventDefinition();
        EXPECT_EQ(definition.Id, row.Event);
        // The profile's warp flag picks the type: the first profile warps linearly and the second
        // plays its clip unchanged.
        EXPECT_EQ(definition.RotationWarpType, row.Profile == 0 ? EEventWarpType::Linear : EEventWarpType::None);
        ASSERT_EQ(definition.EventContacts().size(), 1u);
        // The contact holds the heading to reach, which equals the asked angle as the character
        // faces 0. Comparing by difference accepts 315 for -45.
        EXPECT_NEAR(Engine::DeltaAngle(definition.EventContacts()[0].RotationY, row.Asked), 0.0f, 1e-3f);
    }

    // A custom vector too short to point anywhere asks for no turn.
    turner.Turn->m_useCustomTIPVector = true;
    turner.Turn->TIPVector = Engine::Vec3{0.0f};
    turner.Turn->CurrentTurnProfileId = -1;
    turner.Turn->DetectAndTurn();
    EXPECT_EQ(turner.Turn->CurrentTurnProfileId, -1);
}

TEST_F(TurnStage, AnAngleLeftInTheFollowThroughChainsTheNextTurn)
{
    // Unwarped, the first quarter turn leaves about 80 of the 170 degrees, enough for a second.
    // After that roughly 10 are left, below the bound of 30, so there is no third.
    Turner turner = AddTurner({TurnInPlaceProfile{"Turn", {30.0f, 180.0f}, false}});
    turner.Turn->TIPVector = Direction(170.0f);
    TheRuntime.RunFrame();
    ASSERT_TRUE(turner.Animator->CheckEventPlaying(1));
    // Counts the turn that the assertion above has just confirmed.
    int turns = 1;
    bool wasFollowingThrough = false;
    for (int frame = 0; frame < 240; ++frame)
    {
        TheRuntime.RunFrame();
        const bool following = turner.Animator->CurrentEventState() == EEventState::FollowThrough;
        // A chained turn shows as a step straight from follow-through back to windup, without idle
        // in between.
        if (wasFollowingThrough && !following && turner.Animator->CurrentEventState() == EEventState::Windup)
            ++turns;
        wasFollowingThrough = following;
    }
    EXPECT_EQ(turns, 2);
    // More than a single quarter turn could reach.
    EXPECT_GT(Engine::DeltaAngle(0.0f, Facing(turner)), 120.0f);
}

TEST_F(TurnStage, MovementInputEndsATurnAtOnce)
{
    Turner turner = AddTurner({TurnInPlaceProfile{"Turn", {30.0f, 180.0f}, true}});
    const float blendTime = turner.Animator->BlendTime();
    turner.Turn->TIPVector = Direction(90.0f);
    // A sixth of a second, well inside the turn.
    TheRuntime.RunFrames(10);
    ASSERT_TRUE(turner.Animator->IsEventPlaying());
    turner.Generator->InputVector = Engine::k_forward;
    // One frame of input has to be enough to end the event, clear the profile and restore the
    // blend time.
    TheRuntime.RunFrame();
    EXPECT_EQ(turner.Turn->CurrentTurnProfileId, -1);
    EXPECT_FALSE(turner.Animator->IsEventPlaying());
    EXPECT_FLOAT_EQ(turner.Animator->BlendTime(), blendTime);
}

TEST_F(TurnStage, MissingCollaboratorsOrProfilesSwitchTheExtensionOff)
{
    struct Row
    {
        bool Animator, Generator, Profiles;
        const char* Error;
    };
    // Each row leaves out exactly one thing the extension needs and names the error expected for
    // it.
    const Row rows[] = {
        {false, true, true, "Could not find KivAnimator component, Kiv TIP Extensioncomponent disabled."},
        {true, false, true,
         "Could not find KivTrajectoryGeneratorBase component, Kiv TIP Extension component disabled"},
        {true, true, false,
         "There are no turn in place profiles specified in the Kiv TIP Extension. Component Disabled"},
    };
    for (const Row& row : rows)
    {
        // A fresh capture for each row, so errors of earlier rows are not counted.
        Engine::LogCapture log;
        Engine::Object& object = TheWorld.CreateObject("Lacking");
        object.AddComponent<Engine::Animator>(Body);
        if (row.Generator)
            object.AddComponent<KivTrajectoryGenerator>();
        if (row.Animator)
            object.AddComponent<KivAnimator>().m_animData = {Database};
        auto& turn = object.AddComponent<KivTIPExtension>();
        if (row.Profiles)
            turn.m_turnInPlaceProfiles = {TurnInPlaceProfile{"Turn", {30.0f, 180.0f}, true}};
        // Called directly, so the check happens at once and does not wait for a frame.
        turn.Initialize();
        EXPECT_FALSE(turn.Enabled()) << row.Error;
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, row.Error), 1);
    }

    // A generator destroyed later stops the turns too.
    Turner turner = AddTurner({TurnInPlaceProfile{"Turn", {30.0f, 180.0f}, true}});
    Engine::LogCapture log;
    // Destroys only the component. The object, its animator and the extension stay.
    TheWorld.Destroy(*turner.Generator);
    TheRuntime.RunFrames(2);
    EXPECT_FALSE(turner.Turn->Enabled());
    // Two frames ran but one error is expected, as the extension is off after reporting the loss
    // once.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "KivTIPExtension"), 1);
}
} // namespace
} // namespace Kiv::Testing
