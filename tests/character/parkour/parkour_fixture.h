#pragma once

// The player character of the character tests with the parkour ability: a database that adds four
// parkour events to the standard gaits (each moves the root forward with gravity and collision
// switched off in its middle), settings whose capabilities pair them with the six behaviours, and
// obstacles placed ahead of the character.

#include "character/parkour/ability_parkour.h"
#include "tests/character/character_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
inline constexpr int k_vaultLowId = 4;
inline constexpr int k_mantleLowId = 5;
inline constexpr int k_fenceClearId = 6;
inline constexpr int k_mantleId = 7;

inline const std::shared_ptr<Kiv::KivAnimData>& ParkourDatabase()
{
    static const std::shared_ptr<Kiv::KivAnimData> data = []
    {
        std::vector<Event> events = StandardEvents();
        events.push_back({"VaultLow", 1.0f, 3.0f, 0.4f, 0.7f});
        events.push_back({"MantleLow", 1.2f, 2.0f, 0.5f, 0.9f});
        events.push_back({"FenceClear", 1.2f, 3.0f, 0.5f, 0.9f});
        events.push_back({"Mantle", 1.5f, 1.5f, 0.6f, 1.1f});
        return BakeCharacterDatabase(events);
    }();
    return data;
}

inline std::shared_ptr<VZKivEventDef> ParkourDefinition(const char* a_name, int a_id, VZAnimationEventType a_type,
                                                        float a_maxDepth)
{
    auto definition = Engine::Asset::Create<VZKivEventDef>(a_name);
    definition->EventName = a_name;
    definition->Id = a_id;
    definition->MatchPose = false;
    definition->MatchTrajectory = false;
    definition->VZEventType = a_type;
    definition->maxPlatformDepth = a_maxDepth;
    return definition;
}

// Every behaviour once, the low ones first; the really-high moves play the normal events.
inline std::shared_ptr<VZParkourSettings> ParkourSettings()
{
    using Type = VZAnimationEventType;
    auto settings = Engine::Asset::Create<VZParkourSettings>("Parkour");
    const auto add = [&](Type a_type, const char* a_name, int a_id, float a_depth)
    {
        ParkourCapability capability;
        capability.eventType = a_type;
        capability.standingEvent = ParkourDefinition(a_name, a_id, a_type, a_depth);
        capability.runningEvent = capability.standingEvent;
        settings->capabilities.push_back(capability);
    };
    add(Type::parkour_vaultlow, "VaultLow", k_vaultLowId, 1.0f);
    add(Type::parkour_mantlelow, "MantleLow", k_mantleLowId, -1.0f);
    add(Type::parkour_vaultfenceclear, "FenceClear", k_fenceClearId, 0.5f);
    add(Type::parkour_mantle, "Mantle", k_mantleId, -1.0f);
    add(Type::parkour_vaultfenceclear_reallyhigh, "FenceClear", k_fenceClearId, 0.5f);
    add(Type::parkour_mantle_reallyhigh, "Mantle", k_mantleId, -1.0f);
    return settings;
}

struct ParkourFixture : CharacterFixture
{
    struct Runner : Rig
    {
        VZAbilityParkour* Parkour = nullptr;

        bool Gravity() const { return Wrapper->gravityEnabled; }
        bool Collision() const { return Wrapper->CollisionEnabled(); }
        VZCharacter::CharacterState State() const { return Character->currentState; }
        // The behaviour whose test passed in a check without execution, or "" when none did.
        std::string Check() const
        {
            if (!Parkour->DoParkourCheck(false) || !Parkour->passingEvent)
                return "";
            return Parkour->passingEvent->behavior->GetBehaviorUniqueName();
        }
    };

    // A character at the origin facing +z, standing after its first frames; a_setup adjusts the
    // ability before it starts.
    template <class Setup>
    Runner AddRunner(Setup&& a_setup, const std::shared_ptr<VZParkourSettings>& a_settings = ParkourSettings(),
                     const std::shared_ptr<Kiv::KivAnimData>& a_data = ParkourDatabase())
    {
        Runner runner;
        static_cast<Rig&>(runner) = AddCharacter(
            Vec3{0.0f},
            [&](Rig& a_rig)
            {
                runner.Parkour = &a_rig.Root->AddComponent<VZAbilityParkour>();
                runner.Parkour->config = a_settings;
                runner.Parkour->layerMask = Engine::LayerBit(Engine::k_defaultLayer);
                a_setup(*runner.Parkour);
            },
            a_data);
        TheRuntime.RunFrames(10);
        return runner;
    }
    Runner AddRunner()
    {
        return AddRunner([](VZAbilityParkour&) {});
    }

    // A box on the ground with its near face a_distance ahead of the origin.
    Engine::Object& Obstacle(const std::string& a_name, float a_distance, float a_height, float a_depth,
                             float a_width = 2.0f)
    {
        return Box(a_name, {0.0f, a_height / 2.0f, a_distance + a_depth / 2.0f}, {a_width, a_height, a_depth});
    }

    // Runs frames until a_done holds, at most a_seconds of game time; whether it came to hold.
    template <class Done>
    bool RunUntil(float a_seconds, Done&& a_done)
    {
        const int frames = static_cast<int>(a_seconds * 60.0f + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
        {
            TheRuntime.RunFrame();
            if (a_done())
                return true;
        }
        return false;
    }
};
} // namespace Vantrel::Testing
