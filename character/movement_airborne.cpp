// The airborne half of the movement helper: the jump, the fall, the falling loop and the choice
// and playing of the three landings.

#include "character/character_controller_wrapper.h"
#include "character/movement_helper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/scope_exit.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/trajectory_generator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Vantrel
{
using Engine::Vec3;
using Kiv::EKivRootMotion;
using Kiv::KivAnimator;
using CharacterState = VZCharacter::CharacterState;
using LandingType = VZCharacter::LandingType;

namespace
{
constexpr std::string_view k_fallingBlendSpace = "Falling";
constexpr float k_fallBlendFullSpeed = 0.125f;    // x reaches 1 at 8 m/s across the ground
constexpr float k_fallBlendVerticalScale = 0.25f; // y reaches -1 at -4 m/s
constexpr float k_heavyForwardMinSpeed = 3.0f;    // metres per second; slower heavy landings stay in place
constexpr float k_landingFavourMultiplier = 0.2f;
constexpr float k_pathAheadHeightShare = 0.1f; // of the capsule's height, where the way-ahead ray starts

float Now() { return static_cast<float>(Engine::Time::GameTime()); }

std::string_view LandingTypeName(LandingType a_type)
{
    switch (a_type)
    {
    case LandingType::Normal: return "Normal";
    case LandingType::HeavyForwardPathClear: return "HeavyForwardPathClear";
    case LandingType::HeavyForwardPathBlocked: return "HeavyForwardPathBlocked";
    }
    return "Normal";
}

std::string_view StateName(CharacterState a_state)
{
    switch (a_state)
    {
    case CharacterState::Locomotion: return "Locomotion";
    case CharacterState::Parkour: return "Parkour";
    case CharacterState::DedicatedEvent: return "DedicatedEvent";
    case CharacterState::JumpingFalling: return "JumpingFalling";
    case CharacterState::Landing: return "Landing";
    case CharacterState::Shooter: return "Shooter";
    case CharacterState::Melee: return "Melee";
    case CharacterState::Climbing: return "Climbing";
    }
    return "Locomotion";
}
} // namespace

void VZCharacter_MovementHelper::StopRoutines()
{
    if (!character)
        return;
    character->StopRoutine(m_airborne);
    character->StopRoutine(m_landing);
}

// Guard shared by DoJump and DoFall, which use the animator, wrapper and settings without further
// tests once it returns true. Missing parts are logged, a running phase is refused silently.
// ExecuteJumpAndOrFallEvent also waits for its landing, so a jump stays refused until that landing
// is over.
bool VZCharacter_MovementHelper::CanLeaveGround(const char* a_what) const
{
    const VZJumpSettings* jump = JumpSettings();
    if (!character || !kivAnimator || !controllerWrapper() || !jump)
    {
        Engine::Log::Error("VZCharacter_MovementHelper: {} needs an animator, a controller wrapper and jump settings",
                           a_what);
        return false;
    }
    // One airborne phase at a time: its saved root motion, gravity and velocity hold until it ends.
    return !character->IsRoutineRunning(m_airborne);
}

// Call only after CanLeaveGround, and before root motion is switched off, or RestoreAirborne would
// later restore Off instead of the mode held on the ground.
void VZCharacter_MovementHelper::SaveTakeOff()
{
    auto* wrapper = controllerWrapper();
    wasGravityEnabledInRootMotionApplicator = wrapper->gravityEnabled;
    initialVelocity = wrapper->Velocity();
    initialRMMode = kivAnimator->RootMotion();
}

// World-space input for a jump from standstill. Without a scheme it falls back to the generator's
// vector, or to zero when there is no generator either, which leaves the jump no horizontal speed.
Vec3 VZCharacter_MovementHelper::StandingJumpInput()
{
    // Held for the read: a post-processor may switch the scheme.
    const std::shared_ptr<VZInputSchemeBase> scheme = character->inputScheme;
    if (!scheme)
        return kivTrajectoryGenerator ? kivTrajectoryGenerator->LinearInputVector : Vec3{0.0f};
    // A fresh read of the stick, not the generator's smoothed vector, and not shortened near walls:
    // the take-off goes where the stick points.
    const bool environmentAware = scheme->doEnvironmentAwareTrajectories;
    scheme->doEnvironmentAwareTrajectories = false;
    const Vec3 input = scheme->GetRawWorldSpaceInputVectorNoCache();
    scheme->doEnvironmentAwareTrajectories = environmentAware;
    return input;
}

// Prepares the jump in one go, then leaves the rest to the airborne routine. A standing jump takes
// its horizontal velocity from the input, a moving jump keeps the one it had.
void VZCharacter_MovementHelper::DoJump(bool jumpIsBigJump)
{
    if (!CanLeaveGround("a jump"))
        return;
    const VZJumpSettings& jump = *JumpSettings();
    if (!jump.jump_EventDef)
    {
        Engine::Log::Error("VZCharacter_MovementHelper: the jump settings have no jump event");
        return;
    }
    // A jump out of a landing ends the landing first, so it cannot put the state back under the jump.
    character->StopRoutine(m_landing);
    auto* wrapper = controllerWrapper();
    auto* animator = kivAnimator.Get();

    character->SetCharacterState(CharacterState::JumpingFalling);
    if (config()->jumpImpulseOnKeypress)
        wrapper->Jump(jumpIsBigJump ? jump.jumpBigHeight : jump.jumpHeight);
    onJump.Raise(jumpIsBigJump);
    jump.jump_EventDef->ClearContacts();
    if (jumpIsBigJump)
        animator->AddFavourTag(jump.jumpBig_favourTag);
    SaveTakeOff();
    // Both sides are squared speeds: a setting of 0.25 treats anything under 0.5 metres per second
    // as standing. The input scales the jump, so length 0.5 with a speed of 4 gives 2 metres per
    // second.
    if (glm::dot(initialVelocity, initialVelocity) < jump.standingJumpMaxCharacterSpeedSquared)
        initialVelocity = StandingJumpInput() * jump.standingJumpMaxHorizontalJumpSpeed;
    // From here the airborne routine carries the body through the wrapper's Move, so the animator
    // must not move it as well.
    animator->SetRootMotion(EKivRootMotion::Off);
    animator->BeginEvent(jump.jump_EventDef.get());
    m_airborne = character->StartRoutine(ExecuteJumpAndOrFallEvent(true, jumpIsBigJump));
}

// Times how long the character has been off the ground and starts a fall after the configured
// delay. Zero or less in timeStartedFalling means nothing is being timed. With a delay of 0.2, a
// character that leaves the ground at 10.0 falls on the first call past 10.2; if DoFall declines,
// later calls try again.
void VZCharacter_MovementHelper::DetectFall(bool a_grounded)
{
    if (a_grounded)
    {
        timeStartedFalling = -1.0f;
        return;
    }
    if (timeStartedFalling <= 0.0f)
    {
        timeStartedFalling = Now();
        return;
    }
    if (doFallDetection && Now() - timeStartedFalling > config()->fallDetectionTimeDelay)
        DoFall();
}

bool VZCharacter_MovementHelper::CheckMinFallHeight()
{
    auto* wrapper = controllerWrapper();
    if (!wrapper || !config())
        return false;
    const float minHeight = config()->minHeightToStartFalling;
    const float h = wrapper->GetHeightAboveGround(minHeight + 0.1f);
    return h < 0.0f || h > minHeight;
}

void VZCharacter_MovementHelper::DoFall()
{
    if (!CanLeaveGround("a fall") || !CheckMinFallHeight())
        return;
    character->SetCharacterState(CharacterState::JumpingFalling);
    SaveTakeOff();
    kivAnimator->SetRootMotion(EKivRootMotion::Off);
    m_airborne = character->StartRoutine(ExecuteJumpAndOrFallEvent(false, false));
}

// Undoes what take-off changed on the animator, Ambrel and collision. Gravity and the character
// state are left to the callers, because a landing and an interruption need different states.
void VZCharacter_MovementHelper::RestoreAirborne(bool a_isBigJump)
{
    auto* animator = kivAnimator.Get();
    auto* wrapper = controllerWrapper();
    if (animator)
    {
        animator->SetRootMotion(initialRMMode);
        if (a_isBigJump)
            if (const VZJumpSettings* jump = JumpSettings())
                animator->RemoveFavourTag(jump->jumpBig_favourTag);
    }
    character->EnableAmbrelIfInUse();
    if (wrapper)
        wrapper->SetCollisionEnabled(true);
}

// Runs when the airborne routine ends before its landing began. With a_restored set, the animator
// and collision were already put back. Gravity returns only if it was on at take-off.
void VZCharacter_MovementHelper::HandBackInterruptedAirborne(bool a_restored, bool a_isBigJump)
{
    if (!a_restored)
    {
        if (auto* animator = kivAnimator.Get())
            animator->EndLoopBlend();
        RestoreAirborne(a_isBigJump);
    }
    if (auto* wrapper = controllerWrapper(); wrapper && wasGravityEnabledInRootMotionApplicator)
        wrapper->gravityEnabled = true;
    character->SetCharacterState(CharacterState::Locomotion);
}

// Plays a jump or fall from take-off to the end of its landing. A jump first follows its event
// frame by frame; both then run the falling loop until the wrapper is grounded, restore the body
// and wait for DoLand. The animator or wrapper may vanish between frames, so both are held as
// references that are tested again after a wait.
Engine::Routine VZCharacter_MovementHelper::ExecuteJumpAndOrFallEvent(bool doJump, bool isBigJump)
{
    const Engine::Ref<KivAnimator> animatorRef = kivAnimator;
    const Engine::Ref<KivGameplay::VZCharacterControllerWrapper> wrapperRef = controllerWrapper();
    // Kept for the whole phase: a configuration change in the air does not pull the settings away.
    const std::shared_ptr<VZJumpSettings> jumpSettings = config()->configJump;
    const VZJumpSettings& jump = *jumpSettings;
    bool restored = false;
    bool landed = false;
    // However the phase ends (the character hidden, a model swap), the body is handed back as it was.
    const Engine::ScopeExit putBack{[&]
                                    {
                                        // Once landed is set the landing routine owns the state,
                                        // so this guard must not touch it.
                                        if (!landed)
                                            HandBackInterruptedAirborne(restored, isBigJump);
                                    }};

    bool haveFiredJumpImpulse = config()->jumpImpulseOnKeypress;
    // Horizontal take-off velocity, kept unchanged through the air; vertical motion is left to the
    // wrapper.
    Vec3 currVelocity{initialVelocity.x, 0.0f, initialVelocity.z};
    character->SetCharacterState(CharacterState::JumpingFalling);
    character->DisableAmbrelIfInUse();
    lastLandingWasFromJump = doJump;

    if (doJump)
    {
        if (character->debugMode)
            Engine::Log::Message("Starting JUMP!");
        while (animatorRef && wrapperRef && animatorRef->IsEventPlaying() && !animatorRef->IsEventComplete())
        {
            auto& animator = *animatorRef;
            auto& wrapper = *wrapperRef;
            // Without an impulse on key press, the push comes on the first frame seen after the
            // event's windup, and only once.
            if (!haveFiredJumpImpulse && animator.CurrentEventState() != Kiv::EEventState::Windup)
            {
                wrapper.Jump(isBigJump ? jump.jumpBigHeight : jump.jumpHeight);
                haveFiredJumpImpulse = true;
            }
            wrapper.Move(currVelocity * Engine::Time::DeltaTime());
            // Gravity and collision follow the event's first two user tags, by raw bit.
            if (wasGravityEnabledInRootMotionApplicator)
            {
                // Gravity is to be the opposite of the tag, so equal values mean a switch is due:
                // tag set and gravity on turns it off, tag clear and gravity off turns it on.
                // Turning it on also needs collision, or the body could drop through the ground.
                // Collision is updated below, so when both tags clear together gravity follows a
                // frame later.
                const bool g = wrapper.gravityEnabled;
                const bool u = animator.QueryUserTags(Kiv::EUserTags::UserTag1);
                if (u == g && (g || wrapper.CollisionEnabled()))
                {
                    wrapper.gravityEnabled = !g;
                    Engine::Log::Message("{} gravity", wrapper.gravityEnabled ? "Enabling" : "Disabling");
                }
            }
            // Same rule for collision: it is on while the tag is clear, and equal values call for
            // a switch.
            const bool c = wrapper.CollisionEnabled();
            if (c == animator.QueryUserTags(Kiv::EUserTags::UserTag2))
                wrapper.SetCollisionEnabled(!c);
            co_await Engine::NextFrame();
        }
    }

    // The tags are no longer read once the event is over: a jump that ended with gravity or
    // collision off gets them back, or it would float.
    if (auto* wrapper = wrapperRef.Get())
    {
        wrapper->SetCollisionEnabled(true);
        if (wasGravityEnabledInRootMotionApplicator && !wrapper->gravityEnabled)
        {
            if (jump.delayGravityTime > 0.0f)
                co_await Engine::Seconds(jump.delayGravityTime);
            if (auto* stillThere = wrapperRef.Get())
                stillThere->gravityEnabled = true;
        }
    }

    // Downward speeds are negative, so the fastest fall is the lowest value, and std::min below
    // keeps it.
    maxFallSpeed = wrapperRef ? wrapperRef->Velocity().y : 0.0f;
    const Vec3 groundSpeedVec{currVelocity.x, 0.0f, currVelocity.z};
    if (character->debugMode)
        Engine::Log::Message("Starting FALL!");
    // A jump whose event ended on the ground starts no falling loop; the wait below is then
    // skipped as well and the landing follows at once. At 4 metres per second x is 4 * 0.125 =
    // 0.5.
    if (wrapperRef && !wrapperRef->IsGrounded() && animatorRef)
        animatorRef->BeginLoopBlend(std::string{k_fallingBlendSpace},
                                    std::min(glm::length(groundSpeedVec) * k_fallBlendFullSpeed, 1.0f), 0.0f);
    float lastTime = Now();

    while (wrapperRef && !wrapperRef->IsGrounded())
    {
        auto& wrapper = *wrapperRef;
        const float now = Now();
        // The step covers the time since the previous pass; the first pass follows lastTime
        // directly and so moves the body little or not at all.
        wrapper.Move(currVelocity * (now - lastTime));
        if (animatorRef)
            animatorRef->SetBlendSpacePositionY(std::max(wrapper.Velocity().y * k_fallBlendVerticalScale, -1.0f),
                                                false);
        lastTime = now;
        // Recorded while still in the air, since the velocity may no longer show the impact once
        // the body is grounded.
        maxFallSpeed = std::min(maxFallSpeed, wrapper.Velocity().y);
        co_await Engine::NextFrame();
    }
    if (animatorRef)
        animatorRef->EndLoopBlend();

    if (character->debugMode)
        Engine::Log::Message("Done with Fall!");
    // Restored before DoLand, which sets its own root motion mode and may lead to Ambrel being
    // disabled again.
    RestoreAirborne(isBigJump);
    restored = true;
    if (auto* wrapper = wrapperRef.Get(); wrapper && wasGravityEnabledInRootMotionApplicator)
        wrapper->gravityEnabled = true;

    landed = true;
    character->SetCharacterState(CharacterState::Landing);
    Engine::Routine land = DoLand(maxFallSpeed, groundSpeedVec);
    co_await land;
    // Ends as soon as the landing hands control back, so that a jump in the very next frame is
    // not refused as a second airborne phase.
}

bool VZCharacter_MovementHelper::IsPathAheadOfCharacterClear(float distanceAheadToCheck)
{
    auto* wrapper = controllerWrapper();
    auto* physics = wrapper ? Engine::PhysicsScene::For(wrapper->GetWorld()) : nullptr;
    if (!physics)
        return true;
    const auto& transform = wrapper->GetTransform();
    const Vec3 origin = transform.Position() + Vec3{0.0f, 1.0f, 0.0f} * (k_pathAheadHeightShare * wrapper->Height());
    return !physics->Raycast(origin, transform.Forward(), distanceAheadToCheck);
}

// Called by CustomUpdate when the ground is regained outside a jump or fall. It plays a landing
// only if a hard one was requested; with settings or wrapper missing, the request stays set.
void VZCharacter_MovementHelper::NoFallLanding()
{
    auto* wrapper = controllerWrapper();
    const VZJumpSettings* jump = JumpSettings();
    if (character->debugMode)
        Engine::Log::Message("DETECTED NO-FALL LANDING {} - state {}", wrapper ? wrapper->Velocity().y : 0.0f,
                             StateName(character->currentState));
    if (!forceHardLandingOneShot || !wrapper || !jump)
        return;
    if (character->debugMode)
        Engine::Log::Message("calling land function");
    const Vec3 velocity = wrapper->Velocity();
    character->StopRoutine(m_landing);
    // One below the threshold is a speed DoLand rates as heavy: a threshold of -8 gives -9.
    m_landing =
        character->StartRoutine(DoLand(jump->landing_HeavySpeedThreshold - 1.0f, {velocity.x, 0.0f, velocity.z}));
}

// Picks the landing from impact and ground speed, announces it, then plays its event or returns to
// Locomotion. landingImpactSpeed is a vertical velocity, negative when falling: with a threshold
// of -8, -10 is heavy and -5 is normal.
Engine::Routine VZCharacter_MovementHelper::DoLand(float landingImpactSpeed, Vec3 groundSpeedVec)
{
    const VZJumpSettings* jumpSettings = JumpSettings();
    if (!jumpSettings || !kivAnimator)
    {
        character->SetCharacterState(CharacterState::Locomotion);
        co_return;
    }
    const VZJumpSettings& jump = *jumpSettings;
    const Vec3 forward = character->GetTransform().Forward();
    // A forward vector of almost no length cannot be normalised and counts as no speed; the
    // absolute value makes a backward drift count like a forward one.
    const float forwardSpeed =
        glm::dot(forward, forward) < 1e-10f ? 0.0f : std::abs(glm::dot(groundSpeedVec, glm::normalize(forward)));
    if (character->debugMode)
        Engine::Log::Message("DoLAND - Impact Speed( {} ), forwardSpeed( {} )", landingImpactSpeed, forwardSpeed);

    bool skip = !doFallDetection;
    LandingType type = LandingType::Normal;
    std::shared_ptr<Kiv::KivEventDefinition> definition;
    if (forceHardLandingOneShot || landingImpactSpeed < jump.landing_HeavySpeedThreshold)
    {
        // Cleared here even if the event is skipped below, so the request covers a single landing.
        forceHardLandingOneShot = false;
        if (forwardSpeed > k_heavyForwardMinSpeed &&
            IsPathAheadOfCharacterClear(jump.landing_distanceToCheckForClearPathAhead))
        {
            type = LandingType::HeavyForwardPathClear;
            definition = jump.landingHeavyForwardClear_EventDef;
        }
        else
        {
            type = LandingType::HeavyForwardPathBlocked;
            definition = jump.landingHeavy_EventDef;
        }
    }
    else
    {
        definition = jump.landing_EventDef;
        if (forwardSpeed < jump.landing_minForwardSpeedForLandingEvent)
            skip = true;
    }
    // Raised before the skip test, so listeners also hear of landings that play no event.
    onLand.Raise(static_cast<int>(type));
    // A landing without its event, or one not to be played, hands control straight back.
    if (skip || !definition)
    {
        if (!skip)
            Engine::Log::Error("VZCharacter_MovementHelper: the jump settings have no {} landing event",
                               LandingTypeName(type));
        character->SetCharacterState(CharacterState::Locomotion);
        co_return;
    }
    if (character->debugMode)
        Engine::Log::Message("LANDING TYPE = {}", LandingTypeName(type));
    character->SetCharacterState(CharacterState::Landing);
    initialRMMode = kivAnimator->RootMotion();
    kivAnimator->SetRootMotion(EKivRootMotion::On);
    Engine::Routine landing = ExecuteLandingEvent(definition, groundSpeedVec, true);
    co_await landing;
}

// Plays one landing event and moves the body along with it, by root motion or by the ground speed
// it landed with, as the tags ask. The parameters are values because a coroutine's frame keeps its
// own copies across waits; references could dangle.
Engine::Routine
VZCharacter_MovementHelper::ExecuteLandingEvent(std::shared_ptr<Kiv::KivEventDefinition> eventDefLanding,
                                                Vec3 groundSpeed, bool doRootMotionForLanding)
{
    const Engine::Ref<KivAnimator> animatorRef = kivAnimator;
    const Engine::Ref<KivGameplay::VZCharacterControllerWrapper> wrapperRef = controllerWrapper();
    if (!animatorRef || !wrapperRef || !eventDefLanding)
    {
        character->SetCharacterState(CharacterState::Locomotion);
        co_return;
    }
    character->DisableAmbrelIfInUse();
    if (doRootMotionForLanding)
        animatorRef->SetRootMotion(EKivRootMotion::RootMotionApplicator);
    const float prevFavMult = animatorRef->FavourMultiplier();
    // However the landing ends, the animator and the state are handed back.
    const Engine::ScopeExit putBack{[&]
                                    {
                                        if (auto* animator = animatorRef.Get())
                                        {
                                            animator->SetFavourMultiplier(prevFavMult);
                                            animator->SetRootMotion(EKivRootMotion::RootMotionApplicator);
                                        }
                                        character->EnableAmbrelIfInUse();
                                        character->SetCharacterState(CharacterState::Locomotion);
                                    }};
    animatorRef->SetFavourMultiplier(k_landingFavourMultiplier);
    eventDefLanding->ClearContacts();
    // std::fmod keeps the sign, so negative angles are lifted into range: -90 becomes 270, 450
    // becomes 90.
    float yaw = std::fmod(wrapperRef->GetTransform().EulerAngles().y, 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;
    eventDefLanding->AddEventContact(Vec3{0.0f}, yaw);
    animatorRef->BeginEvent(eventDefLanding.get());
    bool haveZeroized = false;

    while (animatorRef && wrapperRef && animatorRef->IsEventPlaying() && !animatorRef->IsEventComplete())
    {
        const bool ignore = character->tagManager.Query(VZTagManager::VZUserTag::IgnoreRootMotion);
        // Latched: once the tag has been seen, the ground speed stays zero for the rest of the
        // landing, even if the tag goes away.
        if (!haveZeroized && character->tagManager.Query(VZTagManager::VZUserTag::ZeroizeGroundSpeed))
        {
            haveZeroized = true;
            groundSpeed = Vec3{0.0f};
        }
        // Root motion and the manual step take turns, so that one of them moves the body at a
        // time. The flag records the current mode, and the animator is told only when it changes.
        if (!ignore && !doRootMotionForLanding)
        {
            Engine::Log::Message("DoLand: enabling root motion");
            animatorRef->SetRootMotion(EKivRootMotion::RootMotionApplicator);
            doRootMotionForLanding = true;
        }
        else if (ignore)
        {
            if (doRootMotionForLanding)
            {
                Engine::Log::Message("DoLand: disabling root motion");
                animatorRef->SetRootMotion(EKivRootMotion::Off);
                doRootMotionForLanding = false;
            }
            wrapperRef->Move(groundSpeed * Engine::Time::DeltaTime());
        }
        co_await Engine::NextFrame();
    }
}
} // namespace Vantrel
