/*
 * Turns the frame's queued meshes, quads and particles into draw calls for one camera at a time.
 * RenderView culls and sorts the meshes, has RenderShadows fill a depth map from the sun's side,
 * then draws solid surfaces, sky, see-through surfaces, quads and debug lines in that order. The
 * helpers lean on GL state that RenderView sets up, such as the depth test, culling and the shadow
 * map on texture unit 1, so they depend on its sequence. The queues are read but not emptied here,
 * so several cameras can draw the same frame, each adding to the Drawn flags and counters.
 */
#include "engine/render/debug_draw.h"
#include "engine/render/fonts.h"
#include "engine/render/renderer_state.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
constexpr int k_worldTextPixels = 64; // world text is set at this size and scaled to its metres

void SetVec3(GLint a_location, const Vec3& a_value) { glUniform3fv(a_location, 1, glm::value_ptr(a_value)); }
// Drops the fourth component, so the alpha of an environment colour does not reach the shader.
void SetVec3(GLint a_location, const Vec4& a_value) { SetVec3(a_location, Vec3(a_value)); }
void SetMat4(GLint a_location, const Mat4& a_value)
{
    glUniformMatrix4fv(a_location, 1, GL_FALSE, glm::value_ptr(a_value));
}

// Depth along the camera's forward axis, not straight-line distance; negative behind the camera.
// Every sort here uses it, so two things side by side at equal depth count as equally far.
float DistanceFactor(const CameraView& a_camera, const Vec3& a_point)
{
    return glm::dot(a_point - a_camera.Position, a_camera.Forward());
}
} // namespace

// The program must already be in use: glUniform writes to the current program, whichever one the
// locations came from.
void Renderer::State::SetEnvironmentUniforms(Gl::Program& a_program)
{
    SetVec3(a_program.Uniform("u_skyZenith"), ToLinear(Env.SkyZenith));
    SetVec3(a_program.Uniform("u_skyHorizon"), ToLinear(Env.SkyHorizon));
    SetVec3(a_program.Uniform("u_skyGround"), ToLinear(Env.SkyGround));
    SetVec3(a_program.Uniform("u_sunDirection"), SafeNormalize(Env.SunDirection));
    // Converted to linear light before the intensity is applied, so an intensity of 2 doubles the
    // light itself rather than an sRGB value.
    SetVec3(a_program.Uniform("u_sunColor"), ToLinear(Env.SunColor) * Env.SunIntensity);
    SetVec3(a_program.Uniform("u_ambientSky"), ToLinear(Env.AmbientSky));
    SetVec3(a_program.Uniform("u_ambientGround"), ToLinear(Env.AmbientGround));
    glUniform1f(a_program.Uniform("u_shadowStrength"), Clamp01(Env.ShadowStrength));
    // With fog off both distances go in as 0, which overwrites any range the program kept from an
    // earlier call.
    const Vec2 fog = Env.Fog ? Vec2{Env.FogStart, Env.FogEnd} : Vec2{0.0f};
    glUniform2f(a_program.Uniform("u_fog"), fog.x, fog.y);
}

// Uploads one item's joint matrices to the program in use. Skin holds the matrices of the whole
// frame; the item's own run is SkinCount long and starts at SkinOffset.
void Renderer::State::SetSkin(Gl::Program& a_program, const MeshItem& a_item)
{
    // The shader takes the top three rows of each joint's matrix.
    SkinRows.assign(std::size_t(a_item.SkinCount) * 3, Vec4{0.0f});
    for (int j = 0; j < a_item.SkinCount; ++j)
    {
        // GLM indexes a matrix by column, so after the transpose m[r] is row r of the original.
        // Joint 2 fills SkinRows 6 to 8. The fourth row of an affine matrix is 0, 0, 0, 1 and need
        // not be sent.
        const Mat4 m = glm::transpose(Skin[std::size_t(a_item.SkinOffset + j)]);
        for (int r = 0; r < 3; ++r)
            SkinRows[std::size_t(j * 3 + r)] = m[r];
    }
    // An item with no joints has no first element to point at, so nothing is uploaded.
    if (!SkinRows.empty())
        glUniform4fv(a_program.Uniform("u_skin"), GLsizei(SkinRows.size()), glm::value_ptr(SkinRows[0]));
}

