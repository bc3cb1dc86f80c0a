/*
 * Turns a normalised path into a loaded asset and keeps it in m_assets under that path. LoadAsset
 * looks there first; on a miss LoadFile hands the file to the loader for its extension, or parses
 * it as a stored asset whose references call back into LoadAsset. One load can therefore nest, and
 * m_loadDepth, m_started and m_completed carry its state until the outermost call enables the
 * assets or drops them from the map. Save goes the other way and enters the asset in the map once
 * its file is written.
 */
#include "engine/core/asset_library.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Engine
{
namespace
{
// An empty file gives an empty vector, not an error; AssetDocument::Parse then refuses it.
Result<std::vector<std::byte>> ReadFile(const std::filesystem::path& a_file, const std::string& a_name)
{
    // A folder opens as a stream too, and then reports a size it does not have.
    std::error_code error;
    if (std::filesystem::is_directory(a_file, error))
        return LoadError{a_name, "is a folder, not a file"};
    std::ifstream in(a_file, std::ios::binary);
    if (!in)
        return LoadError{a_name, fmt::format("cannot be opened ({})", std::strerror(errno))};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which would turn into a huge size in the cast below.
    if (size < 0)
        return LoadError{a_name, "cannot be read"};
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return LoadError{a_name, "cannot be read"};
    return bytes;
}

// Writes beside the file and renames over it, so that a failed save leaves the old file whole.
Result<void> WriteFile(const std::filesystem::path& a_file, std::span<const std::byte> a_bytes,
                       const std::string& a_name)
{
    std::error_code error;
    std::filesystem::create_directories(a_file.parent_path(), error);
    // The same folder keeps the rename within one file system: "walk.bin" is first written as
    // "walk.bin.partial".
    std::filesystem::path partial = a_file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(a_bytes.data()), static_cast<std::streamsize>(a_bytes.size())))
            return LoadError{a_name, fmt::format("cannot be written ({})", std::strerror(errno))};
    }
    std::filesystem::rename(partial, a_file, error);
    if (error)
    {
        std::filesystem::remove(partial, error);
        return LoadError{a_name, fmt::format("cannot be written ({})", error.message())};
    }
    return {};
}

// The length is tested first because size() - 5 would wrap round on a shorter key and make substr
// throw. Case counts: "a.JSON" is saved in the binary form.
bool IsJsonPath(std::string_view a_key) { return a_key.size() >= 5 && a_key.substr(a_key.size() - 5) == ".json"; }
} // namespace

AssetLibrary::AssetLibrary(std::filesystem::path a_root) : m_root(std::move(a_root)) {}
AssetLibrary::~AssetLibrary() = default;

LoadError AssetLibrary::WrongType(std::string_view a_path, const Asset& a_found)
{
    return LoadError{std::string(a_path), fmt::format("holds a {}, not the type asked for", a_found.TypeName())};
}

// Spellings of one path must share a key, or a file would load twice: "motions/./walk.bin" and
// "motions/run/../walk.bin" both give "motions/walk.bin". The work is on the text alone; the disk
// is not consulted.
Result<std::string> AssetLibrary::Key(std::string_view a_path) const
{
    const std::filesystem::path path = std::filesystem::path(a_path).lexically_normal();
    if (a_path.empty() || path.empty())
        return LoadError{std::string(a_path), "an empty asset path"};
    // Normalising leaves ".." only at the front of a relative path, so testing the first part is
    // enough: "a/../../b" becomes "../b" and is refused.
    if (path.has_root_path() || *path.begin() == "..")
        return LoadError{std::string(a_path), "a path outside the asset folder"};
    return path.generic_string();
}

Result<std::shared_ptr<Asset>> AssetLibrary::LoadAsset(std::string_view a_path)
{
    Result<std::string> key = Key(a_path);
    if (!key)
        return key.Error();
    // During a load this may hand out an asset whose fields are still being read, which is how a
    // cycle ends.
    if (const auto found = m_assets.find(key.Value()); found != m_assets.end())
        return found->second;

    ++m_loadDepth;
    Result<std::shared_ptr<Asset>> loaded = LoadFile(key.Value());
    --m_loadDepth;
    // A nested load leaves both lists to the outermost call, since the asset that refers to this
    // one is not complete yet.
    if (m_loadDepth > 0)
        return loaded;
    if (loaded)
    {
        // Every asset of this load is complete, references included: enable them, the referenced first.
        for (const std::shared_ptr<Asset>& asset : m_completed)
            asset->Enable();
    }
    else
    {
        // Drops the nested assets that did load as well: if A refers to B and then to a missing C,
        // both A and B go, and a later load starts afresh.
        for (const std::string& started : m_started)
            m_assets.erase(started);
    }
    m_completed.clear();
    m_started.clear();
    return loaded;
}

