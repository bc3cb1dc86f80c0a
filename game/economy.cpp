/*
 * Changes the coin balance by reading it from the settings store and writing the result straight
 * back, while a label polls the same value each frame.
 */
#include "game/economy.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "game/game_manager.h"
#include "game/game_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Wd::Orrindale
{
namespace
{
// The sum arrives in 64 bits and so cannot overflow before the clamp: 2147483647 plus 5 is stored,
// and returned, as 2147483647.
int StoreBalance(std::int64_t a_balance)
{
    const int balance = static_cast<int>(
        std::clamp<std::int64_t>(a_balance, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    GameSettings().SetInt(GameManager::economy, balance);
    return balance;
}
} // namespace

int Economy::GetCoins() const { return GameSettings().GetInt(GameManager::economy, 0); }

int Economy::AddCoins(int amount) { return StoreBalance(std::int64_t{GetCoins()} + amount); }

int Economy::SubCoins(int amount) { return StoreBalance(std::int64_t{GetCoins()} - amount); }

void Economy::Awake()
{
    // The first wallet outlives scene loads, so a second one, met when its scene loads again,
    // removes its own object.
    if (instance)
    {
        Destroy(GetObject());
        return;
    }
    instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
}

void Coins::Start() { text = GetObject().GetComponent<Engine::Text>(); }

void Coins::Update()
{
    if (const Economy* wallet = Economy::instance.Get(); wallet && text)
        text->Value = std::to_string(wallet->GetCoins());
}

} // namespace Wd::Orrindale
