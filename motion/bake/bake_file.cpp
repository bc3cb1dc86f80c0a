/*
 * Loads a settings asset, bakes it into a database and writes that as one binary file. Each stage
 * returns its error at once, and the target is replaced only after loading, baking, encoding and
 * writing the temporary file have succeeded.
 */
#include "motion/bake/bake_file.h"

#include "engine/core/asset_library.h"
#include "engine/core/asset_storage.h"
#include "engine/core/log.h"
#include "motion/bake/animation_file.h"
#include "motion/bake/pre_process_data.h"

#include <chrono>
#include <fstream>
#include <system_error>

namespace KivEditor
{
namespace
{
// Writes a_bytes beside a_path and moves them over it once they are all on disk.
Engine::Result<void> WriteWhole(const std::filesystem::path& a_path, const std::vector<std::byte>& a_bytes)
{
    const std::string name = a_path.filename().string();
    std::filesystem::path temporary = a_path;
    // The temporary file lies in the target's folder, so the rename does not have to cross file
    // systems.
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Engine::LoadError{name, "cannot be written"};
        out.write(reinterpret_cast<const char*>(a_bytes.data()), static_cast<std::streamsize>(a_bytes.size()));
        // Output is buffered, so a full disk may show only at the flush; the stream is tested
        // after it. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out)
        {
            // Some platforms refuse to remove a file that is still open.
            out.close();
            std::error_code ignored;
            // This overload reports through the code instead of throwing, so the write error is
            // what the caller gets.
            std::filesystem::remove(temporary, ignored);
            return Engine::LoadError{name, "writing failed"};
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, a_path, error);
    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Engine::LoadError{name, "cannot be replaced: " + error.message()};
    }
    return {};
}
} // namespace

Engine::Result<BakeFileSummary> BakeSettingsFile(const std::filesystem::path& a_settings,
                                                 const std::filesystem::path& a_database)
{
    // A bare file name has no parent path; the current folder is used then.
    const std::filesystem::path folder = a_settings.has_parent_path() ? a_settings.parent_path() : ".";
    Engine::AssetLibrary library(folder);
    Kiv::AddAnimationFileLoaders(library);
    Engine::Result<std::shared_ptr<KivPreProcessData>> settings =
        library.Load<KivPreProcessData>(a_settings.filename().string());
    if (!settings)
        return settings.Error();

    // Has to exist before the bake starts, because the bake reports failure as a null database and
    // its reason only in the log.
    Engine::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<Kiv::KivAnimData> database = settings.Value()->PreProcessAnimationDataRuntime();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!database)
    {
        std::string reason = "the settings cannot be baked";
        // The first error logged becomes the reason, and the general text stays if there was none.
        for (const Engine::LogLine& line : log.Lines())
            if (line.Level == Engine::LogLevel::Error)
            {
                reason = line.Text;
                break;
            }
        return Engine::LoadError{a_settings.filename().string(), reason};
    }
    database->SetName(a_database.stem().string());
    Engine::Result<std::vector<std::byte>> bytes = Engine::EncodeBinary(*database);
    if (!bytes)
        return bytes.Error();
    if (Engine::Result<void> written = WriteWhole(a_database, bytes.Value()); !written)
        return written.Error();
    return BakeFileSummary{database->Poses.size(), database->Clips.size(), database->Events.size(), seconds};
}
} // namespace KivEditor