Result<std::shared_ptr<Asset>> AssetLibrary::LoadFile(const std::string& a_key)
{
    const std::filesystem::path file = m_root / a_key;
    const std::string extension = file.extension().string();
    // The extension, dot included, decides before the content is looked at, so a loader set for
    // ".bin" would also receive stored assets.
    if (const auto loader = m_loaders.find(extension); loader != m_loaders.end())
    {
        Result<std::shared_ptr<Asset>> loaded = loader->second(file);
        if (!loaded)
            return loaded;
        if (!loaded.Value())
            return LoadError{a_key, "the loader gave no asset"};
        loaded.Value()->m_path = a_key;
        m_assets[a_key] = loaded.Value();
        m_started.push_back(a_key);
        m_completed.push_back(loaded.Value());
        return loaded;
    }

    Result<std::vector<std::byte>> bytes = ReadFile(file, a_key);
    if (!bytes)
        return bytes.Error();
    Result<AssetDocument> document = AssetDocument::Parse(bytes.Value(), a_key);
    if (!document)
        return document.Error();
    // Load<T> registers a concrete T that has a k_assetType before it gets here; a type met only
    // through a reference must have been registered already.
    const AssetFactory factory = FindAssetType(document->TypeName());
    if (!factory)
        return LoadError{
            a_key, fmt::format("holds a {}, a type this program does not know", PrintableText(document->TypeName()))};

    std::shared_ptr<Asset> asset = factory();
    asset->m_path = a_key;
    // Kept before its fields are read, so that a reference back to it (a cycle) finds it.
    m_assets[a_key] = asset;
    m_started.push_back(a_key);
    // Passing this as the resolver makes references load through LoadAsset, one level deeper. They
    // join m_completed before this asset does: A referring to B gives the order B, A.
    if (Result<void> read = document->ReadInto(*asset, this); !read)
        return read.Error();
    m_completed.push_back(asset);
    return asset;
}

// Replaces an asset already held under the key, and does not enable the new one.
Result<void> AssetLibrary::Add(std::string_view a_path, std::shared_ptr<Asset> a_asset)
{
    Result<std::string> key = Key(a_path);
    if (!key)
        return key.Error();
    if (!a_asset)
        return LoadError{key.Value(), "no asset to add"};
    a_asset->m_path = key.Value();
    m_assets[key.Value()] = std::move(a_asset);
    return {};
}

// The new path is set before encoding and put back if encoding or writing fails. An entry under
// the earlier path stays, so an asset loaded from "a.bin" and saved to "b.bin" is held under both.
Result<void> AssetLibrary::Save(const std::shared_ptr<Asset>& a_asset, std::string_view a_path)
{
    Result<std::string> key = Key(a_path);
    if (!key)
        return key.Error();
    if (!a_asset)
        return LoadError{key.Value(), "no asset to save"};
    const std::string previousPath = a_asset->m_path;
    a_asset->m_path = key.Value();
    Result<void> written = [&]() -> Result<void>
    {
        if (IsJsonPath(key.Value()))
        {
            Result<std::string> text = EncodeJson(*a_asset);
            if (!text)
                return LoadError{key.Value(), text.Error().Reason};
            return WriteFile(m_root / key.Value(), AsBytes(text.Value()), key.Value());
        }
        Result<std::vector<std::byte>> bytes = EncodeBinary(*a_asset);
        if (!bytes)
            return LoadError{key.Value(), bytes.Error().Reason};
        return WriteFile(m_root / key.Value(), bytes.Value(), key.Value());
    }();
    if (!written)
    {
        a_asset->m_path = previousPath;
        return written;
    }
    m_assets[key.Value()] = a_asset;
    return {};
}

// A path that Key refuses cannot be in the map, so it is ignored.
void AssetLibrary::Unload(std::string_view a_path)
{
    if (Result<std::string> key = Key(a_path))
        m_assets.erase(key.Value());
}

void AssetLibrary::Clear() { m_assets.clear(); }

// a_extension must carry its dot, as path::extension() does. A second loader for an extension
// replaces the first; assets already held are not loaded again.
void AssetLibrary::SetLoader(std::string a_extension, Loader a_loader)
{
    m_loaders[std::move(a_extension)] = std::move(a_loader);
}
} // namespace Engine
