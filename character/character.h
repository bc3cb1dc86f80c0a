#pragma once

// The player character. It sits on the character's root object, above the model that carries the
// motion-matching animator, its trajectory generator and root-motion applicator, and beside the
// controller wrapper. It owns the movement, event-layer animation and move-to-destination
// helpers, the input scheme in use (a per-character clone of a shared scheme asset), two ordered
// lists of callbacks that it runs in the per-frame and late passes, a table of named events and
// the user-tag manager. Everything else of the character hangs on it.

#include "character/character_config.h"
#include "character/contextual_action.h"
#include "engine/core/listeners.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "motion/database/tags.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kiv
{
class KivAnimator;
class KivTrajectoryGenerator;
class KivInputProfile;
class KivRootMotionApplicator;
class KivAnimationDecoupler;
} // namespace Kiv

namespace KivGameplay
{
class VZCharacterControllerWrapper;
}

namespace Vantrel
{
class VZCharacter;
class VZCharacter_MovementHelper;
class VZCharacter_AnimationHelper;
class VZCharacter_AIHelper;
class VZInputSchemeBase;
class ContextualAction;

// Base of the character's helpers: plain objects with a back reference to their character.
class VZCharacterHelper
{
public:
    explicit VZCharacterHelper(VZCharacter* a_character) : character(a_character) {}
    virtual ~VZCharacterHelper() = default;
    VZCharacterHelper(const VZCharacterHelper&) = delete;
    VZCharacterHelper& operator=(const VZCharacterHelper&) = delete;

    VZCharacter* character = nullptr;

    // The character's configuration; writing goes through VZCharacter::SetConfig.
    const std::shared_ptr<VZCharacterBaseConfig>& config() const;
    void setConfig(std::shared_ptr<VZCharacterBaseConfig> a_config);
    KivGameplay::VZCharacterControllerWrapper* controllerWrapper() const;
    void setControllerWrapper(KivGameplay::VZCharacterControllerWrapper* a_wrapper);

    virtual void Initialize() = 0;
};

// User tags by meaning, mapped by name onto the bits of the character's database.
class VZTagManager
{
public:
    enum class VZUserTag : int
    {
        DisableGravity = 0,
        DisableCollision = 1,
        DisableFootPlacement = 2,
        EnableHandIK = 3,
        EnableFootIK = 4,
        IgnoreRootMotion = 5,
        IgnoreRootMotionX = 6,
        IgnoreRootMotionY = 7,
        IgnoreRootMotionZ = 8,
        IgnoreRootRotation = 9,
        ZeroizeGroundSpeed = 10,
        ZeroizeSpeedY = 11,
        MidairExitRegion = 12,
        MaxCount = 13, // a count, not a tag
    };
    static constexpr int k_tagCount = static_cast<int>(VZUserTag::MaxCount);
    static std::string_view Name(VZUserTag a_tag);

    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    bool initialized = false;
    std::vector<Kiv::EUserTags> kivUserTags; // one entry per tag; None where the database lacks the name

    void Initialize(Kiv::KivAnimator* a_animator);
    // Whether the animator's current pose carries the tag. Initialises first when that failed before.
    bool Query(VZUserTag a_tag);
};

// Stand-ins for a stride-warping integration that is not part of the game: they do nothing.
class TRQAmbrelWrapper
{
public:
    Engine::Ref<Engine::Object> objContainingAmbrel;

    bool Enabled() const { return false; }
    float Weight() const { return 0.0f; }
    void SetObjectContainingAmbrel(Engine::Object* /*obj*/) {}
    void EnableSmooth(float /*fadeRate*/) {}
    void DisableSmooth(float /*fadeRate*/) {}
};

class TRQAmbrelBiped : public Engine::Component
{
public:
    std::string PLACEHOLDER = "This is purely a placeholder, Ambrel Integration isn't installed.";
    Engine::RoutineHandle smoothTransitionCoroutine;

