/*
 * Keeps settings in a map in memory and copies changes to an SQLite file from a background thread.
 * Gets and sets work on m_values without a lock, so they belong to one thread, while the batch in
 * m_handed, its two counters and the failure flag are shared with the writer under m_mutex. A
 * change goes from Put to m_collected, through Save to m_handed, and through WriterLoop into one
 * transaction. Opening sorts a bad file into damaged, which is moved aside and replaced, or
 * unwritable, which leaves the store in memory.
 */
#include "engine/device/settings_store.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace Engine
{
namespace
{
// How long a statement waits for another connection's lock before SQLite gives up with
// SQLITE_BUSY. IsDamage does not count that code, so a file that stays locked during opening is
// left in place and the store runs in memory.
constexpr int k_busyTimeoutMs = 2000;

enum class OpenOutcome
{
    Ready,
    Damaged,    // the file is not a settings database: set it aside
    Unwritable, // the folder or file cannot be written: run in memory
};

bool IsDamage(int a_code)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = a_code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// "settings.db.damaged-20261229-073000", with "-2", "-3"... when that name is taken.
std::filesystem::path AsideName(const std::filesystem::path& a_file)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = a_file.string() + ".damaged-" + stamp;
    std::filesystem::path candidate = base;
    std::error_code error;
    // A leftover -wal counts as taken too, since the constructor moves the journal to this name
    // plus that suffix and the rename would overwrite it.
    for (int n = 2;
         std::filesystem::exists(candidate, error) || std::filesystem::exists(candidate.string() + "-wal", error); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}
} // namespace

struct SettingsStore::Database
{
    sqlite3* Handle = nullptr;
    sqlite3_stmt* Upsert = nullptr;
    sqlite3_stmt* Remove = nullptr;
    std::string Reason; // why the last step failed

    ~Database() { Close(); }

    void Close()
    {
        sqlite3_finalize(Upsert);
        sqlite3_finalize(Remove);
        Upsert = Remove = nullptr;
        if (Handle)
            sqlite3_close_v2(Handle);
        Handle = nullptr;
    }

    // Runs a statement without results; false with Reason set on failure.
    bool Exec(const char* a_sql, int* a_code = nullptr)
    {
        char* message = nullptr;
        const int code = sqlite3_exec(Handle, a_sql, nullptr, nullptr, &message);
        if (a_code)
            *a_code = code;
        if (code == SQLITE_OK)
            return true;
        Reason = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        return false;
    }

    // The first column of the first row of a_sql as text; empty with a_code set on failure.
    std::string Single(const char* a_sql, int& a_code)
    {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        a_code = sqlite3_prepare_v2(Handle, a_sql, -1, &statement, nullptr);
        if (a_code == SQLITE_OK)
        {
            // A row and a normal end both become SQLITE_OK, so callers test one code; a query
            // without rows gives empty text and no error.
            a_code = sqlite3_step(statement);
            if (a_code == SQLITE_ROW)
            {
                if (const unsigned char* value = sqlite3_column_text(statement, 0))
                    text = reinterpret_cast<const char*>(value);
                a_code = SQLITE_OK;
            }
            else if (a_code == SQLITE_DONE)
                a_code = SQLITE_OK;
        }
        if (a_code != SQLITE_OK)
            Reason = sqlite3_errmsg(Handle);
        sqlite3_finalize(statement);
        return text;
    }

    OpenOutcome Fail(int a_code)
    {
        if (Reason.empty())
            Reason = Handle ? sqlite3_errmsg(Handle) : sqlite3_errstr(a_code);
        return IsDamage(a_code) ? OpenOutcome::Damaged : OpenOutcome::Unwritable;
    }

    // Integrity, table shape and write access are checked before the first statement that alters
    // the file. Load fills a_values before the two statements are prepared, so an outcome other
    // than Ready can leave values in it: the constructor clears them for Damaged, and for
    // Unwritable they stay as the settings in memory.
    OpenOutcome Open(const std::filesystem::path& a_file, std::map<std::string, SettingValue, std::less<>>& a_values)
    {
        int code = sqlite3_open_v2(a_file.c_str(), &Handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK)
            return Fail(code);
        sqlite3_busy_timeout(Handle, k_busyTimeoutMs);
        // Reading the header is the first thing that touches the file, so damage shows here.
        const std::string check = Single("PRAGMA quick_check", code);
        // The file opened for writing, so a plain error in reading it (a schema format this library
        // does not know, say) is the content's fault, not the folder's.
        if ((code & 0xff) == SQLITE_ERROR)
        {
            // Called for Reason alone; its verdict for SQLITE_ERROR would be Unwritable, so it is
            // overridden.
            Fail(code);
            return OpenOutcome::Damaged;
        }
        if (code != SQLITE_OK)
            return Fail(code);
        if (check != "ok")
        {
            Reason = "integrity check: " + check;
            return OpenOutcome::Damaged;
        }
        // A table of that name but another shape belongs to someone else: checked before anything is
        // changed, so that the file set aside is the file as it was found.
        if (Single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", code) == "1")
        {
            sqlite3_stmt* probe = nullptr;
            code = sqlite3_prepare_v2(Handle, "SELECT key, value FROM settings", -1, &probe, nullptr);
            sqlite3_finalize(probe);
            if (code != SQLITE_OK)
            {
                Reason = std::string("foreign settings table: ") + sqlite3_errmsg(Handle);
                return OpenOutcome::Damaged;
            }
        }
        else if (code != SQLITE_OK)
            return Fail(code);
        // SQLite may open a write-protected file read-only despite SQLITE_OPEN_READWRITE and
        // report success, so this has to be asked.
        if (sqlite3_db_readonly(Handle, "main") == 1)
        {
            Reason = "the file is read-only";
            return OpenOutcome::Unwritable;
        }
        const std::string mode = Single("PRAGMA journal_mode=WAL", code);
        if (code != SQLITE_OK)
            return Fail(code);
        if (mode != "wal")
        {
            Reason = "write-ahead journal unavailable (" + mode + ")";
            return OpenOutcome::Unwritable;
        }
        // FULL syncs the journal at each commit, a cost the writer thread bears instead of the
        // frame. The value column names no type, so SQLite converts nothing and Load can tell 1
        // from 1.0 by the stored type.
        if (!Exec("PRAGMA synchronous=FULL", &code) ||
            !Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                  &code))
            return Fail(code);
        if (!Load(a_values, code))
            return Fail(code);
        if (sqlite3_prepare_v2(Handle,
                               "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               -1, &Upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(Handle, "DELETE FROM settings WHERE key = ?1", -1, &Remove, nullptr) != SQLITE_OK)
        {
            Reason = sqlite3_errmsg(Handle);
            return OpenOutcome::Unwritable;
        }
        return OpenOutcome::Ready;
    }

    // Rows whose key is not text, or whose value fits no SettingValue type, are skipped and
    // counted but stay in the file. False means that reading itself failed.
    bool Load(std::map<std::string, SettingValue, std::less<>>& a_values, int& a_code)
    {
        sqlite3_stmt* statement = nullptr;
        a_code = sqlite3_prepare_v2(Handle, "SELECT key, value FROM settings", -1, &statement, nullptr);
        if (a_code != SQLITE_OK)
        {
            Reason = sqlite3_errmsg(Handle);
            return false;
        }
        int skipped = 0;
        while ((a_code = sqlite3_step(statement)) == SQLITE_ROW)
        {
            if (sqlite3_column_type(statement, 0) != SQLITE_TEXT)
            {
                ++skipped;
                continue;
            }
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
            switch (sqlite3_column_type(statement, 1))
            {
            case SQLITE_INTEGER:
            {
                const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
                // An SQLite integer has up to 64 bits: 3000000000 does not fit an int, so it is
                // skipped rather than cut down to another number.
                if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                    ++skipped;
                else
                    a_values[std::move(key)] = static_cast<int>(value);
                break;
            }
            case SQLITE_FLOAT:
            {
                // Beyond the float range there is no value the store could hand back in its place;
                // an infinity was stored as such.
                const double value = sqlite3_column_double(statement, 1);
                if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
                    ++skipped;
                else
                    a_values[std::move(key)] = static_cast<float>(value);
                break;
            }
            case SQLITE_TEXT:
                a_values[std::move(key)] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
                break;
            default: ++skipped;
            }
        }
        if (a_code != SQLITE_DONE)
            Reason = sqlite3_errmsg(Handle);
        sqlite3_finalize(statement);
        if (skipped > 0)
            Log::Warning("Settings store: skipped {} stored values of an unknown kind", skipped);
        if (a_code != SQLITE_DONE)
            return false;
        a_code = SQLITE_OK;
        return true;
    }

    // A statement must be reset before new values can be bound. Both statements take the key as
    // ?1, so this serves Upsert and Remove alike; SQLITE_TRANSIENT makes SQLite copy the bytes.
    bool Bind(sqlite3_stmt* a_statement, const std::string& a_key)
    {
        sqlite3_reset(a_statement);
        sqlite3_clear_bindings(a_statement);
        return sqlite3_bind_text(a_statement, 1, a_key.data(), static_cast<int>(a_key.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }

    // Fills Upsert's second parameter, so Bind must run first: its sqlite3_clear_bindings would
    // wipe a value bound earlier. The type bound here is the one Load later switches on.
    bool BindValue(const SettingValue& a_value)
    {
        if (const int* number = std::get_if<int>(&a_value))
            return sqlite3_bind_int(Upsert, 2, *number) == SQLITE_OK;
        if (const float* real = std::get_if<float>(&a_value))
            return sqlite3_bind_double(Upsert, 2, *real) == SQLITE_OK;
        const std::string& text = std::get<std::string>(a_value);
        return sqlite3_bind_text(Upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }

    bool Step(sqlite3_stmt* a_statement)
    {
        const int code = sqlite3_step(a_statement);
        sqlite3_reset(a_statement);
        if (code == SQLITE_DONE)
            return true;
        Reason = sqlite3_errmsg(Handle);
        return false;
    }

    // One transaction for the whole batch: all of it lands, or none.
    bool Commit(const Batch& a_batch)
    {
        if (!Exec("BEGIN IMMEDIATE"))
            return false;
        for (const auto& [key, value] : a_batch)
        {
            const bool ok =
                value ? Bind(Upsert, key) && BindValue(*value) && Step(Upsert) : Bind(Remove, key) && Step(Remove);
            if (!ok)
            {
                if (Reason.empty())
                    Reason = sqlite3_errmsg(Handle);
                // ROLLBACK may fail in turn, for instance when SQLite has already ended the
                // transaction itself, and Exec would then overwrite Reason; the copy keeps the
                // first cause for the log.
                const std::string reason = Reason;
                Exec("ROLLBACK");
                Reason = reason;
                return false;
            }
        }
        if (Exec("COMMIT"))
            return true;
        const std::string reason = Reason;
        Exec("ROLLBACK");
        Reason = reason;
        return false;
    }
};

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& a_folder)
{
    std::error_code error;
    std::filesystem::create_directories(a_folder, error);
    const std::filesystem::path file = a_folder / k_fileName;
    if (error)
    {
        Log::Warning("Settings store: cannot use the data folder {} ({}); settings are kept in memory only",
                     a_folder.string(), error.message());
        return;
    }
    // At most two tries: a damaged file is moved aside on the first, and the second creates a new
    // one under the same name. Damage on the second try ends in memory only, so this cannot loop.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        auto database = std::make_unique<Database>();
        const OpenOutcome outcome = database->Open(file, m_values);
        if (outcome == OpenOutcome::Ready)
        {
            // m_file and m_database are set before the thread starts, because WriterLoop reads
            // both without a lock. From here on a joinable m_writer is the sign that the store has
            // a file.
            m_file = file;
            m_database = std::move(database);
            m_writer = std::jthread([this](std::stop_token a_stop) { WriterLoop(a_stop); });
            return;
        }
        const std::string reason = database->Reason;
        database.reset();
        if (outcome == OpenOutcome::Unwritable || attempt > 0)
        {
            Log::Warning("Settings store: cannot write {} ({}); settings are kept in memory only", file.string(),
                         reason);
            return;
        }
        // Damaged: whatever was read is not to be trusted, and the file is kept for inspection.
        m_values.clear();
        const std::filesystem::path aside = AsideName(file);
        std::filesystem::rename(file, aside, error);
        if (error)
        {
            Log::Warning("Settings store: {} is damaged ({}) and cannot be set aside ({}); settings are kept in "
                         "memory only",
                         file.string(), reason, error.message());
            return;
        }
        // The journal belongs to the file just moved. Left behind, it could be taken for the
        // journal of the new database with the same name.
        for (const char* companion : {"-wal", "-shm"})
        {
            std::error_code ignored;
            if (std::filesystem::exists(file.string() + companion, ignored))
                std::filesystem::rename(file.string() + companion, aside.string() + companion, ignored);
        }
        Log::Warning("Settings store: {} is damaged ({}); set aside as {}, starting with empty settings", file.string(),
                     reason, aside.filename().string());
    }
}

SettingsStore::~SettingsStore()
{
    // Flush waits until the last changes are committed or given up; then the thread is stopped.
    // Joining here keeps m_database and the mutex alive for as long as WriterLoop uses them.
    if (m_writer.joinable())
    {
        Flush();
        m_writer.request_stop();
        m_wake.notify_all();
        m_writer.join();
    }
}

// No conversion between types: a key stored as the float 2.0 gives a_default here, just as a
// missing key does. GetFloat and GetString work the same way.
int SettingsStore::GetInt(std::string_view a_key, int a_default) const
{
    const auto found = m_values.find(a_key);
    const int* value = found == m_values.end() ? nullptr : std::get_if<int>(&found->second);
    return value ? *value : a_default;
}

float SettingsStore::GetFloat(std::string_view a_key, float a_default) const
{
    const auto found = m_values.find(a_key);
    const float* value = found == m_values.end() ? nullptr : std::get_if<float>(&found->second);
    return value ? *value : a_default;
}

std::string SettingsStore::GetString(std::string_view a_key, std::string_view a_default) const
{
    const auto found = m_values.find(a_key);
    const std::string* value = found == m_values.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : std::string(a_default);
}

bool SettingsStore::HasKey(std::string_view a_key) const { return m_values.find(a_key) != m_values.end(); }

void SettingsStore::SetInt(std::string_view a_key, int a_value) { Put(a_key, SettingValue{a_value}); }
void SettingsStore::SetFloat(std::string_view a_key, float a_value) { Put(a_key, SettingValue{a_value}); }
void SettingsStore::SetString(std::string_view a_key, std::string_view a_value)
{
    Put(a_key, SettingValue{std::string(a_value)});
}
void SettingsStore::DeleteKey(std::string_view a_key)
{
    if (const auto found = m_values.find(a_key); found != m_values.end())
        m_values.erase(found);
    Put(a_key, std::nullopt);
}

// The last change to a key wins: SetInt to 1, SetInt to 2 and DeleteKey before one Save leave a
// single deletion in m_collected. Without a writer nothing is collected, so Save has nothing to
// hand over.
void SettingsStore::Put(std::string_view a_key, std::optional<SettingValue> a_value)
{
    if (a_value)
        m_values.insert_or_assign(std::string(a_key), *a_value);
    if (m_writer.joinable())
        m_collected.insert_or_assign(std::string(a_key), std::move(a_value));
}

// Holds the lock to merge the changes, not for disk work. Changes the writer has not picked up yet
// are overwritten key by key, so several saves can become one transaction. After a failed write
// the changes are dropped here while m_values keeps them.
void SettingsStore::Save()
{
    if (m_collected.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_failed)
        {
            for (auto& [key, value] : m_collected)
                m_handed.insert_or_assign(key, std::move(value));
            ++m_handedCount;
        }
    }
    m_collected.clear();
    m_wake.notify_one();
}

void SettingsStore::Flush()
{
    Save();
    std::unique_lock lock(m_mutex);
    // A failed commit evens out the counts as well, so this wait ends then too.
    m_idle.wait(lock, [this] { return m_doneCount == m_handedCount; });
}

bool SettingsStore::Persistent() const
{
    if (!m_writer.joinable())
        return false;
    const std::lock_guard lock(m_mutex);
    return !m_failed;
}

// m_handedCount numbers the saves and m_doneCount the last one dealt with. If save 2 arrives while
// save 1 is being committed, covered is 1, so m_doneCount becomes 1, differs from 2, and the loop
// goes round again. The lock is released during the commit so that Save does not wait for the
// disk.
void SettingsStore::WriterLoop(std::stop_token a_stop)
{
    std::unique_lock lock(m_mutex);
    while (true)
    {
        m_wake.wait(lock, a_stop, [this] { return m_doneCount != m_handedCount; });
        if (m_doneCount == m_handedCount)
            return; // stopped with nothing left
        Batch batch = std::move(m_handed);
        m_handed.clear();
        const std::uint64_t covered = m_handedCount;
        lock.unlock();
        const bool ok = m_database->Commit(batch);
        if (!ok)
            Log::Warning("Settings store: cannot write {} ({}); settings are kept in memory only from now on",
                         m_file.string(), m_database->Reason);
        lock.lock();
        if (!ok)
        {
            // Changes handed over during the failed commit are discarded and counted as done,
            // which releases Flush; Save hands over nothing more once m_failed is set.
            m_failed = true;
            m_handed.clear();
            m_doneCount = m_handedCount;
        }
        else
            m_doneCount = covered;
        m_idle.notify_all();
    }
}
} // namespace Engine
