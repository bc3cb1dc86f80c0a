/*
 * Sets up a scene that measures what many independent motion searches cost. BuildStressTest
 * fetches one motion database and hands it to GridRunner, which wraps it in a prefab; the spawner
 * gets such a prefab for the grid, and AddHelp places two more runners itself. AddPanel and
 * AddHelp then tie widgets to the spawner and the help control in both directions: the components
 * hold pointers to the widgets, and the widgets call the components' methods by name. The
 * components must therefore exist before their widgets are wired.
 */
#include "content/scenes/stress_test.h"

#include "content/scenes/demo_kit.h"
#include "content/scenes/flat.h"
#include "content/scenes/screen_kit.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "examples/help_ui_control.h"
#include "examples/stress_test_spawner.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"

#include <fmt/format.h>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Screens::Child;
using Screens::Label;
using Screens::Placed;

constexpr float k_walkOnTheSpot = 0.5f; // of full stick: the runners step in place at a walk

// A runner that walks on the spot, so that it searches like one on the move but stays in its place.
Engine::Prefab GridRunner(std::shared_ptr<Kiv::KivAnimData> a_data, int a_look, float a_push)
{
    // The figure is made once and kept in the returned function, so every runner spawned from one
    // prefab has the same look. The function also holds a share of the database, which keeps it
    // alive as long as the prefab.
    Engine::Prefab figure = DemoFigure(a_look);
    return [figure = std::move(figure), data = std::move(a_data), a_push](Engine::Object& a_runner)
    {
        figure(a_runner);
        auto& generator = a_runner.AddComponent<Kiv::KivTrajectoryGenerator>();
        generator.m_customInput = true;
        // The push goes along z: 0.5 for the grid's runners, 0 for the two showcase runners.
        generator.InputVector = {0.0f, 0.0f, a_push};
        auto& animator = a_runner.AddComponent<Kiv::KivAnimator>();
        animator.m_animData = {data};
        // Root motion stays off so that the walk the input asks for does not carry a runner out of
        // its place.
        animator.m_rootMotionMode = Kiv::EKivRootMotion::Off;
    };
}

// Returns the text so that the caller can keep its address or realign it; the start alignment set
// here is only the default.
Engine::Text& Caption(Engine::World& a_world, Engine::Object& a_panel, const char* a_name, const std::string& a_text,
                      const Vec2& a_position)
{
    Engine::Object& place = Placed(a_world, a_panel, a_name, {380.0f, 50.0f}, a_position);
    Engine::Text& text = Label(a_world, place, "Text", a_text, 30.0f, Screens::k_cream);
    text.Horizontal = Engine::TextAlign::Start;
    return text;
}

Engine::InputField& NumberField(Engine::World& a_world, Engine::Object& a_panel, const char* a_name,
                                const Vec2& a_position)
{
    Engine::Object& place = Placed(a_world, a_panel, a_name, {150.0f, 64.0f}, a_position);
    Engine::InputField& field = place.AddComponent<Engine::InputField>();
    field.Content = Engine::ContentType::IntegerNumber;
    // Three characters keep an entry at 999 or below.
    field.CharacterLimit = 3;
    return field;
}

