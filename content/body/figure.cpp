/*
 * Makes a template that turns an object into an animated character: a skinned renderer on the
 * root, a tree of bone objects below it in the rest pose, and an animator. The returned function
 * runs once per copy; copies share the mesh and the controller, while bones and components are
 * each copy's own.
 */
#include "content/body/figure.h"

#include "content/body/skeleton.h"
#include "engine/animation/animator.h"
#include "engine/animation/pose.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

#include <vector>

namespace Content
{
Engine::Prefab CharacterFigure(const CharacterLook& a_look,
                               std::shared_ptr<const Engine::AnimatorController> a_controller)
{
    // The mesh is made once per figure template, not per copy.
    Engine::MeshPtr mesh = MakeCharacterMesh(a_look);
    return [mesh, controller = std::move(a_controller)](Engine::Object& a_root)
    {
        const std::shared_ptr<const Engine::Skeleton> skeleton = HumanSkeleton();
        Engine::World& world = a_root.GetWorld();
        const std::vector<Engine::JointTransform>& rest = skeleton->RestPose();
        std::vector<Engine::JointTransform> model(rest.size());
        Engine::LocalToModel(*skeleton, rest, model);

        auto& renderer = a_root.AddComponent<Engine::SkinnedMeshRenderer>();
        renderer.Mesh = mesh;
        renderer.SetSharedMaterial(CharacterMaterial());
        std::vector<Engine::Object*> bones;
        for (int joint = 0; joint < skeleton->JointCount(); ++joint)
        {
            const int parent = skeleton->Parent(joint);
            // The list holds only the bones made so far, so the skeleton must number a parent
            // before its children. A joint without a parent hangs under the character's root
            // object.
            Engine::Transform& under =
                parent < 0 ? a_root.GetTransform() : bones[static_cast<std::size_t>(parent)]->GetTransform();
            Engine::Object& bone = world.CreateObject(skeleton->JointName(joint), &under);
            const Engine::JointTransform& local = rest[static_cast<std::size_t>(joint)];
            bone.GetTransform().SetLocalPosition(local.Position);
            bone.GetTransform().SetLocalRotation(local.Rotation);
            bones.push_back(&bone);
            renderer.Bones.emplace_back(&bone);
            const Engine::JointTransform& placed = model[static_cast<std::size_t>(joint)];
            // Takes a vertex from the rest-pose mesh into the joint's own space: for an unrotated
            // joint 1 m up, a height of 1.08 m becomes 0.08. Bones and BindPoses both grow in
            // joint order, which the joint numbers in the vertices rely on.
            renderer.BindPoses.push_back(glm::inverse(Engine::Compose(placed.Position, placed.Rotation)));
        }
        a_root.AddComponent<Engine::Animator>(skeleton, controller).ApplyRootMotion = false;
    };
}
} // namespace Content
