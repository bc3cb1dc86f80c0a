/*
 * Runs the drawing step as a hook on the runtime's render phase. RunFrame advances the drawables
 * every frame but calls Draw only when each frame is wanted or a screenshot waits. Draw sets the
 * environment, collects the drawables' submissions, renders the cameras in rising depth, runs the
 * screen layers and ends the frame, and only then saves the screenshots.
 */
#include "engine/render/render_system.h"

#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/render/render_registry.h"
#include "engine/render/window.h"

#include <algorithm>

namespace Engine
{
RenderSystem::RenderSystem(Runtime& a_runtime, Window& a_window)
    : m_runtime(a_runtime),
      m_renderer(std::make_unique<Renderer>(a_window)),
      m_drawEveryFrame(!a_window.Headless())
{
    m_hook = m_runtime.AddHook(FramePhase::Render, [this] { RunFrame(); });
}

// The hook captures this, so it must be gone before the object is.
RenderSystem::~RenderSystem() { m_runtime.RemoveHook(m_hook); }

int RenderSystem::AddScreenLayer(int a_order, ScreenLayerDraw a_draw)
{
    const int id = m_nextLayerId++;
    m_layers.push_back({a_order, id, std::move(a_draw)});
    // Stable, so layers of equal order stay in the order they were added.
    std::stable_sort(m_layers.begin(), m_layers.end(),
                     [](const Layer& a_a, const Layer& a_b) { return a_a.Order < a_b.Order; });
    return id;
}

void RenderSystem::RemoveScreenLayer(int a_id)
{
    std::erase_if(m_layers, [a_id](const Layer& a_layer) { return a_layer.Id == a_id; });
}

void RenderSystem::RequestScreenshot(std::string a_path, ScreenshotDone a_done)
{
    m_shots.push_back({std::move(a_path), std::move(a_done)});
}

void RenderSystem::RunFrame()
{
    const World& world = m_runtime.GetWorld();
    const float deltaTime = world.Time().DeltaTime();
    // Copies: advancing or drawing may enable or disable components.
    const auto drawables = RenderRegistry::Of(world).Drawables;
    for (const auto& [serial, drawable] : drawables)
        drawable->Advance(deltaTime);
    if (m_drawEveryFrame || !m_shots.empty())
        Draw();
}

void RenderSystem::Draw()
{
    const World& world = m_runtime.GetWorld();
    Renderer& renderer = *m_renderer;
    const RenderRegistry& registry = RenderRegistry::Of(world);
    // The registry is sorted by serial, so rbegin is the newest enabled lighting.
    if (!registry.Lightings.empty())
        renderer.SetEnvironment(registry.Lightings.rbegin()->second->Settings);
    renderer.BeginFrame(world.Time().DeltaTime());
    const auto drawables = registry.Drawables;
    for (const auto& [serial, drawable] : drawables)
        drawable->Submit(renderer);

    std::vector<Camera*> cameras;
    for (const auto& [serial, camera] : registry.Cameras)
        cameras.push_back(camera);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a_a, const Camera* a_b) { return a_a->Depth < a_b->Depth; });
    for (const Camera* camera : cameras)
        renderer.RenderView(camera->CurrentView());

    const Vec2 size{float(renderer.Width()), float(renderer.Height())};
    // Iterates over a copy, because a layer's callback may add or remove layers.
    const auto layers = m_layers;
    for (const Layer& layer : layers)
        layer.Draw(renderer.Screen2D(), size);
    renderer.EndFrame();

    // Taken out before the callbacks run: a screenshot requested from inside Done lands in the
    // emptied list and is served by the next frame.
    const auto shots = std::move(m_shots);
    m_shots.clear();
    for (const Shot& shot : shots)
    {
        // EndFrame must have run by now, since it resolves the multisampled picture into the
        // buffer this reads.
        const std::string error = renderer.SaveScreenshot(shot.Path);
        if (!error.empty())
            Log::Error("Screenshot not written: {}", error);
        if (shot.Done)
            shot.Done(error);
    }
}
} // namespace Engine
