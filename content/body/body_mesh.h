#pragma once

// The runner's body as one skinned mesh, built in code on the shared skeleton: tapered tubes for
// the limbs and trunk, a rounded head, mitten hands and shoe-shaped feet. A build says how broad
// each part is and where the clothing ends; every vertex takes its colour from the palette
// through its texture coordinate, so a whole character draws with a single material.

#include "content/body/palette.h"
#include "engine/render/mesh.h"

namespace Content
{
struct BodyBuild
{
    // Half widths (x) and half depths (z) in metres.
    float ChestHalfWidth = 0.155f;
    float ChestHalfDepth = 0.105f;
    float WaistHalfWidth = 0.13f;
    float WaistHalfDepth = 0.09f;
    float HipHalfWidth = 0.155f;
    float HipHalfDepth = 0.10f;
    // Radii in metres at the top of each limb; limbs taper toward their ends.
    float ThighRadius = 0.080f;
    float CalfRadius = 0.056f;
    float UpperArmRadius = 0.047f;
    float ForearmRadius = 0.040f;
    float NeckRadius = 0.052f;
    float HeadRadius = 0.105f;

    PaletteColor Skin = PaletteColor::SkinLight;
    PaletteColor Hair = PaletteColor::Hair;
    PaletteColor Top = PaletteColor::Teal;
    PaletteColor Bottom = PaletteColor::Navy;
    PaletteColor Shoes = PaletteColor::Ink;
    // How far the clothing reaches, as a share of the limb from its top: 0 bare, 1 covered.
    float SleeveLength = 0.35f; // of the whole arm, shoulder to wrist
    float LegLength = 1.0f;     // of the whole leg, hip to ankle
    bool Hood = false;          // a hood in the top's colour over the back of the head
    bool Cap = false;           // a cap in the bottom's colour
};

// About 1,200 triangles; never more than k_maxBodyTriangles.
inline constexpr int k_maxBodyTriangles = 1500;
Engine::MeshData MakeBodyMesh(const BodyBuild& a_build);
} // namespace Content
