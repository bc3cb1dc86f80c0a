/*
 * Saves, loads, damages and clones small asset types, and checks that their fields come back as
 * they were, that bad input is refused with a file and a reason, and that enable, disable and
 * destroy callbacks run in a set order. The file tests each work in a folder of their own, where
 * they write assets through an AssetLibrary or as raw text and then load them. Where a load has to
 * come from disk, a second library does it, because a library hands back the copy it already
 * holds. References are stored as paths and resolved while the asset that holds them loads. The
 * tests at the end look at which records may be stored as one block, and at copying by field list.
 */
#include <gtest/gtest.h>

#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"
#include "engine/core/log.h"
#include "tests/engine/core/asset_test_types.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace Engine::Testing
{
namespace
{
constexpr float k_inf = std::numeric_limits<float>::infinity();

// A fresh folder per test, removed afterwards.
class AssetFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name together keep tests that run at the same time from
        // deleting each other's files.
        m_root = std::filesystem::temp_directory_path() /
                 (std::string("parkour-assets-") + std::to_string(::getpid()) + "-" + test->name());
        // Process ids are reused, so an interrupted run may have left a folder of the same name.
        std::filesystem::remove_all(m_root);
        // The plural form is needed: the name of a parameterised test contains a slash, as in
        // EveryFieldKindComesBackAsWritten/json, which makes two folder levels.
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Makes the folders on the way, so that a path such as ring/a.json can be written straight
    // away.
    void WriteText(const std::string& a_path, std::string_view a_text) const
    {
        std::filesystem::create_directories((m_root / a_path).parent_path());
        std::ofstream(m_root / a_path, std::ios::binary) << a_text;
    }
    // Unlike WriteText this makes no folders, so a_path must lie in one that exists.
    void WriteBytes(const std::string& a_path, const std::vector<std::byte>& a_bytes) const
    {
        std::ofstream(m_root / a_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(a_bytes.data()), static_cast<std::streamsize>(a_bytes.size()));
    }

    std::filesystem::path m_root;
};

// Fills the fields with values that a lossy round trip would change: the limits of integer types,
// fractions without an exact binary form, and text that needs escaping. Either argument may be
// null, and the reference to it is then null.
std::shared_ptr<Sample> FilledSample(const std::shared_ptr<Other>& a_other, const std::shared_ptr<Other>& a_second)
{
    auto sample = Asset::Create<Sample>("Filled");
    sample->Floats = {0.1f, -0.0f, 1e-40f /* denormal */, std::numeric_limits<float>::max(), 3.0f};
    sample->Flag = true;
    sample->I8 = std::numeric_limits<std::int8_t>::min();
    sample->U8 = 255;
    sample->I16 = -12345;
    sample->U16 = 65535;
    sample->I32 = std::numeric_limits<std::int32_t>::min();
    sample->U32 = 4000000000u;
    sample->I64 = std::numeric_limits<std::int64_t>::min();
    sample->U64 = std::numeric_limits<std::uint64_t>::max();
    sample->F = 1.0f / 3.0f;
    sample->D = 0.1;
    // A line break and quotes have to be escaped in JSON; the last two bytes are one UTF-8
    // character and must stay together.
    sample->Text = "line\n\"quoted\" \xc3\xa9";
    sample->V2 = {1.5f, -2.5f};
    sample->V3 = {1.0f, 2.0f, 3.0f};
    sample->V4 = {4.0f, 5.0f, 6.0f, 7.0f};
    sample->Q = Quat{0.5f, -0.5f, 0.5f, -0.5f};
    // Each element gets a value of its own, so swapped rows and columns would show: M[1][2] is
    // 6.25 and M[2][1] is 9.25.
    for (int i = 0; i < 16; ++i)
        sample->M[i / 4][i % 4] = static_cast<float>(i) + 0.25f;
    sample->Kind = EKind::Wide;
    sample->Offset = EOffset::Back;
    sample->Steps = {Step{3, true, "left", {Joint{{1, 2, 3}, {4, 5, 6}}}}, Step{-7, false, "", {}}};
    sample->Joints = {Joint{{0.5f, 0, 0}, {0, 0, -1}}, Joint{{9, 8, 7}, {6, 5, 4}}};
    sample->Triple = {1.0f, 2.0f, 4.0f};
    sample->Bits = {true, false, true, true};
    sample->Names = {"idle", "", "walk"};
    sample->NonFinite = {k_inf, -k_inf, std::numeric_limits<float>::quiet_NaN(), 2.0f};
    sample->Shape = std::make_shared<Curve>(Curve{{0.0f, 0.5f, 1.0f}});
    sample->Ref = a_other;
    // The null stands between two references, so dropping it would shift the last one. a_other is
    // also in Ref, which lets the caller check that both come back as one object.
    sample->Refs = {a_second, nullptr, a_other};
    return sample;
}

// Field for field, each written out: the list in Fields is what is under test.
void ExpectSameFields(const Sample& a, const Sample& b)
{
    // ASSERT leaves the function on a size mismatch, before the loop could read past the shorter
    // list. It leaves this function alone; the calling test goes on.
    ASSERT_EQ(a.Floats.size(), b.Floats.size());
    // Compared as bits, because -0.0f == 0.0f holds and a lost sign would pass unnoticed.
    for (std::size_t i = 0; i < a.Floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.Floats[i]), std::bit_cast<std::uint32_t>(b.Floats[i])) << i;
    EXPECT_EQ(a.Flag, b.Flag);
    EXPECT_EQ(a.I8, b.I8);
    EXPECT_EQ(a.U8, b.U8);
    EXPECT_EQ(a.I16, b.I16);
    EXPECT_EQ(a.U16, b.U16);
    EXPECT_EQ(a.I32, b.I32);
    EXPECT_EQ(a.U32, b.U32);
    EXPECT_EQ(a.I64, b.I64);
    EXPECT_EQ(a.U64, b.U64);
    EXPECT_EQ(a.F, b.F);
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.V2, b.V2);
    EXPECT_EQ(a.V3, b.V3);
    EXPECT_EQ(a.V4, b.V4);
    EXPECT_EQ(a.Q, b.Q);
    EXPECT_EQ(a.M, b.M);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Offset, b.Offset);
    ASSERT_EQ(a.Steps.size(), b.Steps.size());
    for (std::size_t i = 0; i < a.Steps.size(); ++i)
    {
        EXPECT_EQ(a.Steps[i].Id, b.Steps[i].Id);
        EXPECT_EQ(a.Steps[i].Grounded, b.Steps[i].Grounded);
        EXPECT_EQ(a.Steps[i].Tag, b.Steps[i].Tag);
        ASSERT_EQ(a.Steps[i].Joints.size(), b.Steps[i].Joints.size());
        for (std::size_t j = 0; j < a.Steps[i].Joints.size(); ++j)
        {
            EXPECT_EQ(a.Steps[i].Joints[j].Position, b.Steps[i].Joints[j].Position);
            EXPECT_EQ(a.Steps[i].Joints[j].Velocity, b.Steps[i].Joints[j].Velocity);
        }
    }
    ASSERT_EQ(a.Joints.size(), b.Joints.size());
    for (std::size_t j = 0; j < a.Joints.size(); ++j)
    {
        EXPECT_EQ(a.Joints[j].Position, b.Joints[j].Position);
        EXPECT_EQ(a.Joints[j].Velocity, b.Joints[j].Velocity);
    }
    EXPECT_EQ(a.Triple, b.Triple);
    EXPECT_EQ(a.Bits, b.Bits);
    EXPECT_EQ(a.Names, b.Names);
    ASSERT_EQ(a.NonFinite.size(), b.NonFinite.size());
    for (std::size_t i = 0; i < a.NonFinite.size(); ++i)
    {
        // NaN is unequal to itself, so a correct round trip would fail a plain comparison here.
        if (std::isnan(a.NonFinite[i]))
        {
            EXPECT_TRUE(std::isnan(b.NonFinite[i]));
        }
        else
        {
            EXPECT_EQ(a.NonFinite[i], b.NonFinite[i]);
        }
    }
    // Both must be null or neither. Ref and Refs are not compared in this function, because a
    // loaded asset refers to other objects than the written one did, while a clone refers to the
    // same ones; the callers check them.
    ASSERT_EQ(a.Shape == nullptr, b.Shape == nullptr);
    if (a.Shape)
    {
        EXPECT_EQ(a.Shape->Keys, b.Shape->Keys);
    }
}

