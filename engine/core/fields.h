#pragma once

// Stored fields. A storable record or asset lists its fields once, in stored order:
//
//     struct ClipData
//     {
//         float Length = 0.0f;
//         std::vector<Vec3> Points;
//         template <class A> void Fields(A& a) { a("Length", Length); a("Points", Points); }
//     };
//
// and that list drives the JSON form, the binary form and field-by-field copies. A derived type calls
// its base's Fields first. Field kinds: bool, integers of every width, enums (stored as their integer),
// float, double, std::string, glm vectors, quaternions and matrices, std::vector and std::array of any
// kind, records with Fields, std::shared_ptr to an asset (stored as a reference by path) and
// std::shared_ptr to a record (stored in place, or as none).
//
// The templates here talk to the formats only through FieldWriter and FieldReader; the formats live in
// .cpp files. In JSON a record is an object keyed by field name (a missing field keeps its value), a
// vector or quaternion is a list of numbers (a quaternion x, y, z, w), a matrix a list of columns, and
// a non-finite float the text "inf", "-inf" or "nan". The binary form holds the fields in list order
// without names, little-endian, with a 32-bit count before each vector and string.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{
class Asset;

class FieldWriter
{
public:
    virtual ~FieldWriter() = default;
    // True where a run of plain values may go out as its bytes.
    virtual bool Raw() const = 0;
    virtual void Field(std::string_view a_name) = 0; // names the value that follows
    virtual void EndField() = 0;
    virtual void BeginRecord() = 0;
    virtual void EndRecord() = 0;
    virtual void BeginList(std::size_t a_count) = 0;
    virtual void BeginTuple(std::size_t a_count) = 0; // a list whose length the type fixes
    virtual void EndList() = 0;
    virtual void Bool(bool a_value) = 0;
    virtual void Signed(std::int64_t a_value, std::size_t a_bytes) = 0;
    virtual void Unsigned(std::uint64_t a_value, std::size_t a_bytes) = 0;
    virtual void Float(float a_value) = 0;
    virtual void Double(double a_value) = 0;
    virtual void String(std::string_view a_value) = 0;
    virtual void Bytes(const void* a_data, std::size_t a_size) = 0; // only where Raw()
    virtual void Present(bool a_present) = 0;                       // before an optional record
    virtual void Reference(const Asset* a_asset) = 0;               // null for none
};

// Reads never throw: the first failure is kept, and from then on every read gives a neutral value
// and every list is empty, so that a damaged file costs no more than a good one.
class FieldReader
{
public:
    virtual ~FieldReader() = default;
    virtual bool Raw() const = 0;
    virtual bool Failed() const = 0;
    // Keeps the first failure; the reader adds where it happened.
    virtual void Fail(std::string_view a_reason) = 0;
    // False where the stored form lacks the field; the field then keeps its value and no EndField follows.
    virtual bool Field(std::string_view a_name) = 0;
    virtual void EndField() = 0;
    virtual void BeginRecord() = 0;
    virtual void EndRecord() = 0;
    // The element count, refused when the bytes left cannot hold that many elements of at least
    // a_minElementBytes each.
    virtual std::size_t BeginList(std::size_t a_minElementBytes) = 0;
    virtual void BeginTuple(std::size_t a_count) = 0;
    virtual void EndList() = 0;
    virtual bool Bool() = 0;
    virtual std::int64_t Signed(std::size_t a_bytes) = 0;    // within the range of that width
    virtual std::uint64_t Unsigned(std::size_t a_bytes) = 0; // likewise
    virtual float Float() = 0;
    virtual double Double() = 0;
    virtual std::string String() = 0;
    virtual void Bytes(void* a_data, std::size_t a_size) = 0;
    virtual bool Present() = 0;
    // None for an empty reference; a reference that does not resolve fails the read.
    virtual std::shared_ptr<Asset> Reference() = 0;
};

