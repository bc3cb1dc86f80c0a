/*
 * Builds colours, textures and materials, and keeps named materials in a map. Materials are handed
 * out as shared pointers, so a change to one found in the library shows for everyone who holds it.
 */
#include "engine/render/material.h"

#include "engine/render/asset_id.h"

namespace Engine
{
Vec4 Rgb(std::uint32_t a_rgb, float a_alpha)
{
    // 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0; the top eight bits are ignored.
    return {float((a_rgb >> 16) & 0xff) / 255.0f, float((a_rgb >> 8) & 0xff) / 255.0f, float(a_rgb & 0xff) / 255.0f,
            a_alpha};
}

Texture::Texture(Image a_image, bool a_clamp) : m_image(std::move(a_image)), m_clamp(a_clamp), m_id(NextRenderAssetId())
{
}

TexturePtr MakeTexture(Image a_image, bool a_clamp)
{
    return std::make_shared<const Texture>(std::move(a_image), a_clamp);
}

MaterialPtr MakeMaterial(std::string a_name, const Vec4& a_color, bool a_lit)
{
    auto material = std::make_shared<Material>();
    material->Name = std::move(a_name);
    material->Color = a_color;
    material->Lit = a_lit;
    return material;
}

MaterialPtr InstanceOf(const Material& a_material)
{
    // The Picture pointer is copied, so both materials share one texture.
    auto copy = std::make_shared<Material>(a_material);
    copy->Name += " (Instance)";
    return copy;
}

void MaterialLibrary::Add(MaterialPtr a_material)
{
    // std::move is only a cast: the pointer is emptied inside the assignment, after Name has been
    // read for the key.
    if (a_material)
        m_materials[a_material->Name] = std::move(a_material);
}

MaterialPtr MaterialLibrary::Find(const std::string& a_name) const
{
    const auto found = m_materials.find(a_name);
    return found == m_materials.end() ? nullptr : found->second;
}

MaterialLibrary& MaterialLibrary::Shared()
{
    static MaterialLibrary library;
    return library;
}
} // namespace Engine
