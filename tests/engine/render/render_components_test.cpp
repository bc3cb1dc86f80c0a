/*
 * Puts cameras, renderers, particles and lighting on objects in a Runtime and checks mostly the
 * picture that a RenderSystem draws of them. Shot asks for a screenshot, runs one frame and loads
 * the file written. PixelOf then picks the pixel for a world point as seen through a view, so
 * tests name places in the scene instead of screen coordinates. Colours are compared with a small
 * tolerance. The camera stands at z -10 and looks along +z at boxes near the origin.
 */
#include "render_fixture.h"

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/world.h"

namespace Engine::Testing
{
namespace
{
class RenderComponentsTest : public RenderTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the render system needs the window it makes.
        RenderTest::SetUp();
        renderer.reset(); // the render system keeps its own
        system = std::make_unique<RenderSystem>(runtime, *window);
        // Fog would blend into the boxes and spoil the comparison with their plain colours.
        system->GetRenderer().Env().Fog = false;
        Object& cameraObject = World().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &cameraObject.AddComponent<Camera>();
    }
    // Undoes SetUp in reverse: the world shuts down while the render system still exists, and the
    // system goes before the base class cleans up.
    void TearDown() override
    {
        runtime.GetWorld().Shutdown();
        system.reset();
        RenderTest::TearDown();
    }

    // The type needs its namespace here because the method of the same name hides it inside the
    // class.
    Engine::World& World() { return runtime.GetWorld(); }

    // Runs one frame and returns the picture it drew.
    Image Shot()
    {
        // One file per test: the tests may run side by side.
        const std::string path =
            ::testing::TempDir() + "render_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
        // The starting text makes the check below fail when the callback never runs, not only when
        // it reports an error. The callback writes to this local, so it has to run within the
        // RunFrame below.
        std::string result = "not taken";
        system->RequestScreenshot(path, [&result](const std::string& a_error) { result = a_error; });
        runtime.RunFrame();
        EXPECT_EQ(result, "");
        return LoadPng(path).Picture;
    }

    // All boxes share one mesh and are 1 on each edge, so a box at z 0 shows the camera its face
    // at z -0.5, where the tests sample.
    MeshRenderer& AddBox(const std::string& a_name, const Vec3& a_position, const MaterialPtr& a_material)
    {
        Object& object = World().CreateObject(a_name);
        object.GetTransform().SetPosition(a_position);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.Mesh = box;
        renderer.SetSharedMaterial(a_material);
        return renderer;
    }

    Runtime runtime{RuntimeOptions{true}};
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;
    MeshPtr box = MakeMesh(Primitives::Box());
    MaterialPtr red = MakeMaterial("Red", Rgb(0xff0000), false);
    MaterialPtr blue = MakeMaterial("Blue", Rgb(0x0000ff), false);
};
} // namespace

TEST_F(RenderComponentsTest, EnabledRenderersOnActiveObjectsAreDrawnThroughTheCamera)
{
    MeshRenderer& left = AddBox("Left", {-2.0f, 0.0f, 0.0f}, red);
    MeshRenderer& right = AddBox("Right", {2.0f, 0.0f, 0.0f}, blue);
    // The camera doesn't move in this test, so one view serves for both pictures.
    const CameraView view = camera->CurrentView();
    const Image both = Shot();
    EXPECT_LT(Difference(PixelOf(both, view, {-2.0f, 0.0f, -0.5f}), {255, 0, 0}), 10);
    EXPECT_LT(Difference(PixelOf(both, view, {2.0f, 0.0f, -0.5f}), {0, 0, 255}), 10);

    // Two separate ways to hide a box: switching off the renderer alone, and making its whole
    // object inactive.
    left.SetEnabled(false);
    right.GetObject().SetActive(false);
    const Image none = Shot();
    // A pixel near the left edge at half height, beside the boxes, gives the background to compare
    // with.
    const Rgb8 sky = PixelAt(none, 2, k_height / 2);
    EXPECT_LT(Difference(PixelOf(none, view, {-2.0f, 0.0f, -0.5f}), sky), 10);
    EXPECT_LT(Difference(PixelOf(none, view, {2.0f, 0.0f, -0.5f}), sky), 10);
}

TEST_F(RenderComponentsTest, TheCameraCullsByItsObjectsLayers)
{
    MeshRenderer& hidden = AddBox("Hidden", {0.0f, 0.0f, 0.0f}, red);
    hidden.GetObject().SetLayer(8);
    camera->Settings.CullingMask &= ~(1u << 8);
    const Image image = Shot();
    EXPECT_LT(Difference(PixelOf(image, camera->CurrentView(), {0.0f, 0.0f, -0.5f}), PixelAt(image, 2, k_height / 2)),
              10);
}

