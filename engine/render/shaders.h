#pragma once

// GLSL ES 3.00 sources of the drawing side. Private to the render library.

namespace Engine::Shaders
{
extern const char* const k_surfaceVertex; // meshes; SKINNED and DEPTH_ONLY select variants
extern const char* const k_surfaceFragment;
extern const char* const k_depthFragment;
extern const char* const k_skyVertex;
extern const char* const k_skyFragment;
extern const char* const k_quadVertex; // sprites, world text, particles
extern const char* const k_quadFragment;
extern const char* const k_lineVertex;
extern const char* const k_lineFragment;
extern const char* const k_screenVertex; // the 2D layer
extern const char* const k_screenFragment;
} // namespace Engine::Shaders
