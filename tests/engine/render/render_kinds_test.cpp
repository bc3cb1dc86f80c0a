/*
 * Draws small scenes of known colours through the renderer and checks single pixels where the
 * geometry says they should land. Each frame test queues its draws inside the Frame helper, which
 * runs one whole frame and returns the picture, and then projects world points with the same
 * camera to find the pixels to read. Debug lines are the exception: they live in a store shared by
 * the whole process, which the fixture empties before and after each test.
 */
#include "render_fixture.h"

#include "engine/render/debug_draw.h"
#include "engine/render/primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <fstream>

namespace Engine::Testing
{
namespace
{
// A camera 10 m in front of the origin looking at it, with a plain sky behind.
CameraView FrontCamera()
{
    CameraView camera;
    camera.Position = {0.0f, 0.0f, -10.0f};
    return camera;
}

Mat4 At(const Vec3& a_position, const Vec3& a_scale = Vec3{1.0f})
{
    // The scale applies to the mesh first and the move second, so the position itself is not
    // scaled.
    return glm::scale(glm::translate(Mat4Identity(), a_position), a_scale);
}

TexturePtr SolidTexture(std::uint8_t a_r, std::uint8_t a_g, std::uint8_t a_b)
{
    Image image;
    image.Width = image.Height = 4;
    // 16 is the 4 by 4 pixels set above; change both together.
    for (int i = 0; i < 16; ++i)
        image.Pixels.insert(image.Pixels.end(), {a_r, a_g, a_b, 255});
    return MakeTexture(std::move(image), true);
}
} // namespace

class RenderKindsTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Lines left over from another test in this process would otherwise show up in this one's
        // frames.
        Debug::ClearLines();
        // Fog would tint the flat colours that the tests compare almost exactly.
        renderer->Env().Fog = false;
    }
    void TearDown() override
    {
        Debug::ClearLines();
        RenderTest::TearDown();
    }

    // One frame through a_camera with what a_queue adds.
    template <typename F>
    Image Frame(const CameraView& a_camera, F&& a_queue, float a_deltaTime = 1.0f / 60.0f)
    {
        // The queue must run between BeginFrame and RenderView, and the pixels are read only once
        // the frame has ended. The time passed here is also what ages the debug lines.
        renderer->BeginFrame(a_deltaTime);
        a_queue();
        renderer->RenderView(a_camera);
        renderer->EndFrame();
        return renderer->ReadPixels();
    }

    MaterialPtr flatRed = MakeMaterial("Red", Rgb(0xff0000), false);
    MaterialPtr flatBlue = MakeMaterial("Blue", Rgb(0x0000ff), false);
};

TEST_F(RenderKindsTest, SkinnedMeshesFollowTheirJoints)
{
    // Two boxes bound to two joints; moving joint 1 up by 2 m moves only the top box.
    MeshData data = Primitives::Box(Vec3{1.0f});
    // Each vertex follows a single joint with weight 1, so the weights add up to one and a box
    // moves rigidly with its joint.
    data.Joints.assign(data.Positions.size(), {0, 0, 0, 0});
    data.Weights.assign(data.Positions.size(), Vec4{1.0f, 0.0f, 0.0f, 0.0f});
    MeshData top = Primitives::Box(Vec3{1.0f});
    top.Joints.assign(top.Positions.size(), {1, 0, 0, 0});
    top.Weights.assign(top.Positions.size(), Vec4{1.0f, 0.0f, 0.0f, 0.0f});
    // The offset is baked into the vertices before skinning. Joint 1 then adds its 2 m, taking the
    // box from (3, 0, 0) to (3, 2, 0).
    data.Append(top, At({3.0f, 0.0f, 0.0f}));
    const MeshPtr mesh = MakeMesh(std::move(data));
    const Mat4 skin[2] = {Mat4Identity(), At({0.0f, 2.0f, 0.0f})};

    const CameraView camera = FrontCamera();
    const Image image = Frame(camera, [&] { renderer->DrawSkinnedMesh(mesh, flatRed, Mat4Identity(), skin); });
    const Rgb8 red{255, 0, 0};
    // The boxes are 1 m wide, so z -0.5 is the face turned to the camera at z -10. Probing the
    // centre instead would project to a slightly different pixel for boxes off the axis.
    EXPECT_LT(Difference(PixelOf(image, camera, {0.0f, 0.0f, -0.5f}), red), 10) << "joint 0 stays";
    EXPECT_LT(Difference(PixelOf(image, camera, {3.0f, 2.0f, -0.5f}), red), 10) << "joint 1 lifted its box";
    EXPECT_GT(Difference(PixelOf(image, camera, {3.0f, 0.0f, -0.5f}), red), 100) << "and left its rest place";
}

