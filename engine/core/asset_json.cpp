// The JSON form of an asset (layout in asset_storage.h and fields.h).

#include "engine/core/asset_formats.h"
#include "engine/core/log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace Engine
{
namespace Formats
{
// Translates assets to and from JSON text. EncodeJson runs WriteFields over a JsonWriter and wraps
// the result with type, version and name. ParseJson checks those keys and hands the whole tree to
// the state, and ReadJsonFields later walks its "fields" object with a JsonReader. Writer and
// reader each keep a stack of open containers that decides where the next value goes or comes
// from, so Begin and End calls must pair up. Fields are found by key, so their order in the text
// does not matter. The first error is kept and reported after the walk.
struct JsonTree
{
    nlohmann::ordered_json Root;
};
// Defined here because JsonTree is incomplete in the header, where a plain unique_ptr could not
// delete it.
void JsonTreeDeleter::operator()(JsonTree* a_tree) const { delete a_tree; }
} // namespace Formats

namespace
{
// Ordered, so that a written asset lists its fields in the order its type does.
using Json = nlohmann::ordered_json;

// Non-finite numbers, which JSON has no numbers for.
std::string_view NonFiniteText(double a_value) { return std::isnan(a_value) ? "nan" : (a_value > 0 ? "inf" : "-inf"); }

class JsonWriter final : public FieldWriter
{
public:
    Json Root = Json::object();
    std::string Error;

    // The root object is open from the start, so top-level fields land in it without a
    // BeginRecord. m_open points into this writer, which therefore must not be copied or moved.
    JsonWriter() { m_open.push_back(&Root); }

    bool Raw() const override { return false; }
    void Field(std::string_view a_name) override { m_keys.push_back(a_name); }
    void EndField() override { m_keys.pop_back(); }
    void BeginRecord() override { m_open.push_back(&Put(Json::object())); }
    void EndRecord() override { m_open.pop_back(); }
    void BeginList(std::size_t) override { m_open.push_back(&Put(Json::array())); }
    void BeginTuple(std::size_t) override { m_open.push_back(&Put(Json::array())); }
    void EndList() override { m_open.pop_back(); }
    void Bool(bool a_value) override { Put(a_value); }
    void Signed(std::int64_t a_value, std::size_t) override { Put(a_value); }
    void Unsigned(std::uint64_t a_value, std::size_t) override { Put(a_value); }
    void Float(float a_value) override
    {
        if (!std::isfinite(a_value))
        {
            Put(NonFiniteText(a_value));
            return;
        }
        // The shortest text that reads back as this float, where the double it parses to also does;
        // else the float's exact value.
        const double shortest = std::strtod(fmt::format("{}", a_value).c_str(), nullptr);
        // 0.1f is written as 0.1 rather than 0.10000000149011612. The cast back checks the whole
        // way from text through double to float, since rounding twice can end on a neighbouring
        // float.
        Put(static_cast<float>(shortest) == a_value ? shortest : static_cast<double>(a_value));
    }
    void Double(double a_value) override
    {
        if (std::isfinite(a_value))
            Put(a_value);
        else
            Put(NonFiniteText(a_value));
    }
    void String(std::string_view a_value) override { Put(a_value); }
    void Bytes(const void*, std::size_t) override { Fail("raw bytes have no JSON form"); }
    // Writes nothing for a present value: the value itself comes next and fills the slot.
    void Present(bool a_present) override
    {
        if (!a_present)
            Put(nullptr);
    }
    void Reference(const Asset* a_asset) override
    {
        if (!a_asset)
        {
            Put(nullptr);
            return;
        }
        const std::string path = Formats::ReferencePath(*a_asset);
        if (path.empty())
            Fail("refers to an asset with neither a path nor a name");
        Put(path);
    }

private:
    // Appends to an open list, or sets the key of the innermost open field in an object, so a
    // Field call must come first there. After Field("Tags") and BeginList, the array sits under
    // "Tags" and the next String is appended to it. The returned reference is what the Begin
    // methods push as the new open container.
    Json& Put(Json a_value)
    {
        Json& into = *m_open.back();
        if (into.is_array())
        {
            into.push_back(std::move(a_value));
            return into.back();
        }
        Json& slot = into[std::string(m_keys.back())];
        slot = std::move(a_value);
        return slot;
    }
    void Fail(std::string_view a_reason)
    {
        if (Error.empty())
            Error = fmt::format("field '{}': {}", fmt::join(m_keys, "."), a_reason);
    }

    // Pointers into the tree under construction. They stay valid because values are added only to
    // the innermost container; adding to an outer one could move its children in memory.
    std::vector<Json*> m_open;
    std::vector<std::string_view> m_keys;
};

// Stand in for a container that is missing or of the wrong kind, so a frame can still be pushed:
// lookups in it find nothing and its list size is 0.
const Json k_emptyObject = Json::object();
const Json k_emptyArray = Json::array();

// Reads by walking a stack of frames over the parsed tree, which is not copied and must outlive
// the reader. After a failure Peek gives null and Expected stays silent on null, so later reads
// return zero, false or empty and the first error stands.
class JsonReader final : public FieldReader
{
public:
    JsonReader(const Json& a_fields, std::string_view a_file, AssetResolver* a_resolver)
        : m_file(a_file),
          m_resolver(a_resolver)
    {
        m_frames.push_back(Frame{&a_fields});
    }

    std::string Error;

    // Reports the fields of the root record that its type does not list.
    void Finish() { WarnUnknownFields(m_frames.back()); }

    bool Raw() const override { return false; }
    bool Failed() const override { return !Error.empty(); }
    void Fail(std::string_view a_reason) override
    {
        if (Error.empty())
            Error = fmt::format("field '{}': {}", Where(), a_reason);
    }
    // A missing key returns false without opening the field or raising an error. A found one
    // becomes Pending for the next read, and its address is noted so that WarnUnknownFields can
    // tell it was listed.
    bool Field(std::string_view a_name) override
    {
        Frame& frame = m_frames.back();
        const auto found = frame.Node->find(a_name);
        if (found == frame.Node->end())
            return false;
        frame.Field = a_name;
        frame.Pending = &*found;
        frame.Found.push_back(&*found);
        return true;
    }
    void EndField() override
    {
        m_frames.back().Field = {};
        m_frames.back().Pending = nullptr;
    }
    void BeginRecord() override
    {
        const Json* value = Take();
        if (value && !value->is_object())
            Fail("expected an object");
        // A frame is pushed even after a failure, so that EndRecord has its own frame to pop.
        m_frames.push_back(Frame{value && value->is_object() && !Failed() ? value : &k_emptyObject});
    }
    void EndRecord() override
    {
        // After a failure fields may have been left unread, and warning about them would mislead.
        if (!Failed())
            WarnUnknownFields(m_frames.back());
        m_frames.pop_back();
    }
    // The minimum element size is not needed here: the elements are already in memory, so the
    // count is the array's real size.
    std::size_t BeginList(std::size_t) override
    {
        const Json* value = Take();
        if (value && !value->is_array())
            Fail("expected a list");
        const Json* list = value && value->is_array() && !Failed() ? value : &k_emptyArray;
        m_frames.push_back(Frame{list});
        return list->size();
    }
    void BeginTuple(std::size_t a_count) override
    {
        const Json* value = Take();
        if (value && (!value->is_array() || value->size() != a_count))
            Fail(fmt::format("expected a list of {}", a_count));
        // The length was compared with a_count above, so [1, 2] for a tuple of 3 fails and the
        // reads that follow work on an empty array.
        m_frames.push_back(Frame{Failed() ? &k_emptyArray : value});
    }
    void EndList() override { m_frames.pop_back(); }
    bool Bool() override
    {
        const Json* value = Take();
        if (value && value->is_boolean())
            return value->get<bool>();
        Expected(value, "true or false");
        return false;
    }
    std::int64_t Signed(std::size_t a_bytes) override
    {
        const Json* value = Take();
        if (!value || !value->is_number_integer())
        {
            Expected(value, "a whole number");
            return 0;
        }
        // For 1 byte this gives 127 and -128. For 8 bytes the shift is by 63, and subtracting 1
        // while still unsigned gives the largest 64-bit signed value without overflow.
        const std::int64_t max = static_cast<std::int64_t>((std::uint64_t{1} << (8 * a_bytes - 1)) - 1);
        const std::int64_t min = -max - 1;
        // The parser holds non-negative whole numbers as unsigned. They are compared as such,
        // because 18446744073709551615 fetched as signed would turn into -1 and pass.
        if (value->is_number_unsigned() ? value->get<std::uint64_t>() > static_cast<std::uint64_t>(max)
                                        : value->get<std::int64_t>() < min || value->get<std::int64_t>() > max)
        {
            Fail(fmt::format("{} does not fit a signed {}-bit whole number", value->dump(), 8 * a_bytes));
            return 0;
        }
        return value->get<std::int64_t>();
    }
    std::uint64_t Unsigned(std::size_t a_bytes) override
    {
        const Json* value = Take();
        if (!value || !value->is_number_integer())
        {
            Expected(value, "a whole number");
            return 0;
        }
        // For 2 bytes the limit is 65535. 8 bytes are handled apart because shifting a 64-bit
        // value by 64 is undefined.
        const std::uint64_t max = a_bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * a_bytes)) - 1;
        // A parsed whole number that is not held as unsigned is negative, so it is refused
        // whatever its size.
        if (!value->is_number_unsigned() || value->get<std::uint64_t>() > max)
        {
            Fail(fmt::format("{} does not fit an unsigned {}-bit whole number", value->dump(), 8 * a_bytes));
            return 0;
        }
        return value->get<std::uint64_t>();
    }
    float Float() override
    {
        const double value = Number();
        // Halfway between the largest float and the next power of two: from there on, it rounds to infinity.
        constexpr double k_floatLimit = 0x1.ffffffp+127;
        // An infinity that was spelled out as text passes through; only a finite number that would
        // become infinite, such as 1e39, is refused.
        if (std::isfinite(value) && std::fabs(value) >= k_floatLimit)
        {
            Fail(fmt::format("{} is out of range for a float", value));
            return 0.0f;
        }
        return static_cast<float>(value);
    }
    double Double() override { return Number(); }
    std::string String() override
    {
        const Json* value = Take();
        if (value && value->is_string())
            return value->get<std::string>();
        Expected(value, "a text");
        return {};
    }
    void Bytes(void*, std::size_t) override { Fail("raw bytes have no JSON form"); }
    bool Present() override
    {
        // Only looks, so that a present value is still there for the read that follows. A null is
        // taken, which moves a list on to its next element.
        const Json* value = Peek();
        if (value && value->is_null())
        {
            Take();
            return false;
        }
        return value != nullptr;
    }
    std::shared_ptr<Asset> Reference() override
    {
        const Json* value = Take();
        if (!value || value->is_null())
            return nullptr;
        if (!value->is_string())
        {
            Expected(value, "the path of an asset, or null");
            return nullptr;
        }
        return Formats::ResolveReference(*this, m_resolver, value->get<std::string>());
    }

private:
    // One open container. Lists use Next, records use the other members, and Node tells which of
    // the two it is.
    struct Frame
    {
        const Json* Node;
        std::size_t Next = 0;           // lists: the next element
        std::string_view Field;         // records: the field being read
        const Json* Pending = nullptr;  // records: its value, until taken
        std::vector<const Json*> Found; // records: the values a field was read from
    };

    const Json* Peek()
    {
        if (Failed())
            return nullptr;
        Frame& frame = m_frames.back();
        if (frame.Node->is_array())
            return frame.Next < frame.Node->size() ? &(*frame.Node)[frame.Next] : nullptr;
        return frame.Pending;
    }
    // Next advances even when there is no value, so the element being read is at Next - 1, which
    // Where relies on.
    const Json* Take()
    {
        const Json* value = Peek();
        Frame& frame = m_frames.back();
        if (frame.Node->is_array())
            ++frame.Next;
        else
            frame.Pending = nullptr;
        return value;
    }
    double Number()
    {
        const Json* value = Take();
        if (value && value->is_number())
            return value->get<double>();
        // Exactly the three texts NonFiniteText writes are accepted; any other text is reported as
        // not a number.
        if (value && value->is_string())
        {
            const auto& text = value->get_ref<const std::string&>();
            if (text == "inf")
                return std::numeric_limits<double>::infinity();
            if (text == "-inf")
                return -std::numeric_limits<double>::infinity();
            if (text == "nan")
                return std::numeric_limits<double>::quiet_NaN();
        }
        Expected(value, "a number");
        return 0.0;
    }
    void Expected(const Json* a_found, std::string_view a_what)
    {
        if (a_found)
            Fail(fmt::format("expected {}, found {}", a_what, a_found->type_name()));
    }
    // Builds the path from the outermost frame inwards. With the root at "Layers", its list at
    // Next 3 and the record in it at "Rate", the result is "Layers[2].Rate".
    std::string Where() const
    {
        std::string where;
        for (const Frame& frame : m_frames)
        {
            if (frame.Node->is_array() && frame.Next > 0)
                where += fmt::format("[{}]", frame.Next - 1);
            else if (!frame.Node->is_array() && !frame.Field.empty())
                where += where.empty() ? std::string(frame.Field) : fmt::format(".{}", frame.Field);
        }
        return where;
    }
    void WarnUnknownFields(const Frame& a_frame)
    {
        // Equal counts mean that nothing is left over, which spares the usual case the search
        // below.
        if (a_frame.Found.size() == a_frame.Node->size())
            return;
        for (const auto& [key, value] : a_frame.Node->items())
        {
            // Entries are matched by address, not by name; this works because the tree does not
            // change while it is read.
            if (std::find(a_frame.Found.begin(), a_frame.Found.end(), &value) == a_frame.Found.end())
            {
                // EndField has cleared the innermost frame's field by now, so this names the
                // record itself and is empty for the root.
                const std::string where = Where();
                Log::Warning("{}: '{}' is not a field of {}; ignored", m_file, key,
                             where.empty() ? std::string("this asset") : fmt::format("'{}'", where));
            }
        }
    }

    std::string_view m_file;
    AssetResolver* m_resolver;
    std::vector<Frame> m_frames;
};
} // namespace

