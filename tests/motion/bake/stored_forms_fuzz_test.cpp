// Damaged databases, settings assets and authoring assets: each loads, or bakes, or is refused
// with the file and a one-line reason. The seeds are the documented example, its bake and the
// settings assets that name that bake.

#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"
#include "engine/core/log.h"
#include "motion/bake/bake_file.h"
#include "motion/database/anim_data.h"
#include "motion/database/calibration.h"
#include "motion/database/event_data.h"
#include "motion/database/motion_settings.h"
#include "motion/database/pose_mask.h"
#include "tests/engine/device/temp_folder.h"
#include "tests/support/mutation.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KivEditor
{
namespace
{
namespace fs = std::filesystem;
using ::Testing::Bytes;

// Only read from: bakes and damaged copies go to temporary folders, so the source tree stays
// unchanged.
const fs::path k_example = fs::path(PARKOUR_SOURCE_DIR) / "docs" / "bake";
const char* const k_authoring[] = {"settings.json", "walk.json", "idle.json"};
const char* const k_settingsAssets[] = {"mask.json",      "calibration.json", "event.json",
                                        "generator.json", "profile.json",     "warp.json"};

// A database that loads is used as the animator uses it: its packed copies are built and released.
void Use(Kiv::KivAnimData& a_data)
{
    // The checks are EXPECTs, so the release below is reached even when one of them fails.
    Kiv::NativeDataLease lease = a_data.InitializeNativeData();
    EXPECT_TRUE(lease.Valid());
    EXPECT_GE(a_data.MaxPoseUseCount(), 0);
    a_data.ReleaseNativeData(lease);
}

// Keeps one set of intact seeds for the whole suite and gives each test its own folder filled from
// them. For each input a test damages one file, loads or bakes, and checks that the result is
// either usable or a clear refusal.
class StoredFormsFuzz : public ::testing::Test
{
protected:
    // Runs once before the first test. It bakes the example, loads that bake, builds the settings
    // assets around the loaded database, and keeps everything as bytes or text, so tests never
    // need to bake the seeds again.
    static void SetUpTestSuite()
    {
        s_seeds = new Seeds();
        const Engine::Result<BakeFileSummary> baked =
            BakeSettingsFile(k_example / "settings.json", s_seeds->Folder / "db.bin");
        ASSERT_TRUE(baked) << baked.Error().Message();
        s_seeds->Database = ::Testing::ToBytes(Engine::Testing::ReadFile(s_seeds->Folder / "db.bin"));

        Engine::AssetLibrary library(s_seeds->Folder);
        // Loaded by the library that later saves the assets, so the database they point to already
        // has a file name, db.bin, in the same folder.
        Engine::Result<std::shared_ptr<Kiv::KivAnimData>> data = library.Load<Kiv::KivAnimData>("db.bin");
        ASSERT_TRUE(data) << data.Error().Message();
        // Kept in memory only; the JSON test writes it out as db.json after damaging it.
        Engine::Result<std::string> json = Engine::EncodeJson(*data.Value());
        ASSERT_TRUE(json);
        s_seeds->DatabaseJson = ::Testing::ToBytes(json.Value());

        auto mask = Engine::Asset::Create<Kiv::PoseMask>("Mask");
        // The database is handed over before any mask entries are set.
        mask->Initialize(data.Value());
        mask->SetMask({{1, 2}, {4, 0}});
        auto calibration = Engine::Asset::Create<Kiv::CalibrationModule>("Calibration");
        calibration->Initialize(data.Value());
        auto event = Engine::Asset::Create<Kiv::KivEventDefinition>("Vault");
        event->EventName = "Land";
        event->m_targetAnimData = data.Value();
        event->MotionWarpType = Kiv::EEventWarpType::Dynamic;
        auto profile = Engine::Asset::Create<Kiv::KivInputProfile>("Touch");
        profile->m_viableInputs = {{0.0f, 0.4f, 0.3f, 5.0f, 6.0f}, {0.4f, 1.0f, 1.0f, 9.0f, 9.0f}};
        auto generator = Engine::Asset::Create<Kiv::TrajectoryGeneratorModule>("Player");
        generator->InputProfile = profile;
        auto warp = Engine::Asset::Create<Kiv::WarpModule>("Warp");
        warp->AngleRange = Engine::Vec2{2.0f, 45.0f};
        ASSERT_TRUE(library.Save(mask, "mask.json"));
        ASSERT_TRUE(library.Save(calibration, "calibration.json"));
        ASSERT_TRUE(library.Save(event, "event.json"));
        // Saved before the generator that points to it, so the profile has a file by the time the
        // generator is written.
        ASSERT_TRUE(library.Save(profile, "profile.json"));
        ASSERT_TRUE(library.Save(generator, "generator.json"));
        ASSERT_TRUE(library.Save(warp, "warp.json"));
        // Both groups share one map keyed by file name, so no name may appear in both lists. The
        // database is kept out of it, which Restore relies on.
        for (const char* file : k_settingsAssets)
            s_seeds->Text[file] = Engine::Testing::ReadFile(s_seeds->Folder / file);
        for (const char* file : k_authoring)
            s_seeds->Text[file] = Engine::Testing::ReadFile(k_example / file);
    }
    static void TearDownTestSuite()
    {
        // Also destroys the TempFolder inside the seeds, the one the bake was written to.
        delete s_seeds;
        s_seeds = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_seeds, nullptr);
        // The whole example is copied, since the authoring assets may need files that are not in
        // the lists. This has to come before the seeds are written: copy_file fails if the target
        // exists, and settings.json, walk.json and idle.json are in both sets. It also means the
        // example folder can hold only plain files.
        for (const fs::directory_entry& entry : fs::directory_iterator(k_example))
            fs::copy_file(entry.path(), folder / entry.path().filename().string());
        for (const auto& [file, text] : s_seeds->Text)
            Engine::Testing::WriteFile(folder / file, text);
        WriteBytes("db.bin", s_seeds->Database);
    }

    void WriteBytes(const std::string& a_file, const Bytes& a_bytes)
    {
        Engine::Testing::WriteFile(folder / a_file, ::Testing::ToText(a_bytes));
    }
    // Damages one of a_files, chosen by the mutator, and says which.
    template <std::size_t N>
    std::string DamageOneOf(::Testing::Mutator& a_mutator, const char* const (&a_files)[N])
    {
        // N is deduced from the array, so a name added to a list is picked up without changing a
        // count.
        const std::string file = a_files[a_mutator.Below(N)];
        // Starts from the intact seed, not from the file on disk, so damage does not build up and
        // an input depends on its seed number alone. The name must be a key of Text, because
        // operator[] would quietly add an empty entry for any other.
        WriteBytes(file, ::Testing::ToBytes(a_mutator.MutateText(s_seeds->Text[file])));
        return file;
    }
    // Puts the seed back, so the next input is damaged in one file only.
    void Restore(const std::string& a_file)
    {
        // A name without a text seed is taken to be the database and gets the binary bytes.
        if (const auto found = s_seeds->Text.find(a_file); found != s_seeds->Text.end())
            Engine::Testing::WriteFile(folder / a_file, found->second);
        else
            WriteBytes(a_file, s_seeds->Database);
    }

    // Loads a_file as a T. On failure the error must be a clear refusal naming a_refusedFile,
    // which is passed separately because the file asked for need not be the damaged one.
    template <class T>
    void ExpectLoadsOrRefuses(const std::string& a_file, const std::string& a_refusedFile)
    {
        // A new library for each input, so an asset loaded for an earlier input cannot stand in
        // for the damaged file.
        Engine::AssetLibrary library(folder.Path());
        const Engine::Result<std::shared_ptr<T>> loaded = library.Load<T>(a_file);
        if (!loaded)
        {
            EXPECT_TRUE(::Testing::ClearRefusal(loaded.Error(), a_refusedFile)) << loaded.Error().Message();
            return;
        }
        // Only a database is also put to use; for other types the call is dropped at compile time,
        // as Use accepts nothing else.
        if constexpr (std::is_same_v<T, Kiv::KivAnimData>)
            Use(*loaded.Value());
    }

    struct Seeds
    {
        // Declared before Folder because members are initialised in declaration order and Folder
        // is read from Temp.
        Engine::Testing::TempFolder Temp;
        fs::path Folder = Temp.Path();
        Bytes Database;     // the binary form the bake writes
        Bytes DatabaseJson; // the same database in the JSON form
        std::map<std::string, std::string> Text;
    };
    // A pointer, so the seeds are built and destroyed with the suite and not with the program.
    static inline Seeds* s_seeds = nullptr;

    // Created anew for each test, as gtest makes a new fixture object every time.
    Engine::Testing::TempFolder folder;
    Engine::LogCapture log;
};

TEST_F(StoredFormsFuzz, DamagedBinaryDatabasesLoadOrAreRefused)
{
    const std::vector<Bytes> others{s_seeds->DatabaseJson};
    ::Testing::FeedSeeds("database binary", ::Testing::FuzzInputs(300),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // Each input overwrites the whole file from the intact seed, so no
                             // Restore is needed afterwards.
                             WriteBytes("db.bin", mutator.MutateStoredAsset(s_seeds->Database, others));
                             ExpectLoadsOrRefuses<Kiv::KivAnimData>("db.bin", "db.bin");
                             // Cleared after each input so that messages do not pile up over
                             // hundreds of them.
                             log.Drain();
                         });
}

