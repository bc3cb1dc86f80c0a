/*
 * Runs an asset through its life, from Enable to a single End, and keeps the table from type names
 * to factories. End comes from Destroy or from the last owner's Releaser, whichever is first.
 */
#include "engine/core/asset.h"

#include "engine/core/log.h"

#include <fmt/format.h>

#include <map>

namespace Engine
{
Asset::~Asset() { m_lifetime.End(); }

void Asset::Enable()
{
    if (m_enabled || m_destroyed)
        return;
    // Flags change before the hooks are called, so a hook that comes back here does not run twice.
    m_enabled = true;
    m_everEnabled = true;
    OnEnable();
}

void Asset::End()
{
    if (m_enabled)
    {
        m_enabled = false;
        OnDisable();
    }
    if (m_everEnabled && !m_destroyed)
    {
        m_destroyed = true;
        OnDestroy();
    }
    // Also for an asset never enabled, which gets no OnDestroy but can no longer be enabled.
    m_destroyed = true;
    m_lifetime.End();
}

// Ends the asset but frees nothing; other holders keep an ended object.
void Asset::Destroy(const std::shared_ptr<Asset>& a_asset)
{
    if (a_asset)
        a_asset->End();
}

void Asset::Releaser::operator()(Asset* a_asset) const
{
    // Before delete, because calls made from ~Asset no longer reach a derived class's overrides.
    a_asset->End();
    delete a_asset;
}

namespace
{
std::map<std::string, AssetFactory, std::less<>>& Registry()
{
    // Created on first use, so registering during static initialization works in any order.
    static std::map<std::string, AssetFactory, std::less<>> registry;
    return registry;
}
} // namespace

bool RegisterAssetType(std::string_view a_type, AssetFactory a_factory)
{
    auto& registry = Registry();
    const auto found = registry.find(a_type);
    if (found == registry.end())
        registry.emplace(std::string(a_type), a_factory);
    else if (found->second != a_factory)
        Log::Error("Two asset types are named '{}'; files naming it load as the first", a_type);
    return true;
}

AssetFactory FindAssetType(std::string_view a_type)
{
    const auto& registry = Registry();
    const auto found = registry.find(a_type);
    return found == registry.end() ? nullptr : found->second;
}

namespace Stored
{
void FailWrongReference(FieldReader& a_reader, const Asset& a_found)
{
    a_reader.Fail(fmt::format("'{}' is a {}, which this field cannot hold",
                              a_found.Path().empty() ? a_found.Name() : a_found.Path(), a_found.TypeName()));
}
} // namespace Stored
} // namespace Engine
