/*
 * Plays the jump on the unturned lanes of the Playground scene, once from standing and once from a
 * run, and saves each move as a contact sheet. SaveParkourSheets describes the lane's obstacle as
 * a box and gives it to PlayLane, which starts a fresh runtime, steers the runner by stick and
 * key, and captures a pose each frame. Measure folds the limb distances of those frames into the
 * same result, which is returned beside the image's path.
 */
#include "app/parkour_sheets.h"

#include "app/error.h"
#include "app/host.h"
#include "app/layers.h"
#include "character/character.h"
#include "character/character_controller_wrapper.h"
#include "content/body/characters.h"
#include "content/motion/contact_sheet.h"
#include "content/scenes.h"
#include "content/scenes/playground.h"
#include "content/scenes/runner.h"
#include "engine/animation/animator.h"
#include "engine/input/input_state.h"
#include "engine/scene/runtime.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace App
{
namespace
{
using Engine::Vec3;
using State = Vantrel::VZCharacter::CharacterState;

constexpr int k_moveFrames = 210;  // frames a move may take before the sheet gives up on it
constexpr int k_afterFrames = 10;  // frames of the way on after the move
constexpr float k_runUp = 2.4f;    // metres before the obstacle at which a running start jumps
constexpr float k_standOff = 1.3f; // metres before the obstacle a standing start stands
constexpr float k_palm = 0.08f;    // metres from the wrist to the middle of the palm

// Without an animator or avatar the frame carries only the root position and an empty skin.
Content::WorldFrame Capture(const Engine::Object& a_runner)
{
    Content::WorldFrame frame;
    frame.Root = a_runner.GetTransform().Position();
    const auto* body = a_runner.GetComponentInChildren<Engine::Animator>();
    if (!body || !body->Avatar())
        return frame;
    const Engine::Skeleton& skeleton = *body->Avatar();
    std::vector<Engine::JointTransform> rest(skeleton.RestPose().size());
    // The rest pose is stored joint by joint relative to the parent; the matrices below need it
    // relative to the model.
    Engine::LocalToModel(skeleton, skeleton.RestPose(), rest);
    for (int joint = 0; joint < skeleton.JointCount(); ++joint)
    {
        const Engine::JointTransform& at = rest[static_cast<size_t>(joint)];
        const Engine::Transform* bone = body->JointBone(joint);
        // A joint with no bone transform falls back to its rest pose, so its skin matrix comes out
        // as the identity.
        const Engine::Mat4 posed =
            bone ? Engine::Compose(bone->Position(), bone->Rotation()) : Engine::Compose(at.Position, at.Rotation);
        // Undoes the rest placement and then applies the posed one, which carries a mesh point
        // from the rest pose to where it is in the world.
        frame.Skin.push_back(posed * glm::inverse(Engine::Compose(at.Position, at.Rotation)));
    }
    return frame;
}

struct Played
{
    std::string Move;
    std::vector<Content::WorldFrame> Frames;
    // Starts at 0, meaning no leg has entered the box. The two hand distances start at 10 m so
    // that any real reading replaces them.
    float LegDepth = 0.0f;
    float HandToTop = 10.0f;
    float HandToThigh = 10.0f;
};

Vec3 BonePosition(const Engine::Animator& a_body, Engine::HumanBone a_bone)
{
    const Engine::Transform* bone = a_body.BoneTransform(a_bone);
    return bone ? bone->Position() : Vec3{0.0f};
}

float SegmentDistance(const Vec3& a_point, const Vec3& a_from, const Vec3& a_to)
{
    const Vec3 along = a_to - a_from;
    const float length = glm::dot(along, along);
    // Clamping keeps the nearest point on the segment. From (0,0,0) to (0,2,0), the point (1,3,0)
    // gives 6/4, clamped to 1, and a distance of about 1.41. A segment of almost no length counts
    // as its start point, which avoids dividing by zero.
    const float t = length > 1e-8f ? std::clamp(glm::dot(a_point - a_from, along) / length, 0.0f, 1.0f) : 0.0f;
    return glm::distance(a_point, a_from + along * t);
}

} // namespace

float LegDepthInBox(const Engine::Object& a_runner, const Content::SheetBox& a_box)
{
    const auto* body = a_runner.GetComponentInChildren<Engine::Animator>();
    if (!body)
        return 0.0f;
    using Bone = Engine::HumanBone;
    // In the box's own frame, to its nearest face.
    const Engine::Quat back = glm::conjugate(Engine::YawRotation(a_box.Yaw));
    const Vec3 half = a_box.Size * 0.5f;
    float deepest = 0.0f;
    for (const Bone bone :
         {Bone::LeftLowerLeg, Bone::RightLowerLeg, Bone::LeftFoot, Bone::RightFoot, Bone::LeftToes, Bone::RightToes})
    {
        // Each component is the distance left to the faces on that axis, negative when outside.
        // With half sizes (1.5, 0.5, 0.3) and an offset of (0.2, 0.4, 0.1) it is (1.3, 0.1, 0.2),
        // so the joint is 0.1 m deep. A joint outside on any axis has a negative minimum, which
        // never beats the starting 0.
        const Vec3 away = half - glm::abs(back * (BonePosition(*body, bone) - a_box.Centre));
        deepest = std::max(deepest, std::min({away.x, away.y, away.z}));
    }
    return deepest;
}

namespace
{
// Folds this frame's limbs into the figures of a move over a_box.
void Measure(const Engine::Object& a_runner, const Content::SheetBox& a_box, Played& a_played)
{
    const auto* body = a_runner.GetComponentInChildren<Engine::Animator>();
    if (!body)
        return;
    using Bone = Engine::HumanBone;
    // The size serves as a world height only because the box stands on the ground at height 0, as
    // SaveParkourSheets builds it.
    const float top = a_box.Size.y;
    a_played.LegDepth = std::max(a_played.LegDepth, LegDepthInBox(a_runner, a_box));
    for (const Bone hand : {Bone::LeftHand, Bone::RightHand})
    {
        const Vec3 wrist = BonePosition(*body, hand);
        const Vec3 elbow = BonePosition(*body, hand == Bone::LeftHand ? Bone::LeftLowerArm : Bone::RightLowerArm);
        // The middle of the palm, a little past the wrist.
        const Vec3 at = wrist + Engine::SafeNormalize(wrist - elbow) * k_palm;
        // Only the height difference counts, wherever the hand is along the obstacle.
        a_played.HandToTop = std::min(a_played.HandToTop, std::abs(at.y - top));
        for (const auto& [hip, knee] :
             {std::pair{Bone::LeftUpperLeg, Bone::LeftLowerLeg}, std::pair{Bone::RightUpperLeg, Bone::RightLowerLeg}})
            a_played.HandToThigh = std::min(a_played.HandToThigh,
                                            SegmentDistance(at, BonePosition(*body, hip), BonePosition(*body, knee)));
    }
}

Played PlayLane(int a_lane, bool a_running, const Content::SheetBox& a_box)
{
    // Declared before the host so that it is destroyed after it: the layers remove their hooks
    // from the runtime as they go.
    Engine::Runtime runtime{{.FixedFrames = true}};
    Host host;
    Content::RegisterScenes(runtime.GetWorld().Scenes());
    BindLayers(host, runtime, Options{.Headless = true});
    if (!runtime.StartIn("Playground"))
        throw Error("Playground: the scene does not start");
    runtime.RunFrames(20);
    Engine::Object* runner = runtime.GetWorld().Find(Content::k_runnerName);
    auto* character = runner ? runner->GetComponent<Vantrel::VZCharacter>() : nullptr;
    if (!character)
        throw Error("Playground: no runner");
    const auto position = [runner] { return runner->GetTransform().Position(); };
    const float x = static_cast<float>(a_lane) * Content::k_playgroundLaneWidth;
    // A running start begins at z = 0 and has the whole way to the obstacle to gain speed.
    runner->GetTransform().SetPosition({x, 0.0f, a_running ? 0.0f : Content::k_playgroundObstacleAhead - k_standOff});
    runtime.RunFrames(30);
    if (a_running)
    {
        host.Engine->HoldStick({0.0f, 1.0f});
        // The frame limit ends the approach even if the runner never reaches the jump point.
        for (int frame = 0; frame < 300 && position().z < Content::k_playgroundObstacleAhead - k_runUp; ++frame)
            runtime.RunFrame();
    }
    Played played;
    Engine::InputState& input = *Engine::InputState::Current();
    // Held for exactly one frame, so the game sees a single press.
    input.SetKey(Engine::KeyCode::Space, true);
    runtime.RunFrame();
    input.SetKey(Engine::KeyCode::Space, false);
    // A running start keeps the stick held, so the sheet shows the run going on after the move.
    if (const auto readout = Content::ReadRunner(runtime.GetWorld()); readout && readout->Event)
        played.Move = *readout->Event;
    // Both are needed: the state shows that a move is under way, and its name goes into the
    // image's file name.
    if (character->currentState != State::Parkour || played.Move.empty())
        throw Error(fmt::format("Playground lane {}: the jump key starts no move", a_lane));
    // -1 while the move lasts, 0 once the runner is back on the ground in locomotion, then a count
    // of the frames after it. If the move ends in pass 50, passes 51 to 60 bring it to 10 and the
    // loop stops.
    int after = -1;
    for (int frame = 0; frame < k_moveFrames && after < k_afterFrames; ++frame)
    {
        // Captured before the step, so the sheet includes the pose at the start; the capture after
        // the loop adds the last one. Measuring follows the step and sees the new pose.
        played.Frames.push_back(Capture(*runner));
        runtime.RunFrame();
        Measure(*runner, a_box, played);
        if (after >= 0)
            ++after;
        else if (character->currentState == State::Locomotion && character->Wrapper()->IsGrounded())
            after = 0;
    }
    played.Frames.push_back(Capture(*runner));
    host.Engine->HoldStick({0.0f, 0.0f});
    return played;
}
} // namespace

std::vector<ParkourSheet> SaveParkourSheets(const std::filesystem::path& a_folder)
{
    std::filesystem::create_directories(a_folder);
    const Engine::MeshPtr mesh = Content::MakeCharacterMesh(Content::Characters().front());
    std::vector<ParkourSheet> written;
    const auto lanes = Content::PlaygroundLanes();
    for (size_t lane = 0; lane < lanes.size(); ++lane)
    {
        const Content::PlaygroundLane& shape = lanes[lane];
        // The box below has no yaw, so it could not stand for a turned obstacle.
        if (shape.Yaw != 0.0f)
            continue;
        for (const bool running : {false, true})
        {
            const float x = static_cast<float>(lane) * Content::k_playgroundLaneWidth;
            // The obstacle's near face lies at k_playgroundObstacleAhead, so the centre is half a
            // depth further on. A height of 1 m puts the centre at 0.5 m.
            const Content::SheetBox box{
                {x, shape.Height / 2.0f, Content::k_playgroundObstacleAhead + shape.Depth / 2.0f},
                {Content::k_playgroundLaneWidth - 1.0f, shape.Height, shape.Depth},
                0.0f};
            const Played played = PlayLane(static_cast<int>(lane), running, box);
            Content::ContactSheetSettings settings;
            // Small enough to be seen whole: 13 slots of 1.2 m each.
            settings.Frames = 13;
            settings.SlotWidth = 120;
            // Leaves 2.2 m above the obstacle for the runner, and at least 2.4 m in all. A 1 m
            // obstacle gives a view of 3.2 m and 320 pixels, the same 100 pixels a metre as the
            // slots have across.
            settings.ViewHeight = std::max(2.4f, shape.Height + 2.2f);
            settings.Height = static_cast<int>(100.0f * settings.ViewHeight);
            const std::filesystem::path path = a_folder / fmt::format("{}_{:.1f}m.png", played.Move, shape.Height);
            if (const std::string error = Content::SaveWorldSheet(played.Frames, {box}, mesh, path.string(), settings);
                !error.empty())
                throw Error(error);
            // Reached only after a successful save, so each entry returned has its image on disk.
            written.push_back({path, shape.Height, played.LegDepth, played.HandToTop, played.HandToThigh});
        }
    }
    return written;
}
} // namespace App
