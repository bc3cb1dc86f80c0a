/*
 * Runs the bake from files on disk to a database on disk and reads the result back. Each fixture
 * test works in a fresh temporary copy of the documented example, so it can delete or damage files
 * without touching the source tree. Failed bakes must name the file at fault and leave an existing
 * database as it was. One test starts the bake program itself and judges it by exit code and
 * output, and the last imports a motion capture file if the test models are installed.
 */
#include "engine/core/asset_storage.h"
#include "motion/bake/bake_file.h"
#include "motion/database/anim_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace KivEditor
{
namespace
{
namespace fs = std::filesystem;

// The example is read from the source tree, so editing the documented files can change the counts
// and texts these tests expect.
const fs::path k_example = fs::path(PARKOUR_SOURCE_DIR) / "docs" / "bake";

std::string Read(const fs::path& a_path)
{
    // Binary mode keeps the bytes exact, which decoding and the before-and-after comparisons
    // depend on. A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(a_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is written out before the next call reads it.
void Write(const fs::path& a_path, const std::string& a_text) { std::ofstream(a_path, std::ios::binary) << a_text; }

// A failed decode is recorded as a test failure and returned as null, so a caller has to check the
// pointer before using it.
std::shared_ptr<Kiv::KivAnimData> Decode(const fs::path& a_path)
{
    const std::string bytes = Read(a_path);
    Engine::Result<std::shared_ptr<Kiv::KivAnimData>> data =
        Engine::DecodeAsset<Kiv::KivAnimData>(Engine::AsBytes(bytes), a_path.filename().string());
    EXPECT_TRUE(data) << (data ? "" : data.Error().Message());
    return data ? data.Value() : nullptr;
}

// A copy of the documented example in a folder of its own.
struct BakeFileFixture : ::testing::Test
{
    fs::path Folder;
    void SetUp() override
    {
        // The folder is named after the running test, so tests that run at the same time do not
        // share one. Remains of an interrupted run are cleared first, since copy_file refuses to
        // overwrite.
        Folder = fs::temp_directory_path() /
                 ("parkour_bake_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        // copy_file takes plain files and throws on a folder, so the example has to stay flat.
        for (const fs::directory_entry& entry : fs::directory_iterator(k_example))
            fs::copy_file(entry.path(), Folder / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(Folder); }
};

TEST_F(BakeFileFixture, TheDocumentedExampleBakes)
{
    const Engine::Result<BakeFileSummary> baked = BakeSettingsFile(Folder / "settings.json", Folder / "example.bin");
    ASSERT_TRUE(baked) << baked.Error().Message();
    const auto data = Decode(Folder / "example.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Poses.size(), baked->Poses);
    ASSERT_EQ(data->ClipsData.size(), 1u);
    ASSERT_EQ(data->IdleSets.size(), 1u);
    EXPECT_EQ(data->IdleTraits, std::vector<std::string>{"Calm"});
    EXPECT_EQ(data->CalibrationSets.size(), 1u);
    // The range includes both its end poses, hence the + 1.
    EXPECT_EQ(data->ClipsData[0].EndPoseId - data->ClipsData[0].StartPoseId + 1, 10);
    EXPECT_EQ(data->IdleSets[0].PrimaryPoseIds.size(), 20u);
    // With an idle set present, the database starts on that set's first pose and not on the walk.
    EXPECT_EQ(data->StartPoseId, data->IdleSets[0].PrimaryPoseIds.front());
    // The walk moves 1.3 m a second.
    const Kiv::ClipData& walk = data->ClipsData[0];
    for (int id = walk.StartPoseId; id <= walk.EndPoseId; ++id)
        EXPECT_NEAR(glm::length(data->Poses[static_cast<size_t>(id)].LocalVelocity), 1.3f, 0.05f);
}

// Replaces a_from by a_to in the example's settings.
std::function<void(const fs::path&)> InSettings(std::string a_from, std::string a_to)
{
    // The strings are moved into the closure because it runs after this call has returned. The
    // text to replace must occur in the settings: otherwise find gives npos and replace throws,
    // which shows that the example and the case have drifted apart.
    return [from = std::move(a_from), to = std::move(a_to)](const fs::path& a_folder)
    {
        std::string text = Read(a_folder / "settings.json");
        text.replace(text.find(from), from.size(), to);
        Write(a_folder / "settings.json", text);
    };
}

TEST_F(BakeFileFixture, FailuresNameTheFileAndLeaveTheDatabase)
{
    struct Case
    {
        const char* Name;
        std::function<void(const fs::path&)> Break;
        const char* File;
    };
    const Case cases[] = {
        {"missing settings", [](const fs::path& a_f) { fs::remove(a_f / "settings.json"); }, "settings.json"},
        {"damaged settings", [](const fs::path& a_f) { Write(a_f / "settings.json", "{\"type\": \"KivPre"); },
         "settings.json"},
        {"missing clip", [](const fs::path& a_f) { fs::remove(a_f / "walk.loop.bvh"); }, "walk.loop.bvh"},
        {"damaged clip", [](const fs::path& a_f) { Write(a_f / "walk.loop.bvh", "HIERARCHY\nROOT Hips\n{\n"); },
         "walk.loop.bvh"},
        {"no trajectory", InSettings("[-0.3, 0.3, 0.6, 1.0]", "[]"), "settings.json"},
        // Once played a looping entry out clip after clip for ever.
        {"a trajectory time beyond reach", InSettings("[-0.3, 0.3, 0.6, 1.0]", "[-1e30, 0.3, 0.6, 1.0]"),
         "settings.json"},
        {"a pose interval below a millisecond", InSettings("\"m_poseInterval\": 0.1", "\"m_poseInterval\": 1e-30"),
         "settings.json"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case starts again from an undamaged copy; without this, the file removed by the
        // first case would make the later ones fail for the wrong reason.
        SetUp();
        Write(Folder / "old.bin", "an older database");
        c.Break(Folder);
        const Engine::Result<BakeFileSummary> baked = BakeSettingsFile(Folder / "settings.json", Folder / "old.bin");
        ASSERT_FALSE(baked);
        EXPECT_NE(baked.Error().Message().find(c.File), std::string::npos) << baked.Error().Message();
        EXPECT_FALSE(baked.Error().Reason.empty());
        EXPECT_EQ(Read(Folder / "old.bin"), "an older database");
        // A partial file left behind would mean that a failed bake did not clear up its own
        // output.
        EXPECT_FALSE(fs::exists(Folder / "old.bin.partial"));
    }
}

TEST_F(BakeFileFixture, TheProgramReportsAndReturnsFailure)
{
    const std::string program = PARKOUR_BAKE_PROGRAM;
    const fs::path output = Folder / "out.bin";
    // The quotes allow for spaces in the paths, and 2>&1 sends errors to the same text file, which
    // the failing run below is searched in.
    const std::string ok = "\"" + program + "\" \"" + (Folder / "settings.json").string() + "\" -o \"" +
                           output.string() + "\" > \"" + (Folder / "ok.txt").string() + "\" 2>&1";
    EXPECT_EQ(std::system(ok.c_str()), 0);
    EXPECT_TRUE(Decode(output));

    fs::remove(Folder / "idle.loop.bvh");
    const std::string failing = "\"" + program + "\" \"" + (Folder / "settings.json").string() + "\" -o \"" +
                                output.string() + "\" > \"" + (Folder / "error.txt").string() + "\" 2>&1";
    // The failing run writes to the same path as the good one, so the bytes read here must still
    // be there afterwards.
    const std::string before = Read(output);
    EXPECT_NE(std::system(failing.c_str()), 0);
    EXPECT_NE(Read(Folder / "error.txt").find("idle.loop.bvh"), std::string::npos);
    EXPECT_EQ(Read(output), before);
}

TEST(ImportedMotion, ABvhFromTheTestModelsBakes)
{
    const fs::path source = "/usr/share/assimp/models/BVH/01_01.bvh";
    if (!fs::exists(source))
        GTEST_SKIP() << "the assimp test models are not installed";
    const fs::path folder = fs::temp_directory_path() / "parkour_bake_import";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(source, folder / "take.bvh");
    Write(folder / "take.json", R"({"type": "KivAnimationClipComposite", "fields": {"PrimaryClip": "take.bvh"}})");
    // The same capture serves as both the model and the clip. File names in the settings are given
    // relative to their own folder.
    Write(folder / "settings.json", R"({"type": "KivPreProcessData", "fields": {
        "m_targetPrefab": "take.bvh", "m_trajectoryTimes": [-0.2, 0.2, 0.5],
        "m_poseJoints": [{"BoneId": 5}, {"BoneId": 6}, {"BoneId": 0}],
        "m_compositeCategories": [{"CatagoryName": "Takes", "Composites": ["take.json"]}]}})");
    const Engine::Result<BakeFileSummary> baked = BakeSettingsFile(folder / "settings.json", folder / "take.bin");
    ASSERT_TRUE(baked) << baked.Error().Message();
    const auto data = Decode(folder / "take.bin");
    ASSERT_TRUE(data);
    EXPECT_GT(data->Poses.size(), 10u);
    ASSERT_EQ(data->Clips.size(), 1u);
    // The feet are found on the imported body: their positions are not left at zero.
    EXPECT_GT(glm::length(data->Poses[3].JointsData[0].Position), 0.0f);
    EXPECT_GT(glm::length(data->Poses[3].JointsData[1].Position), 0.0f);
    fs::remove_all(folder);
}
} // namespace
} // namespace KivEditor
