#pragma once

// A model or motion file (BVH, glTF) as the authoring assets refer to it: its skeleton and its
// clips, read through the importer when the asset library meets the file's path.

#include "engine/animation/animation_clip.h"
#include "engine/animation/skeleton.h"
#include "engine/core/asset.h"

#include <memory>
#include <vector>

namespace Engine
{
class AssetLibrary;
}

namespace Kiv
{
class AnimationFile : public Engine::AssetOf<AnimationFile>
{
public:
    static constexpr std::string_view k_assetType = "AnimationFile";

    std::shared_ptr<const Engine::Skeleton> Skeleton;
    std::vector<std::shared_ptr<const Engine::AnimationClip>> Clips;

    // The file's first clip; none for a file without motion.
    const std::shared_ptr<const Engine::AnimationClip>& Clip() const;

    // A file made in code (tests, tools) from a skeleton and clips.
    static std::shared_ptr<AnimationFile> Of(std::shared_ptr<const Engine::Skeleton> a_skeleton,
                                             std::vector<std::shared_ptr<const Engine::AnimationClip>> a_clips,
                                             std::string a_name = {});

    template <class A>
    void Fields(A& a)
    {
        a.RunTime("Skeleton", Skeleton);
        a.RunTime("Clips", Clips);
    }
};

// Lets a_library resolve references to ".bvh", ".gltf" and ".glb" files. A file whose name ends in
// ".loop.bvh" (and so on) gives looping clips.
void AddAnimationFileLoaders(Engine::AssetLibrary& a_library);
} // namespace Kiv
