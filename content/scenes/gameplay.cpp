/*
 * Turns the flat scene into the playable one: dresses the runner already standing there as the
 * chosen character and adds a canvas with a home button and a coin counter. The button and the
 * Escape key end in the same call. Without a game manager, the first character and the default
 * menu name are used.
 */
#include "content/scenes/gameplay.h"

#include "content/body/characters.h"
#include "content/scenes/flat.h"
#include "content/scenes/runner.h"
#include "content/scenes/screen_kit.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/game_manager.h"
#include "game/menu_calls.h"

#include <algorithm>

namespace Content
{
void GoHome::Home()
{
    Menus::Click();
    const SceneNames names;
    Menus::ChangeScene(GameManager::Instance ? GameManager::Instance->scene.MainMenu : names.MainMenu);
}

void GoHome::Update()
{
    if (const Engine::InputState* input = Engine::InputState::Current();
        input && input->KeyWentDown(Engine::KeyCode::Escape))
        Home();
}

void BuildGamePlay(Engine::World& a_world)
{
    using namespace Screens;
    BuildFlat(a_world);
    const auto looks = Characters();
    const int chosen = GameManager::Instance ? GameManager::Instance->carToSpawn : 0;
    // An index outside the list goes to its nearer end: with five looks, 7 becomes 4 and -1
    // becomes 0. The list must not be empty, since std::clamp needs an upper bound no lower than
    // 0.
    const int index = std::clamp(chosen, 0, static_cast<int>(looks.size()) - 1);
    // The open ground's runner is the player, dressed as the character chosen.
    if (Engine::Object* runner = a_world.Find(k_runnerName))
        SetRunnerLook(*runner, index);

    Engine::Object& canvas = MakeCanvas(a_world, "GameplayCanvas");
    GoHome& home = canvas.AddComponent<GoHome>();
    Engine::Object& corner = Child(a_world, canvas, "HomeCorner");
    Engine::RectTransform::Of(corner).Anchor({1.0f, 0.0f}, {120.0f, 120.0f}, {40.0f, 40.0f});
    RoundButton(a_world, corner, "Home", "", Engine::Icon::Home, 120.0f, {0.0f, 0.0f}, k_steel)
        .OnClick.Add(home.Watch(), [&home] { home.Home(); });
    CoinCounter(a_world, canvas, {180.0f, 52.0f});
}
} // namespace Content
