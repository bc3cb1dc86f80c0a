#pragma once

// Inside the stored forms: what asset_storage.cpp shares with the JSON and binary readers and
// writers. Not for use outside engine/core, apart from tests that forge stored forms.

#include "engine/core/asset_storage.h"

#include <string>

namespace Engine
{
namespace Formats
{
struct JsonTree; // the parsed text; defined beside the JSON reader
struct JsonTreeDeleter
{
    void operator()(JsonTree* a_tree) const;
};

bool LooksBinary(std::span<const std::byte> a_bytes);
// What the binary envelope stores to tell damage: over the header before the checksum, then the
// payload. Also used by tests that damage a payload and keep its envelope valid.
std::uint64_t Checksum(std::span<const std::byte> a_header, std::span<const std::byte> a_payload);
bool LooksJson(std::span<const std::byte> a_bytes);
} // namespace Formats

struct AssetDocument::State
{
    AssetFormat Format = AssetFormat::Json;
    std::string File;
    std::string TypeName;
    std::uint32_t TypeVersion = 0;
    std::string Name;
    std::span<const std::byte> Payload;                                // binary: the fields
    std::unique_ptr<Formats::JsonTree, Formats::JsonTreeDeleter> Json; // JSON: the whole text
};

namespace Formats
{
Result<std::unique_ptr<AssetDocument::State>> ParseBinary(std::span<const std::byte> a_bytes, std::string a_file);
Result<std::unique_ptr<AssetDocument::State>> ParseJson(std::span<const std::byte> a_bytes, std::string a_file);
// The fields only; the name and the type are the document's. An empty result where all went well,
// else the reason, with the field where it failed.
std::string ReadBinaryFields(const AssetDocument::State& a_state, Asset& a_asset, AssetResolver* a_resolver);
std::string ReadJsonFields(const AssetDocument::State& a_state, Asset& a_asset, AssetResolver* a_resolver);

// The asset a stored reference names; a failure goes to a_reader. None for an empty path.
std::shared_ptr<Asset> ResolveReference(FieldReader& a_reader, AssetResolver* a_resolver, const std::string& a_path);
// What a reference to a_asset is stored as: its path, else its name; empty when it has neither.
std::string ReferencePath(const Asset& a_asset);
} // namespace Formats
} // namespace Engine
