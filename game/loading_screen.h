#pragma once

// The loading scene's component: a timed progress bar, the banners and ads that go with it, then
// the scene the game manager names. Reached from every named scene change.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

#include <vector>

class loadingscreen : public Engine::Component
{
public:
    // Build index of the main menu, where the loading scene shows no big banner of its own.
    static constexpr int k_mainMenuIndex = 1;
    // Build index of the scene whose players see an interstitial on their way out.
    static constexpr int k_interstitialFromIndex = 6;

    bool showAppopen = false;
    Engine::Ref<Engine::Text> loadingBar;
    float delay = 0.0f;         // seconds of progress before the target loads
    float onLaunchDealy = 8.0f; // seconds of progress so far
    Engine::Ref<Engine::UiImage> loadingFill;
    Engine::Ref<Engine::UiImage> BG;
    std::vector<Engine::Ref<Engine::UiImage>> BGs;
    // Index into BGs of the next background: 0, 1, 2, then 0 again, across loads.
    static inline int Counter = 0;

    // Shows the next background.
    void BGSet();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Engine::Routine Loading();
    void ShowProgress(float a_percent);
    bool InMainMenu() const;
};
