// The binary form of an asset: a checked envelope around the fields in list order (layout in
// asset_storage.h).

#include "engine/core/asset_formats.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <limits>

// Turns an asset into bytes and back. EncodeBinary runs WriteFields over a BinaryWriter and puts a
// header and checksum before the collected payload. ParseBinary checks that envelope and takes the
// name; ReadBinaryFields later runs ReadFields over the bytes that remain. Field names and types
// are not stored, so writer and reader must walk the same field list in the same order. Both keep
// their first error in Error, to be looked at once the walk is over. A parsed state only views its
// input bytes, which must outlive it.
static_assert(std::endian::native == std::endian::little, "the binary asset form is read by memory copy");

namespace Engine
{
namespace Formats
{
// Four independent lanes take one 64-bit word each in turn, so that a multiply never waits for the
// one before it. Each step is a bijection of the lane's state for a given word, so a change confined
// to one lane is always detected; changes in several lanes collide with odds of 2^-64.
std::uint64_t Checksum(std::span<const std::byte> a_header, std::span<const std::byte> a_payload)
{
    constexpr std::uint64_t k_prime = 0x9e3779b97f4a7c15ull; // odd, so multiplying by it is a bijection
    std::uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull,
                              0x2545f4914f6cdd1dull};
    // The multiplication carries a change only towards higher bits, so the shift folds the top
    // ones back down for the next step. Shift and xor can be undone, which keeps the step a
    // bijection.
    const auto mix = [](std::uint64_t a_lane, std::uint64_t a_word)
    {
        a_lane = (a_lane ^ a_word) * k_prime;
        return a_lane ^ (a_lane >> 29);
    };
    for (const std::span<const std::byte> part : {a_header, a_payload})
    {
        const std::byte* data = part.data();
        std::size_t size = part.size();
        while (size >= 32)
        {
            std::uint64_t words[4];
            std::memcpy(words, data, 32);
            for (int i = 0; i < 4; ++i)
                lanes[i] = mix(lanes[i], words[i]);
            data += 32;
            size -= 32;
        }
        while (size >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, data, 8);
            lanes[0] = mix(lanes[0], word);
            data += 8;
            size -= 8;
        }
        for (; size > 0; --size, ++data)
            lanes[0] = mix(lanes[0], std::to_integer<std::uint64_t>(*data) | 0x100u);
        // Mixing in the length marks where the part ends, so moving bytes from the header to the
        // payload changes the result even when the bytes themselves stay the same.
        lanes[1] = mix(lanes[1], part.size());
    }
    std::uint64_t result = lanes[0];
    for (int i = 1; i < 4; ++i)
        result = mix(result, lanes[i]);
    return result;
}
} // namespace Formats

namespace
{
constexpr std::byte k_magic[8] = {std::byte{'P'}, std::byte{'K'}, std::byte{'A'}, std::byte{'S'},
                                  std::byte{'S'}, std::byte{'E'}, std::byte{'T'}, std::byte{0x1a}};
constexpr std::uint32_t k_formatVersion = 1;
constexpr std::size_t k_maxTypeName = 256;

// Collects the values back to back in Out. Names go only into m_path, for error messages, and
// records and tuples leave no mark, since the reader learns their shape from the type. After an
// error it goes on appending; EncodeBinary drops Out when Error is set.
class BinaryWriter final : public FieldWriter
{
public:
    std::vector<std::byte> Out;
    std::string Error;

    bool Raw() const override { return true; }
    void Field(std::string_view a_name) override { m_path.push_back(a_name); }
    void EndField() override { m_path.pop_back(); }
    void BeginRecord() override {}
    void EndRecord() override {}
    void BeginList(std::size_t a_count) override { Count(a_count); }
    void BeginTuple(std::size_t) override {}
    void EndList() override {}
    void Bool(bool a_value) override { Out.push_back(std::byte{a_value ? std::uint8_t{1} : std::uint8_t{0}}); }
    // Copies the lowest a_bytes bytes, which come first in little-endian memory: -2 in 2 bytes
    // becomes fe ff. a_bytes may be at most 8.
    void Signed(std::int64_t a_value, std::size_t a_bytes) override { Bytes(&a_value, a_bytes); }
    void Unsigned(std::uint64_t a_value, std::size_t a_bytes) override { Bytes(&a_value, a_bytes); }
    void Float(float a_value) override { Bytes(&a_value, sizeof a_value); }
    void Double(double a_value) override { Bytes(&a_value, sizeof a_value); }
    void String(std::string_view a_value) override
    {
        Count(a_value.size());
        Bytes(a_value.data(), a_value.size());
    }
    void Bytes(const void* a_data, std::size_t a_size) override
    {
        const auto* bytes = static_cast<const std::byte*>(a_data);
        Out.insert(Out.end(), bytes, bytes + a_size);
    }
    void Present(bool a_present) override { Bool(a_present); }
    void Reference(const Asset* a_asset) override
    {
        // A null reference is stored as an empty text, so an asset without path or name has to
        // fail here; it would otherwise read back as no asset.
        const std::string path = a_asset ? Formats::ReferencePath(*a_asset) : std::string();
        if (a_asset && path.empty())
            Fail("refers to an asset with neither a path nor a name");
        String(path);
    }

