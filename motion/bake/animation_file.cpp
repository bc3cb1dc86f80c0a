/*
 * Turns motion files into assets that hold a skeleton and its clips, and registers the loader that
 * does so for each supported extension. Marks at the end of a file name choose the import settings
 * and are then taken out of the clip names.
 */
#include "motion/bake/animation_file.h"

#include "engine/animation/animation_import.h"
#include "engine/core/asset_library.h"

namespace Kiv
{
const std::shared_ptr<const Engine::AnimationClip>& AnimationFile::Clip() const
{
    // The function returns a reference, so an empty file needs a null pointer that outlives the
    // call.
    static const std::shared_ptr<const Engine::AnimationClip> k_none;
    return Clips.empty() ? k_none : Clips.front();
}

std::shared_ptr<AnimationFile> AnimationFile::Of(std::shared_ptr<const Engine::Skeleton> a_skeleton,
                                                 std::vector<std::shared_ptr<const Engine::AnimationClip>> a_clips,
                                                 std::string a_name)
{
    std::shared_ptr<AnimationFile> file = Engine::Asset::Create<AnimationFile>(std::move(a_name));
    file->Skeleton = std::move(a_skeleton);
    file->Clips = std::move(a_clips);
    return file;
}

void AddAnimationFileLoaders(Engine::AssetLibrary& a_library)
{
    const auto load = [](const std::filesystem::path& a_file) -> Engine::Result<std::shared_ptr<Engine::Asset>>
    {
        // "walk.loop.bvh" loops; "mantle.climb.bvh" moves the character up and down with its root.
        Engine::AnimationImportSettings settings;
        // The loop mark is looked for first and so must stand last: "mantle.climb.loop.bvh" gets
        // both settings, while "mantle.loop.climb.bvh" only gets the vertical one.
        std::filesystem::path stem = a_file.stem();
        settings.Looping = stem.extension() == ".loop";
        if (settings.Looping)
            stem = stem.stem();
        settings.RootMotion.Vertical = stem.extension() == ".climb";
        if (settings.RootMotion.Vertical)
            stem = stem.stem();
        Engine::AnimationImport imported = Engine::ImportAnimation(a_file.string(), settings);
        if (!imported.Ok())
        {
            // The importer names the file itself; the error names it once.
            std::string reason = imported.Error;
            // The full path is tried before the bare file name, and a reason that starts with
            // neither stays whole.
            for (const std::string& prefix : {a_file.string() + ": ", a_file.filename().string() + ": "})
                if (reason.rfind(prefix, 0) == 0)
                    reason.erase(0, prefix.size());
            return Engine::LoadError{a_file.filename().string(), reason};
        }
        if (imported.Skeleton)
            imported.Skeleton->MapHumanoidByName();
        // "walk.loop.bvh" holds the clip "walk": the marks are the file's, not the clip's.
        if (stem != a_file.stem())
            for (const std::shared_ptr<Engine::AnimationClip>& clip : imported.Clips)
                if (clip->Name.starts_with(a_file.stem().string()))
                    clip->Name.replace(0, a_file.stem().string().size(), stem.string());
        // A vector of pointers to mutable clips does not convert to one of const clips, so the
        // pointers are copied over one by one.
        std::vector<std::shared_ptr<const Engine::AnimationClip>> clips(imported.Clips.begin(), imported.Clips.end());
        std::shared_ptr<AnimationFile> file = Engine::Asset::MakeDisabled<AnimationFile>();
        // Unlike its clips, the asset keeps the marks in its name, as in "walk.loop".
        file->SetName(a_file.stem().string());
        file->Skeleton = std::move(imported.Skeleton);
        file->Clips = std::move(clips);
        return std::static_pointer_cast<Engine::Asset>(file);
    };
    // The lambda captures nothing, so the same one can serve all three extensions.
    for (const char* extension : {".bvh", ".gltf", ".glb"})
        a_library.SetLoader(extension, load);
}
} // namespace Kiv
