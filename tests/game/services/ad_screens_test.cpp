// What the player sees of the ads: banners, an interstitial and the consent dialog, drawn off
// screen. Set PARKOUR_AD_SCREENSHOTS to a folder to keep the pictures.

#include "engine/render/image.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/game/services/ads_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Game
{
namespace
{
using Engine::Testing::Luma;
using Engine::Testing::PixelAt;
using Testing::AdsOptions;
using Testing::AdsWorld;

// The pixel checks rest on contrast: Draw paints a light scene first, so a Luma above 200 means
// that nothing covers that spot, and one below 150 means that something dark lies over it.
class AdScreens : public Engine::Testing::RenderTest
{
protected:
    Engine::Image Draw(AdsWorld& a_world, const char* a_name)
    {
        const Engine::Vec2 size{float(k_width), float(k_height)};
        // AdsWorld starts its layout at 640 by 360. Setting the picture's own size makes layout
        // and pixel coordinates agree, which the corner checks need.
        a_world.Ui.SetScreenSize(size);
        renderer->BeginFrame(1.0f / 60.0f);
        // A light game scene behind the ads.
        renderer->Screen2D().FillRect(Engine::ScreenRect{0.0f, 0.0f, size.x, size.y},
                                      Engine::Vec4{0.85f, 0.9f, 0.95f, 1.0f});
        a_world.Ui.Draw(renderer->Screen2D());
        renderer->EndFrame();
        Engine::Image frame = renderer->ReadPixels();
        if (const char* folder = std::getenv("PARKOUR_AD_SCREENSHOTS"))
        {
            // A picture that cannot be written fails the test, but the frame is still returned for
            // the pixel checks.
            EXPECT_EQ(Engine::SavePng(frame, std::string(folder) + "/" + a_name + ".png"), "");
        }
        return frame;
    }
};

TEST_F(AdScreens, TopBannersSitInTheTopCorners)
{
    // With the mediation banner failing to load, only the first network's pair can fill the
    // corners.
    AdsWorld world(R"({"reachability": "local", "ads": {"m-banner": {"failLoad": true}}})");
    world.Frames(10);
    world.AllSwitches();
    for (int i = 0; i < 3; ++i)
    {
        world.Manager->ShowTopBannerWithMediation();
        world.Frames(3);
    }
    const Engine::Image frame = Draw(world, "ad-banner");
    EXPECT_LT(Luma(PixelAt(frame, 10, 5)), 150) << "banner 1, top left";
    EXPECT_LT(Luma(PixelAt(frame, k_width - 10, 5)), 150) << "banner 2, top right";
    EXPECT_GT(Luma(PixelAt(frame, k_width / 2, k_height / 2)), 200) << "the game stays clear";
}

TEST_F(AdScreens, InterstitialCoversTheScreen)
{
    AdsWorld world;
    world.Frames(10);
    world.AllSwitches();
    world.Manager->ShowInterstitialWithMediation();
    world.Frames(2);
    const Engine::Image frame = Draw(world, "ad-interstitial");
    // The top banners do not reach the bottom corner, so darkness here takes a card that spans the
    // screen.
    EXPECT_LT(Luma(PixelAt(frame, 5, k_height - 5)), 150);
    EXPECT_LT(Luma(PixelAt(frame, k_width / 2, k_height / 4)), 150);
}

TEST_F(AdScreens, ConsentDialogAsksBeforeAnyAd)
{
    // Leaving ConsentAnswered false keeps the constructor from storing an accepted answer, and the
    // region makes consent required although TestAd is off.
    AdsWorld world(R"({"reachability": "local", "consent": {"region": "eea"}})", AdsOptions{.ConsentAnswered = false});
    world.Frames(10);
    world.AllSwitches();
    world.Manager->ShowTopBannerWithMediation();
    world.Frames(3);
    const Engine::Image frame = Draw(world, "ad-consent");
    EXPECT_LT(Luma(PixelAt(frame, 5, 5)), 150) << "the dialog's backdrop";
    // A banner would darken the corner just as the backdrop does, so the unit texts, not the
    // pixels, show that no ad is up.
    EXPECT_EQ(world.ShownOf({"a-banner-1", "a-banner-2"}), std::vector<std::string>{}) << "no ad before the answer";
}
} // namespace
} // namespace Game
