#pragma once

// Damaged inputs for the readers' tests: each one a real, valid input changed in a few places by
// draws from a seed, so a failing case is found again from its seed alone. The changes are the
// ones real damage and hand edits make: flipped bits, bytes set, inserted, removed or repeated,
// truncation, pieces of another input spliced in, whole numbers at the ends of their ranges,
// numbers in text replaced by extremes, deep nesting and huge counts or lengths in headers.
//
// The normal run feeds a modest number of inputs per reader; PARKOUR_FUZZ_INPUTS sets the number
// per reader for a long run by hand.

#include "engine/core/asset_formats.h"
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Testing
{
// The number of inputs each reader is fed: a_default, or PARKOUR_FUZZ_INPUTS when it is set.
inline std::size_t FuzzInputs(std::size_t a_default)
{
    const char* set = std::getenv("PARKOUR_FUZZ_INPUTS");
    if (set == nullptr || *set == '\0')
        return a_default;
    const long long count = std::atoll(set);
    return count > 0 ? static_cast<std::size_t>(count) : a_default;
}

using Bytes = std::vector<std::byte>;

// A refusal a person can act on: it names a_file and gives one line of reason.
inline ::testing::AssertionResult ClearRefusal(const Engine::LoadError& a_error, std::string_view a_file)
{
    if (a_error.File != a_file)
        return ::testing::AssertionFailure() << "names '" << a_error.File << "', not '" << a_file << "'";
    if (a_error.Reason.empty() || a_error.Reason.find('\n') != std::string::npos)
        return ::testing::AssertionFailure() << "reason is not one line: '" << a_error.Reason << "'";
    return ::testing::AssertionSuccess();
}

// Feeds a_count inputs, seeds 1 to a_count, to a_feed(seed) and says how long it took. With
// PARKOUR_FUZZ_TRACE set each seed is printed before it is fed, to find the one that crashed;
// PARKOUR_FUZZ_SEED feeds that one seed alone, to look at it again.
template <class Feed>
void FeedSeeds(std::string_view a_reader, std::size_t a_count, Feed&& a_feed)
{
    const bool trace = std::getenv("PARKOUR_FUZZ_TRACE") != nullptr;
    const char* only = std::getenv("PARKOUR_FUZZ_SEED");
    const std::uint64_t first = only != nullptr ? std::strtoull(only, nullptr, 10) : 1;
    const std::uint64_t last = only != nullptr ? first : a_count;
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t seed = first; seed <= last; ++seed)
    {
        if (trace)
            std::fprintf(stderr, "%.*s seed %llu\n", static_cast<int>(a_reader.size()), a_reader.data(),
                         static_cast<unsigned long long>(seed));
        SCOPED_TRACE(::testing::Message() << a_reader << " seed " << seed);
        a_feed(seed);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.*s: %llu inputs in %.2f s\n", static_cast<int>(a_reader.size()), a_reader.data(),
                static_cast<unsigned long long>(last - first + 1), seconds);
}

inline Bytes ToBytes(std::string_view a_text)
{
    const auto* data = reinterpret_cast<const std::byte*>(a_text.data());
    return Bytes(data, data + a_text.size());
}

inline std::string ToText(std::span<const std::byte> a_bytes)
{
    return std::string(reinterpret_cast<const char*>(a_bytes.data()), a_bytes.size());
}

class Mutator
{
public:
    explicit Mutator(std::uint64_t a_seed) : m_state(a_seed * 0x9e3779b97f4a7c15ull + 1) {}

    // Splitmix64: the same draws on every machine.
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 to a_count - 1; 0 when a_count is 0.
    std::size_t Below(std::size_t a_count) { return a_count == 0 ? 0 : static_cast<std::size_t>(Next() % a_count); }
    bool OneIn(std::size_t a_odds) { return Below(a_odds) == 0; }

    // One to four byte-level changes. a_others, when given, are spliced from.
    Bytes MutateBytes(std::span<const std::byte> a_input, std::span<const Bytes> a_others = {})
    {
        Bytes out(a_input.begin(), a_input.end());
        const std::size_t changes = 1 + Below(4);
        for (std::size_t i = 0; i < changes; ++i)
            ChangeBytes(out, a_others);
        return out;
    }

