// Damaged stored assets of every field kind, in both forms, through the asset library: each loads
// or is refused with the file and a one-line reason.

#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"
#include "engine/core/log.h"
#include "tests/engine/core/asset_test_types.h"
#include "tests/engine/device/temp_folder.h"
#include "tests/support/mutation.h"

#include <limits>

namespace Engine::Testing
{
namespace
{
using ::Testing::Bytes;

// Makes the undamaged asset that the inputs are derived from. Its values sit at awkward places,
// such as negative zero, a denormal, the largest float, infinity, quotes inside text, empty names
// and a null reference, so that damage starts from the less common encodings too.
std::shared_ptr<Sample> SeedSample(const std::shared_ptr<Other>& a_other)
{
    auto sample = Asset::Create<Sample>("Seed");
    sample->Floats = {0.1f, -0.0f, 1e-40f, std::numeric_limits<float>::max()};
    sample->Flag = true;
    sample->I8 = -100;
    sample->U16 = 65535;
    sample->I32 = -7;
    sample->U64 = 1234567890123ull;
    sample->F = 0.25f;
    sample->D = -2.5;
    sample->Text = "line \"quoted\"";
    sample->V3 = {1.0f, 2.0f, 3.0f};
    sample->Q = Quat{0.5f, -0.5f, 0.5f, -0.5f};
    sample->Kind = EKind::Wide;
    sample->Offset = EOffset::Back;
    // The first step holds a list inside a list, the second an empty text and an empty list, so
    // both the nested and the zero-length forms are stored.
    sample->Steps = {Step{3, true, "left", {Joint{{1, 2, 3}, {4, 5, 6}}}}, Step{-7, false, "", {}}};
    sample->Joints = {Joint{{0.5f, 0, 0}, {0, 0, -1}}};
    sample->Triple = {1.0f, 2.0f, 4.0f};
    sample->Bits = {true, false, true};
    sample->Names = {"idle", "", "walk"};
    sample->NonFinite = {std::numeric_limits<float>::infinity(), 2.0f};
    sample->Shape = std::make_shared<Curve>(Curve{{0.0f, 0.5f, 1.0f}});
    sample->Ref = a_other;
    sample->Refs = {a_other, nullptr};
    return sample;
}

// A sample that refers to an asset which refers back to itself, saved in both forms.
class StoredAssetFuzz : public ::testing::Test
{
protected:
    StoredAssetFuzz()
    {
        AssetLibrary library(folder.Path());
        auto other = Asset::Create<Other>("Other");
        other->Value = 5;
        other->Next = other;
        // References are stored as paths, and other gets its path from this save, so it has to
        // come before the samples that refer to it.
        EXPECT_TRUE(library.Save(other, "other.json"));
        EXPECT_TRUE(library.Save(SeedSample(other), "sample.json"));
        EXPECT_TRUE(library.Save(SeedSample(other), "sample.bin"));
        other->Next.reset(); // the ring would outlive the test
        json = ::Testing::ToBytes(ReadFile(folder / "sample.json"));
        binary = ::Testing::ToBytes(ReadFile(folder / "sample.bin"));
        // An empty seed would leave the mutator nothing to damage, and the tests below would prove
        // little.
        EXPECT_FALSE(json.empty());
        EXPECT_FALSE(binary.empty());
    }

    // Stores a_bytes as a_file and loads it; it must load or be refused clearly.
    void Feed(const std::string& a_file, const Bytes& a_bytes)
    {
        WriteFile(folder / a_file, ::Testing::ToText(a_bytes));
        // A new library for each input, because a library hands back what it has already loaded
        // under a path, and all inputs of a test share one file name.
        AssetLibrary library(folder.Path());
        const Result<std::shared_ptr<Sample>> loaded = library.Load<Sample>(a_file);
        // Either outcome passes. A loaded asset that was not enabled fails, and so does an error
        // that ClearRefusal rejects.
        if (loaded)
            EXPECT_TRUE(loaded.Value()->Enabled());
        else
            EXPECT_TRUE(::Testing::ClearRefusal(loaded.Error(), a_file));
    }

    // Keeps other.json beside the damaged file, so references that survive the damage can still be
    // resolved.
    TempFolder folder;
    Bytes json;
    Bytes binary;
    LogCapture log; // unknown fields are warned about
};

TEST_F(StoredAssetFuzz, DamagedBinaryAssetsLoadOrAreRefused)
{
    const std::vector<Bytes> others{json};
    ::Testing::FeedSeeds("binary asset", ::Testing::FuzzInputs(200),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // The mutator is made anew from each seed, so an input does not
                             // depend on the ones before it and a failing seed can be repeated
                             // alone.
                             Feed("damaged.bin", mutator.MutateStoredAsset(binary, others));
                         });
}

TEST_F(StoredAssetFuzz, DamagedJsonAssetsLoadOrAreRefused)
{
    const std::vector<Bytes> others{binary};
    ::Testing::FeedSeeds("json asset", ::Testing::FuzzInputs(200),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // The JSON form is damaged as text, hence the conversion to text and
                             // back around the mutator.
                             Feed("damaged.json",
                                  ::Testing::ToBytes(mutator.MutateText(::Testing::ToText(json), others)));
                         });
}
// Inputs the damage above once found faults with, kept as they were reduced.
TEST_F(StoredAssetFuzz, InputsThatFoundFaultsAreRefusedOnOneLine)
{
    struct Case
    {
        const char* Name;
        std::string Json;
        std::string Reason;
    };
    // In the raw strings a backslash and n are two characters, which the JSON parser turns into a
    // real line break. The reason must show that break as the four characters \x0a, so that the
    // message stays on one line; the doubled backslash is plain C++ escaping.
    const std::vector<Case> cases{
        // A folder opened as a file once gave a size near 2^63, which was then allocated.
        {"a reference to the folder itself", R"({"type": "TestSample", "version": 3, "fields": {"Ref": "."}})",
         "field 'Ref': refers to '.', which did not load (.: is a folder, not a file)"},
        {"a reference to a sub-folder", R"({"type": "TestSample", "version": 3, "fields": {"Ref": "sub/"}})",
         "field 'Ref': refers to 'sub/', which did not load (sub/: is a folder, not a file)"},
        {"a reference with a line break", R"({"type": "TestSample", "version": 3, "fields": {"Ref": "other\n.json"}})",
         "field 'Ref': refers to 'other\\x0a.json', which did not load (other\\x0a.json: cannot be opened (No such "
         "file or directory))"},
        {"a type name with a line break", R"({"type": "Test\r\nSample", "fields": {}})",
         "holds a Test\\x0d\\x0aSample, a type this program does not know"},
    };
    // Without this folder, 'sub/' would be refused as missing and not as a folder.
    std::filesystem::create_directories(folder / "sub");
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        WriteFile(folder / "found.json", row.Json);
        AssetLibrary library(folder.Path());
        const Result<std::shared_ptr<Sample>> loaded = library.Load<Sample>("found.json");
        // ASSERT and not EXPECT, since the lines below read an error that a loaded result does not
        // have.
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Error().File, "found.json");
        // Compared whole and not searched for a part, so a stray line break or added text fails
        // too.
        EXPECT_EQ(loaded.Error().Reason, row.Reason);
    }
}
} // namespace
} // namespace Engine::Testing
