/*
 * Declares structs and assets whose templated Fields methods pass each stored member, under a
 * name, to the visitor object they are given. Sample is the broadest type: it nests Step and Joint
 * by value and reaches Curve and Other through shared pointers. DerivedSample adds a level of
 * inheritance on top of Other. The order of calls in a Fields method is the order in which a
 * visitor meets the members.
 */
#pragma once

// Asset types that use every stored field kind, shared by the asset tests.

#include "engine/core/asset.h"
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Testing
{
enum class EKind : std::uint8_t
{
    A = 1,
    B = 2,
    // Fits the unsigned byte but not a signed one, where the same bits would read as -56.
    Wide = 200,
};

enum class EOffset : std::int32_t
{
    // Negative, so a reader that drops the sign of the underlying type gets a different value.
    Back = -5,
    Ahead = 7,
};

// Packed: an array of these is stored as its memory image.
struct Joint
{
    Vec3 Position{0.0f};
    Vec3 Velocity{0.0f};
    template <class A>
    void Fields(A& a)
    {
        a("Position", Position);
        a("Velocity", Velocity);
    }
};

// Not packed: stored field by field.
struct Step
{
    std::int32_t Id = -1;
    bool Grounded = false;
    std::string Tag;
    std::vector<Joint> Joints;
    template <class A>
    void Fields(A& a)
    {
        a("Id", Id);
        a("Grounded", Grounded);
        a("Tag", Tag);
        a("Joints", Joints);
    }
};

struct Curve
{
    std::vector<float> Keys;
    template <class A>
    void Fields(A& a)
    {
        a("Keys", Keys);
    }
};

class Other : public AssetOf<Other>
{
public:
    static constexpr std::string_view k_assetType = "TestOther";
    int Value = 0;
    // A closed cycle of shared pointers keeps itself alive, so whoever builds one has to reset a
    // link to release the objects.
    std::shared_ptr<Other> Next; // may close a cycle
    template <class A>
    void Fields(A& a)
    {
        a("Value", Value);
        a("Next", Next);
    }
};

class Sample : public AssetOf<Sample>
{
public:
    static constexpr std::string_view k_assetType = "TestSample";
    static constexpr std::uint32_t k_assetVersion = 3;

    std::vector<float> Floats;
    bool Flag = false;
    std::int8_t I8 = 0;
    std::uint8_t U8 = 0;
    std::int16_t I16 = 0;
    std::uint16_t U16 = 0;
    std::int32_t I32 = 0;
    std::uint32_t U32 = 0;
    std::int64_t I64 = 0;
    std::uint64_t U64 = 0;
    float F = 0.0f;
    double D = 0.0;
    std::string Text;
    Vec2 V2{0.0f};
    Vec3 V3{0.0f};
    Vec4 V4{0.0f};
    Quat Q = QuatIdentity();
    Mat4 M = Mat4Identity();
    // EKind has no enumerator of value 0, so the default must be named.
    EKind Kind = EKind::A;
    EOffset Offset = EOffset::Ahead;
    std::vector<Step> Steps;
    std::vector<Joint> Joints;
    std::array<float, 3> Triple{};
    // This specialisation packs its elements and offers no bool references or contiguous bool
    // array, unlike the other vectors here.
    std::vector<bool> Bits;
    std::vector<std::string> Names;
    std::vector<float> NonFinite;
    std::shared_ptr<Curve> Shape;
    std::shared_ptr<Other> Ref;
    std::vector<std::shared_ptr<Other>> Refs;

    template <class A>
    void Fields(A& a)
    {
        a("Floats", Floats);
        a("Flag", Flag);
        a("I8", I8);
        a("U8", U8);
        a("I16", I16);
        a("U16", U16);
        a("I32", I32);
        a("U32", U32);
        a("I64", I64);
        a("U64", U64);
        a("F", F);
        a("D", D);
        a("Text", Text);
        a("V2", V2);
        a("V3", V3);
        a("V4", V4);
        a("Q", Q);
        a("M", M);
        a("Kind", Kind);
        a("Offset", Offset);
        a("Steps", Steps);
        a("Joints", Joints);
        a("Triple", Triple);
        a("Bits", Bits);
        a("Names", Names);
        a("NonFinite", NonFinite);
        a("Shape", Shape);
        a("Ref", Ref);
        a("Refs", Refs);
    }
};

// Derived from a stored type: its fields follow the base's.
class DerivedSample : public AssetOf<DerivedSample, Other>
{
public:
    static constexpr std::string_view k_assetType = "TestDerived";
    std::string Extra;
    template <class A>
    void Fields(A& a)
    {
        // This Fields hides the base's, so the base must be called by name. A visitor sees Value,
        // Next, then Extra.
        Other::Fields(a);
        a("Extra", Extra);
    }
};
} // namespace Engine::Testing