    // One to three changes, half of them to the text's numbers, brackets and quotes.
    std::string MutateText(std::string_view a_input, std::span<const Bytes> a_others = {})
    {
        std::string out(a_input);
        const std::size_t changes = 1 + Below(3);
        for (std::size_t i = 0; i < changes; ++i)
        {
            if (OneIn(2))
                ChangeText(out);
            else
            {
                Bytes bytes = ToBytes(out);
                ChangeBytes(bytes, a_others);
                out = ToText(bytes);
            }
        }
        return out;
    }

    // A binary stored asset damaged inside its payload, with the envelope's length and checksum
    // made to match again, so that the field readers see the damage; or, one time in four, damaged
    // anywhere without resealing, so that the envelope checks see it. An input whose envelope
    // does not parse is damaged as plain bytes.
    Bytes MutateStoredAsset(std::span<const std::byte> a_input, std::span<const Bytes> a_others = {})
    {
        const std::size_t payloadAt = PayloadOffset(a_input);
        if (payloadAt == 0 || OneIn(4))
            return MutateBytes(a_input, a_others);
        Bytes header(a_input.begin(), a_input.begin() + static_cast<std::ptrdiff_t>(payloadAt));
        Bytes payload = MutateBytes(a_input.subspan(payloadAt), a_others);
        const std::uint64_t length = payload.size();
        std::memcpy(header.data() + payloadAt - 16, &length, 8);
        const std::uint64_t checksum =
            Engine::Formats::Checksum(std::span<const std::byte>(header).first(payloadAt - 8), payload);
        std::memcpy(header.data() + payloadAt - 8, &checksum, 8);
        header.insert(header.end(), payload.begin(), payload.end());
        return header;
    }

    // Where a binary stored asset's payload starts; 0 when the envelope is not one.
    static std::size_t PayloadOffset(std::span<const std::byte> a_input)
    {
        constexpr std::size_t k_fixed = 8 + 4 + 4 + 4; // magic, format version, type version, name length
        if (a_input.size() < k_fixed + 16)
            return 0;
        std::uint32_t nameLength = 0;
        std::memcpy(&nameLength, a_input.data() + 16, 4);
        const std::size_t at = k_fixed + std::size_t{nameLength} + 16;
        return at <= a_input.size() ? at : 0;
    }

private:
    static constexpr std::array<std::uint64_t, 12> k_edges{0,
                                                           1,
                                                           0x7f,
                                                           0x80,
                                                           0xff,
                                                           0x7fff,
                                                           0xffff,
                                                           0x7fffffffull,
                                                           0x80000000ull,
                                                           0xffffffffull,
                                                           0x7fffffffffffffffull,
                                                           0xffffffffffffffffull};
    static constexpr std::array<std::string_view, 18> k_numbers{"0",
                                                                "-1",
                                                                "1e400",
                                                                "-1e400",
                                                                "1e-400",
                                                                "2147483648",
                                                                "-2147483649",
                                                                "4294967296",
                                                                "18446744073709551616",
                                                                "-9223372036854775809",
                                                                "3.4e38",
                                                                "1e39",
                                                                "nan",
                                                                "-0",
                                                                "999999999999",
                                                                "0.5",
                                                                "\"inf\"",
                                                                "null"};

