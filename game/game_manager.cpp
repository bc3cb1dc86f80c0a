/*
 * The first object to wake becomes Instance and is bound as the timer ad's hold; Start, Update and
 * OnApplicationQuit return early on any other. Start takes the countdown's length from the ad
 * facade, and Update runs it down by frame time in gameplay scenes. At zero, Update sets
 * onetimeShowInter and requests the ad. The countdown then stands still until ReleaseTimerAd
 * clears that flag.
 */
#include "game/game_manager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/services/services.h"
#include "engine/ui/graphics.h"
#include "game/ad_facade.h"
#include "game/game_settings.h"

#include <fmt/format.h>

namespace
{
constexpr const char* k_firstLaunchKey = "FisrtLaunch";
constexpr int k_loadInterstitialAd = 5;
constexpr int k_frameRate = 60;

bool IsGameplayScene(const std::string& a_name) { return a_name == "GamePlay" || a_name == "SecoundMode"; }
} // namespace

void GameManager::LoadScene(const std::string& NextSceneName)
{
    nextSceneName = NextSceneName;
    GetWorld().LoadScene(scene.LoadingScene);
}

void GameManager::LogEvent(const std::string& Log)
{
    if (Engine::Services* services = Engine::Services::Current())
        services->GetAnalytics().LogEvent(Log);
}

void GameManager::Awake()
{
    if (Instance)
    {
        Destroy(GetObject());
        return;
    }
    Instance = this;
    GetWorld().KeepAcrossLoads(GetObject());
    Game::TimerAdHold::Bind(this);
}

void GameManager::OnDestroy() { Game::TimerAdHold::Unbind(this); }

void GameManager::HoldTimerAd()
{
    onetimeShowInter = true;
    RemainingTime = CallTimer;
    if (LoadingAdText)
        ShowAdLabel(false);
}

void GameManager::ReleaseTimerAd()
{
    onetimeShowInter = false;
    RemainingTime = CallTimer;
}

void GameManager::Start()
{
    if (!IsInstance())
        return;
    // Copied this once: remote values that arrive later do not reach the countdown.
    if (AdFacade* ads = Ads())
    {
        CallTimer = ads->TimerAd();
        CanShowTimerAd = ads->isTimerAdShowing();
    }
    Engine::SettingsStore& settings = GameSettings();
    // The key's presence is tested, not its value, so later launches keep the stored balance and
    // room progress.
    if (!settings.HasKey(k_firstLaunchKey))
    {
        settings.SetInt(k_firstLaunchKey, k_firstLaunchMark);
        settings.SetInt(RoomUnlocked, 0);
        settings.SetInt(economy, k_startingBalance);
    }
    settings.SetInt(interstital, k_loadInterstitialAd);
    Setting();
    if (AdFacade* ads = Ads())
        ads->ShowTopBanners();
}

void GameManager::Setting()
{
    Engine::Clock& clock = GetWorld().Time();
    clock.SetTargetFrameRate(k_frameRate);
    clock.SetSleepTimeout(Engine::Clock::k_neverSleep);
}

void GameManager::Update()
{
    if (!IsInstance() || !CanShowTimerAd || !LoadingAdText)
        return;
    if (!IsGameplayScene(GetWorld().ActiveScene().Name))
    {
        // Refilled on every frame outside gameplay, so a gameplay scene starts with the full
        // CallTimer.
        RemainingTime = CallTimer;
        ShowAdLabel(false);
        return;
    }
    const bool popupOn = GameplayHub && GameplayHub->HoldsCountdown();
    const bool missionRunning = MissionManager && MissionManager->HoldsCountdown();
    // A pop-up or mission pauses without refilling: with 20 seconds left, the count resumes from
    // 20.
    if (popupOn || onetimeShowInter || missionRunning)
    {
        ShowAdLabel(false);
        return;
    }

    RemainingTime -= GetWorld().Time().DeltaTime();
    if (RemainingTime > k_timerAdWarning)
        ShowAdLabel(false);
    else
    {
        ShowAdLabel(true);
        // The cast drops the fraction, so 5.9 reads as 5 and the last second as 0.
        LoadingAdText->Value = fmt::format("Showing Ad in {}", static_cast<int>(RemainingTime));
    }
    if (RemainingTime <= 0.0f)
    {
        // Held until the ad manager's loading panel closes.
        ShowAdLabel(false);
        // Flag and time are set before the request, so a ReleaseTimerAd arriving during that call
        // is not overwritten.
        onetimeShowInter = true;
        RemainingTime = CallTimer;
        if (AdFacade* ads = Ads())
            ads->ShowInter_Loading();
    }
}

void GameManager::ShowAdLabel(bool a_shown)
{
    // Dereferences LoadingAdText unchecked, so callers must test it first, as HoldTimerAd and
    // Update do.
    Engine::Object& label = LoadingAdText->GetObject();
    label.SetActive(a_shown);
    // The parent is switched too, which also hides or shows whatever else sits under it.
    if (Engine::Transform* parent = label.GetTransform().Parent())
        parent->GetObject().SetActive(a_shown);
}

void GameManager::OnApplicationQuit()
{
    if (!IsInstance())
        return;
    Engine::SettingsStore& settings = GameSettings();
    settings.DeleteKey("BgCounter");
    settings.DeleteKey("PreviousNumber");
    settings.SetInt("BgCounterReset", 1);
}
