#include "engine/render/shaders.h"

namespace Engine::Shaders
{
namespace
{
// Colours arrive in linear light; the frame is written in sRGB by the last line of each shader.
// Both conversions are close fits of the sRGB curve (within half a step of 8 bits) made of a few
// multiplies and square roots: a software rasteriser spends far longer on a pow() per channel.
#define SKY_FUNCTIONS                                                                                                  \
    "uniform vec3 u_skyZenith;\n"                                                                                      \
    "uniform vec3 u_skyHorizon;\n"                                                                                     \
    "uniform vec3 u_skyGround;\n"                                                                                      \
    "uniform vec3 u_sunDirection;\n"                                                                                   \
    "uniform vec3 u_sunColor;\n"                                                                                       \
    "vec3 Sky(vec3 dir, float sunDisc) {\n"                                                                            \
    "    float h = dir.y;\n"                                                                                           \
    "    vec3 c = h >= 0.0 ? mix(u_skyHorizon, u_skyZenith, pow(clamp(h, 0.0, 1.0), 0.55))\n"                          \
    "                      : mix(u_skyHorizon, u_skyGround, smoothstep(0.0, 0.12, -h));\n"                             \
    "    float toward = max(dot(dir, -u_sunDirection), 0.0);\n"                                                        \
    "    c += u_sunColor * (0.18 * pow(toward, 12.0) + sunDisc * smoothstep(0.9994, 0.9997, toward));\n"               \
    "    return c;\n"                                                                                                  \
    "}\n"                                                                                                              \
    "vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }\n"                      \
    "vec4 ToScreen(vec3 c, float a) {\n"                                                                               \
    "    vec3 x = clamp(c, 0.0, 1.0);\n"                                                                               \
    "    vec3 s1 = sqrt(x);\n"                                                                                         \
    "    vec3 s2 = sqrt(s1);\n"                                                                                        \
    "    vec3 s3 = sqrt(s2);\n"                                                                                        \
    "    return vec4(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * x, a);\n"                 \
    "}\n"
} // namespace

// Lighting and the fog's colour are found at the corners and blended across a surface: the course
// is made of flat faces, on which the sun's facing is the same at every corner, and the sky behind a
// point changes slowly across one. Each pixel only looks up its shadow and its picture and measures
// its distance for the fog (which a blend of the corners' distances would overstate across a large
// face).
const char* const k_surfaceVertex = "precision highp float;\n" SKY_FUNCTIONS R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
#ifdef SKINNED
layout(location = 3) in vec4 a_joints;
layout(location = 4) in vec4 a_weights;
uniform vec4 u_skin[192]; // three rows of each joint's matrix
#endif
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix; // orthographic: no division needed
uniform float u_shadowNormalOffset;
uniform vec3 u_cameraPosition;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform int u_lit;
out vec2 v_uv;
out vec3 v_shadow;
out vec3 v_ambient; // light that reaches the point in shadow too
out vec3 v_sun;     // sunlight on the point when nothing shades it
out vec3 v_toPoint; // from the camera
out vec3 v_fogColor;
void main() {
    vec4 local = vec4(a_position, 1.0);
    vec3 normal = a_normal;
#ifdef SKINNED
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
        int j = int(a_joints[i]) * 3;
        float w = a_weights[i];
        r0 += u_skin[j] * w;
        r1 += u_skin[j + 1] * w;
        r2 += u_skin[j + 2] * w;
    }
    local = vec4(dot(r0, local), dot(r1, local), dot(r2, local), 1.0);
    normal = vec3(dot(r0.xyz, normal), dot(r1.xyz, normal), dot(r2.xyz, normal));
#endif
    vec4 world = u_model * local;
    gl_Position = u_viewProjection * world;
#ifndef DEPTH_ONLY
    vec3 n = normalize(u_normalMatrix * normal);
    v_uv = a_uv;
    v_shadow = (u_shadowMatrix * vec4(world.xyz + n * u_shadowNormalOffset, 1.0)).xyz;
    if (u_lit == 1) {
        v_ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
        v_sun = u_sunColor * max(dot(n, -u_sunDirection), 0.0);
    } else {
        v_ambient = vec3(1.0);
        v_sun = vec3(0.0);
    }
    v_toPoint = world.xyz - u_cameraPosition;
    v_fogColor = Sky(v_toPoint / max(length(v_toPoint), 1e-4), 0.0);
#endif
}
)";

const char* const k_surfaceFragment = "precision highp float;\n"
                                      "precision highp sampler2DShadow;\n" SKY_FUNCTIONS R"(