// Runs each of its tests once per file ending listed in the instantiation below; the ending passed
// to Save selects the form.
class AssetRoundTrip : public AssetFolder, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(AssetRoundTrip, EveryFieldKindComesBackAsWritten)
{
    AssetLibrary writing(m_root);
    auto other = Asset::Create<Other>("Other");
    other->Value = 41;
    auto second = Asset::Create<Other>("Second");
    // One reference is stored as JSON and the other as binary, so a sample in either form refers
    // to assets in both.
    ASSERT_TRUE(writing.Save(other, "refs/other.json"));
    ASSERT_TRUE(writing.Save(second, "refs/second.bin"));
    const auto written = FilledSample(other, second);
    const std::string path = std::string("sample") + GetParam();
    ASSERT_TRUE(writing.Save(written, path));

    // This library has loaded nothing yet, so the sample must come from disk and not from the
    // objects that writing still holds.
    AssetLibrary reading(m_root);
    Result<std::shared_ptr<Sample>> loaded = reading.Load<Sample>(path);
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    const Sample& read = *loaded.Value();
    ExpectSameFields(*written, read);
    EXPECT_EQ(read.Name(), "Filled");
    EXPECT_EQ(read.Path(), path);
    EXPECT_TRUE(read.Enabled());

    // References come back as the library's one copy of each referenced asset.
    ASSERT_TRUE(read.Ref);
    EXPECT_EQ(read.Ref->Value, 41);
    EXPECT_EQ(read.Ref, reading.Load<Other>("refs/other.json").Value());
    ASSERT_EQ(read.Refs.size(), 3u);
    EXPECT_EQ(read.Refs[0], reading.Load<Other>("refs/second.bin").Value());
    EXPECT_EQ(read.Refs[1], nullptr);
    EXPECT_EQ(read.Refs[2], read.Ref);
    EXPECT_EQ(reading.Load<Sample>(path).Value(), loaded.Value()) << "loaded once";
}