// Fits an orthographic light projection round the near part of the camera's view, then draws the
// casters' depth into ShadowMap. Returns the matrix from world space to map coordinates and the
// world size of one texel. It changes the bound framebuffer, the viewport and the scissor test, so
// RenderView sets its own only afterwards.
void Renderer::State::RenderShadows(const CameraView& a_camera, float a_aspect, const QualitySettings& a_quality,
                                    Mat4& a_shadowMatrix, float& a_texelWorld)
{
    // One map over the part of the view nearer than the shadow distance, held still in light
    // space (whole texels only) so that edges do not crawl as the camera moves.
    const float nearDistance = std::max(a_camera.Near, 0.01f);
    // The far end stays at least 0.1 beyond the near one, so the slice has depth even when the
    // quality asks for a tiny shadow distance. With near 0.1, far 500 and a shadow distance of 60,
    // the slice runs from 0.1 to 60.
    const float farDistance = std::clamp(a_quality.ShadowDistance, nearDistance + 0.1f, std::max(a_camera.Far, 1.0f));
    // The clamp keeps the tangent finite and above zero. A field of view of 60 degrees gives tan
    // 30, about 0.577, so the view is 5.77 high either side of its axis at depth 10.
    const float tanHalf = std::tan(Clamp(a_camera.FieldOfView, 1.0f, 179.0f) * 0.5f * k_degToRad);
    Vec3 corners[8];
    int n = 0;
    for (const float depth : {nearDistance, farDistance})
    {
        // An orthographic view is equally large at both depths; OrthographicSize serves as half
        // its height.
        const float h = a_camera.Orthographic ? a_camera.OrthographicSize : depth * tanHalf;
        const float w = h * a_aspect;
        for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}})
            corners[n++] = a_camera.Position + a_camera.Rotation * Vec3{corner.x * w, corner.y * h, depth};
    }
    Vec3 centre{0.0f};
    for (const Vec3& corner : corners)
        centre += corner / 8.0f;
    // A sphere round the slice, unlike a tight box, keeps its size when the camera turns, so the
    // texel size stays constant too. Rounding up to quarters absorbs small floating-point
    // differences: 23.13 becomes 23.25.
    float radius = 0.0f;
    for (const Vec3& corner : corners)
        radius = std::max(radius, glm::distance(corner, centre));
    radius = std::ceil(radius * 4.0f) / 4.0f;

    // The light's view sits at the world origin and only rotates, so the texel grid below is fixed
    // in the world and does not follow the camera. When the sun is nearly vertical, k_up would be
    // almost parallel to its direction, so k_forward serves as the up vector.
    const Mat4 lightView =
        glm::inverse(Compose(Vec3{0.0f}, LookRotation(SafeNormalize(Env.SunDirection),
                                                      std::abs(Env.SunDirection.y) > 0.99f ? k_forward : k_up)));
    Vec3 lightCentre = Vec3(lightView * Vec4(centre, 1.0f));
    // With radius 32 and a 2048 map a texel is 64 / 2048 = 0.03125. A centre at x = 10.05 is 321.6
    // texels along, floors to 321 and becomes 10.03125.
    const float texel = 2.0f * radius / float(ShadowResolution);
    lightCentre.x = std::floor(lightCentre.x / texel) * texel;
    lightCentre.y = std::floor(lightCentre.y / texel) * texel;
    constexpr float k_castersBeyond = 120.0f; // metres toward the sun from which things still cast
    // The near plane is pulled back toward the sun so that things outside the view, such as a tall
    // tower behind the camera, still land in the map.
    const Mat4 projection =
        glm::orthoLH_NO(lightCentre.x - radius, lightCentre.x + radius, lightCentre.y - radius, lightCentre.y + radius,
                        lightCentre.z - radius - k_castersBeyond, lightCentre.z + radius);
    const Mat4 lightViewProjection = projection * lightView;
    // Maps clip space -1..1 to texture space 0..1 on all three axes. The scale applies first, then
    // the shift: -1 goes to -0.5 and then 0, and 1 goes to 0.5 and then 1.
    const Mat4 bias = glm::translate(Mat4Identity(), Vec3{0.5f}) * glm::scale(Mat4Identity(), Vec3{0.5f});
    a_shadowMatrix = bias * lightViewProjection;
    a_texelWorld = texel;

    const Frustum lightFrustum = Frustum::FromMatrix(lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
    glViewport(0, 0, ShadowResolution, ShadowResolution);
    // glClear obeys both the scissor rectangle and the depth mask, so a scissor left on or a mask
    // left off would leave old depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on slanted faces, so that lit surfaces do not
    // shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    // Static items first, then skinned ones, so the program changes once. Draw order is free here
    // because only the nearest depth survives.
    for (const bool skinned : {false, true})
    {
        Gl::Program& program = skinned ? SkinnedDepth : Depth_;
        program.Use();
        SetMat4(program.Uniform("u_viewProjection"), lightViewProjection);
        // Goes through every queued mesh, not just those the camera sees, since something off
        // screen can throw a shadow into view. Drawn is left alone: casting a shadow does not
        // count as being seen.
        for (const MeshItem& item : MeshItems)
        {
            if ((item.SkinOffset >= 0) != skinned || !item.Material->CastsShadow || item.Material->Transparent())
                continue;
            // The range tests must come before the shift, because shifting by a negative or too
            // large count is undefined.
            if (item.Layer < 0 || item.Layer >= k_layerCount || !(a_camera.CullingMask & (1u << item.Layer)) ||
                !lightFrustum.Intersects(item.WorldBounds))
                continue;
            const GpuMesh* gpu = Upload(item.Mesh);
            SetMat4(program.Uniform("u_model"), item.World);
            if (skinned)
                SetSkin(program, item);
            glBindVertexArray(gpu->Vao);
            glDrawElements(GL_TRIANGLES, gpu->Count, GL_UNSIGNED_INT, nullptr);
            ++Counting.DrawCalls;
            Counting.Triangles += gpu->Count / 3;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::State::DrawSky(const Mat4& a_viewProjection, const CameraView&)
{
    Sky.Use();
    SetEnvironmentUniforms(Sky);
    SetMat4(Sky.Uniform("u_inverseViewProjection"), glm::inverse(a_viewProjection));
    // On the far plane, behind everything drawn before it.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a sky fragment at depth 1 pass against a buffer cleared to 1; a strict
    // less would reject it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(SkyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Restored because see-through surfaces are drawn next with culling on, and because a later
    // depth clear needs the mask.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    ++Counting.DrawCalls;
}

// Draws the items in the order given, which the caller has sorted by depth. Blending, depth writes
// and the shadow map on unit 1 are the caller's to set, so the same code serves solid and
// see-through lists.
void Renderer::State::DrawSurfaces(const std::vector<const MeshItem*>& a_items, const Mat4& a_viewProjection,
                                   const CameraView& a_camera, const Mat4& a_shadowMatrix, float a_texelWorld,
                                   bool a_shadows)
{
    Gl::Program* current = nullptr;
    for (const MeshItem* item : a_items)
    {
        const bool skinned = item->SkinOffset >= 0;
        const Material& material = *item->Material;
        // A texture asset whose image is empty counts as no picture, so the item takes the program
        // that does not sample one.
        const bool pictured = material.Picture && !material.Picture->Picture().Empty();
        Gl::Program& program = Surfaces[skinned][pictured];
        // Per-view uniforms are sent only when the program changes. Items are not regrouped by
        // program, as that would break the depth order, so a program may be set up several times
        // in one call.
        if (&program != current)
        {
            current = &program;
            program.Use();
            SetEnvironmentUniforms(program);
            SetMat4(program.Uniform("u_viewProjection"), a_viewProjection);
            SetMat4(program.Uniform("u_shadowMatrix"), a_shadowMatrix);
            SetVec3(program.Uniform("u_cameraPosition"), a_camera.Position);
            glUniform1f(program.Uniform("u_shadowOn"), a_shadows ? 1.0f : 0.0f);
            // Scales with the map's resolution: a texel of 0.03125 gives an offset of about 0.047
            // in world units.
            glUniform1f(program.Uniform("u_shadowNormalOffset"), a_texelWorld * 1.5f);
            glUniform1i(program.Uniform("u_picture"), 0);
            glUniform1i(program.Uniform("u_shadowMap"), 1);
        }
        const GpuMesh* gpu = Upload(item->Mesh);
        SetMat4(program.Uniform("u_model"), item->World);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale.
        // Stretching x by 2 scales a normal's x by 0.5.
        const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(item->World)));
        glUniformMatrix3fv(program.Uniform("u_normalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Vec4 color = ToLinear(material.Color);
        glUniform4f(program.Uniform("u_color"), color.r, color.g, color.b, color.a);
        glUniform1i(program.Uniform("u_lit"), material.Lit ? 1 : 0);
        glUniform1i(program.Uniform("u_fogged"), material.Fogged ? 1 : 0);
        if (pictured)
        {
            // Unit 0 is selected before TextureFor runs, so a bind made there or here cannot
            // displace the shadow map on unit 1.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(material.Picture));
        }
        if (skinned)
            SetSkin(program, *item);
        glBindVertexArray(gpu->Vao);
        glDrawElements(GL_TRIANGLES, gpu->Count, GL_UNSIGNED_INT, nullptr);
        ++Counting.DrawCalls;
        Counting.Triangles += gpu->Count / 3;
    }
}

// Gathers sprites, world text and particles into one list, sorts it and draws it with as few
// texture changes as the order allows. It leaves face culling off; RenderView turns it on again
// for each view.
void Renderer::State::DrawQuads(const CameraView& a_camera, const Frustum& a_frustum, const Mat4& a_viewProjection)
{
    struct Pending
    {
        int Order;
        float Distance;
        GLuint Texture;
        bool Coverage;
        // Index of the quad's first vertex in the unsorted list; each quad owns six from there.
        std::size_t First;
    };
    std::vector<QuadVertex> vertices;
    std::vector<Pending> pending;
    const auto addQuad = [&](const Vec3& a_centre, const Vec3& a_right, const Vec3& a_up, const Vec4& a_uv,
                             const Vec4& a_color, int a_order, GLuint a_texture, bool a_coverage)
    {
        pending.push_back({a_order, DistanceFactor(a_camera, a_centre), a_texture, a_coverage, vertices.size()});
        const Vec4 color = ToLinear(a_color);
        const Vec3 corners[4] = {a_centre - a_right - a_up, a_centre + a_right - a_up, a_centre - a_right + a_up,
                                 a_centre + a_right + a_up};
        const Vec2 uvs[4] = {{a_uv.x, a_uv.y}, {a_uv.z, a_uv.y}, {a_uv.x, a_uv.w}, {a_uv.z, a_uv.w}};
        for (const int i : {0, 2, 1, 1, 2, 3})
            vertices.push_back({corners[i], uvs[i], color});
    };

    for (QuadItem& item : QuadItems)
    {
        Vec2 size{1.0f}, pivot{0.5f};
        Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
        GLuint texture = White;
        bool coverage = false;
        if (item.Kind == QuadKind::Sprite)
        {
            size = item.Picture.Size();
            pivot = item.Picture.Pivot;
            uv = item.Picture.Uv;
            texture = TextureFor(item.Picture.Picture);
        }
        else
        {
            // Wrap width goes from metres to pixels at the fixed setting size. With Size 0.5 there
            // are 64 / 0.5 = 128 pixels to the metre, so a wrap of 2 metres is 256 pixels. The
            // lower bound avoids dividing by zero.
            const float pixelsPerMetre = float(k_worldTextPixels) / std::max(item.Style.Size, 1e-4f);
            const TextTexture* text = TextFor({item.Text, k_worldTextPixels, item.Style.Bold,
                                               int(std::lround(std::max(item.Style.WrapWidth, 0.0f) * pixelsPerMetre)),
                                               Fonts::WrapAlign(item.Style.Horizontal)});
            if (!text)
                continue;
            // The way back from pixels to metres: at Size 0.5 a texture 320 pixels wide becomes
            // 320 * 0.5 / 64 = 2.5 metres.
            const float scale = item.Style.Size / float(k_worldTextPixels);
            size = {float(text->Width) * scale, float(text->Height) * scale};
            const auto anchor = [](TextAlign a_align) {
                return a_align == TextAlign::Start ? 0.0f : a_align == TextAlign::Centre ? 0.5f : 1.0f;
            };
            // The vertical anchor counts from the top but pivots count from the bottom, hence the
            // flip: Start gives pivot y = 1, and the text hangs below its transform.
            pivot = {anchor(item.Style.Horizontal), 1.0f - anchor(item.Style.Vertical)};
            texture = text->Id;
            coverage = true;
        }
        // Half-extents along the transform's own axes, so its scale and rotation carry over.
        const Vec3 right = Vec3(item.World[0]) * size.x * 0.5f;
        const Vec3 up = Vec3(item.World[1]) * size.y * 0.5f;
        // Shifts the centre so that the pivot lands on the transform. Pivot x = 0 moves it half a
        // width right, 0.5 leaves it, and 1 moves it half a width left.
        const Vec3 centre = Vec3(item.World[3]) + right * (1.0f - 2.0f * pivot.x) + up * (1.0f - 2.0f * pivot.y);
        // Half-size of the axis-aligned box round the turned quad: right (1, 0, 1) and up (0, 0.5,
        // 0) reach (1, 0.5, 1).
        const Vec3 reach = glm::abs(right) + glm::abs(up);
        if (!Visible(a_camera, a_frustum, Bounds{centre - reach, centre + reach}, item.Layer))
            continue;
        item.Drawn = true;
        addQuad(centre, right, up, uv, item.Color, item.Order, texture, coverage);
    }

    const Vec3 cameraRight = a_camera.Rotation * k_right;
    const Vec3 cameraUp = a_camera.Rotation * k_up;
    for (const ParticleItem& item : ParticleItems)
    {
        // The queue holds a plain pointer, so the emitter must stay alive until the frame's last
        // RenderView.
        const ParticleEmitter& emitter = *item.Emitter;
        const ParticleSettings& settings = emitter.Settings();
        const GLuint texture = settings.Picture ? TextureFor(settings.Picture) : Dot;
        for (const Particle& particle : emitter.Particles())
        {
            const Vec3 position = settings.WorldSpace
                                      ? particle.Position
                                      : Vec3(emitter.EmitterTransform() * Vec4(particle.Position, 1.0f));
            const float half = std::max(emitter.SizeOf(particle), 0.0f) * 0.5f;
            if (!Visible(a_camera, a_frustum, Bounds{position - Vec3{half}, position + Vec3{half}}, item.Layer))
                continue;
            // Particles face the camera and take sorting order 0, so they mix by depth with
            // sprites and text of that order.
            addQuad(position, cameraRight * half, cameraUp * half, Vec4{0.0f, 0.0f, 1.0f, 1.0f},
                    emitter.ColorOf(particle), 0, texture, false);
        }
    }
    if (pending.empty())
        return;

    // Lower sorting orders first; within one order, farther first so that nearer ones cover them.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a_a, const Pending& a_b)
                     { return a_a.Order != a_b.Order ? a_a.Order < a_b.Order : a_a.Distance > a_b.Distance; });
    // Vertices are copied into sorted order, so quad k occupies vertices 6k to 6k + 5 and
    // neighbours can share one draw.
    std::vector<QuadVertex> sorted;
    sorted.reserve(vertices.size());
    for (const Pending& quad : pending)
        sorted.insert(sorted.end(), vertices.begin() + std::ptrdiff_t(quad.First),
                      vertices.begin() + std::ptrdiff_t(quad.First + 6));

    Quads.Use();
    SetEnvironmentUniforms(Quads);
    SetMat4(Quads.Uniform("u_viewProjection"), a_viewProjection);
    SetVec3(Quads.Uniform("u_cameraPosition"), a_camera.Position);
    glUniform1i(Quads.Uniform("u_picture"), 0);
    glBindVertexArray(StreamVao);
    glBindBuffer(GL_ARRAY_BUFFER, StreamVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sorted.size() * sizeof(QuadVertex)), sorted.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads are still tested against solid depth but do not write their own, so overlapping ones
    // blend in sorted order instead of cutting holes in each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    // One draw per run of neighbours with the same texture and coverage flag. Textures A, A, B, A
    // make three draws, because joining the last A to the first two would change the order.
    for (std::size_t start = 0; start < pending.size();)
    {
        std::size_t end = start + 1;
        while (end < pending.size() && pending[end].Texture == pending[start].Texture &&
               pending[end].Coverage == pending[start].Coverage)
            ++end;
        glBindTexture(GL_TEXTURE_2D, pending[start].Texture);
        glUniform1i(Quads.Uniform("u_coverage"), pending[start].Coverage ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
        ++Counting.DrawCalls;
        Counting.Triangles += int(end - start) * 2;
        start = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::State::DrawDebugLines(const Mat4& a_viewProjection)
{
    const std::vector<DebugLine> lines = Debug::TakeLinesToShow();
    if (lines.empty())
        return;
    std::vector<LineVertex> vertices;
    vertices.reserve(lines.size() * 2);
    for (const DebugLine& line : lines)
    {
        // The colour is passed on as stored, without the ToLinear that quads go through.
        vertices.push_back({line.From, line.Color});
        vertices.push_back({line.To, line.Color});
    }
    Lines.Use();
    SetMat4(Lines.Uniform("u_viewProjection"), a_viewProjection);
    glBindVertexArray(LineVao);
    glBindBuffer(GL_ARRAY_BUFFER, LineVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(LineVertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, GLsizei(vertices.size()));
    ++Counting.DrawCalls;
}

void Renderer::RenderView(const CameraView& a_camera)
{
    State& s = *m_state;
    const QualitySettings quality = Quality();
    const int x = int(std::lround(Clamp01(a_camera.Viewport.x) * float(s.Width)));
    const int y = int(std::lround(Clamp01(a_camera.Viewport.y) * float(s.Height)));
    // At least one pixel each way, so the aspect ratio never divides by zero and the viewport is
    // never empty.
    const int w = std::max(1, int(std::lround(Clamp01(a_camera.Viewport.z) * float(s.Width))));
    const int h = std::max(1, int(std::lround(Clamp01(a_camera.Viewport.w) * float(s.Height))));
    const float aspect = float(w) / float(h);
    const Mat4 viewProjection = a_camera.Projection(aspect) * a_camera.View();
    const Frustum frustum = Frustum::FromMatrix(viewProjection);

    std::vector<const MeshItem*> solid, clear;
    for (MeshItem& item : s.MeshItems)
    {
        if (!Visible(a_camera, frustum, item.WorldBounds, item.Layer))
            continue;
        // Set but not cleared here, so an item seen by any one camera of the frame stays marked.
        item.Drawn = true;
        (item.Material->Transparent() ? clear : solid).push_back(&item);
    }
    // Near to far lets the depth test skip hidden pixels; see-through things go far to near.
    const auto distance = [&a_camera](const MeshItem* a_item)
    { return DistanceFactor(a_camera, a_item->WorldBounds.Centre()); };
    std::stable_sort(solid.begin(), solid.end(),
                     [&](const MeshItem* a_a, const MeshItem* a_b) { return distance(a_a) < distance(a_b); });
    std::stable_sort(clear.begin(), clear.end(),
                     [&](const MeshItem* a_a, const MeshItem* a_b) { return distance(a_a) > distance(a_b); });

    Mat4 shadowMatrix = Mat4Identity();
    float texelWorld = 0.0f;
    // Without a solid surface in view the whole shadow pass is skipped; the identity matrix then
    // goes in with u_shadowOn at 0.
    const bool shadows = s.ShadowResolution > 0 && !solid.empty();
    if (shadows)
        s.RenderShadows(a_camera, aspect, quality, shadowMatrix, texelWorld);

    glBindFramebuffer(GL_FRAMEBUFFER, s.SceneFbo());
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so the scissor is what keeps one camera from wiping another's
    // part of the window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (a_camera.Clear == CameraClear::Color)
    {
        // The frame buffer holds sRGB values: the colour goes in as given.
        glClearColor(a_camera.Background.r, a_camera.Background.g, a_camera.Background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? s.ShadowMap : 0);
    s.DrawSurfaces(solid, viewProjection, a_camera, shadowMatrix, texelWorld, shadows);
    // After solid things, so hidden sky pixels fail the depth test. Before see-through things,
    // because those write no depth and the sky would paint over them.
    if (a_camera.Clear == CameraClear::Sky)
        s.DrawSky(viewProjection, a_camera);
    if (!clear.empty())
    {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over
        // 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        s.DrawSurfaces(clear, viewProjection, a_camera, shadowMatrix, texelWorld, shadows);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Releases the shadow map, so it is not still bound for reading when the next view renders
    // into it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    s.DrawQuads(a_camera, frustum, viewProjection);
    s.DrawDebugLines(viewProjection);
    // Left on, the scissor would clip later clears and draws to this camera's rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
} // namespace Engine