in vec2 v_uv;
in vec3 v_shadow;
in vec3 v_ambient;
in vec3 v_sun;
in vec3 v_toPoint;
in vec3 v_fogColor;
uniform vec4 u_color;
uniform sampler2D u_picture;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform float u_shadowStrength;
uniform int u_fogged;
uniform vec2 u_fog; // start, end; end <= start turns fog off
out vec4 o_color;

float Shadow() {
    vec3 p = v_shadow;
    if (u_shadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // One lookup: the sampler compares the four nearest texels and blends the results.
    float s = texture(u_shadowMap, p);
    // Fade out toward the edge of the shadowed area instead of ending on a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = smoothstep(0.0, 0.06, min(edge.x, edge.y));
    return mix(1.0, s, fade);
}

void main() {
#ifdef PICTURE
    vec4 texel = texture(u_picture, v_uv);
    vec4 albedo = u_color * vec4(ToLinear(texel.rgb), texel.a);
#else
    vec4 albedo = u_color;
#endif
    vec3 c = albedo.rgb * (v_ambient + v_sun * mix(1.0 - u_shadowStrength, 1.0, Shadow()));
    if (u_fogged == 1 && u_fog.y > u_fog.x)
        c = mix(c, v_fogColor, smoothstep(u_fog.x, u_fog.y, length(v_toPoint)));
    o_color = ToScreen(c, albedo.a);
}
)";

const char* const k_depthFragment = R"(
precision mediump float;
void main() {}
)";

// The sky lies on the far plane, drawn after solid things so that only the pixels they leave open
// are shaded. The ray from the near to the far plane is linear across the screen, so it is made
// at the corners and only normalised per pixel.
const char* const k_skyVertex = R"(
layout(location = 0) in vec2 a_position;
uniform mat4 u_inverseViewProjection;
out vec3 v_ray;
void main() {
    vec4 nearPoint = u_inverseViewProjection * vec4(a_position, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(a_position, 1.0, 1.0);
    v_ray = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(a_position, 1.0, 1.0);
}
)";

const char* const k_skyFragment = "precision highp float;\n" SKY_FUNCTIONS R"(
in vec3 v_ray;
out vec4 o_color;
void main() {
    o_color = ToScreen(Sky(normalize(v_ray), 1.0), 1.0);
}
)";

const char* const k_quadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_world = a_position;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const k_quadFragment = "precision highp float;\n" SKY_FUNCTIONS R"(
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_picture;
uniform int u_coverage; // the picture holds only coverage in its red channel (text)
uniform vec3 u_cameraPosition;
uniform vec2 u_fog;
out vec4 o_color;
void main() {
    vec4 texel = texture(u_picture, v_uv);
    if (u_coverage == 1)
        texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 c = v_color * vec4(ToLinear(texel.rgb), texel.a);
    if (c.a < 0.004)
        discard;
    if (u_fog.y > u_fog.x) {
        vec3 toPoint = v_world - u_cameraPosition;
        float d = length(toPoint);
        c.rgb = mix(c.rgb, Sky(toPoint / max(d, 1e-4), 0.0), smoothstep(u_fog.x, u_fog.y, d));
    }
    o_color = ToScreen(c.rgb, c.a);
}
)";

const char* const k_lineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const k_lineFragment = R"(
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

const char* const k_screenVertex = R"(
layout(location = 0) in vec2 a_position; // pixels from the top left
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outlineColor;
layout(location = 4) in vec2 a_local;    // pixels from the shape's centre
layout(location = 5) in vec4 a_shape;    // half width, half height, corner radius, outline
layout(location = 6) in float a_mode;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_outlineColor;
out vec2 v_local;
out vec4 v_shape;
flat out int v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_outlineColor = a_outlineColor;
    v_local = a_local;
    v_shape = a_shape;
    v_mode = int(a_mode + 0.5);
    vec2 ndc = a_position / u_screenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// Built twice, as a software rasteriser runs every branch: with SHAPES for shapes and flat
// triangles, which sample nothing, and without it for pictures and text.
const char* const k_screenFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_outlineColor;
in vec2 v_local;
in vec4 v_shape;
flat in int v_mode;
uniform sampler2D u_picture;
out vec4 o_color;
float RoundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    vec4 c = v_color;
#ifdef SHAPES
    if (v_mode == 0) {
        float d = RoundedBox(v_local, v_shape.xy, v_shape.z);
        if (v_shape.w > 0.0)
            c = mix(v_outlineColor, v_color, clamp(0.5 - (d + v_shape.w), 0.0, 1.0));
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
#else
    vec4 texel = texture(u_picture, v_uv);
    if (v_mode == 1)
        c *= texel;
    else
        c.a *= texel.r;
#endif
    if (c.a < 0.002)
        discard;
    o_color = c;
}
)";
} // namespace Engine::Shaders