// The + 1 skips the dot, which a test name may not contain: ".bin" becomes "bin".
INSTANTIATE_TEST_SUITE_P(BothForms, AssetRoundTrip, ::testing::Values(".json", ".bin"),
                         [](const auto& a_info) { return std::string(a_info.param + 1); });

TEST_F(AssetFolder, AuthoredJsonMayLeaveFieldsOutAndListThemInAnyOrder)
{
    WriteText("a/authored.json", R"({"type": "TestSample",
        "fields": {"Text": "hi", "Kind": 2, "NonFinite": ["-inf", 1.5, "nan"], "V3": [1, 2, 3],
                   "Steps": [{"Tag": "x"}], "Shape": null, "Q": [0, 0, 0, 1]}})");
    LogCapture log;
    AssetLibrary library(m_root);
    Result<std::shared_ptr<Sample>> loaded = library.Load<Sample>("a/authored.json");
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    const Sample& sample = *loaded.Value();
    // The text gives no name, so the asset takes that of its file, without folder and extension.
    EXPECT_EQ(sample.Name(), "authored");
    EXPECT_EQ(sample.Text, "hi");
    EXPECT_EQ(sample.Kind, EKind::B);
    EXPECT_EQ(sample.Offset, EOffset::Ahead) << "a missing field keeps its default";
    ASSERT_EQ(sample.NonFinite.size(), 3u);
    EXPECT_EQ(sample.NonFinite[0], -k_inf);
    EXPECT_TRUE(std::isnan(sample.NonFinite[2]));
    ASSERT_EQ(sample.Steps.size(), 1u);
    // Defaults hold inside nested records too: the step's text gives a Tag and no more, so its Id
    // stays at -1.
    EXPECT_EQ(sample.Steps[0].Id, -1);
    EXPECT_EQ(sample.Steps[0].Tag, "x");
    EXPECT_EQ(sample.Q, QuatIdentity()) << "quaternions are stored x, y, z, w";
    // Leaving out fields, or the version, is allowed and brings no warning; an unknown field does,
    // as the next test shows.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AssetFolder, AuthoredJsonWithAFieldTheTypeLacksLoadsWithAWarning)
{
    WriteText("typo.json", R"({"type": "TestOther", "fields": {"Valeu": 3, "Value": 2}})");
    LogCapture log;
    AssetLibrary library(m_root);
    Result<std::shared_ptr<Other>> loaded = library.Load<Other>("typo.json");
    ASSERT_TRUE(loaded);
    // The unknown field costs a warning and nothing else: the field that follows it is still read.
    EXPECT_EQ(loaded.Value()->Value, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Valeu'"), 1);
}

TEST_F(AssetFolder, JsonWritesFieldsInListOrderAndNonFiniteFloatsAsText)
{
    auto sample = Asset::Create<Sample>("S");
    sample->NonFinite = {k_inf, std::numeric_limits<float>::quiet_NaN()};
    sample->F = 0.1f;
    const Result<std::string> text = EncodeJson(*sample);
    ASSERT_TRUE(text);
    EXPECT_NE(text.Value().find(R"("inf")"), std::string::npos);
    EXPECT_NE(text.Value().find(R"("nan")"), std::string::npos);
    // The comma in the search text matters. Widened to a double, 0.1f would print as 0.10000000149
    // and so on, which begins with 0.1 as well.
    EXPECT_NE(text.Value().find(R"("F": 0.1,)"), std::string::npos) << "short floats stay short";
    EXPECT_LT(text.Value().find(R"("Floats")"), text.Value().find(R"("Refs")"));
}

TEST_F(AssetFolder, DerivedTypesStoreTheirBaseFieldsAndLoadWhereTheBaseIsAsked)
{
    auto derived = Asset::Create<DerivedSample>("D");
    derived->Value = 5;
    derived->Extra = "more";
    AssetLibrary library(m_root);
    ASSERT_TRUE(library.Save(derived, "derived.bin"));
    AssetLibrary reading(m_root);
    // The type stored in the file decides what is made, not the type asked for. The result is a
    // DerivedSample held through its base, which the cast below recovers with the field the base
    // lacks.
    Result<std::shared_ptr<Other>> asBase = reading.Load<Other>("derived.bin");
    ASSERT_TRUE(asBase) << asBase.Error().Message();
    auto read = std::dynamic_pointer_cast<DerivedSample>(asBase.Value());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Value, 5);
    EXPECT_EQ(read->Extra, "more");
}

