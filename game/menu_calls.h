#pragma once

// What the menu screens ask of the kept objects of the first scene: the click sound, the ad
// facade, the game manager's events and scene changes. Each call is skipped when its object is
// missing, so a screen also runs on its own.

#include "engine/device/owned_callback.h"
#include "engine/scene/ref.h"

#include <functional>
#include <string>

namespace Engine
{
class Component;
class Object;
} // namespace Engine

namespace Menus
{
void SetShown(const Engine::Ref<Engine::Object>& a_object, bool a_shown);
bool IsShown(const Engine::Ref<Engine::Object>& a_object);

// The sound manager's button click.
void Click();

void ShowBigBanner();
void HideBigBanner();
// The facade's interstitial with its loading panel.
void ShowInterstitial();
// A rewarded ad whose a_reward runs once when it pays, never once a_owner is destroyed. a_unpaid,
// when given, runs instead once the request has ended without paying (skipped, refused, no ad,
// no facade), so that a screen waiting for the answer can offer the ad again.
void RequestRewarded(const Engine::Component& a_owner, std::function<void()> a_reward,
                     std::function<void()> a_unpaid = {});

// An event through the game manager, sent only while there is one.
void LogEvent(const std::string& a_name);
// An event straight to the analytics service.
void SendAnalytics(const std::string& a_name);

// Leaves the active scene for a_scene through the game manager and the loading scene, recording
// the build index left; false without a game manager.
bool ChangeScene(const std::string& a_scene);
} // namespace Menus