    void Fail(std::string_view a_reason)
    {
        if (Error.empty())
            Error = fmt::format("field '{}': {}", fmt::join(m_path, "."), a_reason);
    }

private:
    // Lists and texts share this 4-byte prefix. A larger count is cut short by the cast, but the
    // error set first keeps that output from being used.
    void Count(std::size_t a_count)
    {
        if (a_count > std::numeric_limits<std::uint32_t>::max())
            Fail(fmt::format("{} elements are more than the form can count", a_count));
        const auto count = static_cast<std::uint32_t>(a_count);
        Bytes(&count, sizeof count);
    }

    std::vector<std::string_view> m_path;
};

// Walks m_data forward with m_left as its bound; a successful read moves both by the same amount.
// The bytes are not copied and must outlive the reader.
class BinaryReader final : public FieldReader
{
public:
    BinaryReader(std::span<const std::byte> a_bytes, AssetResolver* a_resolver)
        : m_data(a_bytes.data()),
          m_left(a_bytes.size()),
          m_resolver(a_resolver)
    {
    }

    std::string Error;
    std::size_t Left() const { return m_left; }

    bool Raw() const override { return true; }
    bool Failed() const override { return !Error.empty(); }
    void Fail(std::string_view a_reason) override
    {
        if (!Error.empty())
            return;
        Error =
            m_path.empty() ? std::string(a_reason) : fmt::format("field '{}': {}", fmt::join(m_path, "."), a_reason);
        // With nothing left, later reads yield zero, so counts become 0, texts empty and flags
        // false. ReadFields can run to its end without checking after each field.
        m_left = 0;
    }
    bool Field(std::string_view a_name) override
    {
        m_path.push_back(a_name);
        return true;
    }
    void EndField() override { m_path.pop_back(); }
    void BeginRecord() override {}
    void EndRecord() override {}
    std::size_t BeginList(std::size_t a_minElementBytes) override
    {
        const std::uint32_t count = Take<std::uint32_t>();
        // Dividing avoids the overflow that count times element size could hit. With 100 bytes
        // left and at least 4 per element, a count of 26 is refused before a caller can size a
        // list by it. The max prevents a division by zero.
        if (count > m_left / std::max<std::size_t>(a_minElementBytes, 1))
        {
            Fail(fmt::format("count {} larger than the bytes left", count));
            return 0;
        }
        return count;
    }
    void BeginTuple(std::size_t) override {}
    void EndList() override {}
    bool Bool() override
    {
        const auto value = Take<std::uint8_t>();
        if (value > 1)
            Fail("a bool that is neither 0 nor 1");
        return value == 1;
    }
    std::int64_t Signed(std::size_t a_bytes) override
    {
        std::uint64_t raw = 0;
        Bytes(&raw, a_bytes);
        // For stored bytes fe ff, raw is 0xfffe and unused is 48: the left shift puts the stored
        // sign bit at the top and the signed right shift copies it down, giving -2. a_bytes must
        // be 1 to 8, as shifting by 64 is undefined.
        const unsigned unused = 64 - 8 * static_cast<unsigned>(a_bytes);
        // Sign-extend from the stored width.
        return static_cast<std::int64_t>(raw << unused) >> unused;
    }
    std::uint64_t Unsigned(std::size_t a_bytes) override
    {
        std::uint64_t raw = 0;
        Bytes(&raw, a_bytes);
        return raw;
    }
    float Float() override { return Take<float>(); }
    double Double() override { return Take<double>(); }
    std::string String() override
    {
        const std::uint32_t size = Take<std::uint32_t>();
        // Compared before the string is built, so a damaged size causes neither a huge allocation
        // nor a read past the end.
        if (size > m_left)
        {
            Fail(fmt::format("text of {} bytes larger than the bytes left", size));
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_data), size);
        m_data += size;
        m_left -= size;
        return text;
    }
    void Bytes(void* a_data, std::size_t a_size) override
    {
        if (a_size == 0)
            return; // an empty vector's data() may be null
        if (a_size > m_left)
        {
            Fail("truncated");
            std::memset(a_data, 0, a_size);
            return;
        }
        std::memcpy(a_data, m_data, a_size);
        m_data += a_size;
        m_left -= a_size;
    }
    bool Present() override
    {
        const auto value = Take<std::uint8_t>();
        if (value > 1)
            Fail("a presence flag that is neither 0 nor 1");
        return value == 1;
    }
    std::shared_ptr<Asset> Reference() override { return Formats::ResolveReference(*this, m_resolver, String()); }

private:
    template <class T>
    T Take()
    {
        T value{};
        Bytes(&value, sizeof value);
        return value;
    }

    const std::byte* m_data;
    std::size_t m_left;
    AssetResolver* m_resolver;
    std::vector<std::string_view> m_path;
};