TEST_F(RenderComponentsTest, ARenderersOwnMaterialIsACopyNamedAfterTheShared)
{
    MeshRenderer& first = AddBox("First", {-2.0f, 0.0f, 0.0f}, red);
    MeshRenderer& second = AddBox("Second", {2.0f, 0.0f, 0.0f}, red);
    // The first call of Material gives this renderer its own copy and later calls return the same
    // one. SharedMaterial makes no copy, so the second renderer still holds the original red.
    const MaterialPtr own = first.Material();
    EXPECT_EQ(own->Name, "Red (Instance)");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(own->Name.rfind(red->Name, 0), 0u) << "still begins with the shared name";
    EXPECT_EQ(first.Material(), own) << "made once";
    own->Color = Rgb(0x00ff00);
    EXPECT_EQ(second.SharedMaterial(), red);
    EXPECT_EQ(red->Color, Rgb(0xff0000));

    MaterialLibrary::Shared().Add(MakeMaterial("Library Blue", Rgb(0x0000ff), false));
    EXPECT_TRUE(second.SetMaterial("Library Blue"));
    EXPECT_EQ(second.SharedMaterial()->Name, "Library Blue");
    LogCapture log;
    // A name that isn't found leaves the renderer's material as it was, returns false and puts the
    // name in the log.
    EXPECT_FALSE(second.SetMaterial("No Such Material"));
    EXPECT_EQ(second.SharedMaterial()->Name, "Library Blue");
    EXPECT_TRUE(log.Contains("No Such Material"));

    const CameraView view = camera->CurrentView();
    const Image image = Shot();
    EXPECT_LT(Difference(PixelOf(image, view, {-2.0f, 0.0f, -0.5f}), {0, 255, 0}), 10);
    EXPECT_LT(Difference(PixelOf(image, view, {2.0f, 0.0f, -0.5f}), {0, 0, 255}), 10);
}

TEST_F(RenderComponentsTest, CamerasDrawInDepthOrderAndTheMainOneIsTagged)
{
    Object& overlay = World().CreateObject("Overlay Camera");
    overlay.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    Camera& top = overlay.AddComponent<Camera>();
    top.Depth = 1;
    // Keeps the picture of the first camera but clears its depth. Without that the red box at z 5
    // would hide the blue one at z 10.
    top.Settings.Clear = CameraClear::DepthOnly;
    top.Settings.CullingMask = 1u << 5;
    // The two masks are complements, so each box is drawn by exactly one camera.
    camera->Settings.CullingMask = ~(1u << 5);
    AddBox("Behind", {0.0f, 0.0f, 5.0f}, red);
    MeshRenderer& front = AddBox("Overlaid", {0.0f, 0.0f, 10.0f}, blue); // farther, but drawn later
    front.GetObject().SetLayer(5);
    EXPECT_EQ(Camera::Main(), camera);

    const Image image = Shot();
    // Both boxes lie on the camera's axis, so this pixel is covered by red first and must end up
    // blue.
    EXPECT_LT(Difference(PixelOf(image, camera->CurrentView(), {0.0f, 0.0f, 9.5f}), {0, 0, 255}), 10);
}

TEST_F(RenderComponentsTest, SkinnedRenderersFollowTheirBones)
{
    Object& figure = World().CreateObject("Figure");
    Object& bone = World().CreateObject("Bone", &figure.GetTransform());
    MeshData data = Primitives::Box();
    // Every vertex follows joint 0 with full weight. Both lists need one entry per position.
    data.Joints.assign(data.Positions.size(), {0, 0, 0, 0});
    data.Weights.assign(data.Positions.size(), Vec4{1.0f, 0.0f, 0.0f, 0.0f});
    auto& skinned = figure.AddComponent<SkinnedMeshRenderer>();
    skinned.Mesh = MakeMesh(std::move(data));
    skinned.SetSharedMaterial(red);
    skinned.Bones = {Ref<Object>(bone)};
    // With an identity bind pose the bone's world matrix alone places the vertices: x is -1 + 3 =
    // 2 and y is 1. Applying the figure's own transform a second time would put the box at x 1,
    // beside the sampled point.
    skinned.BindPoses = {Mat4Identity()};
    figure.GetTransform().SetPosition({-1.0f, 0.0f, 0.0f});
    bone.GetTransform().SetLocalPosition({3.0f, 1.0f, 0.0f});

    const Image image = Shot();
    EXPECT_LT(Difference(PixelOf(image, camera->CurrentView(), {2.0f, 1.0f, -0.5f}), {255, 0, 0}), 10);
}