TEST_F(AssetFolder, ReferenceCyclesResolveToTheAssetsOfTheLoad)
{
    WriteText("ring/a.json", R"({"type": "TestOther", "fields": {"Value": 1, "Next": "ring/b.json"}})");
    WriteText("ring/b.json", R"({"type": "TestOther", "fields": {"Value": 2, "Next": "ring/a.json"}})");
    AssetLibrary library(m_root);
    // Loading a needs b, and b asks for a again while a is still being read. That second request
    // has to give the object under way; another load would never end, or would leave b with a
    // different a.
    Result<std::shared_ptr<Other>> a = library.Load<Other>("ring/a.json");
    ASSERT_TRUE(a) << a.Error().Message();
    ASSERT_TRUE(a.Value()->Next);
    EXPECT_EQ(a.Value()->Next->Value, 2);
    EXPECT_EQ(a.Value()->Next->Next, a.Value());
    a.Value()->Next->Next = nullptr; // break the cycle so that both are released
}

TEST_F(AssetFolder, AssetsMadeInCodeAreFoundByThePathTheyWereAddedUnder)
{
    AssetLibrary library(m_root);
    auto other = Asset::Create<Other>("made");
    ASSERT_TRUE(library.Add("made/other", other));
    // No file stands behind made/other, which has no extension either; the reference is found by
    // its path among the assets the library holds.
    WriteText("user.json", R"({"type": "TestOther", "fields": {"Next": "made/other"}})");
    Result<std::shared_ptr<Other>> user = library.Load<Other>("user.json");
    ASSERT_TRUE(user) << user.Error().Message();
    EXPECT_EQ(user.Value()->Next, other);
}

// A type that stores more than its fields: a count with nothing behind it.
class LyingSample : public Sample
{
public:
    void WriteFields(FieldWriter& a_writer) const override
    {
        a_writer.Field("Floats");
        // 0xfffffff0 is 4,294,967,280, the count that the refusal has to name. The list ends at
        // once, so no entries follow it.
        a_writer.BeginList(0xfffffff0u);
        a_writer.EndList();
        a_writer.EndField();
    }
};

// A later program's layout of the same type.
class NextVersionSample : public Sample
{
public:
    // The stored type name stays TestSample, so a file made through this class differs from a
    // valid one in its version and must be refused for that.
    std::uint32_t TypeVersion() const override { return 4; }
};

std::vector<std::byte> Encoded(const Asset& a_asset) { return EncodeBinary(a_asset).Value(); }

