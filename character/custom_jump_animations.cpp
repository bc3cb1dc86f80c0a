/*
 * Runs a jump as a small state machine held in jumpPhase: None, Launch, Midair and back to None.
 * DoJump starts the take-off animation and the physical jump together, and the end of that
 * animation brings OnComplete, which starts the mid-air loop. The jump ends in OnLand, called
 * either by the movement helper's landing event or by Update when it finds the ground itself.
 * Callbacks can arrive late or twice, so OnComplete and OnLand check the phase before they act.
 * Fall detection goes off in DoJump and must come back on every way out, which is why OnLand,
 * OnLandingComplete and OnDisable each restore it.
 */
#include "character/custom_jump_animations.h"

#include "character/animation_helper.h"
#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_input_driven.h"
#include "character/movement_helper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace Vantrel
{
namespace
{
constexpr float k_takeOffBlendIn = 0.25f; // seconds
constexpr float k_takeOffBlendOut = 0.1f; // seconds
constexpr float k_midairLayerStop = 0.1f; // seconds
constexpr float k_landingBlendIn = 0.25f; // seconds
constexpr float k_carriedShare = 0.5f;    // of the take-off velocity, vertical part included
constexpr Engine::KeyCode k_jumpKey = Engine::KeyCode::E;
} // namespace

void CustomJumpAnimations::Start()
{
    character = GetObject().GetComponent<VZCharacter>();
    if (!character || !character->movement)
    {
        Engine::Log::Error("Can't find VZCharacter component in {}", Name());
        SetEnabled(false);
        return;
    }
    // The character keeps the two action callbacks below, so they hold a reference that tests
    // false once this component is destroyed, and a late trigger then just lets the key press
    // continue.
    const Engine::Ref<CustomJumpAnimations> self{this};
    character->movement->onLand.Add(Watch(), [this](int a_type) { OnLand(a_type); });
    // Without the key override only the landing listener is needed, because Update polls the key
    // itself.
    if (!overrideJumpKey)
        return;
    character->RegisterContextualAction(
        ACTIONNAME_CUSTOMJUMP,
        [self](TriggeringCondition a_trigger) { return self && self->CustomJump_CanPerform(a_trigger); },
        [self](TriggeringCondition a_trigger)
        { return self ? self->CustomJump_Perform(a_trigger) : Propagation::ContinuePropagation; });
    m_registered = true;
    character->onInputSchemeChanged.Add(Watch(), [this](bool a_initial) { OnInputSchemeChangedListener(a_initial); });
    // The character may already have its scheme by now, so the trigger is added at once instead of
    // waiting for the next scheme change.
    OnInputSchemeChangedListener(false);
}

void CustomJumpAnimations::OnDestroy()
{
    // Start can leave before registering, and the character can be gone first; in both cases there
    // is nothing to take back.
    if (m_registered && character)
        character->UnregisterContextualAction(ACTIONNAME_CUSTOMJUMP);
}

// A jump that ends early hands fall detection back, so the character is not left without falls.
void CustomJumpAnimations::OnDisable()
{
    if (jumpPhase != JumpPhase::None)
    {
        jumpPhase = JumpPhase::None;
        SetFallDetection(true);
    }
}

void CustomJumpAnimations::SetFallDetection(bool a_on) const
{
    if (character && character->movement)
        character->movement->doFallDetection = a_on;
}

void CustomJumpAnimations::OnInputSchemeChangedListener(bool /*isInitial*/)
{
    // Only a key-driven scheme has a jump key to join. For other schemes, or before one is set,
    // the cast or the checks below end the call with nothing changed.
    auto* scheme = character ? dynamic_cast<VZInputSchemeInputDriven*>(character->inputScheme.get()) : nullptr;
    if (!scheme || !scheme->IsInputDriven() || !scheme->keyProcessorJumpParkour)
        return;
    std::vector<ContextualActionTrigger> triggers = scheme->keyProcessorJumpParkour->Triggers();
    if (triggers.empty())
    {
        Engine::Log::Warning("CustomJumpAnimations: the jump key of {} has no triggers to join", character->Name());
        return;
    }
    // A leading Parkour trigger keeps its place ahead of the custom jump: Parkour, Jump becomes
    // Parkour, CUSTOMJUMP, Jump, while a list holding just Jump becomes CUSTOMJUMP, Jump. The
    // empty check above must come first, since front() needs an element.
    const std::size_t at = VZCharacter::ActionNamesMatch(triggers.front().actionName, "Parkour") ? 1 : 0;
    triggers.insert(triggers.begin() + static_cast<std::ptrdiff_t>(at),
                    ContextualActionTrigger{ACTIONNAME_CUSTOMJUMP, TriggeringCondition::InputTriggered, -1.0f});
    scheme->keyProcessorJumpParkour->SetTriggers(std::move(triggers));
}

bool CustomJumpAnimations::CustomJump_CanPerform(TriggeringCondition /*trigger*/) const
{
    const auto* wrapper = character ? character->Wrapper() : nullptr;
    // The phase test is needed beside the ground test: the wrapper may still report ground just
    // after take-off, and a second press would restart the jump.
    return wrapper && wrapper->IsGrounded() && jumpPhase == JumpPhase::None;
}

Propagation CustomJumpAnimations::CustomJump_Perform(TriggeringCondition /*trigger*/)
{
    DoJump();
    return Propagation::StopPropagationForAllSuccessiveEvents;
}

void CustomJumpAnimations::DoJump()
{
    auto* wrapper = character ? character->Wrapper() : nullptr;
    const bool heightKnown = customJumpHeight > 0.0f || (character->config && character->config->configJump);
    if (!wrapper || !character->anim || !heightKnown)
    {
        Engine::Log::Error("CustomJumpAnimations: {} needs a controller wrapper and a jump height", Name());
        return;
    }
    // Read before Jump is called, so the speed that the jump itself adds is not part of the
    // momentum carried later.
    startVelocity = wrapper->Velocity();
    const Engine::Ref<CustomJumpAnimations> self{this};
    character->anim->PlayOneshot(
        jumpAndMidairLayer, jumpAnimationName,
        [self](const std::string& a_layer, const std::string& a_anim)
        {
            if (self)
                self->OnComplete(a_layer, a_anim);
        },
        k_takeOffBlendIn, k_takeOffBlendOut, false);
    jumpPhase = JumpPhase::Launch;
    // A custom height above 0 wins: 1.5 jumps 1.5 m, while the default of -1 takes jumpBigHeight
    // from the settings. The check at the top has made sure one of the two exists.
    wrapper->Jump(customJumpHeight > 0.0f ? customJumpHeight : character->config->configJump->jumpBigHeight);
    SetFallDetection(false);
}

void CustomJumpAnimations::Update()
{
    auto* wrapper = character ? character->Wrapper() : nullptr;
    if (!wrapper)
        return;
    if (!overrideJumpKey)
    {
        const Engine::InputState* input = Engine::InputState::Current();
        if (input && input->KeyWentDown(k_jumpKey))
            DoJump();
    }
    // Ground is looked for only in Midair, so a wrapper still grounded in the first frames of
    // Launch does not end the jump at once. With landingHeight at 0.5 the ray finds ground up to
    // 0.5 m below the object's position, and the landing animation starts before contact.
    if (jumpPhase == JumpPhase::Midair)
    {
        // Grounded counts as landed too: with no landing ray the jump still comes down.
        bool landed = wrapper->IsGrounded();
        if (!landed && landingHeight > 0.0f)
            if (auto* physics = Engine::PhysicsScene::For(GetWorld()))
                landed = physics
                             ->Raycast(GetTransform().Position(), Engine::Vec3{0.0f, -1.0f, 0.0f}, landingHeight,
                                       wrapper->groundLayers, Engine::QueryTriggers::Ignore)
                             .has_value();
        if (landed)
        {
            OnLand(0);
            jumpPhase = JumpPhase::None;
        }
    }
    // Tested after the landing check, so in the frame that lands the phase is already None and no
    // further push is given.
    if (keepMomentum && (jumpPhase == JumpPhase::Launch || jumpPhase == JumpPhase::Midair))
    {
        const Engine::Mat4 toWorld = GetTransform().LocalToWorld();
        // The fourth component of 0 leaves the object's position out, so the boost is turned as a
        // direction only. With a take-off velocity of 4 m/s forward and no boost, the move is 2
        // m/s, or 0.04 m in a frame of 0.02 s.
        const Engine::Vec3 boost = Engine::Vec3(toWorld * Engine::Vec4(jumpSpeedBoostLocalSpace, 0.0f));
        wrapper->Move((startVelocity * k_carriedShare + boost) * Engine::Time::DeltaTime());
    }
}

void CustomJumpAnimations::OnComplete(const std::string& /*layerName*/, const std::string& /*animName*/)
{
    // A landing during Launch has already set the phase to None; starting the loop then would
    // leave the mid-air pose playing on the ground.
    if (jumpPhase != JumpPhase::Launch || !character)
        return;
    jumpPhase = JumpPhase::Midair;
    character->anim->PlayLoopSameLayer(jumpAndMidairLayer, midairAnimationName);
}

void CustomJumpAnimations::OnLand(int /*landType*/)
{
    if (!character)
        return;
    // A landing outside a custom jump, such as from a plain fall, plays nothing here and just
    // makes sure that fall detection is on.
    if (jumpPhase == JumpPhase::None)
    {
        SetFallDetection(true);
        return;
    }
    auto& anim = *character->anim;
    // The mid-air loop does not end by itself, so it has to be stopped here; the same call cuts
    // the take-off short when the landing comes during Launch.
    anim.StopEventLayer(jumpAndMidairLayer, k_midairLayerStop);
    const Engine::Ref<CustomJumpAnimations> self{this};
    const int layer = anim.AnimationLayerNameToHash(landingLayer);
    const bool playing = anim.PlayOneshot(
        layer, anim.AnimationNameToHash(layer, landingAnimationName),
        [self](const std::string& a_layer, const std::string& a_anim)
        {
            if (self)
                self->OnLandingComplete(a_layer, a_anim);
        },
        k_landingBlendIn, blendOutTime, true);
    // The phase ends at touchdown, not with the landing animation, so the carried momentum stops
    // while that animation is still playing.
    jumpPhase = JumpPhase::None;
    // Without a landing animation nothing would switch fall detection back on.
    if (!playing)
        SetFallDetection(true);
}

void CustomJumpAnimations::OnLandingComplete(const std::string& /*layerName*/, const std::string& /*animName*/)
{
    SetFallDetection(true);
}

// A coroutine that pushes the character along this object's forward, speedToAdd being metres per
// second. The loop has no exit, so it runs until its routine is stopped from outside. The wrapper
// is fetched anew each frame because the character may go away between two resumes.
Engine::Routine CustomJumpAnimations::SpeedBoostWorker(float speedToAdd)
{
    while (true)
    {
        if (auto* wrapper = character ? character->Wrapper() : nullptr)
            wrapper->Move(GetTransform().Forward() * Engine::Time::DeltaTime() * speedToAdd);
        co_await Engine::NextFrame();
    }
}
} // namespace Vantrel
