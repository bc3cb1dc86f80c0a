/*
 * Keeps the list of looks to choose from and turns a look into a mesh and a material. Each look
 * starts from BodyBuild's defaults and overrides only what sets it apart, so changing a default
 * changes every look that leaves that field alone. All() holds the finished list, which both
 * lookups read.
 */
#include "content/body/characters.h"

#include <array>

namespace Content
{
namespace
{
CharacterLook Runner()
{
    // The empty braces leave Build at its defaults, so this look is the default build itself.
    CharacterLook look{"Runner", {}};
    return look;
}

// Broad shoulders and heavy limbs, a hooded top with long sleeves, long trousers.
CharacterLook Hoodie()
{
    CharacterLook look{"Hoodie", {}};
    BodyBuild& b = look.Build;
    b.ChestHalfWidth = 0.175f;
    b.ChestHalfDepth = 0.12f;
    b.WaistHalfWidth = 0.15f;
    b.WaistHalfDepth = 0.105f;
    b.HipHalfWidth = 0.16f;
    b.ThighRadius = 0.088f;
    b.CalfRadius = 0.062f;
    b.UpperArmRadius = 0.055f;
    b.ForearmRadius = 0.046f;
    b.NeckRadius = 0.058f;
    b.Skin = PaletteColor::SkinDark;
    b.Top = PaletteColor::Coral;
    b.Bottom = PaletteColor::Ink;
    b.Shoes = PaletteColor::Cream;
    b.SleeveLength = 0.95f;
    // Gives the neck and the upper head the colour of Top and widens the head there; Hair then
    // goes unused.
    b.Hood = true;
    return look;
}

// Slight, with wide hips: a vest and shorts above the knee.
CharacterLook Sprinter()
{
    CharacterLook look{"Sprinter", {}};
    BodyBuild& b = look.Build;
    b.ChestHalfWidth = 0.14f;
    b.ChestHalfDepth = 0.095f;
    b.WaistHalfWidth = 0.115f;
    b.WaistHalfDepth = 0.08f;
    b.HipHalfWidth = 0.16f;
    b.HipHalfDepth = 0.105f;
    b.ThighRadius = 0.078f;
    b.CalfRadius = 0.052f;
    b.UpperArmRadius = 0.04f;
    b.ForearmRadius = 0.034f;
    b.NeckRadius = 0.046f;
    b.HeadRadius = 0.1f;
    b.Skin = PaletteColor::SkinMedium;
    b.Top = PaletteColor::Sand;
    b.Bottom = PaletteColor::Slate;
    b.Shoes = PaletteColor::Coral;
    b.SleeveLength = 0.08f;
    b.LegLength = 0.4f;
    return look;
}

// Lean and long-limbed in a cap, a long-sleeved top and three-quarter trousers.
CharacterLook Tracer()
{
    CharacterLook look{"Tracer", {}};
    BodyBuild& b = look.Build;
    b.ChestHalfWidth = 0.15f;
    b.ChestHalfDepth = 0.1f;
    b.WaistHalfWidth = 0.12f;
    b.WaistHalfDepth = 0.085f;
    b.HipHalfWidth = 0.145f;
    b.HipHalfDepth = 0.095f;
    b.ThighRadius = 0.074f;
    b.CalfRadius = 0.052f;
    b.Skin = PaletteColor::SkinLight;
    b.Top = PaletteColor::Navy;
    b.Bottom = PaletteColor::Teal;
    b.Shoes = PaletteColor::Ink;
    b.SleeveLength = 0.8f;
    b.LegLength = 0.78f;
    b.Cap = true;
    return look;
}

const std::array<CharacterLook, 4>& All()
{
    // Built on the first call and kept until the program ends, so the spans and pointers handed
    // out below stay valid.
    static const std::array<CharacterLook, 4> looks = {Runner(), Hoodie(), Sprinter(), Tracer()};
    return looks;
}
} // namespace

std::span<const CharacterLook> Characters() { return All(); }

// Names must match exactly, case included.
const CharacterLook* FindCharacter(std::string_view a_name)
{
    for (const CharacterLook& look : All())
        if (look.Name == a_name)
            return &look;
    return nullptr;
}

// Builds the whole geometry again on each call, so a caller that needs many copies should keep the
// result.
Engine::MeshPtr MakeCharacterMesh(const CharacterLook& a_look) { return Engine::MakeMesh(MakeBodyMesh(a_look.Build)); }

Engine::MaterialPtr CharacterMaterial()
{
    // The texture is made on the first call and shared from then on, while MakeMaterial runs on
    // each call.
    static const Engine::TexturePtr palette = Engine::MakeTexture(PaletteStrip(), true);
    auto material = Engine::MakeMaterial("Character", Engine::Vec4{1.0f});
    material->Picture = palette;
    return material;
}
} // namespace Content
