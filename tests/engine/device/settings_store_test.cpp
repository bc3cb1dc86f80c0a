#include "engine/device/device.h"
#include "engine/device/settings_store.h"
#include "tests/engine/device/temp_folder.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace Engine
{
namespace
{
using Testing::TempFolder;

// Keys that would change a statement if they were ever spliced into it.
const char* const k_awkwardKeys[] = {
    "plain", "it's", "say \"hi\"", "x'); DROP TABLE settings; --", "", "ünïcödé key", "semi;colon",
};

TEST(SettingsStoreThreaded, ValuesSurviveReopen)
{
    TempFolder folder;
    {
        SettingsStore store(folder.Path());
        ASSERT_TRUE(store.Persistent());
        store.SetInt("Bucks", 150);
        store.SetFloat("BGM", 0.25f);
        store.SetString("PlayerName", "Runner");
        store.SetInt("Overwritten", 1);
        store.Save();
        store.SetInt("Overwritten", 2);
        store.SetString("Deleted", "soon gone");
        store.Save();
        store.DeleteKey("Deleted");
        store.SetInt("Extremes", -2147483647 - 1);
        store.SetFloat("Tiny", 1.0e-30f);
        for (const char* key : k_awkwardKeys)
            store.SetString(key, std::string("value of ") + key);
    } // the destructor commits

    SettingsStore store(folder.Path());
    EXPECT_EQ(store.GetInt("Bucks"), 150);
    EXPECT_EQ(store.GetFloat("BGM"), 0.25f);
    EXPECT_EQ(store.GetString("PlayerName"), "Runner");
    EXPECT_EQ(store.GetInt("Overwritten"), 2);
    EXPECT_FALSE(store.HasKey("Deleted"));
    EXPECT_EQ(store.GetInt("Extremes"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("Tiny"), 1.0e-30f);
    for (const char* key : k_awkwardKeys)
        EXPECT_EQ(store.GetString(key), std::string("value of ") + key) << key;
    EXPECT_EQ(store.Count(), 6 + static_cast<int>(std::size(k_awkwardKeys)));
}

TEST(SettingsStoreThreaded, ReadsAreTypedAndDefaulted)
{
    SettingsStore store; // in memory
    EXPECT_FALSE(store.Persistent());
    store.SetInt("n", 3);
    store.SetString("s", "3");
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    EXPECT_EQ(store.GetFloat("n", 1.5f), 1.5f); // an integer is no float
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetString("n", "none"), "none");
    store.SetFloat("n", 2.5f); // a key changes kind with a new write
    EXPECT_EQ(store.GetFloat("n"), 2.5f);
    EXPECT_EQ(store.GetInt("n", -1), -1);
    store.DeleteKey("n");
    EXPECT_FALSE(store.HasKey("n"));
}

// A file that is not a settings database is set aside untouched and a new store begins.
// The bytes of a sound settings file of a few pages, written in a_folder.
std::string GoodFileBytes(const TempFolder& a_folder)
{
    {
        SettingsStore store(a_folder.Path());
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(200, 'v'));
    } // closing the last connection folds the journal into the file
    return Testing::ReadFile(a_folder / "settings.db");
}

TEST(SettingsStoreThreaded, DamagedFileIsSetAside)
{
    struct Case
    {
        const char* Name;
        std::function<std::string(const TempFolder&)> Make; // the bytes of the bad file
    };
    const Case cases[] = {
        {"random bytes", [](const TempFolder&) { return std::string(5000, '\x5a'); }},
        {"pages zeroed",
         [](const TempFolder& a_folder)
         {
             const std::string bytes = GoodFileBytes(a_folder);
             return bytes.substr(0, 100) + std::string(bytes.size() - 100, '\0');
         }},
        {"cut short",
         [](const TempFolder& a_folder)
         {
             const std::string bytes = GoodFileBytes(a_folder);
             return bytes.substr(0, bytes.size() / 2 + 1000);
         }},
        // Once taken for a folder that cannot be written, so that the store ran in memory for good.
        {"a schema format from a later library",
         [](const TempFolder& a_folder)
         {
             std::string bytes = GoodFileBytes(a_folder);
             bytes[47] = '\x09'; // the header's schema format number, big-endian at 44; 4 is the latest
             return bytes;
         }},
        {"foreign table",
         [](const TempFolder& a_folder)
         {
             // A good SQLite file with a table of the same name but another shape.
             const std::filesystem::path file = a_folder / "foreign.db";
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings (name TEXT); INSERT INTO settings VALUES ('x')", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             std::string bytes = Testing::ReadFile(file);
             std::filesystem::remove(file);
             return bytes;
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Name);
        TempFolder folder;
        const std::string bad = test.Make(folder);
        Testing::WriteFile(folder / "settings.db", bad);

        LogCapture log;
        {
            SettingsStore store(folder.Path());
            EXPECT_TRUE(store.Persistent());
            EXPECT_EQ(store.Count(), 0);
            store.SetInt("Bucks", 10);
        }
        EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1);

        int asideCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            {
                ++asideCount;
                EXPECT_TRUE(Testing::ReadFile(entry.path()) == bad) << "the file set aside was changed";
            }
        }
        EXPECT_EQ(asideCount, 1);
        EXPECT_EQ(SettingsStore(folder.Path()).GetInt("Bucks"), 10);
    }
}