namespace Formats
{
// Skips leading white space and decides by the first other character. A top-level list or input of
// nothing but white space is not taken for an asset.
bool LooksJson(std::span<const std::byte> a_bytes)
{
    for (const std::byte b : a_bytes)
    {
        const char c = static_cast<char>(b);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '{';
    }
    return false;
}

Result<std::unique_ptr<AssetDocument::State>> ParseJson(std::span<const std::byte> a_bytes, std::string a_file)
{
    auto tree = std::unique_ptr<JsonTree, JsonTreeDeleter>(new JsonTree());
    try
    {
        const auto* text = reinterpret_cast<const char*>(a_bytes.data());
        tree->Root = Json::parse(text, text + a_bytes.size());
    }
    catch (const Json::exception& error)
    {
        std::string what = error.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (const auto end = what.find("] "); end != std::string::npos)
            what.erase(0, end + 2);
        return LoadError{a_file, fmt::format("not valid JSON ({})", what)};
    }
    const Json& root = tree->Root;
    const auto refuse = [&](std::string_view a_reason) { return LoadError{a_file, std::string(a_reason)}; };
    // find gives end for a root that is not an object, so a text such as [1] is refused here as
    // well.
    const auto type = root.find("type");
    if (type == root.end() || !type->is_string())
        return refuse("not an asset file (no \"type\")");
    auto state = std::unique_ptr<AssetDocument::State>(new AssetDocument::State());
    state->TypeName = type->get<std::string>();
    // A left-out version stays 0, which a written one cannot be, so the two remain
    // distinguishable.
    if (const auto version = root.find("version"); version != root.end())
    {
        // The kind is tested first because get on a text would throw, and this is outside the try
        // block.
        if (!version->is_number_unsigned() || version->get<std::uint64_t>() == 0 ||
            version->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
            return refuse("\"version\" must be a whole number from 1");
        state->TypeVersion = version->get<std::uint32_t>();
    }
    if (const auto name = root.find("name"); name != root.end())
    {
        if (!name->is_string())
            return refuse("\"name\" must be a text");
        state->Name = name->get<std::string>();
    }
    else
        state->Name = std::filesystem::path(a_file).stem().string();
    // Checked here because ReadJsonFields hands this value to JsonReader as its root record
    // without testing it again.
    if (const auto fields = root.find("fields"); fields != root.end() && !fields->is_object())
        return refuse("\"fields\" must be an object");
    state->Format = AssetFormat::Json;
    // refuse reads a_file by reference, so it must not be called after this move.
    state->File = std::move(a_file);
    state->Json = std::move(tree);
    return state;
}

std::string ReadJsonFields(const AssetDocument::State& a_state, Asset& a_asset, AssetResolver* a_resolver)
{
    const Json& root = a_state.Json->Root;
    const auto fields = root.find("fields");
    // Both choices are const objects that outlive the reader, so it refers to the tree itself and
    // not to a temporary copy. Without "fields" each lookup misses.
    JsonReader reader(fields == root.end() ? k_emptyObject : *fields, a_state.File, a_resolver);
    a_asset.ReadFields(reader);
    if (!reader.Failed())
        reader.Finish();
    return reader.Error;
}
} // namespace Formats

Result<std::string> EncodeJson(const Asset& a_asset)
{
    JsonWriter fields;
    a_asset.WriteFields(fields);
    if (!fields.Error.empty())
        return LoadError{a_asset.Path(), std::move(fields.Error)};
    Json root = Json::object();
    // The object keeps insertion order, so these assignments set the order of the keys in the
    // file.
    root["type"] = a_asset.TypeName();
    root["version"] = a_asset.TypeVersion();
    root["name"] = a_asset.Name();
    root["fields"] = std::move(fields.Root);
    return root.dump(2) + "\n";
}
} // namespace Engine