// The panel on the right: rows and columns, the search interval, Spawn, and the frame rates.
void AddPanel(Engine::World& a_world, StressTestSpawner& a_spawner)
{
    Engine::Object& canvas = Screens::MakeCanvas(a_world, "Stress Panel");
    canvas.GetComponent<Engine::Canvas>()->SortOrder = 1;
    Engine::Object& panel = Child(a_world, canvas, "Panel");
    Engine::RectTransform::Of(panel).Anchor({1.0f, 0.5f}, {440.0f, 640.0f}, {40.0f, 40.0f});
    Screens::Rounded(panel, Screens::k_navy, 36.0f);

    Caption(a_world, panel, "FPS Caption", "Frames a second", {0.0f, -260.0f});
    Caption(a_world, panel, "Average Caption", "Over the last second", {0.0f, -210.0f});
    // Each value shares its caption's position and 380 wide box. The caption is aligned to the
    // start and the value to the end, so the two read as one row; without the change of alignment
    // below they would lie on top of each other.
    a_spawner.FPS = &Caption(a_world, panel, "FPS", "", {0.0f, -260.0f});
    a_spawner.AveFPS = &Caption(a_world, panel, "Average FPS", "", {0.0f, -210.0f});
    a_spawner.FPS->Horizontal = a_spawner.AveFPS->Horizontal = Engine::TextAlign::End;
    a_spawner.FPS->Bold = a_spawner.AveFPS->Bold = true;
    Caption(a_world, panel, "Rows Caption", "Rows", {0.0f, -140.0f});
    // The field is 150 wide and centred at 95, so it spans 20 to 170 and sits in the right half of
    // the caption's box, which spans -190 to 190.
    a_spawner.RowsInputField = &NumberField(a_world, panel, "Rows", {95.0f, -140.0f});
    Caption(a_world, panel, "Columns Caption", "Columns", {0.0f, -60.0f});
    a_spawner.ColumnsInputField = &NumberField(a_world, panel, "Columns", {95.0f, -60.0f});
    Caption(a_world, panel, "Interval Caption", "Search interval, s", {0.0f, 20.0f});
    a_spawner.UpdateIntervalValue = &Caption(a_world, panel, "Interval Value", "", {0.0f, 20.0f});
    a_spawner.UpdateIntervalValue->Horizontal = Engine::TextAlign::End;
    Engine::Object& sliderPlace = Placed(a_world, panel, "Interval", {360.0f, 56.0f}, {0.0f, 90.0f});
    Engine::Slider& slider = sliderPlace.AddComponent<Engine::Slider>();
    slider.MinValue = 0.0f;
    slider.MaxValue = 0.3f;
    slider.SetValue(0.1f);
    a_spawner.UpdateIntervalSlider = &slider;
    // The slider got its value before it had a listener, so nothing has filled in the text yet. It
    // is written here once, 0.1 showing as 0.100.
    a_spawner.UpdateIntervalValue->Value = fmt::format("{:.3f}", slider.Value());

    Engine::Button& spawn = Screens::MakeButton(a_world, panel, "Spawn", "Spawn", Engine::Icon::Play, {360.0f, 96.0f},
                                                {0.0f, 220.0f}, Screens::k_accent);
    // The widgets call the spawner as its scene data binds it: by name.
    Engine::Ref<StressTestSpawner> spawner = &a_spawner;
    // The closures outlive this function, so they copy the reference instead of pointing at the
    // local variable. The compiler can't check the method names in these strings: renaming one in
    // the spawner means changing it here too.
    spawn.OnClick.Add(a_spawner.Watch(), [spawner] { spawner->CallMethod("Spawn"); });
    // The edited text is not passed on; the spawner can reach it through the field pointers stored
    // above.
    a_spawner.RowsInputField->OnEndEdit.Add(a_spawner.Watch(),
                                            [spawner](const std::string&) { spawner->CallMethod("SetRows"); });
    a_spawner.ColumnsInputField->OnEndEdit.Add(a_spawner.Watch(),
                                               [spawner](const std::string&) { spawner->CallMethod("SetColums"); });
    // Both calls run on every change, in this order. Neither receives the new value, which the
    // spawner can get from UpdateIntervalSlider.
    slider.OnValueChanged.Add(a_spawner.Watch(),
                              [spawner](float)
                              {
                                  spawner->CallMethod("SetActorUpdateInterval");
                                  spawner->CallMethod("SetUpdateIntervalValue");
                              });
}

