/*
 * Owns the device objects and the frame around the views. Between BeginFrame and EndFrame the Draw
 * calls only queue items in State; the views draw them, and EndFrame adds the 2D screen, resolves
 * the samples and presents. Meshes, pictures and lines of text are uploaded on first use and
 * cached, and Purge frees entries whose owner is gone or whose text has fallen out of use. The
 * frame is drawn into off-screen targets that EnsureTargets matches to the window and the quality
 * level, so a headless window yields a picture too. All of it needs the window's GL context to be
 * current.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/debug_draw.h"
#include "engine/render/fonts.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

namespace Engine
{
namespace
{
// Textures and lines of text unused for this many frames are given back to the device.
constexpr std::uint64_t k_textKeepFrames = 120;

// Creates a texture of 8-bit channels and leaves it bound. a_pixels may be null, which reserves
// storage without filling it, as for the colour target.
GLuint MakeTexture2D(int a_width, int a_height, GLenum a_internal, GLenum a_format, const void* a_pixels, bool a_clamp,
                     bool a_mipmaps)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed. With the default alignment of 4, a one-channel text image 5 wide
    // would be read in steps of 8 bytes and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(a_internal), a_width, a_height, 0, a_format, GL_UNSIGNED_BYTE, a_pixels);
    const GLint wrap = a_clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A mipmap filter on a texture without its smaller levels makes it incomplete, and it would
    // sample as black, so the filter and the generation below depend on the same flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, a_mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (a_mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

// Vertex array over a stream buffer; a_attributes lists (location, components, offset, normalised byte).
struct Attribute
{
    GLuint Location;
    GLint Components;
    std::size_t Offset;
    GLenum Type = GL_FLOAT;
    bool Normalised = false;
};

// Records the layout in the bound vertex array, together with the buffer bound to GL_ARRAY_BUFFER
// at that moment; both must be bound before the call.
void DescribeVertices(GLsizei a_stride, std::initializer_list<Attribute> a_attributes)
{
    for (const Attribute& attribute : a_attributes)
    {
        glEnableVertexAttribArray(attribute.Location);
        glVertexAttribPointer(attribute.Location, attribute.Components, attribute.Type,
                              attribute.Normalised ? GL_TRUE : GL_FALSE, a_stride,
                              reinterpret_cast<const void*>(attribute.Offset));
    }
}

// Leaves the new array and buffer bound on purpose, so that the DescribeVertices call that follows
// applies to them.
void MakeStream(GLuint& a_vao, GLuint& a_vbo)
{
    glGenVertexArrays(1, &a_vao);
    glGenBuffers(1, &a_vbo);
    glBindVertexArray(a_vao);
    glBindBuffer(GL_ARRAY_BUFFER, a_vbo);
}

void DescribeMeshVertices()
{
    // Joints arrive in the shader as floats with their plain value, 3 as 3.0, while weights are
    // scaled so that 255 becomes 1.0.
    DescribeVertices(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, Position)},
                                          {1, 3, offsetof(MeshVertex, Normal)},
                                          {2, 2, offsetof(MeshVertex, Uv)},
                                          {3, 4, offsetof(MeshVertex, Joints), GL_UNSIGNED_BYTE, false},
                                          {4, 4, offsetof(MeshVertex, Weights), GL_UNSIGNED_BYTE, true}});
}

// The sRGB curve, as the shaders write the frame.
float SrgbToLinear(float a_value)
{
    // Negative input gives 0, and values above 1 are not cut off. The curve darkens the middle:
    // 0.5 becomes about 0.214.
    const float value = std::max(a_value, 0.0f);
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}
} // namespace

Vec4 ToLinear(const Vec4& a_srgb)
{
    return {SrgbToLinear(a_srgb.r), SrgbToLinear(a_srgb.g), SrgbToLinear(a_srgb.b), a_srgb.a};
}

// Size in world units of the part of the picture that Uv selects. A picture 256 pixels wide, shown
// from u = 0 to 0.5 at 100 pixels per unit, is 1.28 wide. The absolute value keeps the size
// positive when Uv is mirrored; without a picture or a positive scale the sprite is one unit
// square.
Vec2 Sprite::Size() const
{
    if (!Picture || PixelsPerUnit <= 0.0f)
        return Vec2{1.0f};
    const Image& image = Picture->Picture();
    return {float(image.Width) * std::abs(Uv.z - Uv.x) / PixelsPerUnit,
            float(image.Height) * std::abs(Uv.w - Uv.y) / PixelsPerUnit};
}

// Runs once from the constructor, before EnsureTargets, because the sample count chosen there
// depends on the Software flag found here.
void Renderer::State::CreateObjects()
{
    bool built = true;
    // One program source gives four variants, indexed by whether the mesh is skinned and whether
    // it has a picture; the defines switch the parts on.
    for (const bool skinned : {false, true})
        for (const bool pictured : {false, true})
            built =
                built &&
                Surfaces[skinned][pictured].Build(
                    fmt::format("{}surface{}", skinned ? "skinned " : "", pictured ? " with a picture" : ""),
                    Shaders::k_surfaceVertex, Shaders::k_surfaceFragment,
                    fmt::format("{}{}", skinned ? "#define SKINNED 1\n" : "", pictured ? "#define PICTURE 1\n" : ""));
    built =
        built && Depth_.Build("depth", Shaders::k_surfaceVertex, Shaders::k_depthFragment, "#define DEPTH_ONLY 1") &&
        SkinnedDepth.Build("skinned depth", Shaders::k_surfaceVertex, Shaders::k_depthFragment,
                           "#define DEPTH_ONLY 1\n#define SKINNED 1") &&
        Sky.Build("sky", Shaders::k_skyVertex, Shaders::k_skyFragment) &&
        Quads.Build("quads", Shaders::k_quadVertex, Shaders::k_quadFragment) &&
        Lines.Build("lines", Shaders::k_lineVertex, Shaders::k_lineFragment) &&
        ScreenShapes.Build("screen shapes", Shaders::k_screenVertex, Shaders::k_screenFragment, "#define SHAPES 1") &&
        ScreenPictures.Build("screen pictures", Shaders::k_screenVertex, Shaders::k_screenFragment);
    if (!built)
        Log::Error("Renderer: shaders failed to build; frames will be incomplete");

    // A rasteriser on the processor pays for every sample as for a pixel, twice over at two
    // samples already: there the frame is drawn with one.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which a std::string must not be built from.
    std::string name = renderer ? renderer : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char a_c) { return char(std::tolower(a_c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software"})
        Software = Software || name.find(software) != std::string::npos;

    // One triangle that reaches past the clip square: its corners at 3 lie outside, and the square
    // from −1 to 1 is covered without a diagonal seam.
    const float triangle[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    MakeStream(SkyVao, SkyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    DescribeVertices(2 * sizeof(float), {{0, 2, 0}});

    MakeStream(StreamVao, StreamVbo);
    DescribeVertices(sizeof(QuadVertex), {{0, 3, offsetof(QuadVertex, Position)},
                                          {1, 2, offsetof(QuadVertex, Uv)},
                                          {2, 4, offsetof(QuadVertex, Color)}});
    MakeStream(LineVao, LineVbo);
    DescribeVertices(sizeof(LineVertex), {{0, 3, offsetof(LineVertex, Position)}, {1, 4, offsetof(LineVertex, Color)}});
    MakeStream(ScreenVao, ScreenVbo);
    DescribeVertices(sizeof(ScreenVertex), {{0, 2, offsetof(ScreenVertex, Position)},
                                            {1, 2, offsetof(ScreenVertex, Uv)},
                                            {2, 4, offsetof(ScreenVertex, Color)},
                                            {3, 4, offsetof(ScreenVertex, OutlineColor)},
                                            {4, 2, offsetof(ScreenVertex, Local)},
                                            {5, 4, offsetof(ScreenVertex, Shape)},
                                            {6, 1, offsetof(ScreenVertex, Mode)}});
    // Unbound so that later buffer set-up cannot alter the last array by accident.
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in wherever a picture is absent: multiplying by white leaves the item's own colour.
    White = MakeTexture2D(1, 1, GL_RGBA8, GL_RGBA, white, false, false);
    // A soft round dot for particles without a picture.
    constexpr int k_dot = 32;
    std::vector<std::uint8_t> dot(k_dot * k_dot * 4, 255);
    for (int y = 0; y < k_dot; ++y)
        for (int x = 0; x < k_dot; ++x)
        {
            const float dx = (float(x) + 0.5f) / k_dot * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / k_dot * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Only alpha varies, the colour stays white, so filtering brings in no dark fringe.
            // Alpha is full out to r = 0.375, where (1 − r) × 1.6 reaches 1, and fades to 0 at r =
            // 1.
            dot[std::size_t(y * k_dot + x) * 4 + 3] = std::uint8_t(255.0f * Clamp01((1.0f - r) * 1.6f));
        }
    Dot = MakeTexture2D(k_dot, k_dot, GL_RGBA8, GL_RGBA, dot.data(), true, true);
}

// Needs the context still current, so the window has to outlive the renderer. Names that are 0,
// such as the multisampled buffers when they were never made, are ignored by the glDelete calls.
void Renderer::State::DestroyObjects()
{
    for (auto& [id, mesh] : Meshes)
    {
        glDeleteVertexArrays(1, &mesh.Vao);
        glDeleteBuffers(1, &mesh.Vertices);
        glDeleteBuffers(1, &mesh.Indices);
    }
    for (auto& [id, texture] : Textures)
        glDeleteTextures(1, &texture.Id);
    for (auto& [key, text] : TextTextures)
        glDeleteTextures(1, &text.Id);
    const GLuint arrays[] = {SkyVao, StreamVao, LineVao, ScreenVao};
    glDeleteVertexArrays(4, arrays);
    const GLuint buffers[] = {SkyVbo, StreamVbo, LineVbo, ScreenVbo};
    glDeleteBuffers(4, buffers);
    const GLuint textures[] = {White, Dot, Color, ShadowMap};
    glDeleteTextures(4, textures);
    const GLuint renderbuffers[] = {MultiColor, MultiDepth, Depth};
    glDeleteRenderbuffers(3, renderbuffers);
    const GLuint framebuffers[] = {MultiFbo, Fbo, ShadowFbo};
    glDeleteFramebuffers(3, framebuffers);
}

// Makes the off-screen targets fit the window and the quality level, and does nothing to those
// that already fit, so it can run every frame. It may leave another framebuffer bound; BeginFrame
// binds the scene's afterwards.
void Renderer::State::EnsureTargets()
{
    const QualitySettings quality = Quality();
    const int width = Target->Width();
    const int height = Target->Height();
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The wanted count is held to what the device offers: 4 wanted with a limit of 2 gives 2. The
    // inner max keeps the clamp's upper bound from dropping below its lower one.
    const int samples = Software ? 1 : std::clamp(quality.Samples, 1, std::max(1, int(maxSamples)));
    if (!Fbo || width != Width || height != Height || samples != Samples)
    {
        const GLuint renderbuffers[] = {MultiColor, MultiDepth, Depth};
        glDeleteRenderbuffers(3, renderbuffers);
        glDeleteTextures(1, &Color);
        const GLuint framebuffers[] = {MultiFbo, Fbo};
        glDeleteFramebuffers(2, framebuffers);
        // Reset before creation, so that a buffer not made this time, such as the multisampled
        // ones at one sample, does not keep a deleted name.
        MultiFbo = MultiColor = MultiDepth = Fbo = Color = Depth = 0;
        Width = width;
        Height = height;
        Samples = samples;

        glGenFramebuffers(1, &Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, Fbo);
        // This single-sampled buffer exists at every sample count: it receives the resolved frame,
        // and ReadPixels and the copy to the window read from it.
        Color = MakeTexture2D(width, height, GL_RGBA8, GL_RGBA, nullptr, true, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Color, 0);
        glGenRenderbuffers(1, &Depth);
        glBindRenderbuffer(GL_RENDERBUFFER, Depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("Renderer: the frame buffer of {}x{} is incomplete", width, height);
        if (samples > 1)
        {
            glGenFramebuffers(1, &MultiFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, MultiFbo);
            GLuint both[2];
            glGenRenderbuffers(2, both);
            MultiColor = both[0];
            MultiDepth = both[1];
            glBindRenderbuffer(GL_RENDERBUFFER, MultiColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, MultiColor);
            glBindRenderbuffer(GL_RENDERBUFFER, MultiDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, MultiDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            {
                Log::Warning("Renderer: no multisampled frame buffer; drawing without");
                Samples = 1;
            }
        }
    }
    // Independent of the window's size, so only a change of quality level remakes the map. A
    // resolution of 0 leaves both names 0 and nothing to allocate.
    if (quality.ShadowResolution != ShadowResolution)
    {
        glDeleteTextures(1, &ShadowMap);
        glDeleteFramebuffers(1, &ShadowFbo);
        ShadowMap = ShadowFbo = 0;
        ShadowResolution = quality.ShadowResolution;
        if (ShadowResolution > 0)
        {
            glGenTextures(1, &ShadowMap);
            glBindTexture(GL_TEXTURE_2D, ShadowMap);
            // Sixteen bits resolve the map's depth range to millimetres and halve what each
            // lookup reads.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowResolution, ShadowResolution, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // With comparison on, a lookup returns how much of the filtered texels pass the depth
            // test rather than a depth, so linear filtering softens the shadow's edge.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &ShadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, ShadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, ShadowMap, 0);
            // The framebuffer has no colour attachment, so drawing and reading colour are both
            // switched off.
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
    }
}

// Returns the device copy of a mesh, uploading it on first use and again whenever its version has
// changed. a_mesh must not be null; DrawMesh and DrawSkinnedMesh turn null meshes away before they
// are queued.
const GpuMesh* Renderer::State::Upload(const MeshPtr& a_mesh)
{
    GpuMesh& gpu = Meshes[a_mesh->Id()];
    if (gpu.Vao && gpu.Version == a_mesh->Version())
        return &gpu;
    const MeshData& data = a_mesh->Data();
    std::vector<MeshVertex> vertices(data.Positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        MeshVertex& v = vertices[i];
        v.Position = data.Positions[i];
        // Normals, texture coordinates and skin data may be missing or shorter than the positions;
        // the gaps are filled with up, zero and full weight on joint 0.
        v.Normal = i < data.Normals.size() ? data.Normals[i] : k_up;
        v.Uv = i < data.Uvs.size() ? data.Uvs[i] : Vec2{0.0f};
        const bool skinned = i < data.Joints.size() && i < data.Weights.size();
        for (int k = 0; k < 4; ++k)
        {
            // Joint numbers are held below the limit that DrawSkinnedMesh also sets for the
            // matrices. Weights are rounded to bytes: 0.5 becomes 128.
            v.Joints[k] = skinned ? std::min<std::uint8_t>(data.Joints[i][std::size_t(k)], k_maxSkinJoints - 1) : 0;
            v.Weights[k] = skinned ? std::uint8_t(std::lround(Clamp01(data.Weights[i][k]) * 255.0f))
                                   : std::uint8_t(k == 0 ? 255 : 0);
        }
    }
    // Indices past the vertices would read outside the buffer; such a mesh is drawn without them.
    std::vector<std::uint32_t> indices;
    indices.reserve(data.Indices.size());
    // Steps by whole triangles, so leftover indices are dropped: 7 indices give at most 2
    // triangles.
    for (std::size_t i = 0; i + 2 < data.Indices.size(); i += 3)
        if (data.Indices[i] < vertices.size() && data.Indices[i + 1] < vertices.size() &&
            data.Indices[i + 2] < vertices.size())
            indices.insert(indices.end(), {data.Indices[i], data.Indices[i + 1], data.Indices[i + 2]});
    // The names are made once; a later version refills the same buffers.
    if (!gpu.Vao)
    {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vertices);
        glGenBuffers(1, &gpu.Indices);
    }
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    DescribeMeshVertices();
    // The element buffer binding belongs to the vertex array, so this has to happen while gpu.Vao
    // is bound, and the array is unbound before anything else can change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.Count = GLsizei(indices.size());
    gpu.Version = a_mesh->Version();
    // The owner is held without keeping the mesh alive; Purge watches it expire.
    gpu.Owner = a_mesh;
    return &gpu;
}

// A null or empty texture yields the white one, so callers always get a name to bind. Others are
// uploaded once and found by id from then on.
GLuint Renderer::State::TextureFor(const TexturePtr& a_texture)
{
    if (!a_texture || a_texture->Picture().Empty())
        return White;
    GpuTexture& gpu = Textures[a_texture->Id()];
    if (gpu.Id)
        return gpu.Id;
    // Pictures are stored from the top row; texture coordinates start at the bottom.
    const Image& image = a_texture->Picture();
    const std::size_t row = std::size_t(image.Width) * 4;
    std::vector<std::uint8_t> flipped(image.Pixels.size());
    // Row 0 of the upload is the last row of the picture: with a height of 3 the rows are taken in
    // the order 2, 1, 0. Pixels must hold Width × Height × 4 bytes.
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.begin() + std::ptrdiff_t(std::size_t(image.Height - 1 - y) * row), row,
                    flipped.begin() + std::ptrdiff_t(std::size_t(y) * row));
    gpu.Id = MakeTexture2D(image.Width, image.Height, GL_RGBA8, GL_RGBA, flipped.data(), a_texture->Clamp(), true);
    gpu.Owner = a_texture;
    return gpu.Id;
}

// Returns the texture of a laid-out text, or null when it has no visible extent, which callers
// must expect. Each request renews LastFrame and so postpones the release in Purge.
const TextTexture* Renderer::State::TextFor(const Fonts::TextRequest& a_request)
{
    // The text comes last, so colons in it cannot be confused with the separators.
    const std::string key = fmt::format("{}:{}:{}:{}:{}", a_request.Size, a_request.Bold ? 'b' : 'r', a_request.Wrap,
                                        a_request.Align, a_request.Text);
    TextTexture& entry = TextTextures[key];
    entry.LastFrame = Frame;
    if (entry.Id)
        return &entry;
    const Fonts::Coverage coverage = Fonts::Render(a_request);
    if (coverage.Width <= 0 || coverage.Height <= 0)
    {
        // Removed again, because the lookup above already inserted an entry that has no texture.
        TextTextures.erase(key);
        return nullptr;
    }
    // Flipped like pictures, so that v = 1 is the top of the line.
    std::vector<std::uint8_t> flipped(coverage.Alpha.size());
    const auto width = std::size_t(coverage.Width);
    for (int y = 0; y < coverage.Height; ++y)
        std::copy_n(coverage.Alpha.begin() + std::ptrdiff_t(std::size_t(coverage.Height - 1 - y) * width), width,
                    flipped.begin() + std::ptrdiff_t(std::size_t(y) * width));
    // One channel is enough, as only coverage is stored; the letters can then be tinted when
    // drawn.
    entry.Id = MakeTexture2D(coverage.Width, coverage.Height, GL_R8, GL_RED, flipped.data(), true, true);
    entry.Width = coverage.Width;
    entry.Height = coverage.Height;
    return &entry;
}

// Deletes the device objects in the same step as the cache entry, since the entry holds the only
// record of their names. Meshes and pictures go when their owner has expired, text by its age.
void Renderer::State::Purge()
{
    std::erase_if(Meshes,
                  [](const auto& a_entry)
                  {
                      const GpuMesh& gpu = a_entry.second;
                      if (!gpu.Owner.expired())
                          return false;
                      glDeleteVertexArrays(1, &gpu.Vao);
                      glDeleteBuffers(1, &gpu.Vertices);
                      glDeleteBuffers(1, &gpu.Indices);
                      return true;
                  });
    std::erase_if(Textures,
                  [](const auto& a_entry)
                  {
                      if (!a_entry.second.Owner.expired())
                          return false;
                      glDeleteTextures(1, &a_entry.second.Id);
                      return true;
                  });
    std::erase_if(TextTextures,
                  [this](const auto& a_entry)
                  {
                      // Text last used in frame 100 is kept while the frame is below 220.
                      // BeginFrame purges in every 30th frame, so it survives frame 210 and goes
                      // in frame 240.
                      if (a_entry.second.LastFrame + k_textKeepFrames > Frame)
                          return false;
                      glDeleteTextures(1, &a_entry.second.Id);
                      return true;
                  });
}

Renderer::Renderer(Window& a_window) : m_state(std::make_unique<State>())
{
    // Set first, because EnsureTargets reads the window's size through it.
    m_state->Target = &a_window;
    m_state->CreateObjects();
    m_state->EnsureTargets();
}

Renderer::~Renderer() { m_state->DestroyObjects(); }

Environment& Renderer::Env() { return m_state->Env; }
void Renderer::SetEnvironment(const Environment& a_environment) { m_state->Env = a_environment; }
Screen& Renderer::Screen2D() { return m_state->ScreenCalls; }
const RenderStats& Renderer::Stats() const { return m_state->Stats; }
// The size of the targets as last made, not of the window: a resize during a frame shows only
// after the next BeginFrame.
int Renderer::Width() const { return m_state->Width; }
int Renderer::Height() const { return m_state->Height; }

// Empties the queues of the last frame, brings the targets up to date and clears them. It must
// come before the frame's Draw calls, or their items would be thrown away.
void Renderer::BeginFrame(float a_deltaTime)
{
    State& s = *m_state;
    ++s.Frame;
    s.MeshItems.clear();
    s.Skin.clear();
    s.QuadItems.clear();
    s.ParticleItems.clear();
    s.ScreenCalls.Clear();
    s.Counting = {};
    Debug::AdvanceLines(a_deltaTime);
    if (s.Frame % 30 == 0)
        s.Purge();
    s.EnsureTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, s.SceneFbo());
    glViewport(0, 0, s.Width, s.Height);
    // glClear obeys the scissor rectangle, so one left over from earlier drawing would leave part
    // of the frame uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawMesh(const MeshPtr& a_mesh, const MaterialPtr& a_material, const Mat4& a_world, int a_layer)
{
    if (!a_mesh || !a_material || a_mesh->Data().Indices.empty())
        return;
    // The world bounds are worked out once here, so the views need not transform them again for
    // every camera.
    m_state->MeshItems.push_back({a_mesh, a_material, a_world, a_mesh->LocalBounds().Transformed(a_world), a_layer});
}

void Renderer::DrawSkinnedMesh(const MeshPtr& a_mesh, const MaterialPtr& a_material, const Mat4& a_world,
                               std::span<const Mat4> a_skin, int a_layer)
{
    if (!a_mesh || !a_material || a_mesh->Data().Indices.empty())
        return;
    State& s = *m_state;
    const auto count = std::min<std::size_t>(a_skin.size(), k_maxSkinJoints);
    // The posed mesh lies within the rest bounds carried by every joint's matrix.
    const Bounds rest = a_mesh->LocalBounds();
    // Starts from the rest bounds, so a mesh without joints still has a valid box. A vertex
    // blended from several joints lies between the places they would carry it to, and so inside
    // the box around them all.
    Bounds local = rest;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Bounds moved = rest.Transformed(a_skin[i]);
        local.Min = glm::min(local.Min, moved.Min);
        local.Max = glm::max(local.Max, moved.Max);
    }
    // All skinned meshes share one matrix list, and an item keeps its start and count. The item
    // must be built before the insert: after a mesh of 20 joints, the next of 30 starts at 20 and
    // covers 20 to 49.
    MeshItem item{a_mesh, a_material, a_world, local.Transformed(a_world), a_layer, int(s.Skin.size()), int(count)};
    s.Skin.insert(s.Skin.end(), a_skin.begin(), a_skin.begin() + std::ptrdiff_t(count));
    s.MeshItems.push_back(std::move(item));
}

void Renderer::DrawSprite(const Sprite& a_sprite, const Mat4& a_world, const Vec4& a_color, int a_sortingOrder,
                          int a_layer)
{
    QuadItem item;
    item.Kind = QuadKind::Sprite;
    item.Picture = a_sprite;
    item.World = a_world;
    item.Color = a_color;
    item.Order = a_sortingOrder;
    item.Layer = a_layer;
    m_state->QuadItems.push_back(std::move(item));
}

void Renderer::DrawWorldText(std::string_view a_text, const Mat4& a_world, const TextStyle& a_style, int a_layer)
{
    if (a_text.empty())
        return;
    QuadItem item;
    item.Kind = QuadKind::Text;
    item.Text = std::string(a_text);
    item.Style = a_style;
    item.World = a_world;
    item.Color = a_style.Color;
    item.Layer = a_layer;
    m_state->QuadItems.push_back(std::move(item));
}

void Renderer::DrawParticles(const ParticleEmitter& a_emitter, int a_layer)
{
    // Only the emitter's address is queued, so it has to stay alive, with its particles, until the
    // views of this frame are drawn.
    if (!a_emitter.Particles().empty())
        m_state->ParticleItems.push_back({&a_emitter, a_layer});
}

// Completes the frame in a fixed order: the 2D calls go over the views, the samples are resolved,
// the statistics are published and a visible window gets its copy.
void Renderer::EndFrame()
{
    State& s = *m_state;
    s.DrawScreen();
    if (s.Samples > 1)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.MultiFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.Fbo);
        // Resolving samples requires equal rectangles on both sides, so any scaling to the window
        // is left to the second copy below.
        glBlitFramebuffer(0, 0, s.Width, s.Height, 0, 0, s.Width, s.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Counts items that were not marked as drawn in this frame, each once however many cameras
    // there are.
    for (const MeshItem& item : s.MeshItems)
        s.Counting.Culled += item.Drawn ? 0 : 1;
    for (const QuadItem& item : s.QuadItems)
        s.Counting.Culled += item.Drawn ? 0 : 1;
    // Published only when complete, so Stats describes the last finished frame, never a partial
    // count.
    s.Stats = s.Counting;
    if (!s.Target->Headless())
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.Width, s.Height, 0, 0, s.Target->Width(), s.Target->Height(), GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        s.Target->Present();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.SceneFbo());
}

void Renderer::Finish() const { glFinish(); }

// Reads the resolved buffer, because glReadPixels cannot read a multisampled one. The contents are
// those of the last EndFrame, and the call waits for the device to finish them.
Image Renderer::ReadPixels() const
{
    const State& s = *m_state;
    Image image;
    image.Width = s.Width;
    image.Height = s.Height;
    image.Pixels.resize(std::size_t(s.Width) * std::size_t(s.Height) * 4);
    std::vector<std::uint8_t> rows(image.Pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.Width, s.Height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.SceneFbo());
    // The device counts rows from the bottom; pictures from the top. A frame is opaque.
    const std::size_t row = std::size_t(s.Width) * 4;
    for (int y = 0; y < s.Height; ++y)
        std::copy_n(rows.begin() + std::ptrdiff_t(std::size_t(s.Height - 1 - y) * row), row,
                    image.Pixels.begin() + std::ptrdiff_t(std::size_t(y) * row));
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4)
        image.Pixels[i] = 255;
    return image;
}

std::string Renderer::SaveScreenshot(const std::string& a_path) const { return SavePng(ReadPixels(), a_path); }
} // namespace Engine
