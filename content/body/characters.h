#pragma once

// The runners a player can choose: one skeleton, each with a build, clothes and colours of its own.

#include "content/body/body_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <span>
#include <string>

namespace Content
{
struct CharacterLook
{
    std::string Name;
    BodyBuild Build;
};

std::span<const CharacterLook> Characters();
// None when no character has that name.
const CharacterLook* FindCharacter(std::string_view a_name);

// The character's mesh, skinned to HumanSkeleton(), and the one material that every character
// draws with: the palette strip, lit.
Engine::MeshPtr MakeCharacterMesh(const CharacterLook& a_look);
Engine::MaterialPtr CharacterMaterial();
} // namespace Content
