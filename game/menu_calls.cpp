/*
 * Passes requests from the menu screens on to the game's shared objects, looking each one up at
 * the moment of the call, so no screen has to keep a pointer of its own. The one piece of state is
 * the outcome of a rewarded request. It travels inside the ad callback and is shared by its
 * copies, so the release of the last copy is what tells the screen that no reward came.
 */
#include "game/menu_calls.h"

#include "engine/core/lifetime.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/ad_facade.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"

#include <memory>
#include <utility>

namespace Menus
{
namespace
{
// Lives as long as some copy of a rewarded request's callback does: once the last one goes
// without having paid, the request ended unpaid.
struct RewardOutcome
{
    Engine::LifetimeWatch Owner;
    std::function<void()> Unpaid;
    bool Paid = false;

    // The owner is checked because Unpaid belongs to the screen that asked and must not run after
    // that screen is destroyed.
    ~RewardOutcome()
    {
        if (!Paid && Unpaid && Owner.Alive())
            Unpaid();
    }
};
} // namespace

void SetShown(const Engine::Ref<Engine::Object>& a_object, bool a_shown)
{
    if (Engine::Object* object = a_object.Get())
        object->SetActive(a_shown);
}

bool IsShown(const Engine::Ref<Engine::Object>& a_object)
{
    const Engine::Object* object = a_object.Get();
    return object && object->ActiveInHierarchy();
}

void Click()
{
    if (auto* sounds = Wd::Orrindale::GamePlaySoundManager::instance.Get(); sounds && sounds->buttonClick)
        sounds->buttonClick->Play();
}

void ShowBigBanner()
{
    if (Game::AdsCalling* ads = Ads())
        ads->ShowBigBanner();
}

void HideBigBanner()
{
    if (Game::AdsCalling* ads = Ads())
        ads->HideBigBanner();
}

void ShowInterstitial()
{
    if (Game::AdsCalling* ads = Ads())
        ads->ShowInter_Loading();
}

void RequestRewarded(const Engine::Component& a_owner, std::function<void()> a_reward, std::function<void()> a_unpaid)
{
    auto outcome = std::make_shared<RewardOutcome>();
    outcome->Owner = a_owner.Watch();
    outcome->Unpaid = std::move(a_unpaid);
    Engine::OwnedCallback<> callback(a_owner.Watch(),
                                     [outcome, reward = std::move(a_reward)]
                                     {
                                         // Set before the reward runs, so the destructor already
                                         // counts the request as paid whatever the reward does.
                                         outcome->Paid = true;
                                         reward();
                                     });
    // Leaves the callback as the only holder. If the ad side drops it at once, Unpaid runs then;
    // without a facade it runs as this function returns.
    outcome.reset();
    if (Game::AdsCalling* ads = Ads())
        ads->ShowRewarded(std::move(callback));
}

void LogEvent(const std::string& a_name)
{
    if (GameManager::Instance)
        GameManager::LogEvent(a_name);
}

void SendAnalytics(const std::string& a_name)
{
    if (Engine::Services* services = Engine::Services::Current())
        services->GetAnalytics().LogEvent(a_name);
}

bool ChangeScene(const std::string& a_scene)
{
    GameManager* manager = GameManager::Instance.Get();
    if (!manager)
        return false;
    // Read before LoadScene, while the active scene is still the one being left.
    manager->PreviousScene = manager->GetWorld().ActiveScene().BuildIndex;
    manager->LoadScene(a_scene);
    return true;
}
} // namespace Menus
