/*
 * Connects scene components to the renderer. Cameras, lightings and drawables enter their world's
 * registry under their serial when enabled and leave it when disabled, so the registry holds plain
 * pointers and iterates in serial order. Each frame the render system calls Advance and then
 * Submit on the drawables, which pass their current state and transform to the renderer's queues.
 */
#include "engine/render/render_components.h"

#include "engine/core/log.h"
#include "engine/render/render_registry.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace Engine
{
// The registry of a world is created empty on first request, so asking for a world without
// components is valid.
RenderRegistry& RenderRegistry::Of(const World& a_world)
{
    static std::map<const World*, RenderRegistry> registries;
    return registries[&a_world];
}

CameraView Camera::CurrentView() const
{
    CameraView view = Settings;
    view.Position = GetTransform().Position();
    view.Rotation = GetTransform().Rotation();
    return view;
}

Camera* Camera::Main()
{
    const World* world = World::Current();
    if (!world)
        return nullptr;
    const auto& cameras = RenderRegistry::Of(*world).Cameras;
    for (const auto& [serial, camera] : cameras)
        if (camera->GetObject().CompareTag("MainCamera"))
            return camera;
    return cameras.empty() ? nullptr : cameras.begin()->second;
}

void Camera::OnEnable() { RenderRegistry::Of(GetWorld()).Cameras[Serial()] = this; }
void Camera::OnDisable() { RenderRegistry::Of(GetWorld()).Cameras.erase(Serial()); }

void SceneLighting::OnEnable() { RenderRegistry::Of(GetWorld()).Lightings[Serial()] = this; }
void SceneLighting::OnDisable() { RenderRegistry::Of(GetWorld()).Lightings.erase(Serial()); }

void Drawable::OnEnable() { RenderRegistry::Of(GetWorld()).Drawables[Serial()] = this; }
void Drawable::OnDisable() { RenderRegistry::Of(GetWorld()).Drawables.erase(Serial()); }

void MeshRenderer::SetSharedMaterial(MaterialPtr a_material)
{
    m_material = std::move(a_material);
    m_ownsMaterial = false;
}

MaterialPtr MeshRenderer::Material()
{
    // Copies once and then keeps the copy. SetSharedMaterial clears the flag, so the next call
    // after it copies the new material; without any material the result is null.
    if (m_material && !m_ownsMaterial)
    {
        m_material = InstanceOf(*m_material);
        m_ownsMaterial = true;
    }
    return m_material;
}

bool MeshRenderer::SetMaterial(const std::string& a_name)
{
    MaterialPtr found = MaterialLibrary::Shared().Find(a_name);
    if (!found)
    {
        Log::Warning("No material named \"{}\" for the renderer of {}", a_name, Name());
        return false;
    }
    SetSharedMaterial(std::move(found));
    return true;
}

void MeshRenderer::Submit(Renderer& a_renderer)
{
    a_renderer.DrawMesh(Mesh, m_material, GetTransform().LocalToWorld(), GetObject().Layer());
}

void SkinnedMeshRenderer::Submit(Renderer& a_renderer)
{
    const Mat4 world = GetTransform().LocalToWorld();
    const Mat4 toLocal = glm::inverse(world);
    const std::size_t count = std::min<std::size_t>(Bones.size(), k_maxSkinJoints);
    // Entries start as identity, so a bone that no longer exists leaves its vertices at their rest
    // place.
    m_skin.assign(count, Mat4Identity());
    for (std::size_t i = 0; i < count; ++i)
        if (Object* bone = Bones[i].Get())
            m_skin[i] =
                toLocal * bone->GetTransform().LocalToWorld() * (i < BindPoses.size() ? BindPoses[i] : Mat4Identity());
    a_renderer.DrawSkinnedMesh(Mesh, SharedMaterial(), world, m_skin, GetObject().Layer());
}

void SpriteRenderer::Submit(Renderer& a_renderer)
{
    a_renderer.DrawSprite(Sprite, GetTransform().LocalToWorld(), Color, SortingOrder, GetObject().Layer());
}

void TextMesh::Submit(Renderer& a_renderer)
{
    a_renderer.DrawWorldText(Text, GetTransform().LocalToWorld(), Style, GetObject().Layer());
}

void ParticleSystem::OnEnable()
{
    Drawable::OnEnable();
    if (PlayOnEnable)
        Emitter.Play();
}

void ParticleSystem::OnDisable()
{
    Emitter.Stop();
    Emitter.Clear();
    Drawable::OnDisable();
}

void ParticleSystem::Advance(float a_deltaTime) { Emitter.Update(a_deltaTime, GetTransform().LocalToWorld()); }

void ParticleSystem::Submit(Renderer& a_renderer) { a_renderer.DrawParticles(Emitter, GetObject().Layer()); }

void FreeLookCamera::LateUpdate()
{
    Object* target = Follow.Get();
    if (!target)
        return;
    Orbit.Update(target->GetTransform().Position(), GetWorld().Time().DeltaTime());
    GetTransform().SetPositionAndRotation(Orbit.Position(), Orbit.Rotation());
}
} // namespace Engine