// Takes the bytes by value, so the good ones stay intact for the other cases. XOR changes the byte
// whatever it holds, which writing a fixed value would not guarantee.
std::vector<std::byte> Flipped(std::vector<std::byte> a_bytes, std::size_t a_at)
{
    a_bytes[a_at] ^= std::byte{0x10};
    return a_bytes;
}

// a_size must not exceed the present size, or resize would add zero bytes instead of cutting.
std::vector<std::byte> Cut(std::vector<std::byte> a_bytes, std::size_t a_size)
{
    a_bytes.resize(a_size);
    return a_bytes;
}

TEST_F(AssetFolder, DamagedOrForeignBinaryFilesAreRefusedWithTheReason)
{
    auto sample = Asset::Create<Sample>("S");
    // 1,000 floats take 4,000 bytes, which puts the byte at header + 500 well inside the payload.
    sample->Floats.assign(1000, 1.0f);
    sample->Steps.resize(10);
    const std::vector<std::byte> good = Encoded(*sample);
    // The offsets below rest on this sum: the format version starts at byte 8 and the type name at
    // 8 + 4 + 4 + 4 = 20. With the ten letters of TestSample the header is 46 bytes. A change to
    // the binary layout has to be made here too.
    const std::size_t header = 8 + 4 + 4 + 4 + Sample::k_assetType.size() + 8 + 8;
    struct Case
    {
        const char* Name;
        std::vector<std::byte> Bytes;
        const char* Reason;
    };
    // The reasons also pin down the order of the checks. A changed format version is reported as
    // such and not as a checksum mismatch, while a changed type name is caught by the checksum
    // before the name is looked at. The last three cases are properly encoded and so pass the
    // checksum; their type, version and count have to be checked by themselves.
    const Case cases[] = {
        {"inside the magic", Cut(good, 5), "truncated"},
        {"inside the header", Cut(good, 18), "truncated"},
        {"before the checksum", Cut(good, header - 4), "truncated"},
        {"at the payload", Cut(good, header), "truncated"},
        {"one byte short", Cut(good, good.size() - 1), "truncated"},
        {"a byte too many",
         [&]
         {
             auto b = good;
             b.push_back(std::byte{0});
             return b;
         }(),
         "bytes after the end"},
        {"flipped in the payload", Flipped(good, header + 500), "checksum mismatch"},
        {"flipped in the last byte", Flipped(good, good.size() - 1), "checksum mismatch"},
        {"flipped in the type name", Flipped(good, 20), "checksum mismatch"},
        {"flipped in the format version", Flipped(good, 8), "binary format version"},
        {"foreign magic",
         [&]
         {
             auto b = good;
             b[0] = std::byte{'G'};
             return b;
         }(),
         "not an asset file"},
        {"text", std::vector<std::byte>(5, std::byte{'x'}), "not an asset file"},
        {"empty", {}, "empty"},
        {"another type", Encoded(*Asset::Create<Other>()), "holds a TestOther, not a TestSample"},
        {"another version", Encoded(*Asset::Create<NextVersionSample>()), "holds version 4 of TestSample"},
        {"a huge count", Encoded(*Asset::Create<LyingSample>()), "field 'Floats': count 4294967280 larger than"},
    };
    for (const Case& c : cases)
    {
        // Decodes straight from memory; the name is passed in for the error and no such file
        // exists.
        Result<std::shared_ptr<Sample>> read = DecodeAsset<Sample>(c.Bytes, "damaged.bin");
        ASSERT_FALSE(read) << c.Name;
        EXPECT_EQ(read.Error().File, "damaged.bin") << c.Name;
        EXPECT_NE(read.Error().Reason.find(c.Reason), std::string::npos) << c.Name << ": " << read.Error().Reason;
    }

    // Through the library too, which names the file by its path.
    WriteBytes("cut.bin", Cut(good, 100));
    AssetLibrary library(m_root);
    Result<std::shared_ptr<Sample>> viaLibrary = library.Load<Sample>("cut.bin");
    ASSERT_FALSE(viaLibrary);
    // 100 bytes reach past the 46-byte header, so it is the payload that is cut. Message() puts
    // the file before the reason.
    EXPECT_EQ(viaLibrary.Error().Message(), "cut.bin: truncated");
}