// The help card H shows, and the two runners out front with a button each.
void AddHelp(Engine::World& a_world, std::shared_ptr<Kiv::KivAnimData> a_data)
{
    Engine::Object& canvas = Screens::MakeCanvas(a_world, "Help Card");
    canvas.GetComponent<Engine::Canvas>()->SortOrder = 2;
    Engine::Object& card = Child(a_world, canvas, "Card");
    Engine::RectTransform::Of(card).Anchor({0.0f, 0.5f}, {640.0f, 300.0f}, {40.0f, 0.0f});
    Screens::Rounded(card, Screens::k_navy, 36.0f);
    Engine::Object& words = Placed(a_world, card, "Words", {580.0f, 260.0f});
    Label(a_world, words, "Text",
          "Every runner searches its motion database on its own. A longer search interval costs less "
          "and answers later; the average shows what the grid costs.",
          30.0f, Screens::k_cream);
    // The card starts out hidden, once its contents have been built.
    card.SetActive(false);

    Engine::Object& help = a_world.CreateObject("Help Control");
    auto& control = help.AddComponent<KivExamples::HelpUIControl>();
    control.m_objectsToHide = {&card};
    Engine::Object& bar = Child(a_world, Screens::MakeCanvas(a_world, "Runner Buttons"), "Bar");
    Engine::RectTransform::Of(bar).Anchor({0.5f, 1.0f}, {560.0f, 110.0f}, {0.0f, 40.0f});
    for (int i = 0; i < 2; ++i)
    {
        // The looks are 2 and 3, while the grid uses 0. The first runner stands at x 11.8, z 6.0
        // and the second at x 10.0, z 6.6.
        Engine::Object& runner =
            a_world.Instantiate(GridRunner(a_data, i + 2, 0.0f),
                                Vec3{11.8f - 1.8f * float(i), 0.0f, 6.0f + 0.6f * float(i)}, Engine::QuatIdentity());
        runner.SetName(fmt::format("Showcase {}", i + 1));
        control.m_characters.emplace_back(runner.GetComponent<Kiv::KivAnimator>());
        // Centres at -140 and 140 with a width of 260 leave a gap of 20 between the buttons and 10
        // at either end of the 560 wide bar.
        Engine::Button& button = Screens::MakeButton(
            a_world, bar, fmt::format("Runner{}", i + 1), fmt::format("Runner {}", i + 1), Engine::Icon::User,
            {260.0f, 96.0f}, {-140.0f + 280.0f * float(i), 0.0f}, Engine::Vec4{1.0f});
        // The control lights the chosen button yellow and the others white: dark lettering reads on both.
        for (Engine::Text* caption : button.GetObject().GetComponentsInChildren<Engine::Text>())
            caption->Color = Screens::k_night;
        // The search also returns an image on the button's own object. That one is the background,
        // which must keep its colour or the dark icon and lettering would vanish into it.
        for (Engine::UiImage* icon : button.GetObject().GetComponentsInChildren<Engine::UiImage>())
            if (&icon->GetObject() != &button.GetObject())
                icon->Color = Screens::k_night;
        // Characters and buttons are appended in step, so index i means the same runner in both
        // lists and in the SetActiveCharacter call below. Keep the two in the same order.
        control.m_profileButtons.emplace_back(&button);
        Engine::Ref<KivExamples::HelpUIControl> chooser = &control;
        button.OnClick.Add(control.Watch(), [chooser, i] { chooser->CallMethod("SetActiveCharacter", i); });
    }
    // This has to follow the loop, since the camera starts on the first runner and front() needs a
    // list that is not empty.
    control.m_freeLookCamera =
        FollowWithCamera(a_world, control.m_characters.front()->GetObject())->GetComponent<Engine::FreeLookCamera>();
}
} // namespace

void BuildStressTest(Engine::World& a_world)
{
    BuildOpenGround(a_world);
    // Nobody here is steered: of the touch controls only the look area stays, under the panel.
    if (Engine::Object* controls = a_world.Find("Touch Controls"))
        for (int i = 0; i < controls->GetTransform().ChildCount(); ++i)
            if (Engine::Transform* control = controls->GetTransform().Child(i); control->GetObject().Name() != "Look")
                control->GetObject().SetActive(false);
    // The search manager is created before any runner, and so before the first KivAnimator is
    // added.
    a_world.CreateObject("Search").AddComponent<Kiv::KivSearchManager>();
    const std::shared_ptr<Kiv::KivAnimData> data = DemoDatabase();
    // Without a database the scene stops here: the ground and the search object remain, but there
    // is no spawner, panel, help card or help line.
    if (!data)
    {
        Engine::Log::Error("StressTest: the demo's motion could not be baked");
        return;
    }
    Engine::Object& stage = a_world.CreateObject("Stress Test");
    auto& spawner = stage.AddComponent<StressTestSpawner>();
    // The prefab is in place before AddPanel creates the button that spawns from it.
    spawner.SpawnPrefab = GridRunner(data, 0, k_walkOnTheSpot);
    spawner.OffsetUpdates = true;
    stage.AddComponent<CrowdReadout>();
    // This also fills in the spawner's pointers to its texts, input fields and slider, which are
    // unset until then.
    AddPanel(a_world, spawner);
    AddHelp(a_world, data);
    AddHelpLine(a_world, k_stressTestHelp);
}
} // namespace Content
