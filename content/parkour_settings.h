#pragma once

// The player's parkour moves as settings: which moves the runner can do, in the order the check
// tries them, each with a standing and a running event, the contacts it warps to, the deepest
// obstacle it clears and when its hands and feet reach for the obstacle. The event definitions
// know their events and clips by name until BindParkourEvents finds them in a database.

#include "character/parkour/parkour_event_def.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivAnimData;
}

namespace Content
{
// One authored move of one approach: its event and clip share the name.
struct ParkourMove
{
    Vantrel::VZAnimationEventType Kind;
    bool Running;
    std::string Name; // "VaultLow_Running"
};

// Every move, standing before running, in the order of the capability list.
const std::vector<ParkourMove>& ParkourMoves();

// A fresh settings asset with every capability.
std::shared_ptr<Vantrel::VZParkourSettings> PlayerParkourSettings();

// Points every definition at the database's event of its name and every clip entry at the clip of
// its name; an entry whose clip the database lacks keeps none, so the limb goals leave it alone.
void BindParkourEvents(Vantrel::VZParkourSettings& a_settings, const Kiv::KivAnimData& a_data);
} // namespace Content
