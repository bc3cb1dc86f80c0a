/*
 * Drives an animator through its public controls and checks what they leave behind: tag bits, the
 * current database and pose, detected motion, warp settings, playback speed and the calibration
 * set. Some calls act at once, but required tags, motion readings and speed warping take effect
 * when a frame runs, so those tests step the runtime between the call and the check. Databases and
 * calibration sets are prepared before the character is added, so that the animator starts with
 * them. Invalid database and calibration ids are expected to leave the current choice in place.
 */
#include "tests/motion/animator/animator_fixture.h"

#include "engine/core/log.h"

namespace Kiv::Testing
{
namespace
{
TEST_F(AnimatorStage, TagOperationsWriteTheBitsTheirIdsAndNamesStandFor)
{
    // A name stands for the bit at its place in its own list: Strafe, second here, is Tag2, and
    // Run, second among the favour names, is Tag2 as well.
    Database->TagNames = {"Crouch", "Strafe"};
    Database->FavourTagNames = {"Walk", "Run"};
    Database->UserTagNames = {"GravityOff"};
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    using Step = std::function<void()>;
    // Ids count from 1, so id n is bit n - 1. SetRequiredTag caps 40 at 32, giving bit 31.
    const ETags bit31 = static_cast<ETags>(1u << 31);
    const struct
    {
        const char* Name;
        Step Do;
        ETags Required, Favour;
        float Multiplier;
    } rows[] = {
        {"id 40 is bit 31", [&] { animator.SetRequiredTag(40); }, bit31, ETags::None, 1.0f},
        {"id 0 clears", [&] { animator.SetRequiredTag(0); }, ETags::None, ETags::None, 1.0f},
        {"id -3 clears", [&] { animator.SetRequiredTag(-3); }, ETags::None, ETags::None, 1.0f},
        {"by name", [&] { animator.SetRequiredTag("Strafe"); }, ETags::Tag2, ETags::None, 1.0f},
        {"unknown name", [&] { animator.SetRequiredTag("Swim"); }, ETags::Tag2, ETags::None, 1.0f},
        {"add and remove by name", [&] { animator.AddAndRemoveRequiredTags("Crouch", "Strafe"); }, ETags::Tag1,
         ETags::None, 1.0f},
        {"add id 3, remove id 1", [&] { animator.AddAndRemoveRequiredTag(3, 1); }, ETags::Tag3, ETags::None, 1.0f},
        {"add id 33 is ignored", [&] { animator.AddRequiredTag(33); }, ETags::Tag3, ETags::None, 1.0f},
        {"favour by name", [&] { animator.SetFavourTag("Run", 0.5f); }, ETags::Tag3, ETags::Tag2, 0.5f},
        {"favour clamps", [&] { animator.SetFavourMultiplier(-2.0f); }, ETags::Tag3, ETags::Tag2, 0.0f},
        {"favour id 33 wraps to bit 0", [&] { animator.SetFavourTag(33, 2.0f); }, ETags::Tag3, ETags::Tag1, 2.0f},
        {"unknown favour clears", [&] { animator.SetFavourTag("Fly", 0.5f); }, ETags::Tag3, ETags::None, 1.0f},
        {"favour current pose", [&] { animator.SetFavourCurrentPose(true, 0.7f); }, ETags::Tag3, ETags::None, 0.7f},
        {"clear all", [&] { animator.ClearAllTags(); }, ETags::None, ETags::None, 1.0f},
    };
    // The rows share one animator and run in order, so each expects what earlier rows left: Tag3
    // from the add of id 3 stays required until the last row clears it. Moving or dropping a row
    // can change the results below it. Ids past 32 are not treated alike: setting a required tag
    // caps them, adding one ignores them, and a favour tag wraps, 33 - 1 = 32 giving bit 0.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        row.Do();
        EXPECT_EQ(animator.DesiredRequiredTags(), row.Required);
        EXPECT_EQ(animator.FavourTags(), row.Favour);
        EXPECT_FLOAT_EQ(animator.FavourMultiplier(), row.Multiplier);
    }
    EXPECT_FALSE(animator.QueryUserTag("GravityOff"));
    EXPECT_FALSE(animator.QueryUserTag("Unknown"));
}

TEST_F(AnimatorStage, RequiredTagsApplyAtTheNextPhaseAndKeepTheSetWhenThereIsNone)
{
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    std::vector<ETags> changes;
    character.Animator->OnRequireTagsChanged().Add([&](ETags a_tags) { changes.push_back(a_tags); });
    TheRuntime.RunFrame();
    const KivNativeAnimData* before = character.Animator->CurrentNativeAnimData();
    character.Animator->SetRequiredTags(ETags::Tag1);
    // The setter records a request; the tags in force stay as they were until a frame takes it
    // over.
    EXPECT_EQ(character.Animator->RequiredTags(), ETags::None);
    TheRuntime.RunFrames(2);
    EXPECT_EQ(changes, std::vector<ETags>{ETags::Tag1});
    EXPECT_EQ(character.Animator->RequiredTags(), ETags::Tag1);
    // There is no pose set for Tag1, so the animator keeps the one it had rather than being left
    // with none.
    EXPECT_EQ(character.Animator->CurrentNativeAnimData(), before);
}

TEST_F(AnimatorStage, ASwapPlaysTheNewDatabaseAndLeavesTheOldSlotInItsOwn)
{
    Engine::LogCapture log;
    auto second = MakeWalkAndTurn();
    // The cut to 6 poses lets the native pose count tell which database is in use. Start pose 3 is
    // where a swap that names no pose lands.
    second->Poses.resize(6); // only the walk
    second->ClipsData.resize(1);
    second->StartPoseId = 3;
    Character character = AddCharacter(
        [&](KivAnimator& a_animator)
        {
            a_animator.m_animData = {Database, second, nullptr};
            a_animator.m_doNotSearch = true;
        });
    std::vector<int> changes;
    character.Animator->OnPoseChange().Add([&](PoseChangeData a_change) { changes.push_back(a_change.PoseId); });
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;

    animator.SwapAnimData(1);
    EXPECT_EQ(animator.CurrentAnimData(), second.get());
    EXPECT_EQ(animator.CurrentAnimDataId(), 1);
    EXPECT_EQ(animator.ChosenPose().PoseId, 3);
    EXPECT_EQ(changes, std::vector<int>{3});
    ASSERT_NE(animator.CurrentNativeAnimData(), nullptr);
    EXPECT_EQ(animator.CurrentNativeAnimData()->PoseCount(), 6);
    const auto& slots = animator.AnimationState();
    // The old slot keeps database id 0 so that it goes on reading its own clips while it fades; a
    // pose or clip id has meaning only within its own database.
    EXPECT_EQ(slots[0].AnimDataId, 0);
    EXPECT_EQ(slots[std::size_t(animator.PrimaryBlendChannel())].AnimDataId, 1);
    EXPECT_EQ(character.Goal->Requirements, 2);

    animator.SwapAnimData(1); // already current
    animator.SwapAnimData(7); // no such database
    EXPECT_EQ(changes, std::vector<int>{3});
    // The null entry is refused with an error, and the animator stays on database 1.
    animator.SwapAnimData(2);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Attempting to switch to null animation data. Aborted operation"), 1);
    EXPECT_EQ(animator.CurrentAnimDataId(), 1);

    // Outside an event a queued swap happens at once.
    animator.QueueAnimDataSwap(0, 9);
    EXPECT_EQ(animator.CurrentAnimDataId(), 0);
    EXPECT_EQ(animator.ChosenPose().PoseId, 9);
    TheRuntime.RunFrames(30);
    EXPECT_EQ(animator.DominantPoseId(), 9);
}

TEST_F(AnimatorStage, MotionDetectionReadsTheGoal)
{
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = false; });
    character.Goal->Goal = {{Engine::Vec3{0.0f}, 0.0f}, {Engine::Vec3{0.0f}, 0.0f}};
    // The goal is read while the frame runs, so each new goal needs a frame before motion is asked
    // for.
    TheRuntime.RunFrame();
    EXPECT_FALSE(character.Animator->DetectMotion());
    character.Goal->Goal = Path(true);
    TheRuntime.RunFrame();
    EXPECT_TRUE(character.Animator->DetectMovement(0.5f));
    // The argument is a threshold: the same path passes 0.5 and fails 1.0.
    EXPECT_FALSE(character.Animator->DetectMovement(1.0f));
    EXPECT_TRUE(character.Animator->DetectAngularMovement(80.0f));
}

