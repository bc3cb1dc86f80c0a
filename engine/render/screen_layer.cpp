/*
 * Collects 2D drawing calls as triangles in pixel coordinates and then renders them over the scene
 * in the order they were made. Each drawing method picks a batch through BatchFor and appends its
 * vertices, so a batch is one contiguous run of the shared vertex list with one texture source.
 * DrawScreen uploads that list once and issues one draw per batch, switching between the shape and
 * picture programs as needed. It leaves the layer filled; Clear empties it.
 */
#include "engine/render/fonts.h"
#include "engine/render/renderer_state.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace Engine
{
void ScreenLayer::Clear()
{
    Vertices.clear();
    Batches.clear();
}

// Only the last batch is a candidate for reuse, because joining an earlier one would change what
// covers what. Two rectangles, a text and another rectangle give three batches. Null for both
// arguments means plain shapes. The reference lasts only until the next batch is added.
ScreenLayer::Batch& ScreenLayer::BatchFor(const TexturePtr& a_picture, const Fonts::TextRequest* a_text)
{
    const bool sameAsLast = !Batches.empty() && Batches.back().Picture == a_picture &&
                            (a_text ? Batches.back().Text == *a_text : !Batches.back().Text);
    if (!sameAsLast)
    {
        Batch batch;
        batch.Picture = a_picture;
        if (a_text)
            batch.Text = *a_text;
        batch.First = Vertices.size();
        Batches.push_back(std::move(batch));
    }
    return Batches.back();
}

// BatchFor must have run first, since the quad joins whatever batch is last. The axes are full
// edge vectors from the origin corner, so a rotated quad works as well as an upright one.
void ScreenLayer::AddQuad(const Vec2& a_origin, const Vec2& a_axisX, const Vec2& a_axisY, const ScreenVertex& a_base,
                          const Vec2& a_localHalf, const Vec4& a_uv)
{
    Batch& batch = Batches.back();
    const Vec2 corners[4] = {a_origin, a_origin + a_axisX, a_origin + a_axisY, a_origin + a_axisX + a_axisY};
    const Vec2 locals[4] = {
        -a_localHalf, {a_localHalf.x, -a_localHalf.y}, {-a_localHalf.x, a_localHalf.y}, a_localHalf};
    // Screen y runs down while texture v runs up: the top corners take the top of the picture.
    const Vec2 uvs[4] = {{a_uv.x, a_uv.w}, {a_uv.z, a_uv.w}, {a_uv.x, a_uv.y}, {a_uv.z, a_uv.y}};
    // Two triangles sharing the diagonal between corners 1 and 2.
    for (const int i : {0, 1, 2, 1, 3, 2})
    {
        // Colour, shape and mode are equal at all six vertices, so interpolation leaves them
        // constant over the quad.
        ScreenVertex vertex = a_base;
        vertex.Position = corners[i];
        vertex.Local = locals[i];
        vertex.Uv = uvs[i];
        Vertices.push_back(vertex);
    }
    batch.Count += 6;
}

void ScreenLayer::FillRect(const ScreenRect& a_rect, const Vec4& a_color)
{
    FillRoundedRect(a_rect, 0.0f, a_color, 0.0f, Vec4{0.0f});
}

void ScreenLayer::FillRoundedRect(const ScreenRect& a_rect, float a_radius, const Vec4& a_color, float a_outline,
                                  const Vec4& a_outlineColor)
{
    if (a_rect.Width <= 0.0f || a_rect.Height <= 0.0f)
        return;
    BatchFor(nullptr);
    const Vec2 half{a_rect.Width * 0.5f, a_rect.Height * 0.5f};
    ScreenVertex base{};
    base.Color = a_color;
    base.OutlineColor = a_outlineColor;
    // The radius cannot exceed the shorter half side: a 100 by 20 box asked for radius 50 gets 10,
    // which makes its ends half circles.
    base.Shape = {half.x, half.y, Clamp(a_radius, 0.0f, std::min(half.x, half.y)), std::max(a_outline, 0.0f)};
    base.Mode = float(ScreenMode::Shape);
    // One pixel of margin all round leaves room for the smoothed edge.
    const Vec2 margin{1.0f};
    // The local coordinates grow by the same margin as the quad, so one local unit stays one
    // pixel, while Shape keeps the true half size.
    AddQuad(Vec2{a_rect.X, a_rect.Y} - margin, {a_rect.Width + 2.0f, 0.0f}, {0.0f, a_rect.Height + 2.0f}, base,
            half + margin, Vec4{0.0f, 0.0f, 1.0f, 1.0f});
}

void ScreenLayer::FillCircle(const Vec2& a_centre, float a_radius, const Vec4& a_color)
{
    // A square whose corner radius is half its side is a circle. A radius of zero or less gives an
    // empty rectangle and draws nothing.
    FillRoundedRect({a_centre.x - a_radius, a_centre.y - a_radius, a_radius * 2.0f, a_radius * 2.0f}, a_radius, a_color,
                    0.0f, Vec4{0.0f});
}

void ScreenLayer::Line(const Vec2& a_from, const Vec2& a_to, float a_width, const Vec4& a_color)
{
    const float radius = std::max(a_width, 0.0f) * 0.5f;
    if (radius <= 0.0f)
        return;
    const Vec2 along = a_to - a_from;
    const float length = glm::length(along);
    // Coinciding ends have no direction to normalise, so any axis serves and the line becomes a
    // round dot.
    const Vec2 x = length > 1e-4f ? along / length : Vec2{1.0f, 0.0f};
    const Vec2 y{-x.y, x.x};
    // A rounded box in the line's own frame, as long as the line plus its round ends.
    const Vec2 half{length * 0.5f + radius, radius};
    const Vec2 margin{1.0f};
    const Vec2 centre = (a_from + a_to) * 0.5f;
    BatchFor(nullptr);
    ScreenVertex base{};
    base.Color = a_color;
    base.Shape = {half.x, half.y, radius, 0.0f};
    base.Mode = float(ScreenMode::Shape);
    const Vec2 outer = half + margin;
    // From (0, 0) to (10, 0) at width 4, half is (7, 2) and outer is (8, 3), so the quad spans
    // (-3, -3) to (13, 3).
    AddQuad(centre - x * outer.x - y * outer.y, x * outer.x * 2.0f, y * outer.y * 2.0f, base, outer,
            Vec4{0.0f, 0.0f, 1.0f, 1.0f});
}

void ScreenLayer::FillTriangle(const Vec2& a_a, const Vec2& a_b, const Vec2& a_c, const Vec4& a_color)
{
    Batch& batch = BatchFor(nullptr);
    ScreenVertex base{};
    base.Color = a_color;
    base.Mode = float(ScreenMode::Flat);
    for (const Vec2& corner : {a_a, a_b, a_c})
    {
        base.Position = corner;
        Vertices.push_back(base);
    }
    batch.Count += 3;
}

void ScreenLayer::DrawImage(const ScreenRect& a_rect, const TexturePtr& a_picture, const Vec4& a_tint, const Vec4& a_uv)
{
    if (!a_picture || a_rect.Width <= 0.0f || a_rect.Height <= 0.0f)
        return;
    BatchFor(a_picture);
    ScreenVertex base{};
    base.Color = a_tint;
    base.Mode = float(ScreenMode::Picture);
    AddQuad({a_rect.X, a_rect.Y}, {a_rect.Width, 0.0f}, {0.0f, a_rect.Height}, base, Vec2{0.0f}, a_uv);
}

void ScreenLayer::Text(std::string_view a_text, const Vec2& a_position, const TextStyle& a_style)
{
    if (a_text.empty())
        return;
    // The request identifies the rendered text for both batching and texture lookup. Colour and
    // position are left out, so the same text drawn twice in a row in different colours shares a
    // batch.
    const Fonts::TextRequest request{std::string(a_text), Fonts::ClampSize(a_style.Size), a_style.Bold,
                                     int(std::lround(std::max(a_style.WrapWidth, 0.0f))),
                                     Fonts::WrapAlign(a_style.Horizontal)};
    const Vec2 extent = Fonts::Measure(request);
    if (extent.x <= 0.0f)
        return;
    const auto offset = [](TextAlign a_align, float a_length) {
        // For text 80 wide placed at x = 100, the left edge lands at 100, 60 or 20.
        return a_align == TextAlign::Start ? 0.0f : a_align == TextAlign::Centre ? -a_length * 0.5f : -a_length;
    };
    // Whole pixels keep the glyphs as sharp as they were set.
    const Vec2 origin{std::round(a_position.x + offset(a_style.Horizontal, extent.x)),
                      std::round(a_position.y + offset(a_style.Vertical, extent.y))};
    BatchFor(nullptr, &request);
    ScreenVertex base{};
    base.Color = a_style.Color;
    base.Mode = float(ScreenMode::Coverage);
    AddQuad(origin, {extent.x, 0.0f}, {0.0f, extent.y}, base, Vec2{0.0f}, Vec4{0.0f, 0.0f, 1.0f, 1.0f});
}

void Renderer::State::DrawScreen()
{
    ScreenLayer& layer = ScreenCalls;
    if (layer.Vertices.empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, SceneFbo());
    glViewport(0, 0, Width, Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is accumulated with its own factors so that drawing over an opaque target keeps it
    // opaque: 0.5 over 1.0 stays 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // ScreenShapes must come last: it is left in use, which the initial value of shapes below
    // relies on.
    for (Gl::Program* program : {&ScreenPictures, &ScreenShapes})
    {
        program->Use();
        glUniform2f(program->Uniform("u_screenSize"), float(Width), float(Height));
        glUniform1i(program->Uniform("u_picture"), 0);
    }
    bool shapes = true; // the program in use
    glBindVertexArray(ScreenVao);
    glBindBuffer(GL_ARRAY_BUFFER, ScreenVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layer.Vertices.size() * sizeof(ScreenVertex)), layer.Vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const ScreenLayer::Batch& batch : layer.Batches)
    {
        if (batch.Count == 0)
            continue;
        GLuint texture = 0;
        if (batch.Text)
        {
            const TextTexture* text = TextFor(*batch.Text);
            // Skipping a batch does not disturb the others, as each holds its own start in the
            // buffer.
            if (!text)
                continue;
            texture = text->Id;
        }
        else if (batch.Picture)
            texture = TextureFor(batch.Picture);
        if (shapes != (texture == 0))
        {
            shapes = texture == 0;
            (shapes ? ScreenShapes : ScreenPictures).Use();
        }
        if (texture)
            glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, GLint(batch.First), GLsizei(batch.Count));
        ++Counting.DrawCalls;
        Counting.Triangles += int(batch.Count / 3);
    }
    // Depth testing, culling and the scissor test stay off, so later drawing that needs them must
    // enable them.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}
} // namespace Engine
