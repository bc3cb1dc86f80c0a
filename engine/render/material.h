#pragma once

// What a surface looks like: a flat colour, an optional picture, and whether the sun lights it.
// Materials are shared assets found by name; a renderer that changes its own copy gives the copy
// the name of the original followed by " (Instance)", so names still compare by prefix.

#include "engine/core/math.h"
#include "engine/render/image.h"

#include <map>
#include <memory>
#include <string>

namespace Engine
{
// An sRGB colour from 0xRRGGBB, with alpha 0..1.
Vec4 Rgb(std::uint32_t a_rgb, float a_alpha = 1.0f);

class Texture
{
public:
    // Filtered and wrapped by default; sprites and icons usually clamp.
    explicit Texture(Image a_image, bool a_clamp = false);

    const Image& Picture() const { return m_image; }
    bool Clamp() const { return m_clamp; }
    std::uint64_t Id() const { return m_id; }

private:
    Image m_image;
    bool m_clamp;
    std::uint64_t m_id;
};
using TexturePtr = std::shared_ptr<const Texture>;
TexturePtr MakeTexture(Image a_image, bool a_clamp = false);

struct Material
{
    std::string Name;
    Vec4 Color{1.0f};   // sRGB; alpha below 1 blends the surface over what lies behind it
    TexturePtr Picture; // optional; multiplies the colour
    bool Lit = true;    // false: shown in its own colour, without sun, shade or shadow
    bool CastsShadow = true;
    bool Fogged = true;

    bool Transparent() const { return Color.a < 1.0f; }
};
using MaterialPtr = std::shared_ptr<Material>;

MaterialPtr MakeMaterial(std::string a_name, const Vec4& a_color, bool a_lit = true);
// A copy that one renderer may change without touching the shared original.
MaterialPtr InstanceOf(const Material& a_material);

// The named materials of a game. Content adds them once; renderers and scripts find them by name.
class MaterialLibrary
{
public:
    // Replaces a material of the same name.
    void Add(MaterialPtr a_material);
    // None when no material has that name.
    MaterialPtr Find(const std::string& a_name) const;
    const std::map<std::string, MaterialPtr>& All() const { return m_materials; }

    // The library the game's content fills.
    static MaterialLibrary& Shared();

private:
    std::map<std::string, MaterialPtr> m_materials;
};
} // namespace Engine
