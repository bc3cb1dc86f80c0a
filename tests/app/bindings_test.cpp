#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/host.h"
#include "app/layers.h"
#include "content/scenes.h"
#include "content/scenes/flat.h"
#include "engine/render/image.h"
#include "engine/render/render_components.h"
#include "engine/scene/runtime.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace App
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;

// The program's layers over a real frame loop, headless, in Flat: commands run as a script runs
// them, then frames.
class Bound : public testing::Test
{
protected:
    void SetUp() override
    {
        Content::RegisterScenes(m_runtime.GetWorld().Scenes());
        BindLayers(m_host, m_runtime, Options{.Headless = true});
        ASSERT_TRUE(m_runtime.StartIn("Flat"));
    }

    CommandFailure Run(const ScriptArguments& a_command) { return m_host.Commands.Run(a_command); }
    void Frames(int a_count) { m_runtime.RunFrames(a_count); }
    Layers& Engine() { return *m_host.Engine; }
    Engine::InputState& Input() { return Engine().Input(); }
    Engine::World& World() { return m_runtime.GetWorld(); }

    Engine::Runtime m_runtime{{.FixedFrames = true}};
    Host m_host;
};

TEST_F(Bound, ABoxStandsWhereTheScriptPutsItTurnedByItsYaw)
{
    // 4 m wide, 0.5 m deep, centred 12 m ahead: a ray along +z at its middle height meets its near
    // face 0.25 m before the centre; turned a quarter, its 4 m lie along z.
    struct Case
    {
        float Yaw;
        Vec3 Origin;
        float Distance; // expected, metres; negative: nothing in the way
    };
    const Case cases[] = {
        {0.0f, {0.0f, 0.45f, 0.0f}, 11.75f}, {90.0f, {0.0f, 0.45f, 0.0f}, 10.0f},
        {0.0f, {0.0f, 1.0f, 0.0f}, -1.0f},  // above its 0.9 m
        {0.0f, {2.2f, 0.45f, 0.0f}, -1.0f}, // beside it
        {90.0f, {0.3f, 0.45f, 0.0f}, -1.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_FALSE(Run(BoxCommand{{0.0f, 0.45f, 12.0f}, {4.0f, 0.9f, 0.5f}, c.Yaw}));
        Frames(1);
        const auto hit = Engine().Physics().Raycast(c.Origin, {0.0f, 0.0f, 1.0f}, 30.0f);
        if (c.Distance < 0.0f)
            EXPECT_FALSE(hit) << "yaw " << c.Yaw << " from x " << c.Origin.x << " y " << c.Origin.y;
        else
        {
            ASSERT_TRUE(hit) << "yaw " << c.Yaw;
            EXPECT_NEAR(hit->Distance, c.Distance, 1e-3f) << "yaw " << c.Yaw;
        }
        // One box at a time.
        for (Engine::Object* object : World().Objects())
            if (object->Name() == "Obstacle")
                World().Destroy(*object);
        Frames(1);
    }
}

TEST_F(Bound, TheGroundIsSolidAtZeroAndHasNoEnd)
{
    // Beside the player, who stands at the origin.
    const auto below = Engine().Physics().Raycast({3.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->Point.y, 0.0f, 1e-4f);

    // Wherever the camera goes, the ground goes with it, in whole tiles.
    Engine::Object* camera = World().Find("Main Camera");
    ASSERT_TRUE(camera);
    Engine::Object& far = World().CreateObject("Far");
    far.GetTransform().SetPosition({1001.0f, 0.0f, -3003.0f});
    camera->GetComponent<Engine::FreeLookCamera>()->Follow = &far;
    Frames(2);
    const auto there = Engine().Physics().Raycast({1001.0f, 5.0f, -3003.0f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(there);
    EXPECT_NEAR(there->Point.y, 0.0f, 1e-4f);
    const Vec3 ground = World().Find("Ground")->GetTransform().Position();
    EXPECT_EQ(std::fmod(ground.x, 4.0f), 0.0f);
    EXPECT_EQ(std::fmod(ground.z, 4.0f), 0.0f);
}

TEST_F(Bound, KeysAreHeldFromTheirDownToTheirUp)
{
    ASSERT_FALSE(Run(KeyCommand{"space", true}));
    ASSERT_FALSE(Run(KeyCommand{"left-shift", true}));
    Frames(1);
    EXPECT_TRUE(Input().KeyWentDown(Engine::KeyCode::Space));
    EXPECT_TRUE(Input().KeyHeld(Engine::KeyCode::LeftShift));
    Frames(5);
    EXPECT_TRUE(Input().KeyHeld(Engine::KeyCode::Space));
    ASSERT_FALSE(Run(KeyCommand{"space", false}));
    Frames(1);
    EXPECT_TRUE(Input().KeyWentUp(Engine::KeyCode::Space));
    EXPECT_TRUE(Input().KeyHeld(Engine::KeyCode::LeftShift));
}

TEST_F(Bound, TheStickHoldsItsValueOverTheOnScreenStickUntilTheNext)
{
    ASSERT_FALSE(Run(StickCommand{{0.3f, 1.0f}}));
    for (int frame = 0; frame < 3; ++frame)
    {
        Frames(1);
        EXPECT_FLOAT_EQ(Input().Axis("Horizontal"), 0.3f);
        EXPECT_FLOAT_EQ(Input().Axis("Vertical"), 1.0f);
    }
    ASSERT_FALSE(Run(StickCommand{{-1.0f, 0.0f}}));
    Frames(1);
    EXPECT_FLOAT_EQ(Input().Axis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input().Axis("Vertical"), 0.0f);
    ASSERT_FALSE(Run(StickCommand{{0.0f, 0.0f}}));
    Frames(2);
    EXPECT_FLOAT_EQ(Input().Axis("Horizontal"), 0.0f);
}

TEST_F(Bound, TouchesWorkTheOnScreenStickAndTurnTheCamera)
{
    // The stick sits in the bottom left corner; a finger pressed at its centre and pushed up by
    // half the screen's height runs past its rim: full forward.
    Engine().Ui().Layout();
    const Engine::ScreenRect stick = World().Find("Stick")->GetComponent<Engine::TouchStick>()->Rect();
    ASSERT_GT(stick.Width, 0.0f);
    const Vec2 screen{float(Engine().GetWindow().Width()), float(Engine().GetWindow().Height())};
    const Vec2 centre = Vec2{stick.X + stick.Width * 0.5f, stick.Y + stick.Height * 0.5f} / screen;
    ASSERT_FALSE(Run(TouchCommand{centre, TouchPhase::Down}));
    Frames(1);
    ASSERT_FALSE(Run(TouchCommand{centre - Vec2{0.0f, 0.5f}, TouchPhase::Move}));
    Frames(1);
    EXPECT_NEAR(Input().Axis("Vertical"), 1.0f, 1e-3f);
    EXPECT_NEAR(Input().Axis("Horizontal"), 0.0f, 1e-3f);
    ASSERT_FALSE(Run(TouchCommand{centre - Vec2{0.0f, 0.5f}, TouchPhase::Up}));
    Frames(1);
    EXPECT_EQ(Input().Axis("Vertical"), 0.0f);

    // The camera keeps its heading until a finger drags the rest of the screen.
    Engine::Transform& camera = World().Find("Main Camera")->GetTransform();
    const float heading = camera.EulerAngles().y;
    Frames(30);
    EXPECT_NEAR(camera.EulerAngles().y, heading, 1e-3f);
    ASSERT_FALSE(Run(TouchCommand{{0.5f, 0.5f}, TouchPhase::Down}));
    Frames(1);
    ASSERT_FALSE(Run(TouchCommand{{0.7f, 0.5f}, TouchPhase::Move}));
    Frames(1);
    ASSERT_FALSE(Run(TouchCommand{{0.7f, 0.5f}, TouchPhase::Up}));
    Frames(1);
    // Dragged right: the view turns right, toward +x.
    EXPECT_GT(Engine::DeltaAngle(heading, camera.EulerAngles().y), 5.0f);
    EXPECT_GT(camera.Forward().x, 0.05f);
}

TEST_F(Bound, ATapClicksAVisibleButtonByNameAndNamesAMissingOne)
{
    Engine::Object& canvas = World().CreateObject("Menu");
    canvas.AddComponent<Engine::Canvas>();
    Engine::Object& play = World().CreateObject("Play", &canvas.GetTransform());
    Engine::RectTransform::Of(play).Anchor({0.5f, 0.5f}, {300.0f, 120.0f});
    int clicks = 0;
    play.AddComponent<Engine::Button>().OnClick.Add(play.Watch(), [&clicks] { ++clicks; });
    Engine::Object& hidden = World().CreateObject("Hidden", &canvas.GetTransform());
    Engine::RectTransform::Of(hidden).Anchor({0.5f, 0.5f}, {300.0f, 120.0f}, {0.0f, 300.0f});
    hidden.AddComponent<Engine::Button>();
    hidden.SetActive(false);
    Frames(1);

    // The open scene's own buttons first, then the menu's.
    EXPECT_THAT(m_host.Trace.Buttons(), testing::ElementsAre("Jump", "Sprint", "Crouch", "Strafe", "Play"));
    EXPECT_FALSE(Run(TapCommand{"Play"}));
    EXPECT_EQ(clicks, 1);
    for (const char* name : {"Hidden", "Stick", "Vault"})
        EXPECT_EQ(Run(TapCommand{name}), fmt::format("no visible button '{}'", name)) << name;
    EXPECT_EQ(clicks, 1);
}

TEST_F(Bound, AScreenshotIsTheFrameAtTheWindowsSize)
{
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / fmt::format("parkour_bound_{}.png", getpid());
    std::filesystem::remove(file);
    // A box filling the middle of the view, but for the player in front of it.
    ASSERT_FALSE(Run(BoxCommand{{0.0f, 1.0f, 3.0f}, {6.0f, 2.0f, 0.5f}, 0.0f}));
    ASSERT_FALSE(Run(ScreenshotCommand{file}));
    Frames(1);
    EXPECT_FALSE(m_host.Failure);

    const Engine::ImageResult shot = Engine::LoadPng(file.string());
    ASSERT_EQ(shot.Error, "");
    EXPECT_EQ(shot.Picture.Width, Engine().GetWindow().Width());
    EXPECT_EQ(shot.Picture.Height, Engine().GetWindow().Height());
    // Obstacles wear the accent, a warm orange: red well above blue, whatever the light.
    const std::uint32_t middle = shot.Picture.At(shot.Picture.Width * 3 / 10, shot.Picture.Height / 2);
    const int red = int(middle >> 24), green = int((middle >> 16) & 0xff), blue = int((middle >> 8) & 0xff);
    EXPECT_GT(red, green);
    EXPECT_GT(green, blue);
    EXPECT_GT(red - blue, 80) << std::hex << middle;
    std::filesystem::remove(file);

    // A file that cannot be written ends the run with its name: at once where its folder is
    // missing, after the frame where the write itself fails.
    const CommandFailure noFolder =
        Run(ScreenshotCommand{std::filesystem::path(testing::TempDir()) / "no/such/folder/shot.png"});
    ASSERT_TRUE(noFolder);
    EXPECT_THAT(*noFolder, testing::HasSubstr("no/such/folder/shot.png"));
    const std::filesystem::path taken =
        std::filesystem::path(testing::TempDir()) / fmt::format("parkour_bound_{}_folder.png", getpid());
    std::filesystem::create_directories(taken);
    ASSERT_FALSE(Run(ScreenshotCommand{taken}));
    Frames(1);
    std::filesystem::remove_all(taken);
    ASSERT_TRUE(m_host.Failure);
    EXPECT_THAT(*m_host.Failure, testing::HasSubstr(taken.filename().string()));
}
} // namespace
} // namespace App
