#include "content/motion/contact_sheet.h"

#include "content/body/palette.h"
#include "content/motion/clip_measure.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <cmath>

namespace Content
{
using Engine::Mat4;
using Engine::Vec3;

std::string SaveContactSheet(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                             const Engine::MeshPtr& a_mesh, const std::string& a_path,
                             const ContactSheetSettings& a_settings)
{
    if (a_clip.FrameCount() < 2 || a_settings.Frames < 1)
        return a_clip.Name + ": nothing to draw";
    Engine::WindowSettings windowSettings;
    windowSettings.Title = "Contact sheet";
    windowSettings.Width = a_settings.SlotWidth * a_settings.Frames;
    windowSettings.Height = a_settings.Height;
    windowSettings.Headless = true;
    windowSettings.Resizable = false;
    std::string error;
    auto window = Engine::Window::Open(windowSettings, error);
    if (!window)
        return error;
    std::string saved;
    {
        Engine::Renderer renderer(*window);
        // From the runner's right: the camera looks along −x, so the runner's forward (+z) points
        // right on the picture and frames run from left to right.
        constexpr float k_viewHeight = 2.3f; // metres shown top to bottom
        const float slotMetres =
            k_viewHeight * static_cast<float>(a_settings.SlotWidth) / static_cast<float>(a_settings.Height);
        Engine::CameraView camera;
        camera.Orthographic = true;
        camera.OrthographicSize = k_viewHeight * 0.5f;
        camera.Rotation = Engine::LookRotation(Vec3{-1.0f, 0.0f, 0.0f});
        const float width = slotMetres * static_cast<float>(a_settings.Frames);
        camera.Position = Vec3{20.0f, k_viewHeight * 0.5f - 0.15f, width * 0.5f};
        camera.Far = 60.0f;

        const auto ground = Engine::MakeMesh(Engine::Primitives::Box(Vec3{1.0f}));
        const auto groundMaterial = Engine::MakeMaterial("ContactSheetGround", PaletteColour(PaletteColor::Slate));
        const auto material = CharacterMaterial();

        renderer.BeginFrame(0.0f);
        const auto& rest = a_skeleton.RestPose();
        std::vector<Engine::JointTransform> restModel(rest.size());
        Engine::LocalToModel(a_skeleton, rest, restModel);
        std::vector<Engine::JointTransform> model;
        std::vector<Mat4> skin(rest.size());
        const int last = a_clip.FrameCount() - 1;
        const Vec3 start = a_clip.ExtractedRoot(0.0f).Position;
        for (int slot = 0; slot < a_settings.Frames; ++slot)
        {
            const int frame = a_settings.Frames == 1 ? 0 : slot * last / (a_settings.Frames - 1);
            FramePose(a_clip, a_skeleton, frame, model);
            for (size_t joint = 0; joint < model.size(); ++joint)
                skin[joint] = Engine::Compose(model[joint].Position, model[joint].Rotation) *
                              glm::inverse(Engine::Compose(restModel[joint].Position, restModel[joint].Rotation));
            const float slotCentre = slotMetres * (static_cast<float>(slot) + 0.5f);
            Mat4 world = glm::translate(Engine::Mat4Identity(), Vec3{0.0f, 0.0f, slotCentre});
            if (!a_settings.KeepTravel)
            {
                const Engine::RootFrame root = a_clip.ExtractedRoot(static_cast<float>(frame) * a_clip.FrameInterval());
                if (a_settings.FaceSide)
                    world = world * glm::mat4_cast(glm::inverse(root.Rotation));
                world = glm::translate(world, -Vec3{root.Position.x, 0.0f, root.Position.z});
            }
            else
                world = glm::translate(world, -Vec3{start.x, 0.0f, start.z});
            renderer.DrawSkinnedMesh(a_mesh, material, world, skin);
            // The ground of this slot, a little narrower than the slot so that the slots show.
            renderer.DrawMesh(ground, groundMaterial,
                              Engine::Compose(Vec3{0.0f, -0.05f, slotCentre}, Engine::QuatIdentity(),
                                              Vec3{4.0f, 0.1f, slotMetres * 0.94f}));
        }
        renderer.RenderView(camera);
        renderer.EndFrame();
        saved = renderer.SaveScreenshot(a_path);
    }
    return saved;
}
} // namespace Content
