#pragma once

// Tag sets of the motion database. Each is a 32-bit flag set whose bits combine with |.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace Kiv
{
template <class E>
struct IsFlagSet : std::false_type
{
};

template <class E>
concept FlagSet = IsFlagSet<E>::value;

template <FlagSet E>
constexpr E operator|(E a_a, E a_b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a_a) | static_cast<std::uint32_t>(a_b));
}
template <FlagSet E>
constexpr E operator&(E a_a, E a_b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a_a) & static_cast<std::uint32_t>(a_b));
}
template <FlagSet E>
constexpr E operator^(E a_a, E a_b)
{
    return static_cast<E>(static_cast<std::uint32_t>(a_a) ^ static_cast<std::uint32_t>(a_b));
}
template <FlagSet E>
constexpr E operator~(E a_a)
{
    return static_cast<E>(~static_cast<std::uint32_t>(a_a));
}
template <FlagSet E>
constexpr E& operator|=(E& a_a, E a_b)
{
    return a_a = a_a | a_b;
}
template <FlagSet E>
constexpr E& operator&=(E& a_a, E a_b)
{
    return a_a = a_a & a_b;
}
template <FlagSet E>
constexpr std::uint32_t Bits(E a_e)
{
    return static_cast<std::uint32_t>(a_e);
}
// Required tags, favour tags, idle-set tags and traits. Bit i is named by entry i of the database's
// name list for that use.
enum class ETags : std::uint32_t
{
    None = 0,
    Tag1 = 1u << 0,
    Tag2 = 1u << 1,
    Tag3 = 1u << 2,
    Tag4 = 1u << 3,
    Tag5 = 1u << 4,
    Tag6 = 1u << 5,
    Tag7 = 1u << 6,
    Tag8 = 1u << 7,
    Tag9 = 1u << 8,
    Tag10 = 1u << 9,
    Tag11 = 1u << 10,
    Tag12 = 1u << 11,
    Tag13 = 1u << 12,
    Tag14 = 1u << 13,
    Tag15 = 1u << 14,
    Tag16 = 1u << 15,
    Tag17 = 1u << 16,
    Tag18 = 1u << 17,
    Tag19 = 1u << 18,
    Tag20 = 1u << 19,
    Tag21 = 1u << 20,
    Tag22 = 1u << 21,
    Tag23 = 1u << 22,
    Tag24 = 1u << 23,
    Tag25 = 1u << 24,
    Tag26 = 1u << 25,
    Tag27 = 1u << 26,
    Tag28 = 1u << 27,
    Tag29 = 1u << 28,
    Tag30 = 1u << 29,
    // Poses carrying it are never searched; as an event's required-tags override it means none.
    DoNotUse = 1u << 30,
    Reserved = 1u << 31,
};
template <>
struct IsFlagSet<ETags> : std::true_type
{
};

enum class EGenericTags : std::uint32_t
{
    None = 0,
    FootStep_Left = 1,
    FootStep_Right = 2,
    DisableWarp_Position = 4,
    DisableWarp_Rotation = 8,
    DisableMatching = 16,
    PoseFavour = 32,
    DisableWarp_TrajLat = 64,
    DisableWarp_TrajLong = 128,
    GenericTag9 = 1u << 8,
    GenericTag10 = 1u << 9,
    GenericTag11 = 1u << 10,
    GenericTag12 = 1u << 11,
    GenericTag13 = 1u << 12,
    GenericTag14 = 1u << 13,
    GenericTag15 = 1u << 14,
    GenericTag16 = 1u << 15,
    GenericTag17 = 1u << 16,
    GenericTag18 = 1u << 17,
    GenericTag19 = 1u << 18,
    GenericTag20 = 1u << 19,
    GenericTag21 = 1u << 20,
    GenericTag22 = 1u << 21,
    GenericTag23 = 1u << 22,
    GenericTag24 = 1u << 23,
    GenericTag25 = 1u << 24,
    GenericTag26 = 1u << 25,
    GenericTag27 = 1u << 26,
    GenericTag28 = 1u << 27,
    GenericTag29 = 1u << 28,
    GenericTag30 = 1u << 29,
    GenericTag31 = 1u << 30,
    GenericTag32 = 1u << 31,
};
template <>
struct IsFlagSet<EGenericTags> : std::true_type
{
};

