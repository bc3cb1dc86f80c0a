#pragma once

// The coin wallet and the coin label. The balance lives only in the
// settings store (under GameManager::economy), so it survives restarts and nothing caches it.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace Engine
{
class Text;
}

namespace Wd::Orrindale
{
class Economy : public Engine::Component
{
public:
    static inline Engine::Ref<Economy> instance;

    // The new balance. Sums beyond the range of a stored int stop at its ends rather than wrap.
    int AddCoins(int amount);
    // No lower bound: callers compare with the price first.
    int SubCoins(int amount);
    // 0 when nothing is stored.
    int GetCoins() const;

    void Awake() override;
};

// Writes the balance into the text on its own object each frame while a wallet exists.
class Coins : public Engine::Component
{
public:
    Engine::Ref<Engine::Text> text;

    void Start() override;
    void Update() override;
};

} // namespace Wd::Orrindale