    void ChangeBytes(Bytes& a_bytes, std::span<const Bytes> a_others)
    {
        const std::size_t size = a_bytes.size();
        const std::size_t at = Below(size + 1);
        switch (Below(9))
        {
        case 0: // a flipped bit
            if (size > 0)
                a_bytes[Below(size)] ^= std::byte{static_cast<unsigned char>(1u << Below(8))};
            break;
        case 1: // a byte set to anything
            if (size > 0)
                a_bytes[Below(size)] = std::byte{static_cast<unsigned char>(Next())};
            break;
        case 2: // a word of 2, 4 or 8 bytes set to the end of a range, as counts and lengths are
        {
            const std::size_t width = std::size_t{2} << Below(3);
            if (size >= width)
            {
                const std::uint64_t edge = k_edges[Below(k_edges.size())] - (OneIn(4) ? 1 : 0);
                std::memcpy(a_bytes.data() + Below(size - width + 1), &edge, width);
            }
            break;
        }
        case 3: // bytes inserted
        {
            Bytes inserted(1 + Below(16));
            for (std::byte& b : inserted)
                b = std::byte{static_cast<unsigned char>(Next())};
            a_bytes.insert(a_bytes.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
            break;
        }
        case 4: // bytes removed
        {
            const std::size_t count = std::min(size - at, 1 + Below(32));
            a_bytes.erase(a_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          a_bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            break;
        }
        case 5: // truncated
            a_bytes.resize(at);
            break;
        case 6: // a stretch repeated
        {
            const std::size_t count = std::min(size - at, 1 + Below(64));
            const Bytes piece(a_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              a_bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            a_bytes.insert(a_bytes.begin() + static_cast<std::ptrdiff_t>(Below(size + 1)), piece.begin(), piece.end());
            break;
        }
        case 7: // a piece of another input in place of the rest
            if (!a_others.empty())
            {
                const Bytes& other = a_others[Below(a_others.size())];
                const std::size_t from = Below(other.size() + 1);
                a_bytes.resize(at);
                a_bytes.insert(a_bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            }
            break;
        default: // a stretch overwritten with one byte, as a zeroed or erased block is
        {
            const std::size_t count = std::min(size - at, 1 + Below(64));
            std::fill_n(a_bytes.begin() + static_cast<std::ptrdiff_t>(at), count,
                        OneIn(2) ? std::byte{0} : std::byte{0xff});
            break;
        }
        }
    }

    // A stretch that starts at a number's first character and runs over its characters.
    static bool NumberCharacter(char a_c)
    {
        return (a_c >= '0' && a_c <= '9') || a_c == '-' || a_c == '+' || a_c == '.' || a_c == 'e' || a_c == 'E';
    }

    void ChangeText(std::string& a_text)
    {
        const std::size_t size = a_text.size();
        switch (Below(5))
        {
        case 0: // a number replaced by an extreme
        {
            std::vector<std::size_t> starts;
            for (std::size_t i = 0; i < size; ++i)
                if (NumberCharacter(a_text[i]) && (i == 0 || !NumberCharacter(a_text[i - 1])) &&
                    (a_text[i] != 'e' && a_text[i] != 'E'))
                    starts.push_back(i);
            if (starts.empty())
                break;
            const std::size_t from = starts[Below(starts.size())];
            std::size_t to = from;
            while (to < size && NumberCharacter(a_text[to]))
                ++to;
            a_text.replace(from, to - from, k_numbers[Below(k_numbers.size())]);
            break;
        }
        case 1: // deep nesting
        {
            const std::size_t depth = OneIn(4) ? 100000 : 1 + Below(2000);
            const char open = OneIn(2) ? '[' : '{';
            std::string nest(depth, open);
            if (open == '[' && OneIn(2))
                nest += std::string(depth, ']');
            a_text.insert(Below(size + 1), nest);
            break;
        }
        case 2: // a bracket, quote, comma or colon removed or repeated
        {
            std::vector<std::size_t> marks;
            for (std::size_t i = 0; i < size; ++i)
                if (std::string_view("[]{}\",:").find(a_text[i]) != std::string_view::npos)
                    marks.push_back(i);
            if (marks.empty())
                break;
            const std::size_t at = marks[Below(marks.size())];
            if (OneIn(2))
                a_text.erase(at, 1);
            else
                a_text.insert(at, 1, a_text[at]);
            break;
        }
        case 3: // a line repeated or removed, as a bad merge leaves one
        {
            const std::size_t from = a_text.rfind('\n', Below(size + 1));
            const std::size_t start = from == std::string::npos ? 0 : from + 1;
            const std::size_t end =
                std::min(size, a_text.find('\n', start) == std::string::npos ? size : a_text.find('\n', start) + 1);
            const std::string line = a_text.substr(start, end - start);
            if (OneIn(2))
                a_text.erase(start, end - start);
            else
                a_text.insert(start, line);
            break;
        }
        default: // a long run of one character, as a runaway text is
            a_text.insert(Below(size + 1), std::string(1 + Below(5000), static_cast<char>(' ' + Below(95))));
            break;
        }
    }

    std::uint64_t m_state;
};
} // namespace Testing
