/*
 * Translates the game's user tags into the flag bits of the animator's current animation data and
 * asks the animator about them. Initialize looks the names up and fills a table indexed by tag;
 * Query reads that table and, as long as none has been built, tries Initialize again first. The
 * manager can therefore be set up before the animator has its data.
 */
#include "character/character.h"

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"

#include <algorithm>
#include <array>

namespace Vantrel
{
namespace
{
// A tag's value is its index here, so the entries must stand in the order of VZUserTag.
constexpr std::array<std::string_view, VZTagManager::k_tagCount> k_tagNames{
    "DisableGravity",     "DisableCollision",  "DisableFootPlacement", "EnableHandIK",      "EnableFootIK",
    "IgnoreRootMotion",   "IgnoreRootMotionX", "IgnoreRootMotionY",    "IgnoreRootMotionZ", "IgnoreRootRotation",
    "ZeroizeGroundSpeed", "ZeroizeSpeedY",     "MidairExitRegion"};
} // namespace

std::string_view VZTagManager::Name(VZUserTag a_tag)
{
    const int index = static_cast<int>(a_tag);
    return index >= 0 && index < k_tagCount ? k_tagNames[static_cast<std::size_t>(index)] : std::string_view{};
}

void VZTagManager::Initialize(Kiv::KivAnimator* a_animator)
{
    // Cleared first: an early return leaves an empty table, and Query then answers false for any
    // tag.
    initialized = false;
    kivUserTags.clear();
    kivAnimator = a_animator;
    const Kiv::KivAnimData* data = a_animator ? a_animator->CurrentAnimData() : nullptr;
    if (!data || data->UserTagNames.empty())
        return;

    std::vector<Kiv::EUserTags> table(k_tagCount, Kiv::EUserTags::None);
    std::string missing;
    for (int i = 0; i < k_tagCount; ++i)
    {
        const std::string name{k_tagNames[static_cast<std::size_t>(i)]};
        const bool listed =
            std::find(data->UserTagNames.begin(), data->UserTagNames.end(), name) != data->UserTagNames.end();
        const Kiv::EUserTags bit = listed ? data->UserTagFromName(name) : Kiv::EUserTags::None;
        // A name the data lacks keeps None and is logged, yet the table still counts as
        // initialised, so queries for it answer false without a new search.
        if (bit != Kiv::EUserTags::None)
            table[static_cast<std::size_t>(i)] = bit;
        else
            missing += ":" + name;
    }
    if (!missing.empty())
        Engine::Log::Message("Note: {}", "Tags not found in AnimData" + missing);
    kivUserTags = std::move(table);
    initialized = true;
}

bool VZTagManager::Query(VZUserTag a_tag)
{
    if (!initialized)
        Initialize(kivAnimator.Get());
    const int index = static_cast<int>(a_tag);
    auto* animator = kivAnimator.Get();
    if (!animator || index < 0 || index >= static_cast<int>(kivUserTags.size()))
        return false;
    const Kiv::EUserTags bit = kivUserTags[static_cast<std::size_t>(index)];
    return bit != Kiv::EUserTags::None && animator->QueryUserTags(bit);
}
} // namespace Vantrel