TEST_F(AssetFolder, BadAuthoredAssetsAreRefusedWithTheFieldAndTheReason)
{
    struct Case
    {
        const char* Text;
        const char* Reason;
    };
    // Each text is wrong in one respect, and its reason is looked for as a part of the message.
    // The numbers lie outside their type's range: 128 is one above the signed 8-bit limit, and
    // 1e39 exceeds the largest float of about 3.4e38. Indexes in a field's name count from 0, so
    // Steps[1].Joints[0].Position[1] is the "x" in the second step.
    const Case cases[] = {
        {R"({"type": "TestSample", "fields": {"I8": 128}})", "field 'I8': 128 does not fit a signed 8-bit"},
        {R"({"type": "TestSample", "fields": {"U16": -1}})", "field 'U16': -1 does not fit an unsigned 16-bit"},
        {R"({"type": "TestSample", "fields": {"I32": 1.5}})", "field 'I32': expected a whole number"},
        {R"({"type": "TestSample", "fields": {"F": 1e39}})", "field 'F': 1e+39 is out of range for a float"},
        {R"({"type": "TestSample", "fields": {"F": "fast"}})", "field 'F': expected a number, found string"},
        {R"({"type": "TestSample", "fields": {"V3": [1, 2]}})", "field 'V3': expected a list of 3"},
        {R"({"type": "TestSample", "fields": {"Steps": [{}, {"Joints": [{"Position": [0, "x", 0]}]}]}})",
         "field 'Steps[1].Joints[0].Position[1]': expected a number"},
        {R"({"type": "TestSample", "fields": {"Flag": 1}})", "field 'Flag': expected true or false"},
        {R"({"type": "TestSample", "fields": {"Ref": "missing.json"}})", "field 'Ref': refers to 'missing.json'"},
        {R"({"type": "TestSample", "fields": {"Ref": "../outside.json"}})", "outside the asset folder"},
        {R"({"type": "TestSample", "fields": {"Ref": "other.json", "Refs": ["sample2.json"]}})",
         "field 'Refs[0]': 'sample2.json' is a TestSample, which this field cannot hold"},
        {R"({"type": "TestSample", "version": 2})", "holds version 2 of TestSample"},
        {R"({"type": "TestOther"})", "holds a TestOther, not the type asked for"},
        {R"({"type": "Nobody"})", "holds a Nobody, a type this program does not know"},
        {R"({"fields": {}})", "no \"type\""},
        {R"({"type": "TestSample", "fields": )", "not valid JSON"},
    };
    // Both files are valid, so the case that refers to them gets past Ref and fails on the type of
    // Refs[0], not on a missing file.
    WriteText("other.json", R"({"type": "TestOther"})");
    WriteText("sample2.json", R"({"type": "TestSample"})");
    for (const Case& c : cases)
    {
        WriteText("bad.json", c.Text);
        // A new library for each case, so nothing loaded for an earlier one carries over under the
        // same path.
        AssetLibrary library(m_root);
        Result<std::shared_ptr<Sample>> read = library.Load<Sample>("bad.json");
        ASSERT_FALSE(read) << c.Text;
        // The error names the file that was asked for, even where the trouble lies in a reference;
        // the referenced path is then given in the reason.
        EXPECT_EQ(read.Error().File, "bad.json");
        EXPECT_NE(read.Error().Reason.find(c.Reason), std::string::npos) << c.Text << "\n" << read.Error().Reason;
    }
}

TEST_F(AssetFolder, PathsOutsideTheFolderAreRefused)
{
    AssetLibrary library(m_root);
    // The third path starts inside the folder but climbs two levels after going down one, so
    // looking at its beginning would not be enough. The empty path names no file at all. Saving
    // must refuse the same paths as loading.
    for (const char* path : {"../x.json", "/etc/passwd", "a/../../x.json", ""})
    {
        Result<std::shared_ptr<Asset>> read = library.LoadAsset(path);
        ASSERT_FALSE(read) << path;
        EXPECT_FALSE(library.Save(Asset::Create<Other>(), path)) << path;
    }
}