TEST_F(RenderKindsTest, SpritesDrawBySortingOrderAndSeeThroughMaterialsBlend)
{
    const CameraView camera = FrontCamera();
    Sprite green;
    green.Picture = SolidTexture(0, 255, 0);
    green.PixelsPerUnit = 2.0f; // 4 pixels: 2 m across
    // The copy keeps the scale, so the two sprites differ only in picture.
    Sprite white = green;
    white.Picture = SolidTexture(255, 255, 255);
    auto glass = MakeMaterial("Glass", Rgb(0x0000ff, 0.5f), false);

    const Image image =
        Frame(camera,
              [&]
              {
                  // The nearer sprite has the lower order, so the farther one covers it.
                  renderer->DrawSprite(white, At({0.0f, 0.0f, -1.0f}), Vec4{1.0f}, 0);
                  renderer->DrawSprite(green, At({0.5f, 0.0f, 0.0f}), Vec4{1.0f}, 5);
                  // The box's front face is at z 1, behind the glass at z 0. The ray through (-4,
                  // 0, 0) reaches that face at x -4.4, still inside the box's -5 to -3, so the
                  // probed pixel has red behind the blue.
                  renderer->DrawMesh(MakeMesh(Primitives::Box()), flatRed, At({-4.0f, 0.0f, 2.0f}, Vec3{2.0f}));
                  renderer->DrawMesh(MakeMesh(Primitives::Quad({2.0f, 2.0f})), glass, At({-4.0f, 0.0f, 0.0f}));
              });
    // White spans x -1 to 1 and green -0.5 to 1.5. At 0.3 both overlap and the higher order must
    // win; at -0.8 there is only white.
    EXPECT_LT(Difference(PixelOf(image, camera, {0.3f, 0.0f, 0.0f}), {0, 255, 0}), 10);
    EXPECT_LT(Difference(PixelOf(image, camera, {-0.8f, 0.0f, -1.0f}), {255, 255, 255}), 10);
    // Half blue over red: both show.
    const Rgb8 blended = PixelOf(image, camera, {-4.0f, 0.0f, 0.0f});
    EXPECT_GT(blended.R, 100);
    EXPECT_GT(blended.B, 100);
}

TEST_F(RenderKindsTest, WorldTextStandsWhereItIsPlaced)
{
    const CameraView camera = FrontCamera();
    TextStyle style;
    style.Size = 1.0f;
    style.Color = Rgb(0x000000);
    style.Horizontal = TextAlign::Centre;
    style.Vertical = TextAlign::Centre;
    const Image image = Frame(camera, [&] { renderer->DrawWorldText("WIN 500", At({2.0f, 1.0f, 0.0f}), style); });
    SavePng(image, ::testing::TempDir() + "render_world_text.png");
    const Vec2 centre = Project(camera, {2.0f, 1.0f, 0.0f});
    // The length of one metre in pixels at the text's depth, which keeps the limits below
    // independent of picture size and field of view.
    const Vec2 metre = Project(camera, {3.0f, 1.0f, 0.0f}) - centre;
    int dark = 0, darkElsewhere = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
        {
            // The accepted area is 5 m wide and 2 m high around the centre. Pixels are square, so
            // metre.x serves for the height too.
            const bool near = std::abs(float(x) - centre.x) < metre.x * 2.5f && std::abs(float(y) - centre.y) < metre.x;
            (near ? dark : darkElsewhere) += Luma(PixelAt(image, x, y)) < 80 ? 1 : 0;
        }
    EXPECT_GT(dark, 200);
    // This also relies on the sky having no pixel with a luma below 80.
    EXPECT_EQ(darkElsewhere, 0);
}

