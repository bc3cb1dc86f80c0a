/*
 * Runs a timed progress bar and then loads the scene named by the game manager. Start() may ask
 * for an interstitial, depending on the scene just left, and starts the Loading() routine, which
 * advances once per frame until the delay has passed. Banners follow the component's enabling and
 * disabling, and the routine adds its own outside the main menu.
 */
#include "game/loading_screen.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "game/ad_facade.h"
#include "game/game_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int k_backgroundCycle = 3;
}

void loadingscreen::Awake()
{
    RegisterMethod("ShowAppOpenAD",
                   []
                   {
                       if (Game::AdsCalling* ads = Ads())
                           ads->ShowAppopen();
                   });
    RegisterMethod("BGSet", [this] { BGSet(); });
}

void loadingscreen::OnEnable()
{
    // Timed to come one second before the progress bar is full.
    if (showAppopen)
        Invoke("ShowAppOpenAD", delay - 1.0f);
    if (Game::AdsCalling* ads = Ads())
        ads->ShowBigBanner();
}

void loadingscreen::OnDisable()
{
    if (Game::AdsCalling* ads = Ads())
        ads->HideBigBanner();
}

bool loadingscreen::InMainMenu() const { return GetWorld().ActiveScene().BuildIndex == k_mainMenuIndex; }

void loadingscreen::Start()
{
    const GameManager* manager = GameManager::Instance.Get();
    if (!InMainMenu() && manager && manager->PreviousScene == k_interstitialFromIndex)
        if (Game::AdsCalling* ads = Ads())
            ads->ShowInter_Loading();
    if (!StartRoutine(Loading()))
        Engine::Log::Error("Loading start Error =>  ");
}

void loadingscreen::ShowProgress(float a_percent)
{
    if (loadingBar)
        loadingBar->Value = fmt::format("{:.0f}%", std::round(a_percent)); // halves away from zero
    if (loadingFill)
        loadingFill->SetFillAmount(a_percent / 100.0f);
}

Engine::Routine loadingscreen::Loading()
{
    // The field starts at 8, so without this reset a delay of 8 seconds or less would skip the
    // bar.
    onLaunchDealy = 0.0f;
    if (!InMainMenu())
        if (Game::AdsCalling* ads = Ads())
            ads->ShowBigBanner();
    // With a delay of 4, one second shows 25%. The clamp holds the last, overshooting frame at
    // 100%. A zero delay never enters the loop, so nothing is divided by it.
    while (delay > onLaunchDealy)
    {
        onLaunchDealy += GetWorld().Time().DeltaTime();
        ShowProgress(std::clamp(onLaunchDealy / delay, 0.0f, 1.0f) * 100.0f);
        co_await Engine::NextFrame();
    }

    if (!InMainMenu())
        if (Game::AdsCalling* ads = Ads())
            ads->HideBigBanner();
    const GameManager* manager = GameManager::Instance.Get();
    if (!manager)
    {
        Engine::Log::Error("Try to load Scene Eroor =>  no game manager names the scene to load");
        co_return;
    }
    const std::string target = manager->nextSceneName;
    if (!GetWorld().LoadScene(target))
    {
        Engine::Log::Error("Try to load Scene Eroor =>  {}", target.empty() ? "no scene named" : target);
        co_return;
    }
    ShowProgress(100.0f);
    Engine::Log::Message("New Scene Loaded =>   {} ", target);
}

void loadingscreen::BGSet()
{
    // A missing picture is skipped, but the counter below still moves on, so one gap does not stop
    // the cycle.
    if (Counter >= 0 && Counter < static_cast<int>(BGs.size()) && BGs[Counter] && BG)
    {
        BG->Picture = BGs[Counter]->Picture;
        BG->GetObject().SetActive(true);
    }
    Counter = Counter == k_backgroundCycle - 1 ? 0 : Counter + 1;
}