template <class T>
void Append(std::vector<std::byte>& a_out, const T& a_value)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(&a_value);
    a_out.insert(a_out.end(), bytes, bytes + sizeof(T));
}
} // namespace

namespace Formats
{
bool LooksBinary(std::span<const std::byte> a_bytes)
{
    // Input cut off inside the magic still counts as binary, and ParseBinary then reports it as
    // truncated. Empty input does not count.
    const std::size_t compared = std::min(a_bytes.size(), sizeof k_magic);
    return compared > 0 && std::memcmp(a_bytes.data(), k_magic, compared) == 0;
}

Result<std::unique_ptr<AssetDocument::State>> ParseBinary(std::span<const std::byte> a_bytes, std::string a_file)
{
    const auto refuse = [&](std::string a_reason) { return LoadError{a_file, std::move(a_reason)}; };
    // Starts after the magic, which is not compared here but does count towards the checksum. With
    // the type name "WarpModule", the name length ends at byte 20, the name at 30, the payload
    // size at 38 and the checksum at 46, where the payload begins.
    std::size_t at = sizeof k_magic;
    const auto take = [&](void* a_value, std::size_t a_size)
    {
        if (a_bytes.size() - std::min(at, a_bytes.size()) < a_size)
            return false;
        std::memcpy(a_value, a_bytes.data() + at, a_size);
        at += a_size;
        return true;
    };
    std::uint32_t formatVersion = 0;
    std::uint32_t typeVersion = 0;
    std::uint32_t typeNameSize = 0;
    if (a_bytes.size() < sizeof k_magic || !take(&formatVersion, 4))
        return refuse("truncated");
    if (formatVersion != k_formatVersion)
        return refuse(
            fmt::format("binary format version {}, this program reads version {}", formatVersion, k_formatVersion));
    if (!take(&typeVersion, 4) || !take(&typeNameSize, 4))
        return refuse("truncated");
    // The checksum has not been compared yet, so the length is bounded before the name's buffer is
    // sized by it.
    if (typeNameSize > k_maxTypeName)
        return refuse("damaged (a type name longer than any type has)");
    auto state = std::unique_ptr<AssetDocument::State>(new AssetDocument::State());
    state->TypeName.resize(typeNameSize);
    std::uint64_t payloadSize = 0;
    std::uint64_t storedChecksum = 0;
    if (!take(state->TypeName.data(), typeNameSize) || !take(&payloadSize, 8))
        return refuse("truncated");
    const std::size_t headerSize = at;
    // take runs first and moves at past the checksum, so the subtraction counts payload bytes
    // only. Adding payloadSize to at instead could overflow.
    if (!take(&storedChecksum, 8) || payloadSize > a_bytes.size() - at)
        return refuse("truncated");
    if (payloadSize < a_bytes.size() - at)
        return refuse("damaged (bytes after the end of the asset)");
    const auto payload = a_bytes.subspan(at);
    if (Checksum(a_bytes.first(headerSize), payload) != storedChecksum)
        return refuse("damaged (checksum mismatch)");

    BinaryReader reader(payload, nullptr);
    state->Name = reader.String();
    if (reader.Failed())
        return refuse(fmt::format("damaged ({})", reader.Error));
    state->Format = AssetFormat::Binary;
    state->File = std::move(a_file);
    state->TypeVersion = typeVersion;
    // What follows the name: for "walk", 4 bytes of length and 4 of text are left out.
    state->Payload = payload.last(reader.Left());
    return state;
}

std::string ReadBinaryFields(const AssetDocument::State& a_state, Asset& a_asset, AssetResolver* a_resolver)
{
    BinaryReader reader(a_state.Payload, a_resolver);
    a_asset.ReadFields(reader);
    if (!reader.Failed() && reader.Left() > 0)
        reader.Fail(fmt::format("damaged ({} bytes after the last field)", reader.Left()));
    return reader.Error;
}
} // namespace Formats

Result<std::vector<std::byte>> EncodeBinary(const Asset& a_asset)
{
    BinaryWriter fields;
    // The name leads the payload, where ParseBinary looks for it, and so is covered by the payload
    // size and the checksum.
    fields.String(a_asset.Name());
    a_asset.WriteFields(fields);
    if (!fields.Error.empty())
        return LoadError{a_asset.Path(), std::move(fields.Error)};

    std::vector<std::byte> out(k_magic, k_magic + sizeof k_magic);
    Append(out, k_formatVersion);
    Append(out, a_asset.TypeVersion());
    const std::string_view type = a_asset.TypeName();
    Append(out, static_cast<std::uint32_t>(type.size()));
    const auto* typeBytes = reinterpret_cast<const std::byte*>(type.data());
    out.insert(out.end(), typeBytes, typeBytes + type.size());
    Append(out, static_cast<std::uint64_t>(fields.Out.size()));
    // The checksum is computed before Append changes out, so it covers the header up to and
    // including the payload size, the same range ParseBinary checks.
    Append(out, Formats::Checksum(out, fields.Out));
    out.insert(out.end(), fields.Out.begin(), fields.Out.end());
    return out;
}
} // namespace Engine
