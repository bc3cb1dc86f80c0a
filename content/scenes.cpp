/*
 * Fills the registry with pairs of a scene name and the function that builds the scene. Eight
 * scenes also get an index, running from 0 to 7 without a gap or a repeat, which a new entry has
 * to respect.
 */
#include "content/scenes.h"

#include "content/scenes/animator_demo.h"
#include "content/scenes/controls.h"
#include "content/scenes/district.h"
#include "content/scenes/flat.h"
#include "content/scenes/fortune_wheel.h"
#include "content/scenes/loading.h"
#include "content/scenes/main_menu.h"
#include "content/scenes/menu_scenes.h"
#include "content/scenes/playground.h"
#include "content/scenes/showcase.h"
#include "content/scenes/splash.h"
#include "content/scenes/stress_test.h"
#include "engine/scene/scene_registry.h"

namespace Content
{
void RegisterScenes(Engine::SceneRegistry& a_scenes)
{
    a_scenes.Register("Splash", BuildSplash, 0);
    a_scenes.Register("MainMenu", BuildMainMenu, 1);
    a_scenes.Register("Loading", BuildLoading, 2);
    a_scenes.Register("ModeSelection", BuildModeSelection, 3);
    a_scenes.Register("CharacterSelection", BuildCharacterSelection, 4);
    // These six carry no index, so the name is what identifies them here.
    a_scenes.Register("Flat", BuildFlat);
    a_scenes.Register("Playground", BuildPlayground);
    a_scenes.Register("Showcase", BuildShowcase);
    a_scenes.Register("Controls", BuildControls);
    a_scenes.Register("AnimatorDemo", BuildAnimatorDemo);
    a_scenes.Register("StressTest", BuildStressTest);
    a_scenes.Register("FortuneWheel", BuildFortuneWheel, 5);
    // The name and the builder need not agree: "GamePlay" is built by BuildDistrict and
    // "SecoundMode" by BuildHarbour.
    a_scenes.Register("GamePlay", BuildDistrict, 6);
    a_scenes.Register("SecoundMode", BuildHarbour, 7);
}
} // namespace Content
