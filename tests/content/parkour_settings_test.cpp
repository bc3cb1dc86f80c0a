// The player's parkour settings: every move twice, in the order the check needs, bound to a
// database by name.

#include "content/parkour_settings.h"
#include "engine/animation/animation_clip.h"
#include "motion/database/anim_data.h"

#include <gtest/gtest.h>

namespace Content
{
namespace
{
using Kind = Vantrel::VZAnimationEventType;

TEST(ParkourSettings, EveryMoveHasAStandingAndARunningEventLowObstaclesFirst)
{
    auto settings = PlayerParkourSettings();
    std::vector<Kind> kinds;
    for (const Vantrel::ParkourCapability& capability : settings->capabilities)
    {
        kinds.push_back(capability.eventType);
        ASSERT_TRUE(capability.standingEvent && capability.runningEvent);
        EXPECT_NE(capability.standingEvent, capability.runningEvent);
        EXPECT_EQ(capability.standingEvent->VZEventType, capability.eventType);
        const int contacts = capability.runningEvent->ContactCountToWarp;
        // Over-moves land beyond the obstacle: the landing spot needs two contact offsets.
        EXPECT_EQ(capability.runningEvent->contactInfos.size(), contacts == 3 ? 3u : 1u);
        EXPECT_FALSE(capability.runningEvent->animationClipInfos.front().actions.empty());
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::parkour_vaultlow, Kind::parkour_mantlelow, Kind::parkour_vaultfenceclear,
                                        Kind::parkour_mantle, Kind::parkour_vaultfenceclear_reallyhigh,
                                        Kind::parkour_mantle_reallyhigh}));
    EXPECT_EQ(ParkourMoves().size(), 12u);
    // The obstacle table: a low vault clears 0.8 m, a fence 0.3 m, and a mantle clears nothing.
    EXPECT_GE(settings->capabilities[0].runningEvent->maxPlatformDepth, 0.8f);
    EXPECT_GE(settings->capabilities[2].runningEvent->maxPlatformDepth, 0.3f);
    EXPECT_LT(settings->capabilities[2].runningEvent->maxPlatformDepth, 0.8f);
    EXPECT_LT(settings->capabilities[3].runningEvent->maxPlatformDepth, 0.0f);
}

TEST(ParkourSettings, EventsAndClipsAreFoundByName)
{
    Kiv::KivAnimData data;
    data.EventNames = {"Jump", "Mantle_Running", "VaultLow_Standing"};
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = "VaultLow_Standing";
    clip->Length = 1.2f;
    data.Clips = {Kiv::ClipReference::Of(clip)};

    auto settings = PlayerParkourSettings();
    BindParkourEvents(*settings, data);
    const auto& vault = settings->capabilities[0].standingEvent;
    EXPECT_EQ(vault->Id, 2);
    EXPECT_EQ(vault->animationClipInfos.front().clip, clip);
    EXPECT_EQ(settings->capabilities[3].runningEvent->Id, 1);
    // Not in the database: no event, no clip.
    EXPECT_EQ(settings->capabilities[0].runningEvent->Id, -1);
    EXPECT_EQ(settings->capabilities[0].runningEvent->animationClipInfos.front().clip, nullptr);
}
} // namespace
} // namespace Content
