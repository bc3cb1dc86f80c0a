/*
 * Bakes one walking clip with an event marker on it and checks the contact offsets, warp times,
 * clamping and skipping that result. The root moves at 1 m/s, so its z in metres equals the time
 * in seconds and every expected number follows from the marker. A test calls Marker(), changes the
 * marker, track or clip, and then calls Bake(), which reads whatever the walk holds at that
 * moment.
 */
#include "bake_test_support.h"
#include "engine/core/log.h"
#include "motion/bake/pre_processor.h"

#include <gtest/gtest.h>

namespace KivEditor
{
namespace
{
using Engine::Vec3;
using Testing::ExpectNear;
using Testing::LineClip;

// A 2 s walk at 1 m/s whose marker reaches a ledge at 1.0 s and the far side at 1.5 s.
struct EventFixture : ::testing::Test
{
    std::shared_ptr<KivPreProcessData> Settings = Testing::Settings();
    std::shared_ptr<KivAnimationClipComposite> Walk = Testing::Composite(LineClip("Vault", 2.0f, 1.0f));

    // Returns the marker stored in the walk, not the local one, so a test's changes reach the
    // bake.
    EventMarker& Marker()
    {
        // The first contact is at 1.0 s. Counting back 0.3 s of action and 0.2 s of windup, the
        // event starts at 0.5 s; the second action runs on to 1.5 s, and the last two values take
        // it to 1.7 s.
        EventMarker marker(0, 1.0f, {Kiv::EventContact{{0.2f, 0, 1.0f}, 90.0f}, Kiv::EventContact{{0, 0, 1.5f}, 0.0f}},
                           {0.3f, 0.5f}, 0.2f, 0.1f, 0.1f);
        marker.EventName = "Vault";
        Walk->Events.push_back(marker);
        return Walk->Events.back();
    }
    // Adds the walk to the settings on every call, so a second bake needs new settings, as the
    // loop in the last test makes.
    std::shared_ptr<Kiv::KivAnimData> Bake()
    {
        Settings->m_eventNames = {"Vault"};
        Testing::Add(*Settings, Walk);
        return Settings->PreProcessAnimationDataRuntime();
    }
};

TEST_F(EventFixture, TwoContactsGiveOffsetsAndWarpTimes)
{
    Marker();
    const auto data = Bake();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Events.size(), 1u);
    const Kiv::EventData& event = data->Events[0];
    EXPECT_EQ(event.EventId, 0);
    EXPECT_EQ(data->Poses[static_cast<size_t>(event.StartPoseId)].Time, data->Poses[5].Time);
    EXPECT_NEAR(event.Windup, 0.2f, 1e-4f);
    ASSERT_EQ(event.RootContactOffset.size(), 2u);
    // At 1.0 s the root stands 0.2 m to the contact's right; the contact faces +x, so in its
    // frame that is 0.2 m behind it, turned a quarter back.
    ExpectNear(event.RootContactOffset[0].Position, {0, 0, -0.2f});
    EXPECT_NEAR(event.RootContactOffset[0].RotationY, -90.0f, 1e-3f);
    // At 1.5 s the root is at z = 1.5, exactly on the second contact, so nothing is left over.
    ExpectNear(event.RootContactOffset[1].Position, {0, 0, 0});
    ASSERT_EQ(event.SubEventContactOffsets.size(), 1u);
    // The root's own travel between the contacts, 1.5 - 1.0; the first contact's 0.2 m to the side
    // does not enter into it.
    ExpectNear(event.SubEventContactOffsets[0].Position, {0, 0, 0.5f});
    ASSERT_EQ(event.WindupPoseContactOffsets.size(), 2u);
    // Measured from the root at the start of the windup, z = 0.5: the first contact lies 0.2 to
    // the side and 1.0 - 0.5 ahead.
    ExpectNear(event.WindupPoseContactOffsets[0].Position, {0.2f, 0, 0.5f});