TEST_F(RenderKindsTest, ParticlesShowWhileTheyLive)
{
    ParticleSettings settings;
    settings.Burst = 40;
    settings.Rate = 0.0f;
    // With no speed the particles stay around the origin, where the test looks, and with no rate
    // the burst is their only source.
    settings.Speed = 0.0f;
    settings.SpeedSpread = 0.0f;
    settings.Radius = 0.3f;
    settings.StartSize = settings.EndSize = 0.6f;
    settings.StartColor = settings.EndColor = Rgb(0xff00ff);
    settings.Lifetime = 0.5f;
    settings.LifetimeSpread = 0.0f;
    settings.Looping = false;
    settings.Duration = 0.1f;
    ParticleEmitter emitter{settings};
    emitter.Play();
    const CameraView camera = FrontCamera();

    emitter.Update(0.1f, Mat4Identity());
    const Image alive = Frame(camera, [&] { renderer->DrawParticles(emitter); });
    const Rgb8 centre = PixelOf(alive, camera, Vec3{0.0f});
    EXPECT_GT(centre.R, 150);
    EXPECT_GT(centre.B, 150);
    EXPECT_LT(centre.G, 150);

    // The updates add up to 0.6 s, past the 0.5 s lifetime. The emitter does not loop and its 0.1
    // s duration is over, so nothing can follow.
    emitter.Update(0.5f, Mat4Identity());
    EXPECT_TRUE(emitter.Particles().empty());
    EXPECT_FALSE(emitter.Alive()) << "a burst alone ends once its particles die";
}

