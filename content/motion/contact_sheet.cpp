/*
 * Poses a skinned body once per slot and saves the row of slots as one picture. Both entry points
 * turn away empty input, then pass DrawSheet a callback that runs between the renderer's
 * BeginFrame and EndFrame. For a clip, the slots lie side by side along z and one wide
 * orthographic camera takes them all in. For world frames, each slot has its own copy of the
 * scene, far from the others, with its own camera and viewport. An empty string means success
 * throughout, and other text is the reason for failure.
 */
#include "content/motion/contact_sheet.h"

#include "content/body/palette.h"
#include "content/motion/clip_measure.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <cmath>
#include <functional>
#include <memory>

namespace Content
{
using Engine::Mat4;
using Engine::Vec3;

namespace
{
// Draws a frame of the sheet's size off screen with a_draw, which queues and renders the views
// between the frame's start and end, and writes it to a_path. Returns an empty string, or one line
// that says why not.
std::string DrawSheet(const ContactSheetSettings& a_settings, const std::string& a_path,
                      const std::function<void(Engine::Renderer&)>& a_draw)
{
    Engine::WindowSettings windowSettings;
    windowSettings.Title = "Contact sheet";
    // With the default settings this is 200 * 12 = 2400 pixels wide and 320 high.
    windowSettings.Width = a_settings.SlotWidth * a_settings.Frames;
    windowSettings.Height = a_settings.Height;
    windowSettings.Headless = true;
    windowSettings.Resizable = false;
    std::string error;
    // The window is declared before the renderer built on it, so it is destroyed after it. When
    // opening fails, the text left in error becomes the result and a_draw is not called.
    const std::unique_ptr<Engine::Window> window = Engine::Window::Open(windowSettings, error);
    if (!window)
        return error;
    Engine::Renderer renderer(*window);
    renderer.BeginFrame(0.0f);
    a_draw(renderer);
    renderer.EndFrame();
    // The picture is saved after EndFrame, once all the views a_draw rendered belong to a finished
    // frame.
    return renderer.SaveScreenshot(a_path);
}
} // namespace

std::string SaveContactSheet(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                             const Engine::MeshPtr& a_mesh, const std::string& a_path,
                             const ContactSheetSettings& a_settings)
{
    // Checked before a window is opened. Past this point the last frame index is at least 1 and
    // there is at least one slot to divide the width by.
    if (a_clip.FrameCount() < 2 || a_settings.Frames < 1)
        return a_clip.Name + ": nothing to draw";
    return DrawSheet(
        a_settings, a_path,
        [&](Engine::Renderer& renderer)
        {
            // From the runner's right: the camera looks along −x, so the runner's forward (+z) points
            // right on the picture and frames run from left to right.
            const float viewHeight = a_settings.ViewHeight;
            // The width of a slot in metres follows from its shape in pixels, so a metre is as
            // long across as it is up. By default that is 2.3 * 200 / 320 = 1.4375 m.
            const float slotMetres =
                viewHeight * static_cast<float>(a_settings.SlotWidth) / static_cast<float>(a_settings.Height);
            Engine::CameraView camera;
            camera.Orthographic = true;
            // Half the visible height, as the size is measured from the middle of the view to its
            // edge.
            camera.OrthographicSize = viewHeight * 0.5f;
            camera.Rotation = Engine::LookRotation(Vec3{-1.0f, 0.0f, 0.0f});
            const float width = slotMetres * static_cast<float>(a_settings.Frames);
            // Centred on the row along z. The height drops 0.15 m below the middle, so the default
            // view runs from -0.15 m to 2.15 m and shows the ground slabs under the feet. The
            // bodies stand near x = 0, about 20 m away and well inside Far.
            camera.Position = Vec3{20.0f, viewHeight * 0.5f - 0.15f, width * 0.5f};
            camera.Far = 60.0f;

            const auto ground = Engine::MakeMesh(Engine::Primitives::Box(Vec3{1.0f}));
            const auto groundMaterial = Engine::MakeMaterial("ContactSheetGround", PaletteColour(PaletteColor::Slate));
            const auto material = CharacterMaterial();

            const auto& rest = a_skeleton.RestPose();
            // The rest pose in model space is the same for every slot, so it is worked out once,
            // before the loop.
            std::vector<Engine::JointTransform> restModel(rest.size());
            Engine::LocalToModel(a_skeleton, rest, restModel);
            std::vector<Engine::JointTransform> model;
            std::vector<Mat4> skin(rest.size());
            const int last = a_clip.FrameCount() - 1;
            // Used only with KeepTravel: one common offset for all slots, so what remains is the
            // travel since the clip's first moment.
            const Vec3 start = a_clip.ExtractedRoot(0.0f).Position;
            for (int slot = 0; slot < a_settings.Frames; ++slot)
            {
                // Integer division spreads the slots from the first frame to the last. With 12
                // slots and last = 30, slot 1 shows frame 30 / 11 = 2 and slot 11 shows frame 30.
                // A clip with fewer frames than slots repeats some. A single slot takes frame 0,
                // which also avoids dividing by zero.
                const int frame = a_settings.Frames == 1 ? 0 : slot * last / (a_settings.Frames - 1);
                FramePose(a_clip, a_skeleton, frame, model);
                // Each matrix first takes a vertex from the rest pose into its joint's own space,
                // then out again to where the joint is posed. A joint still at rest therefore gets
                // the identity. Both arrays are indexed by the skeleton's joint order, and only
                // position and rotation take part.
                for (size_t joint = 0; joint < model.size(); ++joint)
                    skin[joint] = Engine::Compose(model[joint].Position, model[joint].Rotation) *
                                  glm::inverse(Engine::Compose(restModel[joint].Position, restModel[joint].Rotation));
                const float slotCentre = slotMetres * (static_cast<float>(slot) + 0.5f);
                Mat4 world = glm::translate(Engine::Mat4Identity(), Vec3{0.0f, 0.0f, slotCentre});
                if (!a_settings.KeepTravel)
                {
                    // The matrices act on the body from right to left: the root is brought over
                    // the origin, then its heading is undone, then the body moves to its slot.
                    // Turning before the root is at the origin would swing the body out of the
                    // slot.
                    const Engine::RootFrame root =
                        a_clip.ExtractedRoot(static_cast<float>(frame) * a_clip.FrameInterval());
                    if (a_settings.FaceSide)
                        world = world * glm::mat4_cast(glm::inverse(root.Rotation));
                    // The root's height is left in, so a rise or drop in the root track stays
                    // visible.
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
            // One view after the loop is enough, because the single camera covers every slot.
            renderer.RenderView(camera);
        });
}

std::string SaveWorldSheet(const std::vector<WorldFrame>& a_frames, const std::vector<SheetBox>& a_boxes,
                           const Engine::MeshPtr& a_mesh, const std::string& a_path,
                           const ContactSheetSettings& a_settings)
{
    if (a_frames.empty() || a_settings.Frames < 1)
        return a_path + ": nothing to draw";
    return DrawSheet(
        a_settings, a_path,
        [&](Engine::Renderer& renderer)
        {
            const auto cube = Engine::MakeMesh(Engine::Primitives::Box(Vec3{1.0f}));
            const auto groundMaterial = Engine::MakeMaterial("ContactSheetGround", PaletteColour(PaletteColor::Slate));
            const auto boxMaterial = Engine::MakeMaterial("ContactSheetBox", PaletteColour(PaletteColor::Sand));
            const auto material = CharacterMaterial();
            const float slotMetres = a_settings.ViewHeight * static_cast<float>(a_settings.SlotWidth) /
                                     static_cast<float>(a_settings.Height);
            // Each slot's copy of the scene lies this far along z from the last, out of the other
            // slots' views.
            constexpr float k_slotApart = 200.0f; // metres
            // The list is not empty here, so this is at least 0. With one frame, every slot shows
            // it.
            const int last = static_cast<int>(a_frames.size()) - 1;
            for (int slot = 0; slot < a_settings.Frames; ++slot)
            {
                const int index = a_settings.Frames == 1 ? 0 : slot * last / (a_settings.Frames - 1);
                const WorldFrame& frame = a_frames[static_cast<size_t>(index)];
                const Vec3 apart{0.0f, 0.0f, k_slotApart * static_cast<float>(slot)};
                // Skin already leads to the world, so the matrix passed here only shifts the body
                // to its slot's copy of the scene.
                renderer.DrawSkinnedMesh(a_mesh, material, glm::translate(Engine::Mat4Identity(), apart), frame.Skin);
                for (const SheetBox& box : a_boxes)
                    renderer.DrawMesh(cube, boxMaterial,
                                      Engine::Compose(box.Centre + apart, Engine::YawRotation(box.Yaw), box.Size));
                // The ground of this slot, a little narrower than the slot so that the slots show.
                const Vec3 under{frame.Root.x, -0.05f, frame.Root.z};
                renderer.DrawMesh(
                    cube, groundMaterial,
                    Engine::Compose(under + apart, Engine::QuatIdentity(), Vec3{4.0f, 0.1f, slotMetres * 0.94f}));

                // From the right: the camera looks along −x, so +z points right on the picture.
                Engine::CameraView camera;
                camera.Orthographic = true;
                camera.OrthographicSize = a_settings.ViewHeight * 0.5f;
                camera.Rotation = Engine::LookRotation(Vec3{-1.0f, 0.0f, 0.0f});
                // The camera follows the root in x and z only. Its height is fixed, so a climb or
                // a fall shows as a change of height from slot to slot.
                camera.Position =
                    Vec3{frame.Root.x + 20.0f, a_settings.ViewHeight * 0.5f - 0.15f, frame.Root.z} + apart;
                camera.Far = 60.0f;
                // Left edge, bottom, width and height as shares of the picture: slot 3 of 12
                // starts at 0.25 and is 1/12 wide.
                camera.Viewport = {static_cast<float>(slot) / static_cast<float>(a_settings.Frames), 0.0f,
                                   1.0f / static_cast<float>(a_settings.Frames), 1.0f};
                // Rendered inside the loop, since each slot needs its own camera and viewport.
                renderer.RenderView(camera);
            }
        });
}
} // namespace Content
