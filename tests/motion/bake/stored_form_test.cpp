/*
 * Saves a composite with its tracks, marker and curve filled in, loads it through a second
 * library, and compares the two. The clip is registered under the same name in both libraries, so
 * the loaded composite can find it again.
 */
#include "bake_test_support.h"
#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace KivEditor
{
namespace
{
namespace fs = std::filesystem;

// Authoring assets keep what an editor made of them through their JSON form.
TEST(StoredForm, CompositesKeepTracksMarkersAndCurves)
{
    const fs::path folder = fs::temp_directory_path() / "parkour_bake_stored";
    // An ASSERT that fails returns before the clean-up at the end, so an earlier run may have left
    // files here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Engine::AssetLibrary library(folder);
    Kiv::AddAnimationFileLoaders(library);
    const ClipFile clip = Testing::File(Testing::LineClip("Walk", 1.0f, 1.0f));
    ASSERT_TRUE(library.Add("walk.bvh", clip));

    auto composite = Testing::Composite(Testing::LineClip("Walk", 1.0f, 1.0f));
    // Replaces the file Composite() made with the registered one, which the loaded reference is
    // compared with below.
    composite->PrimaryClip = clip;
    composite->Looping = true;
    composite->GlobalTags = Kiv::ETags::Tag2;
    composite->TagTracks.emplace_back(Kiv::ETags::Tag4, 1.0f);
    composite->TagTracks.back().AddTag(0.2f, 0.4f);
    composite->Tracks.LeftFootStepTrack->AddTag(0.1f, 0.3f);
    // Step data and tag values are set by tag index, so the tag has to be added first.
    composite->Tracks.LeftFootStepTrack->SetStepData(0, EFootstepPace::Jog, EFootstepType::Scuff);
    composite->Tracks.PoseFavourTrack->AddTag(0.5f, 0.6f);
    composite->Tracks.PoseFavourTrack->SetTagValue(0, 0.7f);
    composite->UserBoolTracks.push_back(std::make_shared<TagTrackBase>(0, "Crouch", 1.0f));
    // Runs from 0.6 - 0.25 - 0.1 = 0.25 s to 0.7 s, well inside the 1 s clip, so there is nothing
    // to clamp.
    EventMarker marker(0, 0.6f, {Kiv::EventContact{{1, 0, 2}, 45.0f}}, {0.25f}, 0.1f, 0.05f, 0.05f);
    marker.EventName = "Vault";
    composite->Events.push_back(marker);
    composite->Curves.emplace_back("Lean", 1.0f);
    ASSERT_TRUE(library.Save(composite, "walk.json"));

    // A new library holds only the clip registered below, so the values checked must come from the
    // JSON.
    Engine::AssetLibrary reader(folder);
    Kiv::AddAnimationFileLoaders(reader);
    ASSERT_TRUE(reader.Add("walk.bvh", clip));
    const auto loaded = reader.Load<KivAnimationClipComposite>("walk.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    const KivAnimationClipComposite& c = *loaded.Value();
    EXPECT_EQ(c.PrimaryClip, clip);
    EXPECT_TRUE(c.Looping);
    EXPECT_EQ(c.GlobalTags, Kiv::ETags::Tag2);
    ASSERT_EQ(c.TagTracks.size(), 1u);
    EXPECT_EQ(c.TagTracks[0].TagId(), Kiv::ETags::Tag4);
    EXPECT_EQ(c.TagTracks[0].Tags()[0], Engine::Vec2(0.2f, 0.4f));
    ASSERT_EQ(c.Tracks.LeftFootStepTrack->StepCount(), 1);
    EXPECT_EQ(c.Tracks.LeftFootStepTrack->GetFootStepData(0).Data.Pace, EFootstepPace::Jog);
    EXPECT_FLOAT_EQ(c.Tracks.PoseFavourTrack->GetTagValue(0), 0.7f);
    // Not touched above: this pins the track's default name, which differs from the member's.
    EXPECT_EQ(c.Tracks.EnableRootMotionTrack->Name(), "Disable Matching");
    ASSERT_EQ(c.UserBoolTracks.size(), 1u);
    EXPECT_EQ(c.UserBoolTracks[0]->Name(), "Crouch");
    ASSERT_EQ(c.Events.size(), 1u);
    EXPECT_EQ(c.Events[0].EventName, "Vault");
    EXPECT_FLOAT_EQ(c.Events[0].Contacts[0].RotationY, 45.0f);
    ASSERT_EQ(c.Curves.size(), 1u);
    EXPECT_EQ(c.Curves[0].CurveName, "Lean");
    // No section is added above; this one comes with the composite itself.
    ASSERT_EQ(c.MotionModifier->MotionSections.size(), 1u);
    fs::remove_all(folder);
}
} // namespace
} // namespace KivEditor
