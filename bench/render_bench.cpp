// Frames a second of a busy scene drawn off screen: 200 boxes and 30 skinned figures of about
// 2,000 triangles each, lit by the sun with a shadow map, at 1280×720.

#include "engine/render/primitives.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using namespace Engine;

// The mesh's joint indices and the matrices built for each figure both rely on this count. The
// indices reach 21, so the skin needs all 22 entries.
constexpr int k_joints = 22;

// An upright capsule whose vertices follow a chain of joints by height.
MeshPtr SkinnedFigure()
{
    MeshData data = Primitives::Capsule(0.3f, 1.8f, 44);
    for (const Vec3& position : data.Positions)
    {
        // Heights from -0.9 to 0.9 map to 0 to 21 along the chain, and the clamp holds anything
        // beyond at the ends. A vertex at y = 0 gets t = 10.5 and so hangs half on joint 10 and
        // half on joint 11.
        const float t = Clamp01((position.y + 0.9f) / 1.8f) * float(k_joints - 1);
        // Stopping at 20 keeps lower + 1 a valid joint. At the very top t is 21, so lower is 20
        // and upper is 1, which puts the whole weight on joint 21.
        const int lower = std::min(int(t), k_joints - 2);
        const float upper = t - float(lower);
        // One entry is pushed for each position, in the same order. The last two influences have
        // zero weight, so their joint index of 0 has no effect, and the first two weights add up
        // to 1.
        data.Joints.push_back({std::uint8_t(lower), std::uint8_t(lower + 1), 0, 0});
        data.Weights.push_back({1.0f - upper, upper, 0.0f, 0.0f});
    }
    return MakeMesh(std::move(data));
}

void RenderBusyScene(benchmark::State& a_state)
{
    // The final 0 keeps a driver already set in the environment. This has to come before the
    // window is opened to have a say in it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    WindowSettings settings;
    settings.Width = 1280;
    settings.Height = 720;
    settings.Headless = true;
    auto window = Window::Open(settings, error);
    if (!window)
    {
        a_state.SkipWithError(error.c_str());
        return;
    }
    SetQualityLevel(int(a_state.range(0)));
    Renderer renderer{*window};

    const MeshPtr box = MakeMesh(Primitives::Box());
    const MeshPtr ground = MakeMesh(Primitives::Plane(Vec2{400.0f}));
    const MeshPtr figure = SkinnedFigure();
    const MaterialPtr materials[] = {MakeMaterial("Stone", Rgb(0xd8d2c4)), MakeMaterial("Accent", Rgb(0xf28c28)),
                                     MakeMaterial("Slate", Rgb(0x5c6b7a))};
    const MaterialPtr grass = MakeMaterial("Ground", Rgb(0x8fb36a));
    const MaterialPtr cloth = MakeMaterial("Cloth", Rgb(0x3d5a80));

    std::vector<Mat4> boxes;
    for (int i = 0; i < 200; ++i)
    {
        // Twenty columns run from x = -40 to 36 and ten rows from z = 4 to 58. Box 23, for
        // example, stands at x = -28, z = 10 with a size of 3 by 2.3 by 2.5.
        const float x = float(i % 20 - 10) * 4.0f;
        const float z = float(i / 20) * 6.0f + 4.0f;
        const Vec3 size{1.0f + float(i % 3), 0.5f + float(i % 5) * 0.6f, 1.0f + float(i % 4) * 0.5f};
        // The scale applies first and the move second, so the position isn't scaled. Raising by
        // half the height stands a unit box centred on its origin on y = 0.
        boxes.push_back(glm::scale(glm::translate(Mat4Identity(), {x, size.y * 0.5f, z}), size));
    }
    CameraView camera;
    camera.Position = {0.0f, 6.0f, -12.0f};
    camera.Rotation = Euler(18.0f, 0.0f, 0.0f);

    std::vector<Mat4> skin(k_joints);
    float time = 0.0f;
    for (auto _ : a_state)
    {
        time += 1.0f / 60.0f;
        renderer.BeginFrame(1.0f / 60.0f);
        renderer.DrawMesh(ground, grass, Mat4Identity());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            renderer.DrawMesh(box, materials[i % 3], boxes[i]);
        for (int f = 0; f < 30; ++f)
        {
            for (int j = 0; j < k_joints; ++j)
            {
                // The inverse of the mapping in SkinnedFigure: joint 0 pivots at -0.9 and joint 21
                // at 0.9. If the two drifted apart, vertices would bend about the wrong height.
                const float pivot = -0.9f + 1.8f * float(j) / float(k_joints - 1);
                const float bend = std::sin(time * 4.0f + float(f) + float(j) * 0.3f) * 4.0f;
                // Read from the right: bring the pivot to the origin, turn, and put it back. Each
                // matrix stands alone and is not multiplied by its parent's, so the small bends
                // don't add up along the chain.
                skin[std::size_t(j)] = glm::translate(Mat4Identity(), {0.0f, pivot, 0.0f}) *
                                       glm::mat4_cast(AngleAxis(bend, k_right)) *
                                       glm::translate(Mat4Identity(), {0.0f, -pivot, 0.0f});
            }
            // Three rows of ten, from x = -13.5 to 13.5 at z = 1, 6 and 11. The 0.9 is half the
            // figure's height, which puts its lowest point on the ground.
            const Vec3 place{float(f % 10 - 5) * 3.0f + 1.5f, 0.9f, float(f / 10) * 5.0f + 1.0f};
            renderer.DrawSkinnedMesh(figure, cloth, glm::translate(Mat4Identity(), place), skin);
        }
        renderer.RenderView(camera);
        renderer.EndFrame();
    }
    // Wait for the last frame, so that the rate counts finished frames.
    benchmark::DoNotOptimize(renderer.ReadPixels().Pixels.data());
    a_state.counters["fps"] = benchmark::Counter(double(a_state.iterations()), benchmark::Counter::kIsRate);
    a_state.counters["triangles"] = double(renderer.Stats().Triangles);
    SetQualityLevel(k_qualityLevels - 1);
}
// Argument: the quality level (0: no shadows; 2: 2048 shadow map; 3: the same, multisampled).
BENCHMARK(RenderBusyScene)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
} // namespace
