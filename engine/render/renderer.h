#pragma once

// Draws frames into a window. Each frame the caller queues what there is to see, renders it
// through one or more cameras, adds the screen's 2D layer, and ends the frame, which shows it.
//
//     renderer.BeginFrame(dt);
//     renderer.DrawMesh(box, concrete, world);
//     renderer.RenderView(camera);
//     renderer.Screen().FillRoundedRect(panel, 16.0f, Rgb(0x2b2d42, 0.9f));
//     renderer.EndFrame();
//
// A mesh, texture or material may be used from any frame on; what the graphics device keeps of
// it is made on first use and dropped soon after the asset is gone.

#include "engine/render/camera_view.h"
#include "engine/render/environment.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/text.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Engine
{
class Window;

// A picture or part of one placed in the world; 1 metre is PixelsPerUnit pixels of it.
struct Sprite
{
    TexturePtr Picture;
    Vec4 Uv{0.0f, 0.0f, 1.0f, 1.0f}; // left, bottom, right, top of the part, 0..1
    float PixelsPerUnit = 100.0f;
    Vec2 Pivot{0.5f, 0.5f}; // 0..1 across the part, from its bottom left

    // Metres across and up.
    Vec2 Size() const;
};

// A rectangle on screen in pixels from the top left.
struct ScreenRect
{
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

// The 2D layer over the scenes, drawn in the order of the calls. Positions in pixels from the
// window's top left; colours sRGB with alpha.
class Screen
{
public:
    virtual ~Screen() = default;
    virtual void FillRect(const ScreenRect& a_rect, const Vec4& a_color) = 0;
    // Corners rounded by a_radius pixels; with an outline of a_outline pixels drawn inside the edge.
    virtual void FillRoundedRect(const ScreenRect& a_rect, float a_radius, const Vec4& a_color, float a_outline = 0.0f,
                                 const Vec4& a_outlineColor = Vec4{0.0f}) = 0;
    virtual void FillCircle(const Vec2& a_centre, float a_radius, const Vec4& a_color) = 0;
    // A stroke with round ends.
    virtual void Line(const Vec2& a_from, const Vec2& a_to, float a_width, const Vec4& a_color) = 0;
    // Corners in any order of turn; edges are not smoothed.
    virtual void FillTriangle(const Vec2& a_a, const Vec2& a_b, const Vec2& a_c, const Vec4& a_color) = 0;
    // a_uv: left, bottom, right, top of the picture's part to show.
    virtual void DrawImage(const ScreenRect& a_rect, const TexturePtr& a_picture, const Vec4& a_tint = Vec4{1.0f},
                           const Vec4& a_uv = Vec4{0.0f, 0.0f, 1.0f, 1.0f}) = 0;
    // One line of text placed at a_position as the style's alignment says.
    virtual void Text(std::string_view a_text, const Vec2& a_position, const TextStyle& a_style) = 0;
};

struct RenderStats
{
    int DrawCalls = 0;
    int Triangles = 0;
    int Culled = 0; // things queued that no camera drew
};

class Renderer
{
public:
    // Needs the window's drawing context current on this thread (as Window::Open leaves it);
    // destroy the renderer before the window.
    explicit Renderer(Window& a_window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Environment& Env();
    void SetEnvironment(const Environment& a_environment);

    // Starts a frame of a_deltaTime seconds (it ages debug lines) at the window's current size.
    void BeginFrame(float a_deltaTime);

    // Queues for the cameras of this frame. a_layer is 0..31; a culling mask picks layers.
    void DrawMesh(const MeshPtr& a_mesh, const MaterialPtr& a_material, const Mat4& a_world, int a_layer = 0);
    // a_skin holds one matrix per joint (at most k_maxSkinJoints): model space at rest to model
    // space posed.
    void DrawSkinnedMesh(const MeshPtr& a_mesh, const MaterialPtr& a_material, const Mat4& a_world,
                         std::span<const Mat4> a_skin, int a_layer = 0);
    // Sprites draw after solid things, lower sorting orders first, then farther ones first.
    void DrawSprite(const Sprite& a_sprite, const Mat4& a_world, const Vec4& a_color = Vec4{1.0f},
                    int a_sortingOrder = 0, int a_layer = 0);
    // Text standing in the world on the transform's x–y plane, read from its −z side; the style's
    // size is in metres.
    void DrawWorldText(std::string_view a_text, const Mat4& a_world, const TextStyle& a_style, int a_layer = 0);
    void DrawParticles(const ParticleEmitter& a_emitter, int a_layer = 0);

    // Draws what is queued as a_camera sees it: shadows, sky, solid things, see-through things,
    // sprites, text, particles and debug lines.
    void RenderView(const CameraView& a_camera);

    Screen& Screen2D();

    // Draws the 2D layer and shows the frame.
    void EndFrame();

    // Waits until the device has drawn every frame ended so far, as showing a frame in a window
    // does; an off-screen frame is otherwise only queued.
    void Finish() const;

    // The last frame ended, as shown; call it between EndFrame and the next BeginFrame.
    Image ReadPixels() const;
    // Writes the last frame ended as a PNG; returns an empty string, or one line naming the file
    // and the reason it failed.
    std::string SaveScreenshot(const std::string& a_path) const;

    const RenderStats& Stats() const;
    int Width() const;
    int Height() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
} // namespace Engine
