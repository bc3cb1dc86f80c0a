/*
 * Tests the coin by calling its trigger handler directly with colliders on different layers, and
 * by letting frames turn it. Both tests start the "Boot" scene first, which supplies the game
 * manager and the economy; the payout is read from the "Bucks" setting.
 */
#include "game_fixture.h"

// Physics headers only: they and the screen's cannot meet in one file.
#include "engine/physics/collider.h"
#include "game/coin_model.h"
#include "game/economy.h"
#include "game/game_manager.h"

namespace GameTesting
{
namespace
{
class Coin : public GameTest
{
protected:
    Coin()
    {
        AddScene("Boot", 0,
                 [](Engine::World& a_world)
                 {
                     Add<GameManager>(a_world, "GameManager");
                     Add<Wd::Orrindale::Economy>(a_world, "Economy");
                 });
    }
};

TEST_F(Coin, ACoinPaysOnceWhenTouchedFromThePlayerLayersAndStaysOtherwise)
{
    ASSERT_TRUE(runtime->StartIn("Boot"));
    Frames(1);
    struct Case
    {
        int Layer;
        int Expected;
    };
    // Layers 0 and 7 leave the balance at 150, while 8 and 13 add the coin's 25 to make 175.
    for (const Case c : {Case{0, 150}, Case{7, 150}, Case{8, 175}, Case{13, 175}})
    {
        settings().SetInt("Bucks", 150);
        Engine::Object& coin = world().CreateObject("Coin");
        auto& model = coin.AddComponent<Wd::Orrindale::CoinModel>();
        model.coinAmount = 25;
        Engine::Object& toucher = world().CreateObject("Toucher");
        toucher.SetLayer(c.Layer);
        auto& collider = toucher.AddComponent<Engine::BoxCollider>();

        model.OnTriggerEnter(collider);
        // No frame runs between the two calls, so the coin object still exists; paying twice would
        // give 200.
        model.OnTriggerEnter(collider); // a second contact before the coin is gone
        EXPECT_EQ(settings().GetInt("Bucks"), c.Expected) << "layer " << c.Layer;
        EXPECT_EQ(coin.IsDestroying(), c.Expected != 150);
        world().Destroy(toucher);
        Frames(1);
    }
}

TEST_F(Coin, ACoinTurnsByItsAnglesEveryFrameWhateverTheTimeScale)
{
    ASSERT_TRUE(runtime->StartIn("Boot"));
    Engine::Object& coin = world().CreateObject("Coin");
    auto& model = coin.AddComponent<Wd::Orrindale::CoinModel>();
    model.yAngle = 3.0f;
    world().Time().SetTimeScale(0.0f);
    Frames(10);
    // Three degrees a frame for ten frames make 30, even though scaled time stands still.
    EXPECT_NEAR(coin.GetTransform().LocalEulerAngles().y, 30.0f, 1e-3f);
}
} // namespace
} // namespace GameTesting
