#pragma once

// The asset library: loads stored assets by path from one folder, keeps each once, and resolves the
// references between them. Paths are relative to the folder ("motions/walk.bin"), also inside files;
// a path that leaves the folder is refused. The library holds every asset it loaded until Unload or
// Clear; assets that refer to each other in a ring keep each other alive. Main thread only.

#include "engine/core/asset.h"
#include "engine/core/asset_storage.h"
#include "engine/core/result.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{
class AssetLibrary final : public AssetResolver
{
public:
    explicit AssetLibrary(std::filesystem::path a_root);
    ~AssetLibrary() override;
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

    // The asset at a_path, loaded on first use (either stored form, told by content) and enabled
    // once it and every asset it refers to are read. A file whose asset is not a T is refused.
    template <class T>
    Result<std::shared_ptr<T>> Load(std::string_view a_path)
    {
        if constexpr (requires { T::k_assetType; } && !std::is_abstract_v<T>)
            RegisterAssetType<T>();
        Result<std::shared_ptr<Asset>> loaded = LoadAsset(a_path);
        if (!loaded)
            return loaded.Error();
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(loaded.Value());
        if (!typed)
            return WrongType(a_path, *loaded.Value());
        return typed;
    }
    Result<std::shared_ptr<Asset>> LoadAsset(std::string_view a_path);
    Result<std::shared_ptr<Asset>> Resolve(std::string_view a_path) override { return LoadAsset(a_path); }

    // Keeps an asset made in code under a_path, so that references to that path find it.
    Result<void> Add(std::string_view a_path, std::shared_ptr<Asset> a_asset);
    // Stores a_asset at a_path (JSON for ".json", the binary form otherwise), replacing the file
    // whole, and keeps it under that path.
    Result<void> Save(const std::shared_ptr<Asset>& a_asset, std::string_view a_path);

    // Forgets the library's own hold; holders elsewhere keep their assets.
    void Unload(std::string_view a_path);
    void Clear();

    // Loads files of one extension (".fbx") that are not stored assets, for references to them.
    using Loader = std::function<Result<std::shared_ptr<Asset>>(const std::filesystem::path& a_file)>;
    void SetLoader(std::string a_extension, Loader a_loader);

private:
    static LoadError WrongType(std::string_view a_path, const Asset& a_found);
    Result<std::string> Key(std::string_view a_path) const;
    Result<std::shared_ptr<Asset>> LoadFile(const std::string& a_key);

    std::filesystem::path m_root;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_assets;
    std::map<std::string, Loader, std::less<>> m_loaders;
    // Assets of the load in progress, in the order they completed, to be enabled (or dropped) together.
    int m_loadDepth = 0;
    std::vector<std::shared_ptr<Asset>> m_completed;
    std::vector<std::string> m_started;
};
} // namespace Engine
