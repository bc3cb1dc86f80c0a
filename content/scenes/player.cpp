/*
 * Turns a runner's body into the one the player steers, adds the touch buttons that steer it and
 * reads back what it is doing. MakePlayer gathers the animator, the controller wrapper, the
 * settings and the input on one character component, whose behaviours start later, from the
 * animator's setup event. AddMoveButtons uses the key constants of the player's input to link its
 * buttons to actions. ReadPlayer finds the character in the world by type, so it needs no
 * reference from the other two.
 */
#include "content/scenes/player.h"

#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "character/input_scheme_touch.h"
#include "character/movement_helper.h"
#include "content/player_input.h"
#include "content/player_settings.h"
#include "engine/core/log.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"

#include <array>

namespace Content
{
namespace
{
constexpr float k_buttonSize = 190.0f;  // reference pixels: a thumb's reach with room around it
constexpr float k_buttonGap = 36.0f;    // reference pixels between two buttons
constexpr float k_buttonMargin = 90.0f; // reference pixels from the screen's right and bottom edges
constexpr float k_labelSize = 34.0f;    // reference pixels

const char* StateName(Vantrel::VZCharacter::CharacterState a_state)
{
    using State = Vantrel::VZCharacter::CharacterState;
    switch (a_state)
    {
    case State::Locomotion: return "Locomotion";
    case State::Parkour: return "Parkour";
    case State::DedicatedEvent: return "DedicatedEvent";
    case State::JumpingFalling: return "JumpingFalling";
    case State::Landing: return "Landing";
    case State::Shooter: return "Shooter";
    case State::Melee: return "Melee";
    case State::Climbing: return "Climbing";
    }
    // Reached for a value outside the listed states, so the caller gets a printable name and not a
    // null pointer.
    return "Locomotion";
}
} // namespace

void MakePlayer(Engine::Object& a_runner, Engine::Object* a_camera)
{
    auto* animator = a_runner.GetComponentInChildren<Kiv::KivAnimator>(true);
    auto* wrapper = a_runner.GetComponent<KivGameplay::VZCharacterControllerWrapper>();
    // Both parts are checked before anything is changed, so a runner that lacks one is logged and
    // left as it was.
    if (!animator || !wrapper)
    {
        Engine::Log::Error("MakePlayer: {} has no animator or no player's controller wrapper", a_runner.Name());
        return;
    }
    // The ground is whatever a cast sees by default; the capsule's own collider is skipped.
    wrapper->groundLayers = Engine::k_defaultRaycastLayers;
    // The wrapper's own gravity moves the body up and down, not the applicator's.
    if (auto* applicator = a_runner.GetComponentInChildren<Kiv::KivRootMotionApplicator>(true))
        applicator->SetEnableGravity(false);

    // A character already on the runner is reused and set up again, so the runner doesn't end up
    // with two.
    auto* existing = a_runner.GetComponent<Vantrel::VZCharacter>();
    auto& character = existing ? *existing : a_runner.AddComponent<Vantrel::VZCharacter>();
    // The character reads the database's tags as it initialises, so it waits for the animator.
    character.manuallyInitialize = true;
    animator->OnSetupComplete().Add(character.Watch(), [&character] { character.InitializeBehaviors(false); });
    character.config = PlayerConfig();
    // Binding writes into the config, so it follows the assignment above. It uses the first
    // animation set; if that is absent, the events stay unbound and the rest of the setup goes on.
    if (!animator->m_animData.empty() && animator->m_animData.front())
        BindPlayerEvents(*character.config, *animator->m_animData.front());
    character.kivAnimator = animator;
    character.kivTrajectoryGenerator = a_runner.GetComponentInChildren<Kiv::KivTrajectoryGenerator>(true);
    auto scheme = MakePlayerTouchScheme();
    // The stick is read every frame: a stop or a turn starts in the frame it is asked for.
    scheme->inputVectorChangeInterval = 0.0f;
    character.inputScheme = scheme;
    const PlayerInputProfiles profiles = MakePlayerInputProfiles();
    character.inputProfileLocomotion = profiles.Locomotion;
    character.inputProfileSprint = profiles.Sprint;
    character.inputProfileStrafe = profiles.Strafe;
    // The trajectory generator is optional. When there is one, it is given the camera as passed
    // in, null included.
    if (auto* generator = character.kivTrajectoryGenerator.Get())
        generator->m_camTransform = a_camera;
    // The sounds go on the animator's object, which may be a child of the runner.
    AddFootstepSounds(animator->GetObject());
}

void AddMoveButtons(Engine::Object& a_canvas)
{
    struct Button
    {
        const char* Name;
        Engine::KeyCode Key;
        Engine::Icon Glyph;
        Engine::Vec2 Slot; // columns and rows from the bottom right corner
    };
    const std::array<Button, 4> buttons{{
        {"Jump", k_jumpKey, Engine::Icon::ArrowUp, {0, 0}},
        {"Sprint", k_sprintKey, Engine::Icon::Star, {1, 0}},
        {"Crouch", k_crouchKey, Engine::Icon::ArrowDown, {0, 1}},
        {"Strafe", k_strafeKey, Engine::Icon::User, {1, 1}},
    }};
    Engine::World& world = a_canvas.GetWorld();
    for (const Button& entry : buttons)
    {
        Engine::Object& object = world.CreateObject(entry.Name, &a_canvas.GetTransform());
        // The slot counts whole buttons away from the corner. Sprint at {1, 0} gets 90 + 1 * (190
        // + 36) = 316 from the right edge and 90 from the bottom; Jump at {0, 0} gets 90 from
        // both.
        const Engine::Vec2 margin = Engine::Vec2{k_buttonMargin} + entry.Slot * (k_buttonSize + k_buttonGap);
        Engine::RectTransform::Of(object).Anchor({1.0f, 1.0f}, Engine::Vec2{k_buttonSize}, margin);
        auto& button = object.AddComponent<Engine::TouchButton>();
        // The button stands for a key, so a changed binding has to change the shared constant and
        // not just this table.
        button.Key = entry.Key;
        button.Glyph = entry.Glyph;
        Engine::Object& label = world.CreateObject("Label", &object.GetTransform());
        // The label is a child anchored to the middle of the button's bottom edge, so it follows
        // the button. Its box is 1.4 times the font size, 47.6 high, to leave room around the
        // letters.
        Engine::RectTransform::Of(label).Anchor({0.5f, 1.0f}, {k_buttonSize, k_labelSize * 1.4f}, {0.0f, 12.0f});
        auto& text = label.AddComponent<Engine::Text>();
        text.Value = entry.Name;
        text.FontSize = k_labelSize;
    }
}

std::optional<PlayerReadout> ReadPlayer(const Engine::World& a_world)
{
    const auto* character = a_world.FindObjectOfType<Vantrel::VZCharacter>();
    // No value means there is no character yet or its movement helper is not there, which differs
    // from a readout with an empty event.
    if (!character || !character->movement)
        return std::nullopt;
    PlayerReadout readout;
    readout.State = StateName(character->currentState);
    // Any mode other than Sprint reads as Locomotion.
    readout.Mode = character->movement->currentMode == Vantrel::VZCharacter_MovementHelper::CharacterMode::Sprint
                       ? "Sprint"
                       : "Locomotion";
    if (const auto* animator = character->kivAnimator.Get(); animator && animator->IsEventPlaying())
    {
        const auto* data = animator->CurrentAnimData();
        const int id = animator->CurrentEvent().EventId;
        // The id is tested for being negative before the cast, which would turn -1 into a huge
        // index. An id without a name leaves the event at its default, and state and mode are
        // still returned.
        if (data && id >= 0 && id < static_cast<int>(data->EventNames.size()))
            readout.Event = data->EventNames[static_cast<std::size_t>(id)];
    }
    return readout;
}
} // namespace Content