    float Weight() const { return 0.0f; }
    void EnableSmooth(float /*a_fadeRate*/) {}
    void DisableSmooth(float /*a_fadeRate*/) {}
};

class TRQFootPlacementWrapper
{
public:
    virtual ~TRQFootPlacementWrapper() = default;
    virtual void EnableFootPlacement(float /*smoothTransitionTime*/) {}
    virtual void DisableFootPlacement(float /*smoothTransitionTime*/) {}
};

class VZCharacter : public Engine::Component
{
public:
    enum class CharacterState : std::int32_t
    {
        Locomotion = 0,
        Parkour = 1,
        DedicatedEvent = 2,
        JumpingFalling = 3,
        Landing = 4,
        Shooter = 5,
        Melee = 6,
        Climbing = 7,
    };
    enum class LandingType : std::int32_t
    {
        Normal = 0,
        HeavyForwardPathClear = 1,
        HeavyForwardPathBlocked = 2,
    };

    // A callback of the per-frame or late list: a method of an object, without allocation. Two
    // are equal when they call the same method on the same object.
    struct CustomUpdateMethod
    {
        void* target = nullptr;
        void (*invoke)(void*) = nullptr;

        template <auto Method, class T>
        static CustomUpdateMethod Of(T* a_target)
        {
            return {a_target, [](void* a_object) { (static_cast<T*>(a_object)->*Method)(); }};
        }
        void operator()() const { invoke(target); }
        bool operator==(const CustomUpdateMethod&) const = default;
    };
    // Called when a move to a destination arrives (or is cancelled with completion).
    using VoidCompletionCallback = std::function<void()>;
    using NamedEvent = Engine::Listeners<>;

    VZCharacter();
    ~VZCharacter() override;

    bool isInitialized = false;
    std::shared_ptr<VZInputSchemeBase> inputScheme; // the clone in use once initialised
    std::shared_ptr<VZCharacterBaseConfig> config;
    bool manuallyInitialize = false;
    int IKLayer = -1; // animator layer of the limb goals; -1 for every layer
    Engine::Ref<Kiv::KivAnimator> kivAnimator;
    Engine::Ref<Kiv::KivTrajectoryGenerator> kivTrajectoryGenerator;
    std::shared_ptr<Kiv::KivInputProfile> inputProfileLocomotion; // walk, run and crouch
    std::shared_ptr<Kiv::KivInputProfile> inputProfileSprint;
    Engine::Ref<Kiv::KivAnimationDecoupler> decoupler;
    std::shared_ptr<Kiv::KivInputProfile> inputProfileStrafe; // strafe and crouch-strafe
    std::vector<CustomUpdateMethod> customUpdateMethods;
    std::vector<CustomUpdateMethod> customLateUpdateMethods;
    std::unique_ptr<VZCharacter_AIHelper> AI; // the move-to-destination helper
    std::unique_ptr<VZCharacter_AnimationHelper> anim;
    std::unique_ptr<VZCharacter_MovementHelper> movement;
    CharacterState currentState = CharacterState::Locomotion;
    bool wasFaceDirectionOnIdleEnabled = false;
    Engine::Listeners<bool> onInputSchemeChanged; // true at initialisation, false at a run-time switch
    Engine::Ref<Kiv::KivRootMotionApplicator> rootMotionApplicator;
    TRQAmbrelWrapper ambrelWrapper;
    Engine::Ref<KivGameplay::VZCharacterControllerWrapper> controllerWrapper;
    bool debugMode = false;
    std::map<int, NamedEvent> namedEventHandlers;
    VZTagManager tagManager;
    Engine::SendMessageOptions smo = Engine::SendMessageOptions::DontRequireReceiver;
    float lastAmbrelToggleTime = -10.0f;                      // game time
    static constexpr float AMBREL_ENABLE_KEEPOUT_TIME = 2.0f; // seconds

