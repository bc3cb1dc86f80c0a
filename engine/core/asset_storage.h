#pragma once

// The two stored forms of an asset.
//
// JSON, for authored assets:
//     {"type": "WarpModule", "version": 1, "name": "Default warp", "fields": {"Rate": 60}}
// "version" and "name" may be left out (the name then is the file's stem); "fields" is a record as
// described in fields.h; a reference to another asset is its path in the asset library, or null.
//
// Binary, for baked data; little-endian:
//     8 bytes   magic "PKASSET\x1a"
//     uint32    format version (1)
//     uint32    the type's version
//     uint32    length of the type name, then its bytes
//     uint64    payload length
//     uint64    checksum of everything before it and of the payload (a four-lane 64-bit
//               multiply-xor hash, see asset_binary.cpp)
//     payload   the asset's name (uint32 length, bytes), then its fields in list order
// References are stored by path, as in JSON (an empty path for none), and resolved when loaded.
//
// A file is refused, with its name and the reason, when it is foreign, truncated, damaged, of another
// type or version, or holds a count larger than the bytes left; nothing is allocated from a count
// before it is checked.

#include "engine/core/asset.h"
#include "engine/core/result.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
// Finds the asset a stored reference names; the asset library is one.
class AssetResolver
{
public:
    virtual ~AssetResolver() = default;
    virtual Result<std::shared_ptr<Asset>> Resolve(std::string_view a_path) = 0;
};

enum class AssetFormat
{
    Json,
    Binary,
};

// A stored asset whose envelope has been checked (for binary: magic, format version, lengths and
// checksum), ready to be read into an asset of its type.
class AssetDocument
{
public:
    // a_file names the file in errors. The form is told by the content: binary when it starts with
    // the magic, JSON when it starts with '{'. A binary document reads from a_bytes, which must
    // outlive it.
    static Result<AssetDocument> Parse(std::span<const std::byte> a_bytes, std::string a_file);
    AssetDocument(AssetDocument&&) noexcept;
    AssetDocument& operator=(AssetDocument&&) noexcept;
    ~AssetDocument();

    AssetFormat Format() const;
    std::string_view TypeName() const;
    // The stored version; 0 where a JSON file leaves it out.
    std::uint32_t TypeVersion() const;
    // The stored name, or for JSON without one the file's stem.
    const std::string& Name() const;
    const std::string& File() const;

    // Checks that a_asset has the stored type and version, then reads its name and fields, resolving
    // references through a_resolver (null: any reference fails). The asset is not enabled.
    Result<void> ReadInto(Asset& a_asset, AssetResolver* a_resolver) const;

    struct State; // defined inside engine/core

private:
    explicit AssetDocument(std::unique_ptr<State> a_state);
    std::unique_ptr<State> m_state;
};

// References are written as the referenced asset's path, or its name where it has no path; one
// with neither fails.
Result<std::string> EncodeJson(const Asset& a_asset);
Result<std::vector<std::byte>> EncodeBinary(const Asset& a_asset);

// A new asset of type T read from a_bytes (either form), enabled.
template <class T>
Result<std::shared_ptr<T>> DecodeAsset(std::span<const std::byte> a_bytes, std::string a_file,
                                       AssetResolver* a_resolver = nullptr)
{
    Result<AssetDocument> document = AssetDocument::Parse(a_bytes, std::move(a_file));
    if (!document)
        return document.Error();
    std::shared_ptr<T> asset = Asset::MakeDisabled<T>();
    if (Result<void> read = document->ReadInto(*asset, a_resolver); !read)
        return read.Error();
    asset->Enable();
    return asset;
}

inline std::span<const std::byte> AsBytes(std::string_view a_text)
{
    return std::as_bytes(std::span<const char>(a_text.data(), a_text.size()));
}
} // namespace Engine
