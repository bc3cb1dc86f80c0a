/*
 * Runs the player's sprint stamina as a timer in seconds and switches the player's controls, body
 * and camera. Each frame Update drains the timer while the character sprints; once it is used up,
 * running is blocked and isEnergyLow turns the following frames over to refilling. Waiting long
 * enough or a granted refill ends in ResetStamina, which restores the timer, the bar, the buttons
 * and the right to run together. GetPlayer chooses the character all this acts on and starts it
 * with full stamina.
 */
#include "game/control_switching.h"

#include "character/character.h"
#include "character/movement_helper.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/game_manager.h"
#include "game/parkour_manager.h"
#include "game/sound_manager.h"

#include <limits>

namespace
{
// An empty reference is passed over, so optional scene objects need no test at the call.
void Show(const Engine::Ref<Engine::Object>& a_object, bool a_shown)
{
    if (a_object)
        a_object->SetActive(a_shown);
}

bool Sprinting(const Vantrel::VZCharacter* a_character)
{
    return a_character && a_character->movement &&
           a_character->movement->currentMode == Vantrel::VZCharacter_MovementHelper::CharacterMode::Sprint;
}
} // namespace

void ControlSwitching::Awake()
{
    if (maxStamina < k_minimumStamina)
        Engine::Log::Warning("ControlSwitching: maxStamina {} is below {} seconds; {} is used", maxStamina,
                             k_minimumStamina, k_minimumStamina);
}

// Awake only warns and leaves maxStamina as it is, so code that needs the full time must call this
// instead of reading the field.
int ControlSwitching::Stamina() const { return maxStamina < k_minimumStamina ? k_minimumStamina : maxStamina; }

void ControlSwitching::ResetStamina()
{
    if (fillBar)
        fillBar->SetFillAmount(1.0f);
    isEnergyLow = false;
    timeRemaining = static_cast<float>(Stamina());
    Show(staminaBtn, false);
    Show(runButton, true);
    if (vzChar)
        vzChar->setCanRun(true);
}

void ControlSwitching::GetPlayer(Engine::Object& targetPlayer)
{
    // An object without PlayerData leaves both references empty; the stamina still resets, and the
    // steps that need a character are skipped.
    currentPlayer = targetPlayer.GetComponent<PlayerData>();
    vzChar = currentPlayer ? currentPlayer->character : Engine::Ref<Vantrel::VZCharacter>{};
    ResetStamina();
}

void ControlSwitching::Reset_Stamina()
{
    if (auto* sound = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sound && sound->buttonClick)
        sound->buttonClick->Play();
    // Without a facade the refill is granted at once. Otherwise it sits in the callback, so
    // stamina changes when that runs and not merely because the button was pressed.
    if (!Ads())
    {
        ResetStamina();
        return;
    }
    Ads()->ShowRewarded(Engine::OwnedCallback<>(Watch(),
                                                [this]
                                                {
                                                    GameManager::LogEvent("player_energy_fill_with_ad");
                                                    ResetStamina();
                                                }));
}

void ControlSwitching::Set_PlayerControl(bool state, Engine::Object* playerPos)
{
    Show(playerCamera, state);
    Show(playercanvas, state);
    Engine::Object* body = vzChar ? &vzChar->GetObject() : nullptr;
    if (!body)
        return;
    // The body is moved before it is activated, so it does not become active at its old place.
    // When control is taken away the position is left alone.
    if (state && playerPos)
        body->GetTransform().SetPositionAndRotation(playerPos->GetTransform().Position(),
                                                    playerPos->GetTransform().Rotation());
    body->SetActive(state);
}

Engine::Object* ControlSwitching::FindClosestPoint(const Engine::Object& Target) const
{
    Engine::Object* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const Engine::Vec3 from = Target.GetTransform().Position();
    for (const Engine::Ref<Engine::Object>& point : spawnPoints)
    {
        if (!point)
            continue;
        const float distance = glm::distance(from, point->GetTransform().Position());
        // Starting from infinity lets the first usable point win, and the strict comparison keeps
        // the earlier of two equally near ones: distances 4, 2, 2 pick the second. The result is
        // null when every entry is empty, so callers must test it.
        if (distance < best)
        {
            best = distance;
            closest = point.Get();
        }
    }
    if (!closest)
        Engine::Log::Warning("No spawn points available.");
    return closest;
}

void ControlSwitching::Start() { ResetStamina(); }

void ControlSwitching::Update()
{
    const bool sprinting = Sprinting(vzChar.Get());
    const float dt = Engine::Time::DeltaTime();
    // Low energy is tested first, so the timer refills even if the character is still in sprint
    // mode.
    if (isEnergyLow)
        Refill(dt);
    else if (sprinting)
        Drain(dt);
    ShowRunParticles(sprinting);
}

void ControlSwitching::Drain(float a_deltaTime)
{
    const float full = static_cast<float>(Stamina());
    // The frame that uses up the last of the time still returns here; the block on running follows
    // on the next sprinting frame. With 0.01 left and a frame of 0.02 the timer goes to -0.01
    // first.
    if (timeRemaining > 0.0f)
    {
        timeRemaining -= a_deltaTime;
        if (fillBar)
            fillBar->SetFillAmount(timeRemaining / full);
        return;
    }
    if (fillBar)
        fillBar->SetFillAmount(0.0f);
    if (vzChar)
        vzChar->setCanRun(false);
    // From here Update calls Refill instead, so the event is logged once per exhaustion.
    isEnergyLow = true;
    Show(runButton, false);
    Show(staminaBtn, true);
    GameManager::LogEvent("player_energy_low");
}

void ControlSwitching::Refill(float a_deltaTime)
{
    const int full = Stamina();
    // Half the full time is enough to recover, and the bar is measured against that half so that
    // it fills as recovery ends. With 15 seconds the integer division gives 7: after about 7
    // seconds of waiting ResetStamina puts the timer at 15.
    const float half = static_cast<float>(full / 2);
    if (timeRemaining < static_cast<float>(full))
    {
        timeRemaining += a_deltaTime;
        if (fillBar)
            fillBar->SetFillAmount(timeRemaining / half);
    }
    if (timeRemaining >= half)
    {
        GameManager::LogEvent("player_auto_energy_filled");
        ResetStamina();
    }
}

void ControlSwitching::ShowRunParticles(bool a_sprinting) const
{
    if (!currentPlayer)
        return;
    for (const Engine::Ref<Engine::Object>& particle : currentPlayer->runPartical)
        Show(particle, a_sprinting);
}
