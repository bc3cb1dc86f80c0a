/*
 * Builds one canvas from the back forward: background, rounded panel, title, progress bar and
 * percentage. The component that runs the screen is added last, because it is given references to
 * the bar, the percentage text and the background, which must exist by then.
 */
#include "content/scenes/loading.h"

#include "content/scenes/screen_kit.h"
#include "engine/scene/object.h"
#include "engine/ui/rect_transform.h"
#include "game/loading_screen.h"

namespace Content
{
namespace
{
// Seconds, handed to the loading component as its delay.
constexpr float k_progressSeconds = 2.0f;
}

void BuildLoading(Engine::World& a_world)
{
    using namespace Screens;
    Engine::Object& canvas = MakeCanvas(a_world, "LoadingCanvas");
    Engine::Object& back = Child(a_world, canvas, "Background");
    Engine::UiImage& background = back.AddComponent<Engine::UiImage>();
    background.Color = k_night;

    Engine::Object& panel = Child(a_world, canvas, "Panel");
    Engine::RectTransform::Of(panel).Size = {1000.0f, 380.0f};
    Engine::UiImage& panelImage = Rounded(panel, k_navy, 40.0f);
    panelImage.Outline = 4.0f;
    panelImage.OutlineColor = Engine::Rgb(0x2f4470);

    Engine::Object& title = Child(a_world, panel, "Title");
    Engine::RectTransform& titlePlace = Engine::RectTransform::Of(title);
    titlePlace.Size = {900.0f, 100.0f};
    titlePlace.Position = {0.0f, -90.0f};
    Label(a_world, title, "TitleText", "Loading", 72.0f, k_cream).Bold = true;

    Engine::UiImage& fill = ProgressBar(a_world, panel, 800.0f, 40.0f, 30.0f);

    Engine::Object& percent = Child(a_world, panel, "Percent");
    Engine::RectTransform& percentPlace = Engine::RectTransform::Of(percent);
    percentPlace.Size = {400.0f, 70.0f};
    percentPlace.Position = {0.0f, 110.0f};
    Engine::Text& percentText = Label(a_world, percent, "PercentText", "0%", 44.0f, k_accent);

    loadingscreen& loading = canvas.AddComponent<loadingscreen>();
    loading.delay = k_progressSeconds;
    // Despite its name this field takes the percentage text, not the bar. The image that
    // ProgressBar returned goes to loadingFill on the next line, so keep the two apart when either
    // widget is replaced.
    loading.loadingBar = percentText;
    loading.loadingFill = fill;
    loading.BG = background;
}
} // namespace Content