    // Contextual actions (their registry and operations are defined with the actions):
    ContextualActionRegistry registeredContextualActions;
    void RegisterContextualAction(std::string_view actionName,
                                  ContextualAction::CanPerformActionDelegate actionCanPerform,
                                  ContextualAction::PerformActionDelegate actionDoPerform);
    void UnregisterContextualAction(std::string_view actionName);
    std::shared_ptr<ContextualAction> GetContextualAction(std::string_view actionName, bool doDebugLog) const;
    // Runs the action with Other when it may; true when it ran, whatever it answered.
    bool FireContextualAction(std::string_view actionName) const;
    static bool ActionNamesMatch(std::string_view a1, std::string_view a2) { return Vantrel::ActionNamesMatch(a1, a2); }

    // Finds the animator, generator, wrapper and applicator, puts the scheme in use and readies
    // the helpers. A second run (after a model swap) removes what the first registered.
    void InitializeBehaviors(bool forceReassign);
    // After the caller has switched the visible model.
    void ChangeModel(Engine::Object* newModelObject);
    void SetInputScheme(const std::shared_ptr<VZInputSchemeBase>& value, Engine::Object* pCameraTransform,
                        bool destroyOldObject);
    const std::shared_ptr<VZInputSchemeBase>& InputScheme() const { return inputScheme; }
    // Also clears the trajectory generator's camera.
    void SetInputSchemeProperty(const std::shared_ptr<VZInputSchemeBase>& value);
    void SetCameraTransform(Engine::Object* pCameraTransform);
    // The scheme's input vector into the trajectory generator.
    void UpdateInput();
    // Also tells the wrapper whether the character is jumping or falling.
    void SetCharacterState(CharacterState newState);
    void SetConfig(std::shared_ptr<VZCharacterBaseConfig> newConfig);
    void DoJump(bool jumpIsBigJump);

    // Over the movement helper.
    bool canRun() const;
    void setCanRun(bool a_value);
    bool canJump() const;
    void setCanJump(bool a_value);
    float maxFallSpeed() const;
    void setMaxFallSpeed(float a_value);
    bool lastLandingWasFromJump() const;
    void setLastLandingWasFromJump(bool a_value);
    bool forceHardLandingOneShot() const;
    void setForceHardLandingOneShot(bool a_value);
    bool Crouching() const;
    void SetCrouching(bool a_value);
    bool Sprinting() const;
    void SetSprinting(bool a_value);
    bool Strafing() const;
    void SetStrafing(bool a_value);
    bool IsInitialized() const { return isInitialized; }
    void SetIsInitialized(bool a_value) { isInitialized = a_value; }

    // The same callback may be listed more than once; unregistering removes the first entry.
    void RegisterCustomUpdateMethod(CustomUpdateMethod meth) { customUpdateMethods.push_back(meth); }
    void RegisterCustomLateUpdateMethod(CustomUpdateMethod meth) { customLateUpdateMethods.push_back(meth); }
    bool UnregisterCustomUpdateMethod(CustomUpdateMethod meth);
    bool UnregisterCustomLateUpdateMethod(CustomUpdateMethod meth);

    // Named events, keyed by the animator's string hash of the name.
    Engine::ListenerId RegisterNamedEventHandler(int nameStringHash, std::function<void()> action);
    void UnregisterNamedEventHandler(int nameStringHash, Engine::ListenerId action);
    void FireNamedEvent(int nameStringHash);
    Engine::ListenerId RegisterNamedEventHandler(std::string_view nameString, std::function<void()> action);
    void UnregisterNamedEventHandler(std::string_view nameString, Engine::ListenerId action);
    void FireNamedEvent(std::string_view nameString);

    // Messages to the animator's object; nothing there needs to answer.
    void EnableFootPlacement(float transitionTime);
    void DisableFootPlacement(float transitionTime);
    void EnableAmbrelIfInUse();
    void DisableAmbrelIfInUse() {}

    // The first active and enabled animator on this object or its active children.
    Kiv::KivAnimator* FindKivAnimator() const;

    KivGameplay::VZCharacterControllerWrapper* Wrapper() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Takes back what a previous initialisation registered: helper callbacks and the scheme clone.
    void ReleaseInitialization();
    // Clones the scheme chosen in scene data and puts the clone in use.
    void PutSchemeInUseAtInitialization();
    void PrintMissingConfig() const;
};
} // namespace Vantrel