TEST_F(RenderComponentsTest, ParticlesAdvanceEachFrameAndVanishWithTheirObject)
{
    Object& sparks = World().CreateObject("Sparks");
    auto& particles = sparks.AddComponent<ParticleSystem>();
    particles.Emitter.Settings().Rate = 120.0f;
    runtime.RunFrame(); // headless: advanced, not drawn
    runtime.RunFrame();
    EXPECT_FALSE(particles.Emitter.Particles().empty());
    sparks.SetActive(false);
    // No frame runs in between: deactivating the object must itself clear the particles.
    EXPECT_TRUE(particles.Emitter.Particles().empty());
}

TEST_F(RenderComponentsTest, TheFreeLookCameraOrbitsItsTargetAfterEverythingMoved)
{
    Object& player = World().CreateObject("Player");
    player.GetTransform().SetPosition({5.0f, 0.0f, 5.0f});
    auto& freeLook = camera->GetObject().AddComponent<FreeLookCamera>();
    freeLook.Follow = Ref<Object>(player);
    // A quarter turn is the heading +x, so the camera has to end up on the -x side of the player,
    // level with it in z.
    freeLook.Orbit.SetHorizontalValue(0.25f);
    runtime.RunFrame();
    const Vec3 offset = camera->GetTransform().Position() - player.GetTransform().Position();
    EXPECT_LT(offset.x, -1.0f) << "behind a target facing right";
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
    // Only the general direction is checked, since the camera may also tilt down toward its
    // target.
    EXPECT_GT(glm::dot(camera->GetTransform().Forward(), k_right), 0.5f);
}

TEST_F(RenderComponentsTest, ScreenLayersDrawOverTheSceneInTheirOrder)
{
    AddBox("Box", {0.0f, 0.0f, 0.0f}, red);
    // Layer 2 is added before layer 1, so the result shows that the number decides the order and
    // not the time of adding. At (10, 10) both rectangles overlap and green must win; (80, 80)
    // lies only in the blue one.
    system->AddScreenLayer(2, [](Screen& a_screen, const Vec2&) { a_screen.FillRect({0, 0, 50, 50}, Rgb(0x00ff00)); });
    system->AddScreenLayer(1,
                           [](Screen& a_screen, const Vec2& a_size)
                           {
                               EXPECT_EQ(a_size, Vec2(float(k_width), float(k_height)));
                               a_screen.FillRect({0, 0, 100, 100}, Rgb(0x0000ff));
                           });
    const Image image = Shot();
    // Pixels are packed as red, green, blue and alpha from the highest byte down, so this is
    // opaque green.
    EXPECT_EQ(image.At(10, 10), 0x00ff00ffu);
    EXPECT_EQ(image.At(80, 80), 0x0000ffffu);
}

TEST_F(RenderComponentsTest, TheLastEnabledSceneLightingSetsTheSky)
{
    // The camera looks along the horizon, into the sky's horizon colour.
    const std::uint32_t before = Shot().At(10, 10);
    Object& red = World().CreateObject("Red");
    // Horizon and zenith get the same colour, so the result doesn't depend on how high in the sky
    // the pixel lies. The local name red hides the fixture's material here.
    red.AddComponent<SceneLighting>().Settings.SkyHorizon = Rgb(0xff0000);
    red.GetComponent<SceneLighting>()->Settings.SkyZenith = Rgb(0xff0000);
    Object& green = World().CreateObject("Green");
    green.AddComponent<SceneLighting>().Settings.SkyHorizon = Rgb(0x00ff00);
    green.GetComponent<SceneLighting>()->Settings.SkyZenith = Rgb(0x00ff00);
    // The mask leaves the blue byte out of the comparison; the masks for red below leave out the
    // green one.
    EXPECT_EQ(Shot().At(10, 10) & 0xffff00ffu, 0x00ff00ffu);
    // With the later object inactive, the earlier lighting takes over again.
    green.SetActive(false);
    EXPECT_EQ(Shot().At(10, 10) & 0xff00ffffu, 0xff0000ffu);
    red.SetActive(false);
    // With none, the environment last drawn with stays.
    EXPECT_EQ(Shot().At(10, 10) & 0xff00ffffu, 0xff0000ffu);
    // Shows that the sky was not red to begin with, so the red above came from the component.
    EXPECT_NE(before & 0xff00ffffu, 0xff0000ffu);
}

TEST_F(RenderComponentsTest, AScreenshotThatCannotBeWrittenSaysWhy)
{
    std::string result;
    LogCapture log;
    // The directory doesn't exist, so writing fails during the frame. The failure reaches the
    // caller through the callback, with the path in its text, and is logged once as an error.
    system->RequestScreenshot("/nonexistent/dir/shot.png", [&result](const std::string& a_error) { result = a_error; });
    runtime.RunFrame();
    EXPECT_NE(result.find("/nonexistent/dir/shot.png"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error, "Screenshot"), 1);
}
} // namespace Engine::Testing
