#pragma once

// What the renderer keeps between calls. Private to the render library.

#include "engine/render/fonts.h"
#include "engine/render/gl_program.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
struct MeshVertex
{
    Vec3 Position;
    Vec3 Normal;
    Vec2 Uv;
    std::uint8_t Joints[4];
    std::uint8_t Weights[4]; // normalised; the shader divides by their sum
};

struct QuadVertex
{
    Vec3 Position;
    Vec2 Uv;
    Vec4 Color; // linear light
};

struct LineVertex
{
    Vec3 Position;
    Vec4 Color;
};

struct ScreenVertex
{
    Vec2 Position;
    Vec2 Uv;
    Vec4 Color;
    Vec4 OutlineColor;
    Vec2 Local;
    Vec4 Shape;
    float Mode;
};

// Screen vertex modes, as the screen shader reads them.
enum class ScreenMode
{
    Shape = 0,
    Picture = 1,
    Coverage = 2,
    Flat = 3,
};

struct GpuMesh
{
    GLuint Vao = 0;
    GLuint Vertices = 0;
    GLuint Indices = 0;
    GLsizei Count = 0;
    std::uint64_t Version = 0;
    std::weak_ptr<Mesh> Owner;
};

struct GpuTexture
{
    GLuint Id = 0;
    std::weak_ptr<const Texture> Owner;
};

struct TextTexture
{
    GLuint Id = 0;
    int Width = 0;
    int Height = 0;
    std::uint64_t LastFrame = 0;
};

struct MeshItem
{
    MeshPtr Mesh;
    MaterialPtr Material;
    Mat4 World;
    Bounds WorldBounds;
    int Layer = 0;
    int SkinOffset = -1; // into the frame's skin matrices; -1 for a static mesh
    int SkinCount = 0;
    bool Drawn = false;
};

enum class QuadKind
{
    Sprite,
    Text,
};

struct QuadItem
{
    QuadKind Kind = QuadKind::Sprite;
    Sprite Picture;
    std::string Text;
    TextStyle Style;
    Mat4 World;
    Vec4 Color{1.0f};
    int Order = 0;
    int Layer = 0;
    bool Drawn = false;
};

struct ParticleItem
{
    const ParticleEmitter* Emitter = nullptr;
    int Layer = 0;
};

class ScreenLayer final : public Screen
{
public:
    void FillRect(const ScreenRect& a_rect, const Vec4& a_color) override;
    void FillRoundedRect(const ScreenRect& a_rect, float a_radius, const Vec4& a_color, float a_outline,
                         const Vec4& a_outlineColor) override;
    void FillCircle(const Vec2& a_centre, float a_radius, const Vec4& a_color) override;
    void Line(const Vec2& a_from, const Vec2& a_to, float a_width, const Vec4& a_color) override;
    void FillTriangle(const Vec2& a_a, const Vec2& a_b, const Vec2& a_c, const Vec4& a_color) override;
    void DrawImage(const ScreenRect& a_rect, const TexturePtr& a_picture, const Vec4& a_tint,
                   const Vec4& a_uv) override;
    void Text(std::string_view a_text, const Vec2& a_position, const TextStyle& a_style) override;

    // A run of vertices drawn with one picture: a texture asset, a line of text, or none.
    struct Batch
    {
        TexturePtr Picture;
        std::optional<Fonts::TextRequest> Text;
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    std::vector<ScreenVertex> Vertices;
    std::vector<Batch> Batches;

    void Clear();

private:
    Batch& BatchFor(const TexturePtr& a_picture, const Fonts::TextRequest* a_text = nullptr);
    // A quad whose corners are a_origin + a_axisX·s + a_axisY·t for s, t in 0..1.
    void AddQuad(const Vec2& a_origin, const Vec2& a_axisX, const Vec2& a_axisY, const ScreenVertex& a_base,
                 const Vec2& a_localHalf, const Vec4& a_uv);
};

struct Renderer::State
{
    Window* Target = nullptr;
    Environment Env;
    RenderStats Stats;
    RenderStats Counting;
    std::uint64_t Frame = 0;
    int Width = 1;
    int Height = 1;

    // Frame buffers: the scene is drawn multisampled when the quality asks for it, then resolved
    // into the plain buffer that screenshots and the window read.
    int Samples = 1;
    bool Software = false; // the device draws on the processor: no multisampling
    GLuint MultiFbo = 0, MultiColor = 0, MultiDepth = 0;
    GLuint Fbo = 0, Color = 0, Depth = 0;
    int ShadowResolution = 0;
    GLuint ShadowFbo = 0, ShadowMap = 0;

    // Surfaces by [skinned][pictured]: a software rasteriser runs every branch of a shader, so a
    // material without a picture gets a program that never samples one.
    Gl::Program Surfaces[2][2];
    Gl::Program Depth_, SkinnedDepth, Sky, Quads, Lines, ScreenShapes, ScreenPictures;
    GLuint SkyVao = 0, SkyVbo = 0;
    GLuint StreamVao = 0, StreamVbo = 0; // quads
    GLuint LineVao = 0, LineVbo = 0;
    GLuint ScreenVao = 0, ScreenVbo = 0;
    GLuint White = 0, Dot = 0;

    std::map<std::uint64_t, GpuMesh> Meshes;
    std::map<std::uint64_t, GpuTexture> Textures;
    std::map<std::string, TextTexture> TextTextures;

    std::vector<MeshItem> MeshItems;
    std::vector<Mat4> Skin;
    std::vector<Vec4> SkinRows; // scratch for SetSkin
    std::vector<QuadItem> QuadItems;
    std::vector<ParticleItem> ParticleItems;
    ScreenLayer ScreenCalls;

    void CreateObjects();
    void DestroyObjects();
    void EnsureTargets();
    GLuint SceneFbo() const { return Samples > 1 ? MultiFbo : Fbo; }

    const GpuMesh* Upload(const MeshPtr& a_mesh);
    GLuint TextureFor(const TexturePtr& a_texture);
    const TextTexture* TextFor(const Fonts::TextRequest& a_request);
    void Purge();

    void RenderShadows(const CameraView& a_camera, float a_aspect, const QualitySettings& a_quality,
                       Mat4& a_shadowMatrix, float& a_texelWorld);
    void SetSkin(Gl::Program& a_program, const MeshItem& a_item);
    void DrawSky(const Mat4& a_viewProjection, const CameraView& a_camera);
    void SetEnvironmentUniforms(Gl::Program& a_program);
    void DrawSurfaces(const std::vector<const MeshItem*>& a_items, const Mat4& a_viewProjection,
                      const CameraView& a_camera, const Mat4& a_shadowMatrix, float a_texelWorld, bool a_shadows);
    void DrawQuads(const CameraView& a_camera, const Frustum& a_frustum, const Mat4& a_viewProjection);
    void DrawDebugLines(const Mat4& a_viewProjection);
    void DrawScreen();
};

Vec4 ToLinear(const Vec4& a_srgb);
} // namespace Engine
