/*
 * Builds the runner's configuration, ties its jump events to a motion database and gives a model
 * its footstep sounds. PlayerConfig creates event definitions that carry only names, so
 * BindPlayerEvents has to run on the same configuration once a database is there. The footstep
 * part stands apart from both and works on the animated object alone.
 */
#include "content/player_settings.h"

#include "character/footstep_events.h"
#include "content/motion/locomotion_set.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"
#include "motion/database/anim_data.h"
#include "motion/database/event_data.h"

namespace Content
{
namespace
{
constexpr float k_footstepVolume = 0.35f;

std::shared_ptr<Kiv::KivEventDefinition> EventByName(const char* a_name)
{
    auto definition = Engine::Asset::Create<Kiv::KivEventDefinition>(a_name);
    definition->EventName = a_name;
    // The jump and the landings start from whatever pose the character is in: the trajectory
    // and the pose choose among their entries, the one contact only places the landing.
    definition->MatchPose = true;
    definition->MatchTrajectory = true;
    return definition;
}

// Only the speed and the warp rate differ between the modes; the other values are common to all
// six records. The values are given by position, so their order has to follow the fields of
// LocomotionModeSettings.
Vantrel::LocomotionModeSettings Record(float a_speed, float a_warpRate)
{
    return Vantrel::LocomotionModeSettings{a_speed, 18.0f, 15.0f, a_warpRate, false, 0.5f, 1.5f, 1.0f, 1.0f};
}
} // namespace

std::shared_ptr<Vantrel::VZCharacterBaseConfig> PlayerConfig()
{
    auto config = Engine::Asset::Create<Vantrel::VZCharacterBaseConfig>("PlayerConfig");
    config->description = "The runner: walk, run and sprint at the speeds of the synthesised gaits.";
    config->walkSettings = Record(k_walkModeSpeed, 30.0f);
    config->runSettings = Record(k_runModeSpeed, 30.0f);
    config->sprintSettings = Record(k_sprintModeSpeed, 90.0f);
    config->crouchSettings = Record(k_crouchModeSpeed, 30.0f);
    config->crouchStrafeSettings = Record(k_crouchModeSpeed, 30.0f);
    config->strafeSettings = Record(k_strafeModeSpeed, 30.0f);

    auto jump = Engine::Asset::Create<Vantrel::VZJumpSettings>("PlayerJump");
    jump->jumpHeight = k_jumpHeight;
    jump->jumpBigHeight = k_bigJumpHeight;
    jump->jump_EventDef = EventByName("Jump");
    jump->landing_EventDef = EventByName("Land");
    jump->landingHeavy_EventDef = EventByName("LandHeavy");
    jump->landingHeavyForwardClear_EventDef = EventByName("LandRoll");
    config->configJump = jump;
    return config;
}

void BindPlayerEvents(Vantrel::VZCharacterBaseConfig& a_config, const Kiv::KivAnimData& a_data)
{
    if (!a_config.configJump)
        return;
    auto& jump = *a_config.configJump;
    // The list holds copies of the shared pointers, so validating through them still changes the
    // definitions that the configuration owns.
    for (const auto& definition : {jump.jump_EventDef, jump.landing_EventDef, jump.landingHeavy_EventDef,
                                   jump.landingHeavyForwardClear_EventDef})
    {
        if (definition)
            definition->ValidateEventId(&a_data);
    }
}

void AddFootstepSounds(Engine::Object& a_model)
{
    // The source comes first because the two components below both keep its address.
    auto& source = a_model.AddComponent<Engine::AudioSource>();
    source.SetVolume(k_footstepVolume);
    auto& shuffle = a_model.AddComponent<Vantrel::PlayRandomAudio>();
    shuffle.clips = FootstepSounds();
    shuffle.audioSource = &source;
    auto& dispatch = a_model.AddComponent<Vantrel::VZDispatchAnimationEvents>();
    dispatch.audioSource = &source;
    // The handler holds shuffle by reference and so must not run after that component is gone.
    dispatch.onAnyFootstep.Add(shuffle.Watch(), [&shuffle](const Vantrel::VZFootstepEvent&) { shuffle.PlayNext(); });
}
} // namespace Content
