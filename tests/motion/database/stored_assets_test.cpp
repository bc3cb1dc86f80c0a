/*
 * Stores motion assets to bytes or JSON, loads them back, and checks that the copy matches or that
 * bad input is refused with a useful reason. StoredDatabase supplies a sample database whose pose
 * mask is stored as a reference, so its resolver has to know the mask before Load runs. Encode and
 * Load form the two halves of a trip. Equality is mostly judged by encoding the loaded copy again
 * and comparing the output.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"
#include "engine/core/asset_storage.h"
#include "motion/database/motion_settings.h"

#include <functional>
#include <map>

namespace Kiv
{
namespace
{
using Testing::MakeDatabase;

// Finds referenced assets by name, as a library finds them by path.
class NameResolver : public Engine::AssetResolver
{
public:
    // An asset added under a name already present replaces the earlier one. The key is taken now,
    // so a later rename is not followed.
    void Add(const std::shared_ptr<Engine::Asset>& a_asset) { m_assets[a_asset->Name()] = a_asset; }
    Engine::Result<std::shared_ptr<Engine::Asset>> Resolve(std::string_view a_path) override
    {
        // The map's default ordering looks up std::string keys only, hence the temporary string.
        const auto found = m_assets.find(std::string{a_path});
        if (found == m_assets.end())
        {
            return Engine::LoadError{std::string{a_path}, "not found"};
        }
        // Hands out the registered instance itself, which lets a test compare a loaded reference
        // by pointer.
        return found->second;
    }

private:
    std::map<std::string, std::shared_ptr<Engine::Asset>> m_assets;
};

// A failed encode is recorded as a non-fatal failure and yields an empty vector, so the caller
// carries on. ASSERT macros cannot be used here because the function returns a value.
std::vector<std::byte> Encode(const Engine::Asset& a_asset)
{
    Engine::Result<std::vector<std::byte>> bytes = Engine::EncodeBinary(a_asset);
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.Error().Message());
    return bytes.Ok() ? bytes.Value() : std::vector<std::byte>{};
}

// Each instance builds its own database, so a test may damage Data without affecting another
// instance.
struct StoredDatabase
{
    // Nine poses make 0 to 8 the valid pose ids; the out-of-range cases below depend on that
    // number.
    std::shared_ptr<KivAnimData> Data = MakeDatabase(9, {ETags::Tag1, ETags::Tag2});
    std::shared_ptr<PoseMask> Mask = Engine::Asset::Create<PoseMask>("WalksMask");
    NameResolver Resolver;

    StoredDatabase()
    {
        // One entry per pose, each in use, so the count set next has to be 9 as well.
        Mask->PoseUtilisation.assign(9, 1);
        Mask->UsedPoseCount = 9;
        Data->poseMask = Mask;
        // Without this the resolver answers "not found" for the mask that Data refers to.
        Resolver.Add(Mask);
    }
    Engine::Result<std::shared_ptr<KivAnimData>> Load(const std::vector<std::byte>& a_bytes)
    {
        // The bytes come from memory; the path is the name that errors are expected to carry in
        // File.
        return Engine::DecodeAsset<KivAnimData>(a_bytes, "motions/walks.bin", &Resolver);
    }
};

TEST(StoredAnimData, SurvivesStoringAndLoadingFieldForField)
{
    StoredDatabase stored;
    const std::vector<std::byte> bytes = Encode(*stored.Data);
    Engine::Result<std::shared_ptr<KivAnimData>> loaded = stored.Load(bytes);
    // Fatal, because the lines below dereference the loaded value.
    ASSERT_TRUE(loaded.Ok()) << loaded.Error().Message();
    const KivAnimData& data = *loaded.Value();
    // Every field goes into the stored form, so a loaded copy stores to the same bytes.
    EXPECT_EQ(Encode(data), bytes);
    EXPECT_EQ(data.Name(), "Walks");
    EXPECT_EQ(data.Poses, stored.Data->Poses);
    EXPECT_EQ(data.Events, stored.Data->Events);
    EXPECT_EQ(data.MatchBones, stored.Data->MatchBones);
    EXPECT_EQ(data.PosePredictionTimes, stored.Data->PosePredictionTimes);
    ASSERT_EQ(data.Clips.size(), 1u);
    EXPECT_EQ(data.Clips[0].Name, "Walk");
    EXPECT_TRUE(data.Clips[0].IsLooping);
    // Compares the curves behind the pointers, not the pointers themselves.
    EXPECT_EQ(data.ClipsData[0].CurveData->Curves, stored.Data->ClipsData[0].CurveData->Curves);
    EXPECT_EQ(data.IdleSets[0].PrimaryPoseIds, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(data.LeftFootSteps[0].FootSteps[1], (FootStepData{EFootstepPace::Run, EFootstepType::Scuff}));
    EXPECT_EQ(data.CalibrationSets[0]->JointPositionWeights, (std::vector<float>{3.0f, 3.0f, 3.0f}));
    // Pointer equality: the stored reference must resolve to the registered mask, not to a copy of
    // it.
    EXPECT_EQ(data.poseMask, stored.Mask);
    EXPECT_EQ(data.FavourTagNames, stored.Data->FavourTagNames);
    // 1.2 has no exact float form, so this exact comparison passes only if the value comes back
    // unrounded.
    EXPECT_EQ(data.Composites[0].Length, 1.2f);
    EXPECT_EQ(data.Clips[0].Clip, nullptr) << "the clip itself is not stored";
    // A clone carries the clip.
    EXPECT_EQ(Engine::Asset::Clone(*stored.Data)->Clips[0].Clip, stored.Data->Clips[0].Clip);
}

TEST(StoredAnimData, DamagedFilesAreRefused)
{
    StoredDatabase stored;
    const std::vector<std::byte> bytes = Encode(*stored.Data);
    // An empty or tiny encoding would let the loops below pass while testing next to nothing.
    ASSERT_GT(bytes.size(), 100u);
    // Runs from the empty file up to one byte short of the whole, so the intact file is not among
    // the cuts.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        const std::vector<std::byte> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        Engine::Result<std::shared_ptr<KivAnimData>> loaded = stored.Load(cut);
        ASSERT_FALSE(loaded.Ok()) << "a file cut to " << length << " bytes was taken";
        EXPECT_EQ(loaded.Error().File, "motions/walks.bin");
        EXPECT_FALSE(loaded.Error().Reason.empty());
    }
    // Tries offsets 0, 5, 10 and so on, each on a fresh copy with a single damaged byte.
    for (std::size_t at = 0; at < bytes.size(); at += 5)
    {
        std::vector<std::byte> flipped = bytes;
        // XOR with a non-zero value changes whatever byte is there: 0x00 becomes 0x5a and 0xff
        // becomes 0xa5.
        flipped[at] ^= std::byte{0x5a};
        Engine::Result<std::shared_ptr<KivAnimData>> loaded = stored.Load(flipped);
        ASSERT_FALSE(loaded.Ok()) << "a flipped byte at " << at << " was taken";
        EXPECT_EQ(loaded.Error().File, "motions/walks.bin");
    }
}

// The damaged databases still have to encode, since Encode expects success; the refusal must come
// from loading.
TEST(StoredAnimData, IdsOutOfRangeAreRefused)
{
    struct Case
    {
        std::function<void(KivAnimData&)> Damage;
        // A fragment to look for in the message, so it may leave off the end of the full text.
        const char* Reason;
    };
    // The values are tied to the sample database. With nine poses, a NextPoseId of 9 is one past
    // the last, and dropping one of two blend space positions gives the "2 clips and 1 positions"
    // text.
    const Case cases[] = {
        {[](KivAnimData& a) { a.Poses[4].PoseId = 9; }, "pose 4 PoseId 9 is out of range (0 to 8)"},
        {[](KivAnimData& a) { a.Poses[3].AnimId = 1; }, "pose 3 AnimId 1 is out of range"},
        {[](KivAnimData& a) { a.Poses[2].PrimaryClipId = 4; }, "pose 2 PrimaryClipId 4 is out of range"},
        {[](KivAnimData& a) { a.Poses[8].NextPoseId = 9; }, "pose 8 NextPoseId 9"},
        {[](KivAnimData& a) { a.Poses[1].LastPoseId = -2; }, "pose 1 LastPoseId -2"},
        {[](KivAnimData& a) { a.Poses[0].TracksId = 1; }, "pose 0 TracksId 1"},
        {[](KivAnimData& a) { a.Poses[0].AnimType = static_cast<EKivAnimtype>(12); },
         "anim type 12 is not a known value"},
        {[](KivAnimData& a) { a.StartPoseId = 9; }, "StartPoseId 9"},
        {[](KivAnimData& a) { a.MatchBones[1] = static_cast<HumanBodyBones>(55); }, "match bone 55"},
        {[](KivAnimData& a) { a.ClipsData[0].EndPoseId = 40; }, "clip record 0 end pose 40"},
        {[](KivAnimData& a) { a.Composites[0].ClipIdB = -1; }, "composite 0 clip B -1"},
        {[](KivAnimData& a) { a.BlendSpaces[0].ClipIds[1] = 3; }, "blend space 0 clip 3"},
        {[](KivAnimData& a) { a.BlendSpaces[0].Positions.pop_back(); }, "blend space 0 has 2 clips and 1 positions"},
        {[](KivAnimData& a) { a.BlendClips[0].Weightings.clear(); }, "blend clip 0 has 1 clips and 0 weights"},
        {[](KivAnimData& a) { a.IdleSets[0].PrimaryPoseIds[1] = 100; }, "idle set 0 primary pose 100"},
        {[](KivAnimData& a) { a.Events[0].StartPoseId = 9; }, "event 0 start pose 9"},
        {[](KivAnimData& a) { a.Events[0].EventId = 2; }, "event 0 id 2"},
        {[](KivAnimData& a) { a.LeftFootSteps[0].FootSteps.pop_back(); },
         "left footstep track 0 has 2 ranges and 1 steps"},
        {[](KivAnimData& a) { a.PoseInterval = 0.0f; }, "PoseInterval 0 is not a positive time"},
    };
    for (const Case& c : cases)
    {
        // Rebuilt for each case, so a refusal can only come from that case's own damage.
        StoredDatabase stored;
        c.Damage(*stored.Data);
        Engine::Result<std::shared_ptr<KivAnimData>> loaded = stored.Load(Encode(*stored.Data));
        ASSERT_FALSE(loaded.Ok()) << c.Reason;
        EXPECT_NE(loaded.Error().Message().find(c.Reason), std::string::npos) << loaded.Error().Message();
        EXPECT_EQ(loaded.Error().File, "motions/walks.bin");
    }
}

// Each settings asset stores to JSON (authored) and to the binary form and reads back the same.
template <class T>
void ExpectRoundTrip(const std::shared_ptr<T>& a_asset, NameResolver& a_resolver)
{
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next asset.
    Engine::Result<std::string> json = Engine::EncodeJson(*a_asset);
    ASSERT_TRUE(json.Ok()) << json.Error().Message();
    Engine::Result<std::shared_ptr<T>> fromJson =
        Engine::DecodeAsset<T>(Engine::AsBytes(json.Value()), "a.json", &a_resolver);
    ASSERT_TRUE(fromJson.Ok()) << fromJson.Error().Message();
    // Comparing encoded text needs no equality operator on T, but a field that is not encoded goes
    // unnoticed.
    EXPECT_EQ(Engine::EncodeJson(*fromJson.Value()).Value(), json.Value());
    const std::vector<std::byte> bytes = Encode(*a_asset);
    Engine::Result<std::shared_ptr<T>> fromBinary = Engine::DecodeAsset<T>(bytes, "a.bin", &a_resolver);
    ASSERT_TRUE(fromBinary.Ok()) << fromBinary.Error().Message();
    EXPECT_EQ(Encode(*fromBinary.Value()), bytes);
}

TEST(StoredSettings, SettingsAssetsRoundTrip)
{
    NameResolver resolver;
    auto data = MakeDatabase();
    // Registered before the round trips, as the event below refers to it and is loaded through
    // this resolver.
    resolver.Add(data);

    auto mask = Engine::Asset::Create<PoseMask>("Mask");
    mask->Initialize(data);
    mask->SetMask({{1, 2}, {4, 0}, {17, 3}, {-1, 1}}); // ids outside the target are ignored
    // Of the four pairs, {1, 2} writes 2 at index 1 and {4, 0} leaves a zero, while 17 and -1 fall
    // outside the six poses.
    EXPECT_EQ(mask->PoseUtilisation, (std::vector<std::int32_t>{0, 2, 0, 0, 0, 0}));
    // Counts poses with a non-zero entry, not the sum of the entries, which would be 2.
    EXPECT_EQ(mask->UsedPoseCount, 1);
    ExpectRoundTrip(mask, resolver);

    auto warp = Engine::Asset::Create<WarpModule>("Warp");
    warp->AngularErrorWarpMethod = EAngularErrorWarpMethod::TrajectoryFacing;
    warp->AngleRange = Engine::Vec2{2.0f, 45.0f};
    ExpectRoundTrip(warp, resolver);

    auto profile = Engine::Asset::Create<KivInputProfile>("Touch");
    profile->m_viableInputs = {{0.0f, 0.4f, 0.3f, 5.0f, 6.0f}, {0.4f, 1.0f, 1.0f, 9.0f, 9.0f}};
    // The generator below refers to this profile, so it has to be resolvable before that round
    // trip.
    resolver.Add(profile);
    ExpectRoundTrip(profile, resolver);

    auto generator = Engine::Asset::Create<TrajectoryGeneratorModule>("Player");
    generator->MaxSpeed = 6.5f;
    generator->InputProfile = profile;
    ExpectRoundTrip(generator, resolver);

    auto calibration = Engine::Asset::Create<CalibrationModule>("Calibration");
    calibration->Initialize(data);
    calibration->m_calibrationSets[0]->TrajPosMultiplier = 7.0f;
    ExpectRoundTrip(calibration, resolver);

    auto event = Engine::Asset::Create<KivEventDefinition>("Vault");
    event->EventName = "Land";
    event->m_targetAnimData = data;
    event->MotionWarpType = EEventWarpType::Dynamic;
    // Taken before the id is resolved; otherwise the text would already hold the id and the final
    // check would not show that loading works it out.
    Engine::Result<std::string> json = Engine::EncodeJson(*event); // still Id 0
    // Has to precede the round trip: loading turns Id 0 into 1, so an event stored with 0 would
    // not encode to the same text again.
    event->ValidateEventId(data.get());
    ExpectRoundTrip(event, resolver);
    auto loaded = Engine::DecodeAsset<KivEventDefinition>(Engine::AsBytes(json.Value()), "vault.json", &resolver);
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.Value()->Id, 1) << "enabling resolves the id against the target database";
    EXPECT_TRUE(loaded.Value()->HasEventContacts());
}
} // namespace
} // namespace Kiv
