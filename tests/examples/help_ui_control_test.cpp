/*
 * Tests a help control that shows and hides a panel on a key and brings one of several characters
 * forward by index. The fixture fills the control's lists before the first frame and makes them
 * uneven, with a null object and fewer buttons than characters. The tests then press H or call
 * SetActiveCharacter, and look at the panel, the characters' active flags, the button colours and
 * the camera's target.
 */
#include "examples/help_ui_control.h"

#include "engine/input/input_state.h"
#include "engine/ui/graphics.h"
#include "tests/motion/animator/animator_fixture.h"

namespace KivExamples
{
namespace
{
struct HelpScreen : Kiv::Testing::AnimatorStage
{
    Engine::InputState Input;
    HelpUIControl* Help = nullptr;
    Engine::Object* Panel = nullptr;
    Engine::FreeLookCamera* Camera = nullptr;
    std::vector<Engine::UiImage*> Buttons;

    HelpScreen()
    {
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
        Panel = &TheWorld.CreateObject("Help panel");
        Panel->SetActive(false);
        Camera = &TheWorld.CreateObject("Camera").AddComponent<Engine::FreeLookCamera>();
        Help = &TheWorld.CreateObject("Help").AddComponent<HelpUIControl>();
        Help->m_objectsToHide = {Panel, nullptr};
        Help->m_freeLookCamera = Camera;
        // Three characters and only two buttons.
        for (int i = 0; i < 3; ++i)
        {
            Help->m_characters.emplace_back(AddCharacter().Animator);
            if (i == 2)
                continue;
            Engine::Object& button = TheWorld.CreateObject("Profile");
            // The image shares an object with its button, so the colour the control gives a button
            // can be read here.
            Buttons.push_back(&button.AddComponent<Engine::UiImage>());
            Help->m_profileButtons.emplace_back(&button.AddComponent<Engine::Button>());
        }
        TheRuntime.RunFrame();
    }

    void PressH()
    {
        Input.SetKey(Engine::KeyCode::H, true);
        TheRuntime.RunFrame();
        Input.SetKey(Engine::KeyCode::H, false);
        TheRuntime.RunFrame();
    }
    bool Out(int a_character) const { return Help->m_characters[a_character]->GetObject().ActiveSelf(); }
};

TEST_F(HelpScreen, HShowsAndHidesTheHelp)
{
    PressH();
    // The flag is true while the panel is shown and false while it is hidden; go by these values
    // when using it.
    EXPECT_TRUE(Help->m_uiHidden);
    EXPECT_TRUE(Panel->ActiveSelf());
    PressH();
    EXPECT_FALSE(Help->m_uiHidden);
    EXPECT_FALSE(Panel->ActiveSelf());
}

TEST_F(HelpScreen, TheChosenCharacterIsOutFollowedAndLitAndAnUnknownIdPutsAllAway)
{
    Help->CallMethod("SetActiveCharacter", 1);
    EXPECT_FALSE(Out(0));
    EXPECT_TRUE(Out(1));
    EXPECT_FALSE(Out(2));
    EXPECT_EQ(Camera->Follow.Get(), &Help->m_characters[1]->GetObject());
    EXPECT_EQ(Buttons[0]->Color, HelpUIControl::k_otherColor);
    // The outer parentheses keep the macro from taking the commas in the braces as separate
    // arguments.
    EXPECT_EQ(Buttons[1]->Color, (Engine::Vec4{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));

    Help->SetActiveCharacter(2); // its button is missing
    EXPECT_TRUE(Out(2));
    EXPECT_EQ(Buttons[1]->Color, HelpUIControl::k_otherColor);

    Help->SetActiveCharacter(7);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Out(i)) << i;
    for (const Engine::UiImage* button : Buttons)
        EXPECT_EQ(button->Color, HelpUIControl::k_otherColor);
    // Id 7 matches no character, so the camera keeps its last target, character 2.
    EXPECT_EQ(Camera->Follow.Get(), &Help->m_characters[2]->GetObject());
}
} // namespace
} // namespace KivExamples
