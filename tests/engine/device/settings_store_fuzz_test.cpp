// Damaged settings files and stored values of the wrong kind or out of range: the store opens
// each, keeping what reads or setting the file aside, and goes on storing what is written.

#include "engine/core/log.h"
#include "engine/device/settings_store.h"
#include "tests/engine/device/temp_folder.h"
#include "tests/support/mutation.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace Engine
{
namespace
{
using Testing::TempFolder;

// A settings file as the store writes it, with values of every kind over a few pages.
std::string StoreWrittenFile()
{
    TempFolder folder;
    {
        // The inner scope ends the store before the file is read. Closing the last connection
        // folds the journal into the main file, so the bytes returned hold all the values set
        // here.
        SettingsStore store(folder.Path());
        store.SetInt("Bucks", 150);
        store.SetFloat("BGM", 0.5f);
        store.SetString("LastRewardTime", "2026-12-29T08:00:00.0000000Z");
        for (int i = 0; i < 40; ++i)
            store.SetInt("CH" + std::to_string(i), i % 2);
        // One long value beside forty short ones gives the mutations both a large record and many
        // small ones to hit.
        store.SetString("PlayerName", std::string(3000, 'n'));
    }
    return Testing::ReadFile(folder / SettingsStore::k_fileName);
}

// A settings file written by something else, in the store's own layout, with values the store
// never writes.
std::string HandWrittenFile()
{
    TempFolder folder;
    const std::filesystem::path file = folder / SettingsStore::k_fileName;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The value column declares no type, so SQLite keeps each value in the kind it was written in:
    // integer, real, text or blob. The zero byte comes from char(0) because a real one would end
    // this C string and cut the statement short.
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO settings VALUES ('Bucks', 150), ('BGM', 0.5), ('Name', 'x'),"
                           " ('Huge', 9223372036854775807), ('Below', -2147483649), ('Far', 1e300),"
                           " ('Near', -1e-300), ('Endless', 1e999), ('Blob', x'00ff'), (x'6b6579', 1),"
                           " ('Text\n', 'a' || char(0) || 'b')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return Testing::ReadFile(file);
}

TEST(SettingsStoreFuzzThreaded, StoredValuesOfOtherKindsOrRangesReadAsMissing)
{
    TempFolder folder;
    Testing::WriteFile(folder / SettingsStore::k_fileName, HandWrittenFile());
    // Capture starts before the store so that warnings given while it opens are counted too.
    LogCapture log;
    SettingsStore store(folder.Path());
    EXPECT_TRUE(store.Persistent());
    EXPECT_EQ(store.GetInt("Bucks"), 150);
    EXPECT_EQ(store.GetFloat("BGM"), 0.5f);
    EXPECT_EQ(store.GetString("Name"), "x");
    // Too large for the kinds the store keeps: left out, never cut down to another value.
    EXPECT_FALSE(store.HasKey("Huge"));
    // -2147483649 is one below the smallest 32-bit int, the nearest miss on that side.
    EXPECT_FALSE(store.HasKey("Below"));
    EXPECT_FALSE(store.HasKey("Far"));
    // The default of 1.0f tells a stored zero from a missing key, which would read as 1.
    EXPECT_EQ(store.GetFloat("Near", 1.0f), 0.0f) << "a tiny number reads as zero, as a float holds it";
    // A float can hold infinity, so this value is kept, while the finite 1e300 above lies past the
    // largest float and is left out.
    EXPECT_EQ(store.GetFloat("Endless"), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(store.HasKey("Blob"));
    EXPECT_FALSE(store.HasKey("key")) << "a key stored as bytes is not a key";
    // The length is given because a string built from the literal alone would stop after the "a".
    EXPECT_EQ(store.GetString("Text\n"), std::string("a\0b", 3)) << "text keeps its zero bytes";
    // The five are Huge, Below, Far, Blob and the key stored as bytes; one warning covers them
    // all.
    EXPECT_EQ(log.Count(LogLevel::Warning, "skipped 5 stored values"), 1);
}

TEST(SettingsStoreFuzzThreaded, DamagedFilesOpenAndTheStoreGoesOnStoring)
{
    const std::vector<::Testing::Bytes> seeds{::Testing::ToBytes(StoreWrittenFile()),
                                              ::Testing::ToBytes(HandWrittenFile())};
    TempFolder folder;
    ::Testing::FeedSeeds("settings store", ::Testing::FuzzInputs(40),
                         [&](std::uint64_t a_seed)
                         {
                             ::Testing::Mutator mutator(a_seed);
                             // Emptying the folder also removes journals and files set aside for
                             // the previous input, so each input starts alone.
                             std::filesystem::remove_all(folder.Path());
                             std::filesystem::create_directories(folder.Path());
                             // Even seeds start from the file the store wrote and odd ones from
                             // the hand-written file: seed 7 gives 7 % 2 = 1, the second.
                             const ::Testing::Bytes& seed = seeds[a_seed % seeds.size()];
                             Testing::WriteFile(folder / SettingsStore::k_fileName,
                                                ::Testing::ToText(mutator.MutateBytes(seed, seeds)));
                             LogCapture log;
                             {
                                 SettingsStore store(folder.Path());
                                 // This must hold whether the file was readable or set aside. The
                                 // values read next are not checked, since a mutation may have
                                 // changed or removed them; the calls only have to return.
                                 EXPECT_TRUE(store.Persistent());
                                 (void)store.GetInt("Bucks");
                                 (void)store.GetFloat("BGM");
                                 (void)store.GetString("Name");
                                 // The same cast is used when the value is checked, so a seed too
                                 // large for an int still compares equal.
                                 store.SetInt("Written", static_cast<int>(a_seed));
                                 store.Flush();
                                 // Asked again after the flush, because damage may first be met
                                 // while writing.
                                 EXPECT_TRUE(store.Persistent());
                             }
                             // The first store is gone by now, so the value can only come from the
                             // file.
                             const SettingsStore reopened(folder.Path());
                             EXPECT_EQ(reopened.GetInt("Written"), static_cast<int>(a_seed));
                             if (HasFailure())
                                 for (const LogLine& line : log.Lines())
                                     ADD_FAILURE() << line.Text;
                         });
}
} // namespace
} // namespace Engine
