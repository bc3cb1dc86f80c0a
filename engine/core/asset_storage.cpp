/*
 * Reads a stored asset in two stages that are the same for JSON and binary. Parse picks the form
 * from the content and keeps the result in State; ReadInto then checks type and version and fills
 * an asset that the caller made. The Formats functions do the work for each form, and
 * ResolveReference links a stored path to an asset through the resolver.
 */
#include "engine/core/asset_formats.h"

#include <fmt/format.h>

namespace Engine
{
AssetDocument::AssetDocument(std::unique_ptr<State> a_state) : m_state(std::move(a_state)) {}
AssetDocument::AssetDocument(AssetDocument&&) noexcept = default;
AssetDocument& AssetDocument::operator=(AssetDocument&&) noexcept = default;
// The header only declares State, and unique_ptr needs the whole type to delete it, so the
// destructor and the moves are defined here.
AssetDocument::~AssetDocument() = default;

Result<AssetDocument> AssetDocument::Parse(std::span<const std::byte> a_bytes, std::string a_file)
{
    if (a_bytes.empty())
        return LoadError{a_file, "empty"};
    Result<std::unique_ptr<State>> state = Formats::LooksBinary(a_bytes) ? Formats::ParseBinary(a_bytes, a_file)
                                           : Formats::LooksJson(a_bytes)
                                               ? Formats::ParseJson(a_bytes, a_file)
                                               : Result<std::unique_ptr<State>>(LoadError{a_file, "not an asset file"});
    if (!state)
        return state.Error();
    return AssetDocument(std::move(state.Value()));
}

// The accessors and ReadInto go through m_state, which is null once the document has been moved
// from.
AssetFormat AssetDocument::Format() const { return m_state->Format; }
std::string_view AssetDocument::TypeName() const { return m_state->TypeName; }
std::uint32_t AssetDocument::TypeVersion() const { return m_state->TypeVersion; }
const std::string& AssetDocument::Name() const { return m_state->Name; }
const std::string& AssetDocument::File() const { return m_state->File; }

Result<void> AssetDocument::ReadInto(Asset& a_asset, AssetResolver* a_resolver) const
{
    const State& state = *m_state;
    if (a_asset.TypeName() != state.TypeName)
        return LoadError{state.File,
                         fmt::format("holds a {}, not a {}", PrintableText(state.TypeName), a_asset.TypeName())};
    // Version 0 in JSON means the file left it out, so any version of the type accepts it. Binary
    // always stores one, so a 0 there is compared like any other number.
    const bool versionStored = state.Format == AssetFormat::Binary || state.TypeVersion != 0;
    if (versionStored && state.TypeVersion != a_asset.TypeVersion())
        return LoadError{state.File,
                         fmt::format("holds version {} of {}, this program reads version {}", state.TypeVersion,
                                     PrintableText(state.TypeName), a_asset.TypeVersion())};
    a_asset.SetName(state.Name);
    // An empty string means success. After a failure a_asset already bears the stored name, so
    // callers should discard it.
    std::string failure = state.Format == AssetFormat::Binary ? Formats::ReadBinaryFields(state, a_asset, a_resolver)
                                                              : Formats::ReadJsonFields(state, a_asset, a_resolver);
    if (!failure.empty())
        return LoadError{state.File, std::move(failure)};
    return {};
}

namespace Formats
{
// Null has two meanings: no reference was stored, or the reader has failed; only a_reader.Failed()
// tells them apart. Once it has failed, no further assets are loaded.
std::shared_ptr<Asset> ResolveReference(FieldReader& a_reader, AssetResolver* a_resolver, const std::string& a_path)
{
    if (a_path.empty() || a_reader.Failed())
        return nullptr;
    if (!a_resolver)
    {
        a_reader.Fail(
            fmt::format("refers to '{}', but there is no asset library to find it in", PrintableText(a_path)));
        return nullptr;
    }
    Result<std::shared_ptr<Asset>> found = a_resolver->Resolve(a_path);
    if (!found)
    {
        a_reader.Fail(fmt::format("refers to '{}', which did not load ({})", PrintableText(a_path),
                                  PrintableText(found.Error().Message())));
        return nullptr;
    }
    return found.Value();
}

// An asset without a path is written by name, so on loading it is found if it was added to the
// library under that name.
std::string ReferencePath(const Asset& a_asset) { return a_asset.Path().empty() ? a_asset.Name() : a_asset.Path(); }
} // namespace Formats
} // namespace Engine
