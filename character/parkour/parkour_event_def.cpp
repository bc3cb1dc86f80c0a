/*
 * Names the kinds of parkour move and defines how actions are copied and clip names hashed. A
 * capability's name comes from the table or, for ByStringName, from its authored text.
 */
#include "character/parkour/parkour_event_def.h"

#include "engine/animation/animator_controller.h"

#include <array>

namespace Vantrel
{
namespace
{
// Indexed by the enum's value, so order and count must follow VZAnimationEventType: parkour_mantle
// is 6 and reads the seventh entry.
constexpr std::array<std::string_view, 13> k_eventTypeNames = {
    "environment_wallstop",
    "parkour_vaultlow",
    "parkour_mantlelow",
    "parkour_vaultwindow",
    "parkour_vaultfenceclear",
    "parkour_vaultfenceclear_reallyhigh",
    "parkour_mantle",
    "parkour_mantle_reallyhigh",
    "parkour_drop",
    "climb",
    "ByStringName",
    "parkour_vaultfenceclear_leftwall",
    "parkour_vaultfenceclear_rightwall",
};
} // namespace

// The listeners are bound per action in authored data; a copy starts with none of them.
TRQAnimationAction::TRQAnimationAction(const TRQAnimationAction& a_other) { *this = a_other; }

// Leaves onStart and onStop of the target untouched. A new field must be added here too, or copies
// lose it.
TRQAnimationAction& TRQAnimationAction::operator=(const TRQAnimationAction& a_other)
{
    actionType = a_other.actionType;
    actionSubType = a_other.actionSubType;
    actionSubType2 = a_other.actionSubType2;
    lockToStartingRotation = a_other.lockToStartingRotation;
    timeStartNormalized = a_other.timeStartNormalized;
    timeStopNormalized = a_other.timeStopNormalized;
    timeFadeInGameTime = a_other.timeFadeInGameTime;
    timeFadeOutGameTime = a_other.timeFadeOutGameTime;
    clipNameHash = a_other.clipNameHash;
    return *this;
}

std::int32_t TRQAnimationClipInfo::ClipNameHash()
{
    // A stored hash is used as it is; changing clipName later does not refresh it.
    if (clipNameHash == -1)
        clipNameHash = Engine::StringToHash(clipName);
    return clipNameHash;
}

std::string_view EventTypeName(VZAnimationEventType a_type)
{
    const auto index = static_cast<std::size_t>(a_type);
    // A negative value becomes a huge index here and so also gives the empty name.
    return index < k_eventTypeNames.size() ? k_eventTypeNames[index] : std::string_view{};
}

std::string ParkourCapability::GetCapabilityName() const
{
    if (eventType == VZAnimationEventType::ByStringName)
        return eventTypeName;
    return std::string(EventTypeName(eventType));
}
} // namespace Vantrel
