/*
 * Swaps the materials of objects that stand between this component's object and its targets, and
 * swaps them back once the way is clear. Update starts a check by key or by timer, and the check
 * gathers its replacements in a fresh list while currentOccluders still holds those of the check
 * before. ReplaceOn matches a hit object against the pairs and asks WasReplaced about that older
 * list. What is in the old list but not in the new one is restored, and then the new list takes
 * its place.
 */
#include "character/occluder_material.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Vantrel
{
namespace
{
constexpr float k_tinyDistance = 1e-5f; // metres; a target this close casts no ray
constexpr Engine::KeyCode k_checkKey = Engine::KeyCode::P;

// The listed name need only begin the object's material name, so "Wall" also matches "Wall_02". A
// null material on either side matches nothing, while an empty listed name matches any material
// there is.
bool StartsWith(const Engine::MaterialPtr& a_material, const Engine::MaterialPtr& a_prefix)
{
    return a_material && a_prefix && a_material->Name.starts_with(a_prefix->Name);
}
} // namespace

bool MaterialChanger::HasTargets() const { return !targetLocations.empty(); }

void MaterialChanger::Start()
{
    if (!HasTargets())
        Engine::Log::Error("targetLocation is null in MaterialChanger script.");
}

void MaterialChanger::Update()
{
    if (!HasTargets())
        return;
    const Engine::InputState* input = Engine::InputState::Current();
    if (input && input->KeyWentDown(k_checkKey))
        RunOcclusionCheck();
    const auto now = static_cast<float>(Engine::Time::GameTime());
    // lastCheck starts at 0, so with the default interval the first timed check comes once game
    // time has passed 1 s. A check by key leaves this timer as it is.
    if (now - lastCheck > CHECK_INTERVAL)
    {
        lastCheck = now;
        RunOcclusionCheck();
    }
}

void MaterialChanger::RunOcclusionCheck()
{
    std::vector<AllTheStuff> found;
    Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld());
    const Engine::Vec3 origin = GetTransform().Position();
    for (const Engine::Ref<Engine::Object>& target : targetLocations)
    {
        if (!target || !physics)
            continue;
        const Engine::Vec3 toTarget = target->GetTransform().Position() + targetOffset - origin;
        const float distance = glm::length(toTarget);
        const Engine::Vec3 direction = distance > k_tinyDistance ? toTarget / distance : Engine::Vec3{0.0f};
        for (const Engine::PhysicsHit& hit : physics->RaycastAll(origin, direction, distance))
        {
            if (!hit.HitCollider)
                continue;
            Engine::Object& object = hit.HitCollider->GetObject();
            // The target's own object is known by its name, so any object of that name is never in the way.
            if (object.Name() == target->Name())
                continue;
            ReplaceOn(object, found);
        }
    }

    // Restoring waits until all targets are done, because an object clear of one ray may still
    // block another. Without a physics scene found stays empty, so each earlier replacement is
    // undone.
    for (const AllTheStuff& previous : currentOccluders)
    {
        if (std::find(found.begin(), found.end(), previous) != found.end())
            continue;
        if (Engine::Object* object = previous.obj.Get())
            if (auto* renderer = object->GetComponent<Engine::MeshRenderer>())
                renderer->SetSharedMaterial(previous.matPair.mat1);
    }
    // This comes last because WasReplaced reads the former list during the ray loop.
    currentOccluders = std::move(found);
}

void MaterialChanger::ReplaceOn(Engine::Object& a_object, std::vector<AllTheStuff>& a_found) const
{
    auto* renderer = a_object.GetComponent<Engine::MeshRenderer>();
    if (!renderer)
        return;
    for (const MaterialPair& pair : materialPairs)
    {
        const Engine::MaterialPtr& current = renderer->SharedMaterial();
        // An object still in the way keeps the replacement it was given, whatever that is called.
        const bool stillReplaced = current && current == pair.mat2 && WasReplaced(pair, a_object);
        if (!stillReplaced && !StartsWith(current, pair.mat1))
            continue;
        renderer->SetSharedMaterial(pair.mat2);
        a_found.push_back({pair, &a_object});
    }
}

bool MaterialChanger::WasReplaced(const MaterialPair& a_pair, const Engine::Object& a_object) const
{
    return std::any_of(currentOccluders.begin(), currentOccluders.end(),
                       [&](const AllTheStuff& a_record)
                       { return a_record.matPair == a_pair && a_record.obj.Get() == &a_object; });
}
} // namespace Vantrel