// Per-pose tags whose meaning gameplay gives by name (the database's UserTagNames).
enum class EUserTags : std::uint32_t
{
    None = 0,
    UserTag1 = 1u << 0,
    UserTag2 = 1u << 1,
    UserTag3 = 1u << 2,
    UserTag4 = 1u << 3,
    UserTag5 = 1u << 4,
    UserTag6 = 1u << 5,
    UserTag7 = 1u << 6,
    UserTag8 = 1u << 7,
    UserTag9 = 1u << 8,
    UserTag10 = 1u << 9,
    UserTag11 = 1u << 10,
    UserTag12 = 1u << 11,
    UserTag13 = 1u << 12,
    UserTag14 = 1u << 13,
    UserTag15 = 1u << 14,
    UserTag16 = 1u << 15,
    UserTag17 = 1u << 16,
    UserTag18 = 1u << 17,
    UserTag19 = 1u << 18,
    UserTag20 = 1u << 19,
    UserTag21 = 1u << 20,
    UserTag22 = 1u << 21,
    UserTag23 = 1u << 22,
    UserTag24 = 1u << 23,
    UserTag25 = 1u << 24,
    UserTag26 = 1u << 25,
    UserTag27 = 1u << 26,
    UserTag28 = 1u << 27,
    UserTag29 = 1u << 28,
    UserTag30 = 1u << 29,
    UserTag31 = 1u << 30,
    UserTag32 = 1u << 31,
};
template <>
struct IsFlagSet<EUserTags> : std::true_type
{
};

// The kind of record a pose belongs to; selects the array its AnimId indexes.
enum class EKivAnimtype : std::int32_t
{
    Composite = 0,
    IdleSet = 1,
    BlendSpace = 2,
    Clip = 3,
    BlendClip = 4,
    Sequence = 5,
    BlendSpace1D = 6,
};

// The kind a complex-animation record reports (numbered differently from EKivAnimtype).
enum class EComplexAnimType : std::int32_t
{
    Clip = 0,
    Composite = 1,
    Sequence = 2,
    BlendSpace1D = 3,
    BlendSpace2D = 4,
    IdleSet = 5,
    BlendClip = 6,
};

enum class EEventState : std::int32_t
{
    Windup = 0,
    Action = 1,
    FollowThrough = 2,
    Recovery = 3,
};

enum class EFootstepPace : std::int32_t
{
    Step = 0,
    SlowWalk = 1,
    Walk = 2,
    SlowJog = 3,
    Jog = 4,
    Run = 5,
    Sprint = 6,
};

enum class EFootstepType : std::int32_t
{
    Step = 0,
    Scuff = 1,
    Twist = 2,
    Stomp = 3,
    Hand = 4,
};

// How an animator's favour tags change the cost of the poses that carry them.
enum class EFavourTagMethod : std::int32_t
{
    Exclusive = 0, // poses with every favour tag
    Inclusive = 1, // poses with any favour tag
    Stacking = 2,  // once for each favour tag a pose shares
    None = 3,
};

// Static operations on required-tag sets.
struct Tags
{
    static constexpr ETags SetTag(ETags _source, ETags _tag) { return _source | _tag; }
    static constexpr ETags UnsetTag(ETags _source, ETags _tag) { return _source & ~_tag; }
    // True when every bit of _tag is in _source; an empty _tag is always held.
    static constexpr bool HasTags(ETags _source, ETags _tag) { return (_source & _tag) == _tag; }
    static constexpr ETags ToggleTag(ETags _source, ETags _tag) { return _source ^ _tag; }
};
} // namespace Kiv
