#pragma once

// The scene's drawing components. Each enabled one on an active object is drawn by the render
// system every frame, through every camera whose culling mask holds its object's layer.

#include "engine/render/camera_view.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/orbit_camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>
#include <vector>

namespace Engine
{
class Object;

class Camera : public Component
{
public:
    // Lens, culling mask, per-layer distances and viewport; the position and rotation come from
    // the object's transform.
    CameraView Settings;
    int Depth = 0; // cameras draw in rising depth; the deepest shows on top

    CameraView CurrentView() const;
    // The enabled camera tagged "MainCamera", or else the first enabled camera; none when no
    // camera is enabled.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;
};

// The light and air of its scene: sky, sun, ambient light and fog. The render system draws with the
// last made of those enabled; with none it keeps the renderer's own environment.
class SceneLighting : public Component
{
public:
    Environment Settings;

    void OnEnable() override;
    void OnDisable() override;
};

// A component the render system draws each frame.
class Drawable : public Component
{
public:
    // Queues what this component shows this frame.
    virtual void Submit(Renderer& a_renderer) = 0;
    // Moves looks on by a_deltaTime seconds of game time; called each frame, drawn or not.
    virtual void Advance(float /*a_deltaTime*/) {}

    void OnEnable() override;
    void OnDisable() override;
};

class MeshRenderer : public Drawable
{
public:
    MeshPtr Mesh;

    // The material shared with every renderer that uses it.
    const MaterialPtr& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(MaterialPtr a_material);
    // This renderer's own material: on first use a copy of the shared one named "<name>
    // (Instance)", so that changing it leaves other renderers alone.
    MaterialPtr Material();
    void SetMaterial(MaterialPtr a_material) { SetSharedMaterial(std::move(a_material)); }
    // From the shared material library; an unknown name is logged and changes nothing.
    bool SetMaterial(const std::string& a_name);

    void Submit(Renderer& a_renderer) override;

private:
    MaterialPtr m_material;
    bool m_ownsMaterial = false;
};

// A mesh bent by bones: vertex joint i follows Bones[i].
class SkinnedMeshRenderer : public MeshRenderer
{
public:
    std::vector<Ref<Object>> Bones;
    // Per bone: from the mesh's space at rest into the bone's own space (the inverse of the
    // bone's rest placement relative to this object).
    std::vector<Mat4> BindPoses;

    void Submit(Renderer& a_renderer) override;

private:
    std::vector<Mat4> m_skin;
};

// A picture in the world, on the object's x–y plane.
class SpriteRenderer : public Drawable
{
public:
    Engine::Sprite Sprite;
    Vec4 Color{1.0f};
    int SortingOrder = 0; // lower orders draw first, so higher ones show on top

    void Submit(Renderer& a_renderer) override;
};

// Text in the world on the object's x–y plane; the style's size is in metres.
class TextMesh : public Drawable
{
public:
    std::string Text;
    TextStyle Style{0.5f, Vec4{1.0f}, false, TextAlign::Centre, TextAlign::Centre};

    void Submit(Renderer& a_renderer) override;
};

// Particles born at the object. They start when the component is enabled (unless told not to)
// and vanish when it is disabled or its object hidden.
class ParticleSystem : public Drawable
{
public:
    ParticleEmitter Emitter;
    bool PlayOnEnable = true;

    void OnEnable() override;
    void OnDisable() override;
    void Advance(float a_deltaTime) override;
    void Submit(Renderer& a_renderer) override;
};

// The free-look orbit camera: it moves its own object (which usually carries the Camera) around
// the followed object, after everything else has moved in the frame.
class FreeLookCamera : public Component
{
public:
    static constexpr int k_executionOrder = 10000;

    OrbitCamera Orbit;
    Ref<Object> Follow;

    void LateUpdate() override;
};
} // namespace Engine
