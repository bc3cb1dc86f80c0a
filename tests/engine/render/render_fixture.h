/*
 * Opens a 640 by 360 headless window with a renderer for each test and closes both afterwards.
 * Tests read a frame back as an image, use the camera's own matrices to find the pixel under a
 * world point, and compare colours with a tolerance.
 */
#pragma once

// A headless window and renderer for tests that look at drawn frames.

#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Testing
{
struct Rgb8
{
    int R = 0, G = 0, B = 0;
};

inline Rgb8 PixelAt(const Image& a_image, int a_x, int a_y)
{
    // Red sits in the highest byte and alpha in the lowest, so 0x22304aff gives 0x22, 0x30, 0x4a.
    const std::uint32_t p = a_image.At(a_x, a_y);
    return {int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)};
}

// The weights add up to 10, so white stays 255.
inline int Luma(const Rgb8& a_c) { return (a_c.R * 3 + a_c.G * 6 + a_c.B) / 10; }
inline int Difference(const Rgb8& a_a, const Rgb8& a_b)
{
    return std::abs(a_a.R - a_b.R) + std::abs(a_a.G - a_b.G) + std::abs(a_a.B - a_b.B);
}

class RenderTest : public ::testing::Test
{
protected:
    static constexpr int k_width = 640;
    static constexpr int k_height = 360;

    void SetUp() override
    {
        std::string error;
        WindowSettings settings;
        settings.Width = k_width;
        settings.Height = k_height;
        settings.Headless = true;
        window = Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        renderer = std::make_unique<Renderer>(*window);
    }

    void TearDown() override
    {
        // The renderer was built on *window, so it must go first.
        renderer.reset();
        window.reset();
    }

    // Where a world point lands in the picture, in pixels from the top left.
    static Vec2 Project(const CameraView& a_camera, const Vec3& a_point)
    {
        const Vec4 clip = a_camera.Projection(float(k_width) / float(k_height)) * a_camera.View() * Vec4(a_point, 1.0f);
        const Vec2 ndc = Vec2(clip) / clip.w;
        // Clip space y points up but rows count down, so ndc y 1 becomes row 0.
        return {(ndc.x * 0.5f + 0.5f) * float(k_width), (0.5f - ndc.y * 0.5f) * float(k_height)};
    }

    Rgb8 PixelOf(const Image& a_image, const CameraView& a_camera, const Vec3& a_point) const
    {
        const Vec2 p = Project(a_camera, a_point);
        return PixelAt(a_image, int(p.x), int(p.y));
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};
} // namespace Engine::Testing