TEST(SettingsStoreThreaded, UnwritableFolderRunsInMemory)
{
    TempFolder folder;
    Testing::WriteFile(folder / "plain-file", "not a folder");
    LogCapture log;
    SettingsStore store(folder / "plain-file" / "data");
    EXPECT_FALSE(store.Persistent());
    EXPECT_EQ(log.Count(LogLevel::Warning, "kept in memory"), 1);
    store.SetInt("Bucks", 3);
    store.Save();
    store.Flush();
    EXPECT_EQ(store.GetInt("Bucks"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1); // reported once
}

// The frame's writes reach the file at the end of the frame, without the game asking.
TEST(SettingsStoreThreaded, FrameEndCommitsWrites)
{
    TempFolder folder;
    Runtime runtime(RuntimeOptions{.FixedFrames = true});
    Device device(runtime, DeviceOptions{.DataFolder = folder.Path(), .Headless = true, .Scripted = true});
    device.Settings().SetInt("Bucks", 42);
    runtime.RunFrame();

    bool seen = false;
    for (int attempt = 0; attempt < 200 && !seen; ++attempt)
    {
        seen = SettingsStore(folder.Path()).GetInt("Bucks") == 42;
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
}

// A child writes as fast as it can and is killed at many moments; the file it leaves always
// reopens with a pair of values the child really wrote together, no older than its last flush.
TEST(SettingsStoreKillThreaded, KilledWriterLeavesValuesItWrote)
{
    TempFolder folder;
    std::mt19937 random(12345);
    for (int round = 0; round < 24; ++round)
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeEnds[0]);
            SettingsStore store(folder.Path());
            const int start = store.GetInt("counter");
            for (int i = start + 1;; ++i)
            {
                store.SetInt("counter", i);
                store.SetString("text", "value " + std::to_string(i));
                store.SetString("padding", std::string(static_cast<std::size_t>(500 + i % 3000), 'p'));
                store.Save();
                if (i % 16 == 0)
                {
                    store.Flush();
                    if (write(pipeEnds[1], &i, sizeof i) != sizeof i)
                        _exit(2);
                }
            }
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int flushed = 0;
        for (int value = 0; read(pipeEnds[0], &value, sizeof value) == sizeof value;)
            flushed = value;
        close(pipeEnds[0]);

        SettingsStore store(folder.Path());
        ASSERT_TRUE(store.Persistent()) << "round " << round;
        const int counter = store.GetInt("counter");
        EXPECT_GE(counter, flushed) << "round " << round;
        if (counter > 0)
        {
            EXPECT_EQ(store.GetString("text"), "value " + std::to_string(counter)) << "round " << round;
            EXPECT_EQ(store.GetString("padding").size(), static_cast<std::size_t>(500 + counter % 3000));
        }
    }
    EXPECT_GT(SettingsStore(folder.Path()).GetInt("counter"), 16) << "the children never got to write";
}
} // namespace
} // namespace Engine
