#pragma once

#include "engine/scene/component.h"

namespace Wd::Orrindale
{
// A coin that spins and pays coinAmount to the wallet when the player (layer 8 or 13) touches it.
class CoinModel : public Engine::Component
{
public:
    static constexpr int k_playerLayer = 8;
    static constexpr int k_vehicleLayer = 13;

    float yAngle = 1.0f; // degrees about the local axes per frame, not scaled by time
    float xAngle = 0.0f;
    float zAngle = 0.0f;
    int coinAmount = 0;

    void Update() override;
    void OnTriggerEnter(Engine::Collider& a_other) override;

private:
    bool m_taken = false; // paid; the object goes at the end of the frame
};
} // namespace Wd::Orrindale
