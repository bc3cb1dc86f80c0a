#include "game_fixture.h"

#include "engine/ui/daily_rewards.h"
#include "engine/ui/widget.h"
#include "game/game_settings.h"

namespace GameTesting
{
namespace
{
class GameKeys : public GameTest
{
protected:
    Engine::DailyRewardsPanel& Panel()
    {
        Engine::Object& canvas = world().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::Object& object = world().CreateObject("Rewards", &canvas.GetTransform());
        Engine::DailyRewardsPanel& panel = object.AddComponent<Engine::DailyRewardsPanel>();
        panel.Store = &::GameKeys();
        return panel;
    }
};

TEST_F(GameKeys, APanelsClaimIsKeptInTheDevicesStoreAcrossRestarts)
{
    Engine::DailyRewardsPanel& first = Panel();
    ASSERT_TRUE(first.Claim());
    EXPECT_EQ(settings().GetInt(Engine::DailyRewardsPanel::k_lastRewardKey), 1);
    const std::string claimed = settings().GetString(Engine::DailyRewardsPanel::k_lastRewardTimeKey);
    EXPECT_FALSE(claimed.empty());

    // The same adapter now speaks for the new device's store, read back from the file.
    Restart();
    ASSERT_TRUE(settings().Persistent());
    EXPECT_EQ(settings().GetString(Engine::DailyRewardsPanel::k_lastRewardTimeKey), claimed);
    Engine::DailyRewardsPanel& again = Panel();
    EXPECT_EQ(again.LastDay(), 1);
    EXPECT_FALSE(again.ReadyToClaim()) << "a day has not passed";

    // Values of another type read as the caller's default, as the widget expects of any store.
    settings().SetString("Mixed", "text");
    EXPECT_EQ(::GameKeys().GetInt("Mixed", 7), 7);
    EXPECT_TRUE(::GameKeys().HasKey("Mixed"));
}
} // namespace
} // namespace GameTesting
