#pragma once

// What the local stand-ins for the outside services share: the world whose frames deliver their
// answers, the device, the settings from services.json and the cards on screen.

#include "engine/core/lifetime.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/service_screen.h"
#include "engine/services/services_config.h"

#include <functional>
#include <utility>

namespace Engine
{
struct LocalContext
{
    World& GameWorld;
    Device& GameDevice;
    const ServicesConfig& Config;
    ServiceScreen& Cards;
    LifetimeWatch Alive; // of the services: answers due after they are gone are dropped

    // Runs a_work on the main thread in the next frame, as an outside service's answer arrives.
    // Callable from any thread.
    void Later(std::function<void()> a_work) const
    {
        GameWorld.PostToMainThread(
            [alive = Alive, work = std::move(a_work)]
            {
                if (alive.Alive())
                    work();
            });
    }
};
} // namespace Engine
