#pragma once

// Small components around the ad services: a second remote-configuration starter that only logs,
// a reader of five stop switches, a big banner tied to a screen's enabled state, a countdown to a
// gameplay interstitial, the revenue service's starter and an analytics wrapper.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/services/revenue_tracker.h"
#include "engine/ui/graphics.h"
#include "game/services/remote_starter.h"

#include <cstdint>
#include <string>

namespace Game
{
class AdsManager;

// Runs the start-up chain for its log lines only; the game reads nothing it writes.
class MyFirebase : public RemoteStarter
{
public:
    Engine::Ref<AdsManager> adsData; // not read
};

// Reads five stop switches from whatever the remote configuration holds when it wakes.
class FirebaseRemote : public Engine::Component
{
public:
    bool isApppopenStoped = false;
    bool isBannerStoped = false;
    bool isInterStoped = false;
    bool isVideoStoped = false;
    bool isInterVideoStoped = false;
    std::string appopenkey = "stopappopen";
    std::string bannerskey = "stopbanner";
    std::string interkey = "stopinter";
    std::string videokey = "stopvideo";
    std::string videointerkey = "stopvideointer";

    void Awake() override { UpdateAdConfig(); }
    void UpdateAdConfig();
};

// The big banner while its object is enabled, the top banners again when it is disabled.
class BigBannerShow : public Engine::Component
{
public:
    void OnEnable() override;
    void OnDisable() override;
};

// A countdown overlay before a gameplay interstitial; it stands still without a connection.
class TimerAd : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> TimerAdBG;
    float time = 0.0f;         // seconds left
    float ReducingTime = 0.0f; // seconds counted down each round
    Engine::Ref<Engine::Text> Countdown;
    std::int32_t timeinInt = 0;
    bool onetime = false; // the overlay is up

    void Start() override { time = ReducingTime; }
    void Update() override;
};

// Starts the ad-revenue service with the application's key (a setting when the scene gives none).
class SolarEngineInit : public Engine::Component
{
public:
    std::string AppKey;

    void Start() override;
    void onInitCallback(int a_code);
    void attributionCallback(int a_errorCode, const Engine::Attribution* a_attribution);
};

// Analytics events by name, for screens that bind them.
class FireBase_Event : public Engine::Component
{
public:
    static FireBase_Event* instance;

    void Awake() override;
    void OnDestroy() override;
    void Log_FB_Event(const std::string& a_log);
    void MissionOrLevelStartedEventLog(const std::string& a_GameMode, int a_LevelNumber);
    void MissionOrLevelFailEventLog(const std::string& a_GameMode, int a_LevelNumber);
    void MissionOrLevelCompletedEventLog(const std::string& a_GameMode, int a_LevelNumber);
    void MissionOrLevelPauseEventLog(const std::string& a_GameMode, int a_LevelNumber);
};
} // namespace Game
