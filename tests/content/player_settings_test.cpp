/*
 * Checks that the player's jump configuration takes its event ids from an event list by name, and
 * that a footstep event reaches the component that plays footstep sounds. Each test builds its own
 * data, so neither relies on the other having run.
 */
#include "content/player_settings.h"

#include "character/footstep_events.h"
#include "content/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "motion/database/anim_data.h"
#include "motion/database/event_data.h"

#include <gtest/gtest.h>

namespace Content
{
namespace
{
TEST(PlayerSettings, TheJumpsEventsAreFoundByName)
{
    auto config = PlayerConfig();
    ASSERT_TRUE(config->configJump);
    auto data = Engine::Asset::Create<Kiv::KivAnimData>("Events");
    // An event's Id is its position in this list, so reordering it changes the numbers expected
    // below: Jump is third and gets 2, LandRoll second and gets 1.
    data->EventNames = {"Turn90_Left", "LandRoll", "Jump", "Land", "LandHeavy"};
    BindPlayerEvents(*config, *data);
    const auto& jump = *config->configJump;
    EXPECT_EQ(jump.jump_EventDef->Id, 2);
    EXPECT_EQ(jump.landing_EventDef->Id, 3);
    EXPECT_EQ(jump.landingHeavy_EventDef->Id, 4);
    EXPECT_EQ(jump.landingHeavyForwardClear_EventDef->Id, 1);
    // Each configuration has definitions of its own: their contact lists are written per use.
    EXPECT_NE(PlayerConfig()->configJump->jump_EventDef, jump.jump_EventDef);
}

TEST(PlayerSettings, FootstepsPlayTheFootstepSounds)
{
    const auto& sounds = FootstepSounds();
    ASSERT_EQ(sounds.size(), 4u);
    for (const auto& sound : sounds)
    {
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->Length(), 0.05);
    }
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::Object& model = runtime.GetWorld().CreateObject("Model");
    AddFootstepSounds(model);
    auto* shuffle = model.GetComponent<Vantrel::PlayRandomAudio>();
    ASSERT_NE(shuffle, nullptr);
    runtime.RunFrames(30);
    // The event enters through one component and its effect is read from another on the same
    // model.
    model.GetComponent<Vantrel::VZDispatchAnimationEvents>()->OnFootstepEvent(1, "", 0.2f);
    EXPECT_EQ(shuffle->currIndex, 1);
}
} // namespace
} // namespace Content
