#pragma once

// Event behaviours: a named test of whether a move can be done now, and the step that begins its
// event. The parkour behaviours answer from casts around the obstacle ahead (through the ability's
// cast cache) and write the move's contact points; one instance of each kind serves every
// capability of its name.

#include "character/parkour/parkour_event_def.h"
#include "engine/physics/physics_scene.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class AnimationClip;
}

namespace KivGameplay
{
class VZCharacterControllerWrapper;
}

namespace Vantrel
{
class VZCharacter;
class VZAbilityParkour;
class TRQEventCheckCache;

class TRQEventBehaviorBase
{
public:
    virtual ~TRQEventBehaviorBase() = default;

    VZCharacter* character = nullptr;
    KivGameplay::VZCharacterControllerWrapper* controllerWrapper = nullptr;

    void SetReferences(VZCharacter* pcharacter, KivGameplay::VZCharacterControllerWrapper* pwrapper);

    virtual std::string GetBehaviorUniqueName() const = 0;
    // Never consulted: the order of the capability list decides.
    virtual int GetDefaultPriority() const { return 100; }
    virtual bool CanPerformEvent() { return true; }
    // Begins the definition on the character's animator; a clip restricts the entry poses to it
    // first and falls back to the plain request when that starts nothing.
    virtual void ExecuteEvent(std::shared_ptr<VZKivEventDef>& eventToExecute, const Engine::AnimationClip* forceClip);
    virtual void SetEventContacts(std::shared_ptr<VZKivEventDef>& /*eventToExecute*/) {}
};

class TRQEventBehaviorParkour : public TRQEventBehaviorBase
{
public:
    VZAbilityParkour* parkour = nullptr;
    std::shared_ptr<VZParkourSettings> config;
    TRQEventCheckCache* eventCheckCache = nullptr;

    void SetReferences(VZCharacter* pcharacter, TRQEventCheckCache* pcache, VZAbilityParkour* pparkour,
                       std::shared_ptr<VZParkourSettings> pparkourSettings);

    int GetDefaultPriority() const override { return 100; }
    // One, two or three contacts by the larger of the definition's match and warp counts.
    void SetEventContacts(std::shared_ptr<VZKivEventDef>& eventToExecute) override;

protected:
    // Whether some capability of the kind admits an obstacle this deep, for the ability's movement state.
    bool CapabilityAdmitsDepth(VZAnimationEventType a_kind, float a_depth) const;
    void LogTopHit(const Engine::PhysicsHit& a_hit) const;
};

// Knee-height obstacles below head height: over when shallow and clear on top, onto otherwise.
class TRQEventBehaviorParkour_LowVault : public TRQEventBehaviorParkour
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_vaultlow"; }
    int GetDefaultPriority() const override { return 10; }
    bool CanPerformEvent() override { return CanPerformLowVaultOrMantle(true); }
    void SetEventContacts(std::shared_ptr<VZKivEventDef>& eventToExecute) override
    {
        TRQEventBehaviorParkour::SetEventContacts(eventToExecute);
    }
    bool CanPerformLowVaultOrMantle(bool isVault);
};

class TRQEventBehaviorParkour_LowMantle : public TRQEventBehaviorParkour_LowVault
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_mantlelow"; }
    int GetDefaultPriority() const override { return 20; }
    bool CanPerformEvent() override { return CanPerformLowVaultOrMantle(false); }
    void SetEventContacts(std::shared_ptr<VZKivEventDef>& eventToExecute) override
    {
        TRQEventBehaviorParkour::SetEventContacts(eventToExecute);
    }
};

// Chest-height obstacles: a thin one with nothing on or behind it is cleared, the rest climbed.
class TRQEventBehaviorParkour_Mantle : public TRQEventBehaviorParkour
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_mantle"; }
    int GetDefaultPriority() const override { return 10; }
    bool CanPerformEvent() override { return CanPerformMantleOrReallyHighMantle(false, true); }
    bool CanPerformMantleOrReallyHighMantle(bool isReallyHigh, bool isMantle);
};

class TRQEventBehaviorParkour_MantleReallyHigh : public TRQEventBehaviorParkour_Mantle
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_mantle_reallyhigh"; }
    bool CanPerformEvent() override { return CanPerformMantleOrReallyHighMantle(true, true); }
};

class TRQEventBehaviorParkour_FenceClear : public TRQEventBehaviorParkour_Mantle
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_vaultfenceclear"; }
    bool CanPerformEvent() override { return CanPerformMantleOrReallyHighMantle(false, false); }
};

class TRQEventBehaviorParkour_FenceClearReallyHigh : public TRQEventBehaviorParkour_Mantle
{
public:
    std::string GetBehaviorUniqueName() const override { return "parkour_vaultfenceclear_reallyhigh"; }
    bool CanPerformEvent() override { return CanPerformMantleOrReallyHighMantle(true, false); }
};

// One new instance of every concrete parkour behaviour kind.
std::vector<std::unique_ptr<TRQEventBehaviorParkour>> MakeParkourBehaviors();
} // namespace Vantrel
