#pragma once

// The key-value settings store: integer, float and string values by key, kept in a SQLite file in
// the data folder. Reads come from memory. Writes change memory at once and are collected; at the
// end of each frame (or on Save) the collected writes go to a writer thread, which commits them as
// one transaction, so the frame never waits for the disk. The file is in write-ahead mode and
// synchronised on each commit: a process killed at any moment leaves a file that reopens with the
// values of the last commit that finished.
//
// A damaged or foreign file is renamed aside with a warning and a new one begun; it is never
// overwritten. A folder that cannot be written is reported once and the store runs on in memory.
// Main thread only, apart from the writer it owns.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace Engine
{
using SettingValue = std::variant<int, float, std::string>;

class SettingsStore
{
public:
    static constexpr const char* k_fileName = "settings.db";

    // In memory only: nothing is read or written.
    SettingsStore();
    // Opens or creates k_fileName in a_folder (creating the folder) and loads every value.
    explicit SettingsStore(const std::filesystem::path& a_folder);
    // Commits what is pending and waits for it.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key holding a value of another type reads as the default.
    int GetInt(std::string_view a_key, int a_default = 0) const;
    float GetFloat(std::string_view a_key, float a_default = 0.0f) const;
    std::string GetString(std::string_view a_key, std::string_view a_default = {}) const;
    bool HasKey(std::string_view a_key) const;

    void SetInt(std::string_view a_key, int a_value);
    void SetFloat(std::string_view a_key, float a_value);
    void SetString(std::string_view a_key, std::string_view a_value);
    void DeleteKey(std::string_view a_key);

    // Hands the writes collected so far to the writer; the end of every frame does the same.
    void Save();
    // Save, then wait until everything handed over is committed (or has failed).
    void Flush();

    // False when the store runs in memory (by choice, or because the file could not be written).
    bool Persistent() const;
    // The file, or empty in memory.
    const std::filesystem::path& File() const { return m_file; }
    int Count() const { return static_cast<int>(m_values.size()); }

private:
    struct Database;
    // nullopt: delete the key.
    using Batch = std::map<std::string, std::optional<SettingValue>, std::less<>>;

    void Put(std::string_view a_key, std::optional<SettingValue> a_value);
    void WriterLoop(std::stop_token a_stop);

    std::filesystem::path m_file;
    std::map<std::string, SettingValue, std::less<>> m_values;
    Batch m_collected; // main thread: writes since the last Save

    std::unique_ptr<Database> m_database; // used by the writer thread only once it runs
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_idle;
    Batch m_handed;                  // guarded: waiting for the writer
    std::uint64_t m_handedCount = 0; // guarded: Save calls that handed something over
    std::uint64_t m_doneCount = 0;   // guarded: of those, how many the writer has finished
    bool m_failed = false;           // guarded: a commit failed; the store runs in memory
    std::jthread m_writer;
};
} // namespace Engine
