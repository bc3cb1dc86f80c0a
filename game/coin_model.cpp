#include "game/coin_model.h"

// Physics only: its headers and the screen's cannot meet in one file.
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "game/economy.h"

namespace Wd::Orrindale
{
void CoinModel::Update() { GetTransform().Rotate(Engine::Vec3{xAngle, yAngle, zAngle}); }

void CoinModel::OnTriggerEnter(Engine::Collider& a_other)
{
    const int layer = a_other.GetObject().Layer();
    if (m_taken || (layer != k_vehicleLayer && layer != k_playerLayer))
        return;
    m_taken = true;
    if (Economy* wallet = Economy::instance.Get())
        wallet->AddCoins(coinAmount);
    Destroy(GetObject());
}
} // namespace Wd::Orrindale