namespace Stored
{
// Accepts any field; used to ask whether a type lists fields.
struct AnyFieldVisitor
{
    template <class F>
    void operator()(std::string_view, F&)
    {
    }
};

template <class T>
concept Record = requires(T& a_value, AnyFieldVisitor& a_visitor)
{
    a_value.Fields(a_visitor);
};

template <class T>
struct IsVector : std::false_type
{
};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type
{
};

template <class T>
struct IsArray : std::false_type
{
};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type
{
};

template <class T>
struct IsSharedPtr : std::false_type
{
};
template <class E>
struct IsSharedPtr<std::shared_ptr<E>> : std::true_type
{
};

// glm vectors, quaternions and matrices: a fixed number of elements of one arithmetic type.
template <class T>
struct Glm : std::false_type
{
};
template <glm::length_t L, class E, glm::qualifier Q>
struct Glm<glm::vec<L, E, Q>> : std::true_type
{
    using Element = E;
    static constexpr std::size_t k_count = L;
};
template <class E, glm::qualifier Q>
struct Glm<glm::qua<E, Q>> : std::true_type
{
    using Element = E;
    static constexpr std::size_t k_count = 4;
};
template <glm::length_t C, glm::length_t R, class E, glm::qualifier Q>
struct Glm<glm::mat<C, R, E, Q>> : std::true_type
{
    using Element = E;
    using Column = glm::vec<R, E, Q>;
    static constexpr std::size_t k_count = C;
};
template <class T>
struct IsGlmMatrix : std::false_type
{
};
template <glm::length_t C, glm::length_t R, class E, glm::qualifier Q>
struct IsGlmMatrix<glm::mat<C, R, E, Q>> : std::true_type
{
};

template <class T, bool = std::is_enum_v<T>>
struct IsScopedEnum : std::false_type
{
};
template <class T>
struct IsScopedEnum<T, true> : std::bool_constant<!std::is_convertible_v<T, std::underlying_type_t<T>>>
{
};

// A reference to another asset, as opposed to a record held in place.
template <class T>
struct IsAssetRef : std::false_type
{
};
template <class E>
struct IsAssetRef<std::shared_ptr<E>> : std::is_base_of<Asset, E>
{
};

template <class T>
bool IsBulk();
// The fewest bytes one stored value of T takes in the binary form; bounds a count read from a file.
template <class T>
std::size_t MinBytes();

// Whether a record's bytes are exactly its fields, in list order, each itself plain: then an array
// of it stores as its memory image.
struct PackingProbe
{
    const std::byte* Base;
    std::size_t Next = 0;
    bool Packed = true;
    template <class F>
    void operator()(std::string_view, F& a_field)
    {
        const auto offset = static_cast<std::size_t>(reinterpret_cast<const std::byte*>(&a_field) - Base);
        Packed = Packed && offset == Next && IsBulk<F>();
        Next = offset + sizeof(F);
    }
};

template <class T>
bool RecordIsPacked()
{
    if constexpr (!std::is_trivially_copyable_v<T> || !std::is_default_constructible_v<T>)
    {
        return false;
    }
    else
    {
        T sample{};
        PackingProbe probe{reinterpret_cast<const std::byte*>(&sample)};
        sample.Fields(probe);
        return probe.Packed && probe.Next == sizeof(T);
    }
}

// Plain values whose stored bytes are their memory image, so that arrays of them copy in bulk. Bools
// are left out: a damaged byte would make an invalid bool.
template <class T>
bool IsBulk()
{
    if constexpr (std::is_same_v<T, bool>)
        return false;
    else if constexpr (std::is_arithmetic_v<T> || IsScopedEnum<T>::value)
        return true;
    else if constexpr (Glm<T>::value)
        return IsBulk<typename Glm<T>::Element>() && sizeof(T) == MinBytes<T>();
    else if constexpr (IsArray<T>::value)
        return IsBulk<typename T::value_type>() && sizeof(T) == sizeof(typename T::value_type) * std::tuple_size_v<T>;
    else if constexpr (Record<T>)
    {
        static const bool packed = RecordIsPacked<T>();
        return packed;
    }
    else
        return false;
}

struct MinBytesCounter
{
    std::size_t Bytes = 0;
    template <class F>
    void operator()(std::string_view, F&)
    {
        Bytes += MinBytes<F>();
    }
};

template <class T>
std::size_t RecordMinBytes()
{
    T sample{};
    MinBytesCounter counter;
    sample.Fields(counter);
    return counter.Bytes;
}

template <class T>
std::size_t MinBytes()
{
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return sizeof(T);
    else if constexpr (std::is_same_v<T, std::string> || IsVector<T>::value)
        return 4;
    else if constexpr (IsSharedPtr<T>::value)
        return IsAssetRef<T>::value ? 4 : 1;
    else if constexpr (IsGlmMatrix<T>::value)
        return sizeof(typename Glm<T>::Element) * T::length() * T::col_type::length();
    else if constexpr (Glm<T>::value)
        return sizeof(typename Glm<T>::Element) * Glm<T>::k_count;
    else if constexpr (IsArray<T>::value)
        return MinBytes<typename T::value_type>() * std::tuple_size_v<T>;
    else if constexpr (Record<T>)
    {
        static const std::size_t bytes = RecordMinBytes<T>();
        return bytes;
    }
    else
        return 1;
}

template <class T>
void Write(FieldWriter& a_writer, const T& a_value);
template <class T>
void Read(FieldReader& a_reader, T& a_value);

struct WriteVisitor
{
    FieldWriter& Writer;
    template <class F>
    void operator()(std::string_view a_name, F& a_field)
    {
        Writer.Field(a_name);
        Write(Writer, a_field);
        Writer.EndField();
    }
};

struct ReadVisitor
{
    FieldReader& Reader;
    template <class F>
    void operator()(std::string_view a_name, F& a_field)
    {
        if (!Reader.Failed() && Reader.Field(a_name))
        {
            Read(Reader, a_field);
            Reader.EndField();
        }
    }
};

// A record's fields without the record around them: an asset's own fields.
template <class T>
void WriteFields(FieldWriter& a_writer, const T& a_record)
{
    WriteVisitor visitor{a_writer};
    // Fields is declared once for reading and writing; writing only reads through it.
    const_cast<T&>(a_record).Fields(visitor);
}

template <class T>
void ReadFields(FieldReader& a_reader, T& a_record)
{
    ReadVisitor visitor{a_reader};
    a_record.Fields(visitor);
}

template <class Range>
void WriteElements(FieldWriter& a_writer, const Range& a_range)
{
    using E = typename Range::value_type;
    if constexpr (!std::is_same_v<E, bool>)
    {
        if (a_writer.Raw() && IsBulk<E>())
        {
            a_writer.Bytes(a_range.data(), a_range.size() * sizeof(E));
            return;
        }
    }
    for (const E& element : a_range)
        Write(a_writer, static_cast<const E&>(element));
}

template <class Range>
void ReadElements(FieldReader& a_reader, Range& a_range)
{
    using E = typename Range::value_type;
    if constexpr (std::is_same_v<E, bool>)
    {
        for (auto&& element : a_range)
            element = a_reader.Bool();
    }
    else
    {
        if (a_reader.Raw() && IsBulk<E>())
        {
            a_reader.Bytes(a_range.data(), a_range.size() * sizeof(E));
            return;
        }
        for (E& element : a_range)
        {
            if (a_reader.Failed())
                return;
            Read(a_reader, element);
        }
    }
}

template <class T>
void Write(FieldWriter& a_writer, const T& a_value)
{
    if constexpr (std::is_same_v<T, bool>)
        a_writer.Bool(a_value);
    else if constexpr (std::is_enum_v<T>)
        Write(a_writer, static_cast<std::underlying_type_t<T>>(a_value));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        a_writer.Signed(a_value, sizeof(T));
    else if constexpr (std::is_integral_v<T>)
        a_writer.Unsigned(a_value, sizeof(T));
    else if constexpr (std::is_same_v<T, float>)
        a_writer.Float(a_value);
    else if constexpr (std::is_same_v<T, double>)
        a_writer.Double(a_value);
    else if constexpr (std::is_same_v<T, std::string>)
        a_writer.String(a_value);
    else if constexpr (IsGlmMatrix<T>::value)
    {
        a_writer.BeginTuple(T::length());
        for (glm::length_t c = 0; c < T::length(); ++c)
            Write(a_writer, a_value[c]);
        a_writer.EndList();
    }
    else if constexpr (Glm<T>::value)
    {
        a_writer.BeginTuple(Glm<T>::k_count);
        for (glm::length_t i = 0; i < static_cast<glm::length_t>(Glm<T>::k_count); ++i)
            Write(a_writer, a_value[i]);
        a_writer.EndList();
    }
    else if constexpr (IsVector<T>::value)
    {
        a_writer.BeginList(a_value.size());
        WriteElements(a_writer, a_value);
        a_writer.EndList();
    }
    else if constexpr (IsArray<T>::value)
    {
        a_writer.BeginTuple(a_value.size());
        WriteElements(a_writer, a_value);
        a_writer.EndList();
    }
    else if constexpr (IsAssetRef<T>::value)
        a_writer.Reference(a_value.get());
    else if constexpr (IsSharedPtr<T>::value)
    {
        a_writer.Present(a_value != nullptr);
        if (a_value)
            Write(a_writer, *a_value);
    }
    else if constexpr (Record<T>)
    {
        a_writer.BeginRecord();
        WriteFields(a_writer, a_value);
        a_writer.EndRecord();
    }
    else
        static_assert(sizeof(T) == 0, "not a storable field kind");
}

// Where a reader meets a reference to an asset of the wrong type.
void FailWrongReference(FieldReader& a_reader, const Asset& a_found);

template <class T>
void Read(FieldReader& a_reader, T& a_value)
{
    if constexpr (std::is_same_v<T, bool>)
        a_value = a_reader.Bool();
    else if constexpr (std::is_enum_v<T>)
    {
        std::underlying_type_t<T> raw{};
        Read(a_reader, raw);
        a_value = static_cast<T>(raw);
    }
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        a_value = static_cast<T>(a_reader.Signed(sizeof(T)));
    else if constexpr (std::is_integral_v<T>)
        a_value = static_cast<T>(a_reader.Unsigned(sizeof(T)));
    else if constexpr (std::is_same_v<T, float>)
        a_value = a_reader.Float();
    else if constexpr (std::is_same_v<T, double>)
        a_value = a_reader.Double();
    else if constexpr (std::is_same_v<T, std::string>)
        a_value = a_reader.String();
    else if constexpr (IsGlmMatrix<T>::value)
    {
        a_reader.BeginTuple(T::length());
        for (glm::length_t c = 0; c < T::length(); ++c)
            Read(a_reader, a_value[c]);
        a_reader.EndList();
    }
    else if constexpr (Glm<T>::value)
    {
        a_reader.BeginTuple(Glm<T>::k_count);
        for (glm::length_t i = 0; i < static_cast<glm::length_t>(Glm<T>::k_count); ++i)
            Read(a_reader, a_value[i]);
        a_reader.EndList();
    }
    else if constexpr (IsVector<T>::value)
    {
        const std::size_t count = a_reader.BeginList(MinBytes<typename T::value_type>());
        a_value.clear();
        a_value.resize(count);
        ReadElements(a_reader, a_value);
        a_reader.EndList();
    }
    else if constexpr (IsArray<T>::value)
    {
        a_reader.BeginTuple(a_value.size());
        ReadElements(a_reader, a_value);
        a_reader.EndList();
    }
    else if constexpr (IsAssetRef<T>::value)
    {
        std::shared_ptr<Asset> found = a_reader.Reference();
        a_value = std::dynamic_pointer_cast<typename T::element_type>(found);
        if (found && !a_value)
            FailWrongReference(a_reader, *found);
    }
    else if constexpr (IsSharedPtr<T>::value)
    {
        if (a_reader.Present())
        {
            auto value = std::make_shared<typename T::element_type>();
            Read(a_reader, *value);
            a_value = std::move(value);
        }
        else
            a_value.reset();
    }
    else if constexpr (Record<T>)
    {
        a_reader.BeginRecord();
        ReadFields(a_reader, a_value);
        a_reader.EndRecord();
    }
    else
        static_assert(sizeof(T) == 0, "not a storable field kind");
}
} // namespace Stored

namespace Stored
{
struct CollectFields
{
    std::vector<const void*> Sources;
    template <class F>
    void operator()(std::string_view, F& a_field)
    {
        Sources.push_back(&a_field);
    }
};

struct AssignFields
{
    const std::vector<const void*>& Sources;
    std::size_t Next = 0;
    template <class F>
    void operator()(std::string_view, F& a_field)
    {
        a_field = *static_cast<const F*>(Sources[Next++]);
    }
};
} // namespace Stored

// Copies every listed field of a_from into a_to by assignment: references to assets and in-place
// records held by shared_ptr are shared, vectors and strings copied. Fields left off the list keep
// their values.
template <class T>
void CopyFields(T& a_to, const T& a_from)
{
    if (&a_to == &a_from)
        return;
    Stored::CollectFields collect;
    const_cast<T&>(a_from).Fields(collect);
    Stored::AssignFields assign{collect.Sources};
    a_to.Fields(assign);
}
} // namespace Engine