    const std::vector<Kiv::EventFrameData>& table = event.WarpingLookupTable;
    // The rows run from 0.5 s to 1.5 s at 60 a second: 60 rows, or 61 when the end sample is
    // included.
    ASSERT_GE(table.size(), 60u);
    ASSERT_LE(table.size(), 61u);
    for (const Kiv::EventFrameData& row : table)
        EXPECT_GE(row.Time, 0.5f - 1e-4f);
    EXPECT_NEAR(table.front().RemainingWarpTime, 0.5f, 1e-3f);
    // Remaining time counts down to the next contact, then starts again. Row 35 is near 0.5 + 35 /
    // 60 = 1.083 s, past the first contact, so about 0.4 s remains; the tolerance is just over one
    // frame.
    EXPECT_NEAR(table[35].RemainingWarpTime,
                table[35].Time < 1.0f ? 1.0f - table[35].Time : 1.5f - table[35].Time - 1.0f / 60.0f, 0.02f);
    EXPECT_NEAR(table.back().RemainingWarpTime, 0.0f, 1e-4f);
    // The root at the first contact, seen from the start of the windup: 0.5 m ahead.
    ExpectNear(table.front().relativeContactRoot, {0, 0, 0.5f});
}

TEST_F(EventFixture, TaggedFramesAreLeftOutOfTheWarpTime)
{
    Marker();
    Walk->Tracks.WarpPositionTrack->AddTag(0.6f, 0.7f);
    const auto data = Bake();
    ASSERT_TRUE(data);
    const std::vector<Kiv::EventFrameData>& table = data->Events[0].WarpingLookupTable;
    // Row 9 is at 0.5 + 9 / 60 = 0.65 s, inside the tag. The tag is on the position track, so
    // rotation still warps.
    EXPECT_FALSE(table[9].WarpPosThisFrame);
    EXPECT_TRUE(table[9].WarpRotThisFrame);
    // From 0.6 to 0.7 s there are seven samples counting both ends; the tolerance also allows six.
    EXPECT_NEAR(table.front().RemainingWarpTime, 0.5f - 7.0f / 60.0f, 0.02f);
    EXPECT_NEAR(table.front().RemainingRotWarpTime, 0.5f, 1e-3f);
}

TEST_F(EventFixture, MarkersAreClampedToTheClip)
{
    EventMarker& marker = Marker();
    marker.EventTime = 1.0f;
    marker.Actions = {0.3f, 0.5f, 0.4f};
    // A third action needs a third contact, or the marker would be skipped for having too few.
    marker.Contacts.push_back(Kiv::EventContact{{0, 0, 1.9f}, 0.0f});
    Walk->PrimaryClip = Testing::File(LineClip("Short vault", 1.6f, 1.0f));
    Walk->ValidateBaseData();
    const auto data = Bake();
    ASSERT_TRUE(data);
    // The second action ends at 1.5 s in a clip of 1.6 s, so the third is cut from 0.4 to 0.1 and
    // nothing remains for follow-through or recovery.
    const std::vector<float> expected{0.3f, 0.5f, 0.1f};
    ASSERT_EQ(data->Events[0].Actions.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(data->Events[0].Actions[i], expected[i], 1e-5f);
    EXPECT_FLOAT_EQ(data->Events[0].FollowThrough, 0.0f);
    EXPECT_FLOAT_EQ(data->Events[0].Recovery, 0.0f);
    EXPECT_NEAR(Walk->Events[0].Actions[2], 0.1f, 1e-5f); // the authored marker keeps the clamp
}

TEST_F(EventFixture, UnusableMarkersAreSkippedAndSurplusContactsIgnored)
{
    struct Case
    {
        const char* Name;
        std::function<void(EventMarker&)> Change;
        size_t Events;
        int Warnings;
    };
    // Marker() starts with two actions and two contacts. A missing action or contact drops the
    // event, while an unknown name only warns.
    const Case cases[] = {
        {"surplus contact", [](EventMarker& a_m) { a_m.Contacts.push_back(Kiv::EventContact{}); }, 1, 0},
        {"no action", [](EventMarker& a_m) { a_m.Actions.clear(); }, 0, 1},
        {"too few contacts", [](EventMarker& a_m) { a_m.Contacts.resize(1); }, 0, 1},
        {"unknown name", [](EventMarker& a_m) { a_m.EventName = "Jump"; }, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Both are replaced for each case, since Marker() and Bake() add to them and earlier
        // events would be counted again.
        Settings = Testing::Settings();
        Walk = Testing::Composite(LineClip("Vault", 2.0f, 1.0f));
        c.Change(Marker());
        Engine::LogCapture log;
        const auto data = Bake();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Events.size(), c.Events);
        EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "event"), c.Warnings);
        if (c.Events == 1)
        {
            EXPECT_EQ(data->Events[0].RootContactOffset.size(), 2u);
        }
    }
}
} // namespace
} // namespace KivEditor