TEST_F(AnimatorStage, WarpSettingsComeFromTheOverrideModuleAtStartAndWhenSet)
{
    const auto strafe = Engine::Asset::Create<WarpModule>("Strafe");
    strafe->AngularErrorWarpType = EAngularErrorWarp::External;
    strafe->AngularErrorWarpMethod = EAngularErrorWarpMethod::TrajectoryFacing;
    strafe->WarpRate = 30.0f;
    strafe->DistanceThreshold = 0.8f;
    strafe->AngleRange = {1.0f, 70.0f};
    strafe->LongErrorWarpType = ELongitudinalErrorWarp::Speed;
    strafe->LongWarpSpeedRange = {0.8f, 1.1f};
    const auto walk = Engine::Asset::Create<WarpModule>("Walk");
    walk->WarpRate = 50.0f;
    Character character = AddCharacter([&](KivAnimator& a_animator) { a_animator.m_overrideWarpSettings = walk; });
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    EXPECT_FLOAT_EQ(animator.AngularErrorWarpRate(), 50.0f);

    animator.SetWarpOverride(strafe);
    EXPECT_EQ(animator.m_overrideWarpSettings, strafe);
    // Run twice, after strafe is set and again after null is, to show that dropping the module
    // does not bring back walk's rate of 50.
    const auto expectStrafe = [&]
    {
        EXPECT_EQ(animator.AngularErrorWarpType(), EAngularErrorWarp::External);
        EXPECT_EQ(animator.AngularErrorWarpMethod(), EAngularErrorWarpMethod::TrajectoryFacing);
        EXPECT_FLOAT_EQ(animator.AngularErrorWarpRate(), 30.0f);
        EXPECT_FLOAT_EQ(animator.AngularErrorWarpThreshold(), 0.8f);
        EXPECT_FLOAT_EQ(animator.m_angularErrorWarpMinAngleThreshold, 1.0f);
        EXPECT_FLOAT_EQ(animator.m_angularErrorWarpAngleThreshold, 70.0f);
        EXPECT_EQ(animator.LongErrorWarpType(), ELongitudinalErrorWarp::Speed);
        EXPECT_EQ(animator.m_speedWarpLimits, (Engine::Vec2{0.8f, 1.1f}));
    };
    expectStrafe();
    // None is kept too, and changes no setting.
    animator.SetWarpOverride(nullptr);
    EXPECT_EQ(animator.m_overrideWarpSettings, nullptr);
    expectStrafe();
}