TEST_F(RenderKindsTest, DebugLinesLastTheirDuration)
{
    const CameraView camera = FrontCamera();
    Debug::DrawLine({-3.0f, 1.0f, 0.0f}, {3.0f, 1.0f, 0.0f}, Rgb(0xff0000), 0.5f);
    // The second argument is a direction, not an end point: the ray runs from x -3 to x 3 at y -1.
    // No duration is given, so it should last one frame.
    Debug::DrawRay({-3.0f, -1.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, Rgb(0x0000ff));
    // A line is a pixel wide: look a row either side of where it should be.
    const auto near = [&](const Image& a_image, float a_y, auto a_test)
    {
        const Vec2 p = Project(camera, {0.0f, a_y, 0.0f});
        for (int dy = -1; dy <= 1; ++dy)
            if (a_test(PixelAt(a_image, int(p.x), int(p.y) + dy)))
                return true;
        return false;
    };
    const auto redAt = [&](const Image& a_image)
    { return near(a_image, 1.0f, [](const Rgb8& a_c) { return a_c.R > 200 && a_c.B < 100; }); };
    const auto blueAt = [&](const Image& a_image)
    { return near(a_image, -1.0f, [](const Rgb8& a_c) { return a_c.B > 200 && a_c.R < 100; }); };

    // Nothing is queued, since the lines come from the debug store and not from the frame's own
    // draws.
    const auto empty = [] {};
    const Image first = Frame(camera, empty, 0.1f);
    EXPECT_TRUE(redAt(first));
    EXPECT_TRUE(blueAt(first));
    const Image second = Frame(camera, empty, 0.1f);
    EXPECT_TRUE(redAt(second));
    EXPECT_FALSE(blueAt(second)) << "a line without duration shows once";
    // With the two frames above this makes 0.6 s, so the seventh frame, checked below, starts
    // after the line's 0.5 s have run out.
    for (int i = 0; i < 4; ++i)
        Frame(camera, empty, 0.1f);
    EXPECT_FALSE(redAt(Frame(camera, empty, 0.1f))) << "gone after its half second";
}

TEST_F(RenderKindsTest, CamerasShowOnlyTheirLayersWithinTheirDistances)
{
    CameraView camera = FrontCamera();
    // Clears bit 8 alone, so the other layers stay visible.
    camera.CullingMask = ~(1u << 8);
    camera.LayerCullDistances[10] = 5.0f;
    const MeshPtr box = MakeMesh(Primitives::Box());
    const Image image = Frame(camera,
                              [&]
                              {
                                  renderer->DrawMesh(box, flatRed, At({-3.0f, 0.0f, 0.0f}), 8); // masked out
                                  renderer->DrawMesh(box, flatRed, At({0.0f, 0.0f, 0.0f}), 10); // 10 m away, beyond 5 m
                                  renderer->DrawMesh(box, flatBlue, At({3.0f, 0.0f, 0.0f}), 11); // shown
                              });
    // Taken at the left edge on the row where the boxes' centres project, so that a sky changing
    // with height compares like with like.
    const Rgb8 sky = PixelAt(image, 2, k_height / 2);
    EXPECT_LT(Difference(PixelOf(image, camera, {-3.0f, 0.0f, -0.5f}), sky), 10);
    EXPECT_LT(Difference(PixelOf(image, camera, {0.0f, 0.0f, -0.5f}), sky), 10);
    EXPECT_LT(Difference(PixelOf(image, camera, {3.0f, 0.0f, -0.5f}), {0, 0, 255}), 10);
    // Both the masked box and the distant one count as culled.
    EXPECT_EQ(renderer->Stats().Culled, 2);
}

TEST_F(RenderKindsTest, ACameraMayClearToAPlainColour)
{
    CameraView camera = FrontCamera();
    camera.Orthographic = true;
    camera.Clear = CameraClear::Color;
    camera.Background = Rgb(0x22304a);
    camera.Viewport = {0.5f, 0.0f, 0.5f, 1.0f}; // the right half only
    const Image image = Frame(camera, [] {});
    // Column 480 lies inside the viewport, which starts at 320, and column 160 outside it. Nothing
    // is drawn over the background, so the match can be exact, with alpha at 255.
    EXPECT_EQ(image.At(k_width * 3 / 4, k_height / 2), 0x22304affu);
    EXPECT_EQ(image.At(k_width / 4, k_height / 2), 0x000000ffu) << "outside its viewport";
}

TEST_F(RenderKindsTest, AScreenshotIsAPngOfTheLastFrame)
{
    const CameraView camera = FrontCamera();
    const Image frame = Frame(camera,
                              [&]
                              {
                                  renderer->DrawMesh(MakeMesh(Primitives::Sphere(2.0f)), flatBlue, Mat4Identity());
                                  renderer->Screen2D().FillRect({0, 0, 40, 20}, Rgb(0xff0000));
                              });
    const std::string path = ::testing::TempDir() + "render_screenshot.png";
    // A picture left by an earlier run could otherwise pass for the new one.
    std::filesystem::remove(path);
    // An empty string means success here, as it does for SavePng and for ImageResult's Error.
    ASSERT_EQ(renderer->SaveScreenshot(path), "");

    std::ifstream file{path, std::ios::binary};
    char signature[8] = {};
    file.read(signature, 8);
    // The letters follow one leading byte in a PNG signature. The array starts zeroed, so a failed
    // read cannot match.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    const ImageResult loaded = LoadPng(path);
    ASSERT_EQ(loaded.Error, "");
    EXPECT_EQ(loaded.Picture.Width, k_width);
    EXPECT_EQ(loaded.Picture.Height, k_height);
    EXPECT_EQ(loaded.Picture.Pixels, frame.Pixels);
    // The red rectangle covers only the top 20 rows, so a picture saved upside down would not have
    // red at (5, 5).
    EXPECT_EQ(loaded.Picture.At(5, 5), 0xff0000ffu) << "rows run from the top, as the screen shows them";
}

TEST(Png, FailuresNameTheFileAndTheReason)
{
    const ImageResult missing = LoadPng("/nonexistent/picture.png");
    EXPECT_NE(missing.Error.find("/nonexistent/picture.png"), std::string::npos);
    EXPECT_NE(missing.Error.find("no such file"), std::string::npos);
    Image image;
    image.Width = image.Height = 1;
    // One complete RGBA pixel, so the image itself is valid and the missing directory is what
    // makes the save fail.
    image.Pixels = {1, 2, 3, 4};
    EXPECT_NE(SavePng(image, "/nonexistent/dir/shot.png"), "");
    // Here the path is usable and the image is what has to be refused.
    EXPECT_NE(SavePng(Image{}, ::testing::TempDir() + "empty.png"), "");
}
} // namespace Engine::Testing