TEST(AssetClone, CopiesFieldsIntoAnIndependentAssetAndSharesReferences)
{
    auto other = Asset::Create<Other>("Other");
    auto source = FilledSample(other, nullptr);
    auto clone = Asset::Clone(*source);
    ASSERT_NE(clone, source);
    // Covers the plain fields; the reference is compared below by pointer, because a clone shares
    // it.
    ExpectSameFields(*source, *clone);
    EXPECT_EQ(clone->Name(), "Filled");
    EXPECT_TRUE(clone->Enabled());
    EXPECT_EQ(clone->Ref, other) << "references are shared";

    // Changes the clone at the top level and inside a nested list, to show that the source has
    // lists of its own at both depths.
    clone->Floats.push_back(9.0f);
    clone->Steps[0].Joints.clear();
    clone->Text = "changed";
    // Clears the clone's pointer and nothing else; the source holds its own pointer to the same
    // asset.
    clone->Ref = nullptr;
    EXPECT_EQ(source->Floats.size(), 5u);
    EXPECT_EQ(source->Steps[0].Joints.size(), 1u);
    EXPECT_EQ(source->Text, "line\n\"quoted\" \xc3\xa9");
    EXPECT_EQ(source->Ref, other);
}

TEST(AssetClone, ThroughABaseKeepsTheDerivedType)
{
    auto derived = Asset::Create<DerivedSample>("D");
    derived->Value = 3;
    derived->Extra = "e";
    const Other& base = *derived;
    // The call sees an Other, so the copy has to be made by the object's real type, or Extra would
    // be lost.
    std::shared_ptr<Other> clone = Asset::Clone(base);
    auto typed = std::dynamic_pointer_cast<DerivedSample>(clone);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Value, 3);
    EXPECT_EQ(typed->Extra, "e");
}
} // namespace
} // namespace Engine::Testing