TEST_F(StoredFormsFuzz, DamagedJsonDatabasesLoadOrAreRefused)
{
    const std::string seed = ::Testing::ToText(s_seeds->DatabaseJson);
    ::Testing::FeedSeeds("database json", ::Testing::FuzzInputs(100),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // SetUp does not create db.json; it first appears here, beside the
                             // intact db.bin.
                             WriteBytes("db.json", ::Testing::ToBytes(mutator.MutateText(seed)));
                             ExpectLoadsOrRefuses<Kiv::KivAnimData>("db.json", "db.json");
                             log.Drain();
                         });
}

// The settings assets name the database or each other; a refusal names the asset asked for.
TEST_F(StoredFormsFuzz, DamagedSettingsAssetsLoadOrAreRefused)
{
    ::Testing::FeedSeeds("settings assets", ::Testing::FuzzInputs(300),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             const std::string file = DamageOneOf(mutator, k_settingsAssets);
                             // Each file is loaded as the type it was saved from. The profile is
                             // reached through the generator: with a damaged profile.json the test
                             // asks for generator.json, and a refusal must name generator.json.
                             // The last branch takes every remaining name, which is just warp.json
                             // now, so a new entry in k_settingsAssets needs a branch of its own.
                             if (file == "mask.json")
                                 ExpectLoadsOrRefuses<Kiv::PoseMask>(file, file);
                             else if (file == "calibration.json")
                                 ExpectLoadsOrRefuses<Kiv::CalibrationModule>(file, file);
                             else if (file == "event.json")
                                 ExpectLoadsOrRefuses<Kiv::KivEventDefinition>(file, file);
                             else if (file == "generator.json" || file == "profile.json")
                                 ExpectLoadsOrRefuses<Kiv::TrajectoryGeneratorModule>("generator.json",
                                                                                      "generator.json");
                             else
                                 ExpectLoadsOrRefuses<Kiv::WarpModule>(file, file);
                             // Without this, a profile damaged by one input would still be there
                             // when a later one damages the generator, and a refusal could not be
                             // tied to a single file.
                             Restore(file);
                             log.Drain();
                         });
}

// The authoring assets are read and baked as the bake program does; a refusal names the file.
TEST_F(StoredFormsFuzz, DamagedAuthoringAssetsBakeOrAreRefused)
{
    ::Testing::FeedSeeds(
        "authoring assets", ::Testing::FuzzInputs(60),
        [&](std::uint64_t a_seed)
        {
            ::Testing::Mutator mutator(a_seed);
            const std::string file = DamageOneOf(mutator, k_authoring);
            // The bake starts from settings.json whichever file was damaged, so damage to
            // walk.json or idle.json is met only by following the settings to them.
            const Engine::Result<BakeFileSummary> baked =
                BakeSettingsFile(folder / "settings.json", folder / "out.bin");
            // A refusal needs a non-empty reason and a message without a line break; a successful
            // bake must have its output file in place.
            if (!baked)
                EXPECT_TRUE(!baked.Error().Reason.empty() && baked.Error().Message().find('\n') == std::string::npos)
                    << baked.Error().Message();
            else
                EXPECT_TRUE(fs::exists(folder / "out.bin"));
            Restore(file);
            log.Drain();
        });
}
} // namespace
} // namespace KivEditor
