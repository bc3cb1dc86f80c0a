#include "render_fixture.h"

#include "engine/render/primitives.h"
#include "engine/render/quality.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Testing
{
namespace
{
struct BoxScene
{
    MeshPtr Box = MakeMesh(Primitives::Box());
    MeshPtr Ground = MakeMesh(Primitives::Plane(Vec2{600.0f}));
    MaterialPtr Grass = MakeMaterial("Ground", Rgb(0x8fb36a));
    MaterialPtr Accent = MakeMaterial("Accent", Rgb(0xf28c28));
    MaterialPtr Stone = MakeMaterial("Stone", Rgb(0xd8d2c4));
    MaterialPtr Far = MakeMaterial("Far", Rgb(0x3d5a80));
    CameraView Camera;

    // The tall block whose shadow falls on the ground.
    Vec3 BlockCentre{-1.5f, 2.0f, 8.0f};
    Vec3 BlockSize{2.0f, 4.0f, 2.0f};
    Vec3 FarCentre{0.0f, 6.0f, 190.0f};

    BoxScene()
    {
        Camera.Position = {0.0f, 3.0f, -6.0f};
        Camera.Rotation = Euler(12.0f, 0.0f, 0.0f);
    }

    static Mat4 Place(const Vec3& a_centre, const Vec3& a_size)
    {
        return glm::scale(glm::translate(Mat4Identity(), a_centre), a_size);
    }

    void Queue(Renderer& a_renderer) const
    {
        a_renderer.DrawMesh(Ground, Grass, Mat4Identity());
        a_renderer.DrawMesh(Box, Stone, Place(BlockCentre, BlockSize));
        a_renderer.DrawMesh(Box, Accent, Place({2.0f, 0.5f, 4.0f}, {2.0f, 1.0f, 1.0f}));
        a_renderer.DrawMesh(Box, Far, Place(FarCentre, Vec3{12.0f}));
    }

    // A ground point on the sun's ray through the block's centre: it must lie in the block's shadow.
    Vec3 ShadowPoint(const Environment& a_environment) const
    {
        const Vec3 sun = SafeNormalize(a_environment.SunDirection);
        return BlockCentre + sun * (BlockCentre.y / -sun.y);
    }
    // Open ground well clear of every box and its shadow.
    Vec3 OpenPoint() const { return {-6.0f, 0.0f, 3.0f}; }
};

Image RenderOnce(Renderer& a_renderer, const BoxScene& a_scene)
{
    a_renderer.BeginFrame(1.0f / 60.0f);
    a_scene.Queue(a_renderer);
    a_renderer.RenderView(a_scene.Camera);
    a_renderer.EndFrame();
    return a_renderer.ReadPixels();
}
} // namespace

class RenderSceneTest : public RenderTest
{
protected:
    void TearDown() override
    {
        SetQualityLevel(k_qualityLevels - 1);
        RenderTest::TearDown();
    }
    BoxScene scene;
};

TEST_F(RenderSceneTest, SkyShadowLightAndFogLandWhereTheyShould)
{
    // A shadow that keeps all the sun away, so that the ground in it has only the ambient light.
    renderer->Env().ShadowStrength = 1.0f;
    const Environment& environment = renderer->Env();
    const Image image = RenderOnce(*renderer, scene);
    ASSERT_EQ(image.Width, k_width);
    ASSERT_EQ(image.Height, k_height);
    SavePng(image, ::testing::TempDir() + "render_scene.png");

    // Sky: blue at the top, lighter toward the horizon.
    const Rgb8 top = PixelAt(image, k_width / 2, 2);
    EXPECT_GT(top.B, top.R + 40);
    const Vec2 horizon = Project(scene.Camera, scene.Camera.Position + Vec3{0.0f, 0.0f, 1000.0f});
    const Rgb8 nearHorizon = PixelAt(image, k_width / 2 + 150, int(horizon.y) - 4);
    EXPECT_GT(Luma(nearHorizon), Luma(top));

    // Shadow: the ground behind the block from the sun is darker than open ground beside it.
    const Vec3 shadowed = scene.ShadowPoint(environment);
    const Rgb8 inShadow = PixelOf(image, scene.Camera, shadowed);
    const Rgb8 inSun = PixelOf(image, scene.Camera, scene.OpenPoint());
    EXPECT_LT(Luma(inShadow), Luma(inSun) * 3 / 4) << "shadow " << Luma(inShadow) << " sun " << Luma(inSun);
    EXPECT_GT(inSun.G, inSun.B) << "open ground shows its own green";

    // Lit colour: the accent box's top shows orange, brighter than its colour's darkest shade.
    const Rgb8 accentTop = PixelOf(image, scene.Camera, {2.0f, 1.0f, 4.0f});
    EXPECT_GT(accentTop.R, 180);
    EXPECT_GT(accentTop.R, accentTop.G + 40);
    EXPECT_GT(accentTop.G, accentTop.B + 40);

    // Fog: a box far beyond the fog's end has melted into the sky just above it.
    const Vec2 far = Project(scene.Camera, scene.FarCentre);
    const Rgb8 farBox = PixelAt(image, int(far.x), int(far.y));
    const Rgb8 skyAbove = PixelAt(image, int(far.x), int(far.y) - 12);
    EXPECT_LT(Difference(farBox, skyAbove), 20);
}

TEST_F(RenderSceneTest, WithoutFogTheFarBoxShowsItsOwnColour)
{
    renderer->Env().Fog = false;
    const Image image = RenderOnce(*renderer, scene);
    const Vec2 far = Project(scene.Camera, scene.FarCentre);
    const Rgb8 farBox = PixelAt(image, int(far.x), int(far.y));
    const Rgb8 skyAbove = PixelAt(image, int(far.x), int(far.y) - 12);
    EXPECT_GT(Difference(farBox, skyAbove), 120);
}

TEST_F(RenderSceneTest, LowestQualityDrawsNoShadows)
{
    SetQualityLevel(0);
    const Image image = RenderOnce(*renderer, scene);
    const Vec3 shadowed = scene.ShadowPoint(renderer->Env());
    const Rgb8 inShadow = PixelOf(image, scene.Camera, shadowed);
    const Rgb8 inSun = PixelOf(image, scene.Camera, scene.OpenPoint());
    EXPECT_LT(Difference(inShadow, inSun), 12);
}
} // namespace Engine::Testing