// The playback speed follows the longitudinal error every matching frame, searched or not.
TEST_F(AnimatorStage, SpeedWarpingSetsTheDesiredSpeedWithinItsLimitsEachMatchingFrame)
{
    Character character = AddCharacter([](KivAnimator& a_animator) { a_animator.m_doNotSearch = true; });
    KivAnimator& animator = *character.Animator;
    TheRuntime.RunFrame();
    animator.SetLongitudinalErrorWarping(ELongitudinalErrorWarp::Speed, {0.5f, 1.2f});
    const struct
    {
        float Scale, Expected;
    } rows[] = {{0.8f, 0.8f}, {1.5f, 1.2f}, {0.1f, 0.5f}};
    for (const auto& row : rows)
    {
        // The scale is clamped to the 0.5 to 1.2 given above: 1.5 becomes 1.2, 0.1 becomes 0.5 and
        // 0.8 passes. It reaches DesiredPlaybackSpeed when the frame runs.
        animator.SetLongErrorWarpScale(row.Scale);
        TheRuntime.RunFrame();
        EXPECT_EQ(animator.CurrentState(), EKivStates::Matching);
        EXPECT_FLOAT_EQ(animator.DesiredPlaybackSpeed, row.Expected) << row.Scale;
    }
}

TEST_F(AnimatorStage, CalibrationSetsAreChosenByIndexAndName)
{
    Engine::LogCapture log;
    // A copy rather than the same pointer, so that comparing addresses tells the two sets apart.
    auto sprint = std::make_shared<CalibrationData>(*Database->CalibrationSets.front());
    sprint->CalibrationName = "Sprint";
    Database->CalibrationSets.push_back(sprint);
    Character character = AddCharacter();
    TheRuntime.RunFrame();
    KivAnimator& animator = *character.Animator;
    animator.SetCalibrationData("Sprint");
    EXPECT_EQ(animator.CurrentCalibration(), sprint.get());
    animator.SetCalibrationData(0);
    EXPECT_EQ(animator.CurrentCalibration(), Database->CalibrationSets.front().get());
    // Neither bad id changes the current set. The text counted below speaks of negative ids, and a
    // count of one means that 5 does not log it.
    animator.SetCalibrationData(-1);
    animator.SetCalibrationData(5);
    EXPECT_EQ(animator.CurrentCalibration(), Database->CalibrationSets.front().get());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "passed calibration id is not valid (negative)"), 1);
}
} // namespace
} // namespace Kiv::Testing