namespace Engine::Testing
{
namespace
{
// Tracked's callbacks append here in the order they run. The tests compare the whole list, so an
// extra, missing or misplaced callback fails.
std::vector<std::string> g_events;

// Records its callbacks, and whether its reference was complete when it was enabled.
class Tracked : public AssetOf<Tracked>
{
public:
    static constexpr std::string_view k_assetType = "TestTracked";
    // Refers to its own type, which lets the tests build chains such as a, then b, then broken.
    std::shared_ptr<Tracked> Uses;
    template <class A>
    void Fields(A& a)
    {
        a("Uses", Uses);
    }

protected:
    void OnEnable() override
    {
        // The suffix makes a wrong order visible: an asset enabled ahead of the one it uses logs a
        // text that none of the expected lists contains. A null reference counts as complete.
        g_events.push_back("enable " + Name() + (Uses && !Uses->Enabled() ? " before its reference" : ""));
    }
    void OnDisable() override { g_events.push_back("disable " + Name()); }
    void OnDestroy() override { g_events.push_back("destroy " + Name()); }
};

class AssetLife : public AssetFolder
{
protected:
    void SetUp() override
    {
        AssetFolder::SetUp();
        // Assets released at the end of an earlier test log their events after its last check, so
        // the list may not be empty here.
        g_events.clear();
    }
};

TEST_F(AssetLife, CreateEnablesAndReleaseDisablesThenDestroys)
{
    {
        auto asset = Asset::Create<Tracked>("a");
        EXPECT_EQ(g_events, (std::vector<std::string>{"enable a"}));
        // The watch does not keep the asset alive: it still reports it after the first reset,
        // since user holds it, and no longer after the second.
        LifetimeWatch watch = asset->Watch();
        auto user = asset;
        asset.reset();
        EXPECT_TRUE(watch.Alive()) << "still held";
        user.reset();
        EXPECT_FALSE(watch.Alive());
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable a", "disable a", "destroy a"}));
}

TEST_F(AssetLife, DestroyRunsOnceAndLeavesHoldersWithAnEndedAsset)
{
    auto asset = Asset::Create<Tracked>("a");
    auto holder = asset;
    // Ends the asset at once although two pointers hold it. The object itself stays in memory, so
    // holders can still ask whether it is alive.
    Asset::Destroy(asset);
    EXPECT_FALSE(holder->Alive());
    EXPECT_FALSE(holder->Enabled());
    // This second call and the two releases must add no events: all three in the list come from
    // the first Destroy and from Create.
    Asset::Destroy(holder);
    asset.reset();
    holder.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable a", "disable a", "destroy a"}));
}

TEST_F(AssetLife, ALoadEnablesReferencedAssetsFirstAndOnlyOnceAllAreRead)
{
    WriteText("b.json", R"({"type": "TestTracked", "fields": {"Uses": null}})");
    WriteText("a.json", R"({"type": "TestTracked", "fields": {"Uses": "b.json"}})");
    AssetLibrary library(m_root);
    // a is the one asked for, yet b must be enabled first, so that a finds its reference ready in
    // OnEnable.
    ASSERT_TRUE(library.Load<Tracked>("a.json"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable b", "enable a"}));
    // The second Load returns the library's own a. The clone takes over that name and shares b,
    // which is why a appears twice and b once in the events below.
    auto clone = Asset::Clone(*library.Load<Tracked>("a.json").Value());
    EXPECT_EQ(g_events.back(), "enable a");
    EXPECT_EQ(clone->Uses, library.Load<Tracked>("b.json").Value());
    g_events.clear();
    clone.reset();
    library.Clear();
    // The first pair comes from the clone, the second from the library's a. b ends last because
    // each a holds it until its own release.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"disable a", "destroy a", "disable a", "destroy a", "disable b", "destroy b"}));
}

TEST_F(AssetLife, AFailedLoadEnablesNothingAndKeepsNothing)
{
    WriteText("b.json", R"({"type": "TestTracked", "fields": {"Uses": "broken.json"}})");
    WriteText("broken.json", R"({"type": "TestTracked", "fields": {"Uses": 3}})");
    WriteText("a.json", R"({"type": "TestTracked", "fields": {"Uses": "b.json"}})");
    AssetLibrary library(m_root);
    // The fault lies two references down: a uses b, and b uses broken, whose Uses is a number
    // where a path belongs. It has to fail the whole load.
    Result<std::shared_ptr<Tracked>> loaded = library.Load<Tracked>("a.json");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().Reason.find("broken.json"), std::string::npos) << loaded.Error().Reason;
    // a and b were fine in themselves, but enabling waits until the whole chain is read, so
    // neither got that far.
    EXPECT_TRUE(g_events.empty());
    // Mended on disk, everything loads afresh.
    WriteText("broken.json", R"({"type": "TestTracked"})");
    // The same library is asked again, so it may have kept neither the failure nor a half-loaded a
    // or b. With its fields left out, broken now loads with a null reference and is enabled first.
    ASSERT_TRUE(library.Load<Tracked>("a.json"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"enable broken", "enable b", "enable a"}));
}
} // namespace
} // namespace Engine::Testing

namespace Engine::Testing
{
namespace
{
// With a float aligned to four bytes, this takes 8 bytes of memory for 5 bytes of fields.
struct Padded
{
    std::int8_t Small = 0;
    float Value = 0.0f; // three bytes of padding before it
    template <class A>
    void Fields(A& a)
    {
        a("Small", Small);
        a("Value", Value);
    }
};

// Has no padding, but a block copy would store First ahead of Second, against the order in Fields.
struct ListedOutOfOrder
{
    float First = 0.0f;
    float Second = 0.0f;
    template <class A>
    void Fields(A& a)
    {
        a("Second", Second);
        a("First", First);
    }
};

// Only records whose memory is exactly their stored fields may be copied as a block; the others
// would make files that depend on the compiler's layout.
TEST(StoredFields, BlockCopiesOnlyRecordsWhoseBytesAreTheirFieldsInOrder)
{
    EXPECT_TRUE(Stored::IsBulk<Joint>());
    EXPECT_TRUE(Stored::IsBulk<Mat4>());
    EXPECT_FALSE(Stored::IsBulk<Padded>());
    EXPECT_FALSE(Stored::IsBulk<ListedOutOfOrder>());
    // A Step holds a text and a list, whose memory is pointers and sizes and not the contents to
    // be stored.
    EXPECT_FALSE(Stored::IsBulk<Step>());
    // Left out although it is one byte: a byte read from a file may hold a value that is neither
    // true nor false.
    EXPECT_FALSE(Stored::IsBulk<bool>());
}

// Leaves one member out of its list on purpose, to show that copying goes by the list and not by
// the whole object.
struct Partly
{
    int Listed = 0;
    int Unlisted = 0;
    template <class A>
    void Fields(A& a)
    {
        a("Listed", Listed);
    }
};

TEST(StoredFields, CopyFieldsAssignsListedFieldsOnly)
{
    Partly from{1, 2};
    // Unlisted starts at 9, so a copy of the whole object (2) and a reset to the default (0) would
    // both show.
    Partly to{0, 9};
    // The target comes first and the source second.
    CopyFields(to, from);
    EXPECT_EQ(to.Listed, 1);
    EXPECT_EQ(to.Unlisted, 9);
}
} // namespace
} // namespace Engine::Testing
