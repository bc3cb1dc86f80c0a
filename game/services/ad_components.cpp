/*
 * These components connect scene objects to the engine's services and to the ad manager. Both may
 * be absent, so the code looks them up at each use and does nothing without them. The banner and
 * countdown components drive AdsCalling from enable, disable and update callbacks. The
 * configuration reader copies remote switches into its flags, and the revenue starter passes its
 * callbacks to the tracker before initialising it. The analytics wrapper keeps one shared instance
 * across scene loads and sends its level events through a single logging method.
 */
#include "game/services/ad_components.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "game/services/ads_calling.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Game
{
FireBase_Event* FireBase_Event::instance = nullptr;

namespace
{
// The revenue service's application key, when the scene gives none.
constexpr const char* k_revenueKeySetting = "revenueAppKey";
} // namespace

// Reads the switches in the order listed and stops at the first one without a boolean value. If
// videokey has none, the app-open and interstitial flags are already updated, while the video,
// banner and interstitial-video flags keep their earlier values.
void FirebaseRemote::UpdateAdConfig()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    const Engine::RemoteConfig& remote = services->Remote();
    try
    {
        for (auto [key, flag] : {std::pair{&appopenkey, &isApppopenStoped}, std::pair{&interkey, &isInterStoped},
                                 std::pair{&videokey, &isVideoStoped}, std::pair{&bannerskey, &isBannerStoped},
                                 std::pair{&videointerkey, &isInterVideoStoped}})
        {
            // The optional keeps a missing or non-boolean value apart from a real false.
            const std::optional<bool> value = remote.GetValue(*key).Boolean();
            if (!value)
                throw std::runtime_error(*key);
            *flag = *value;
        }
    }
    catch (const std::exception&)
    {
        Engine::Log::Error("Could not get remote Values");
    }
}

void BigBannerShow::OnEnable()
{
    if (AdsCalling::instance)
        AdsCalling::instance->ShowBigBanner();
}

void BigBannerShow::OnDisable()
{
    if (AdsCalling::instance)
        AdsCalling::instance->HideBigBanner();
}

// Counts down only while the device has a network. The overlay goes up once per round, when less
// than six seconds remain, and its number is truncated: 5.9 shows "5" and anything below 1 shows
// "0".
void TimerAd::Update()
{
    const Engine::Device* device = Engine::Device::Current();
    if (!device || !device->HasNetwork())
        return;
    time -= Engine::Time::DeltaTime();
    if (time < 6.0f)
    {
        if (!onetime)
        {
            onetime = true;
            if (Engine::Object* overlay = TimerAdBG.Get())
                overlay->SetActive(true);
        }
        timeinInt = static_cast<std::int32_t>(time);
        if (Engine::Text* text = Countdown.Get())
            text->Value = std::to_string(timeinInt);
    }
    if (time <= 0.0f)
    {
        // Rearms the overlay and refills the timer before the ad is requested, so the next frame
        // starts a new round.
        onetime = false;
        time = ReducingTime;
        if (Engine::Object* overlay = TimerAdBG.Get())
            overlay->SetActive(false);
        if (AdsCalling::instance)
            AdsCalling::instance->ShowInter_Loading();
    }
}

void SolarEngineInit::Start()
{
    Engine::Services* services = Engine::Services::Current();
    if (!services)
        return;
    const std::string key = AppKey.empty() ? services->Setting(k_revenueKeySetting) : AppKey;
    Engine::RevenueTracker& tracker = services->Revenue();
    tracker.PreInitialize(key);
    Engine::RevenueTrackerConfig config;
    config.LogEnabled = true;
    config.AttributionWaitSeconds = 0;
    // The tracker may call back after this component is gone; the watch is tested before anything
    // touches this.
    const Engine::LifetimeWatch watch = Watch();
    config.OnInitCompleted = [this, watch](int a_code)
    {
        if (watch.Alive())
            onInitCallback(a_code);
    };
    config.OnAttribution = [this, watch](int a_errorCode, const Engine::Attribution* a_attribution)
    {
        if (watch.Alive())
            attributionCallback(a_errorCode, a_attribution);
    };
    tracker.Initialize(key, config, Engine::RevenueRemoteOption{.Enabled = true, .MergeType = 0});
}

void SolarEngineInit::onInitCallback(int a_code)
{
    if (a_code == 0)
        Engine::Log::Message("initialization Success: {}", a_code);
    else
        Engine::Log::Warning("initialization failed: {}", a_code);
}

void SolarEngineInit::attributionCallback(int a_errorCode, const Engine::Attribution* a_attribution)
{
    if (a_errorCode != 0)
    {
        Engine::Log::Message("errorCode = {}", a_errorCode);
        return;
    }
    if (!a_attribution)
        return;
    std::string text = "{";
    // A size above 1 means an entry already follows the opening brace, so the comma goes only
    // between entries: "{a: 1, b: 2". The closing brace comes from the log format, where a doubled
    // brace prints one.
    for (const auto& [name, value] : *a_attribution)
        text += fmt::format("{}{}: {}", text.size() > 1 ? ", " : "", name, value);
    Engine::Log::Message("attSuccessCallback ={}}}", text);
}

// The first instance to wake registers itself and survives scene loads; later ones leave the
// pointer alone.
void FireBase_Event::Awake()
{
    if (instance)
        return; // a later one stays in its scene
    instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
}

void FireBase_Event::OnDestroy()
{
    // Only the registered instance clears the pointer, so destroying a later one does not
    // unregister the first.
    if (instance == this)
        instance = nullptr;
}

void FireBase_Event::Log_FB_Event(const std::string& a_log)
{
    if (Engine::Services* services = Engine::Services::Current())
        services->GetAnalytics().LogEvent(a_log);
}

// Mode "Easy" and level 3 give "LevelStarted_Easy_Level_3". The fail, complete and pause events
// differ only in the leading word, so reports that match on these names depend on the exact
// spelling.
void FireBase_Event::MissionOrLevelStartedEventLog(const std::string& a_GameMode, int a_LevelNumber)
{
    Log_FB_Event(fmt::format("LevelStarted_{}_Level_{}", a_GameMode, a_LevelNumber));
}

void FireBase_Event::MissionOrLevelFailEventLog(const std::string& a_GameMode, int a_LevelNumber)
{
    Log_FB_Event(fmt::format("LevelFail_{}_Level_{}", a_GameMode, a_LevelNumber));
}

void FireBase_Event::MissionOrLevelCompletedEventLog(const std::string& a_GameMode, int a_LevelNumber)
{
    Log_FB_Event(fmt::format("LevelComplete_{}_Level_{}", a_GameMode, a_LevelNumber));
}

void FireBase_Event::MissionOrLevelPauseEventLog(const std::string& a_GameMode, int a_LevelNumber)
{
    Log_FB_Event(fmt::format("LevelPaused_{}_Level_{}", a_GameMode, a_LevelNumber));
}
} // namespace Game
