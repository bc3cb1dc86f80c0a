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
constexpr int k_afterFrames = 24;  // frames of the way on after the move
constexpr float k_runUp = 2.4f;    // metres before the obstacle at which a running start jumps
constexpr float k_standOff = 1.3f; // metres before the obstacle a standing start stands

Content::WorldFrame Capture(const Engine::Object& a_runner)
{
    Content::WorldFrame frame;
    frame.Root = a_runner.GetTransform().Position();
    const auto* body = a_runner.GetComponentInChildren<Engine::Animator>();
    if (!body || !body->Avatar())
        return frame;
    const Engine::Skeleton& skeleton = *body->Avatar();
    std::vector<Engine::JointTransform> rest(skeleton.RestPose().size());
    Engine::LocalToModel(skeleton, skeleton.RestPose(), rest);
    for (int joint = 0; joint < skeleton.JointCount(); ++joint)
    {
        const Engine::JointTransform& at = rest[static_cast<size_t>(joint)];
        const Engine::Transform* bone = body->JointBone(joint);
        const Engine::Mat4 posed =
            bone ? Engine::Compose(bone->Position(), bone->Rotation()) : Engine::Compose(at.Position, at.Rotation);
        frame.Skin.push_back(posed * glm::inverse(Engine::Compose(at.Position, at.Rotation)));
    }
    return frame;
}

struct Played
{
    std::string Move;
    std::vector<Content::WorldFrame> Frames;
};

Played PlayLane(int a_lane, bool a_running)
{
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
    runner->GetTransform().SetPosition({x, 0.0f, a_running ? 0.0f : Content::k_playgroundObstacleAhead - k_standOff});
    runtime.RunFrames(30);
    if (a_running)
    {
        host.Engine->HoldStick({0.0f, 1.0f});
        for (int frame = 0; frame < 300 && position().z < Content::k_playgroundObstacleAhead - k_runUp; ++frame)
            runtime.RunFrame();
    }
    Played played;
    Engine::InputState& input = *Engine::InputState::Current();
    input.SetKey(Engine::KeyCode::Space, true);
    runtime.RunFrame();
    input.SetKey(Engine::KeyCode::Space, false);
    // A running start keeps the stick held, so the sheet shows the run going on after the move.
    if (const auto readout = Content::ReadRunner(runtime.GetWorld()); readout && readout->Event)
        played.Move = *readout->Event;
    if (character->currentState != State::Parkour || played.Move.empty())
        throw Error(fmt::format("Playground lane {}: the jump key starts no move", a_lane));
    int after = -1;
    for (int frame = 0; frame < k_moveFrames && after < k_afterFrames; ++frame)
    {
        played.Frames.push_back(Capture(*runner));
        runtime.RunFrame();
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

std::vector<std::filesystem::path> SaveParkourSheets(const std::filesystem::path& a_folder)
{
    std::filesystem::create_directories(a_folder);
    const Engine::MeshPtr mesh = Content::MakeCharacterMesh(Content::Characters().front());
    std::vector<std::filesystem::path> written;
    const auto lanes = Content::PlaygroundLanes();
    for (size_t lane = 0; lane < lanes.size(); ++lane)
    {
        const Content::PlaygroundLane& shape = lanes[lane];
        if (shape.Yaw != 0.0f)
            continue;
        for (const bool running : {false, true})
        {
            const Played played = PlayLane(static_cast<int>(lane), running);
            const float x = static_cast<float>(lane) * Content::k_playgroundLaneWidth;
            const Content::SheetBox box{
                {x, shape.Height / 2.0f, Content::k_playgroundObstacleAhead + shape.Depth / 2.0f},
                {Content::k_playgroundLaneWidth - 1.0f, shape.Height, shape.Depth},
                0.0f};
            Content::ContactSheetSettings settings;
            settings.Frames = 14;
            settings.SlotWidth = 180;
            settings.ViewHeight = std::max(2.4f, shape.Height + 2.2f);
            settings.Height = static_cast<int>(140.0f * settings.ViewHeight);
            const std::filesystem::path path = a_folder / fmt::format("{}_{:.1f}m.png", played.Move, shape.Height);
            if (const std::string error = Content::SaveWorldSheet(played.Frames, {box}, mesh, path.string(), settings);
                !error.empty())
                throw Error(error);
            written.push_back(path);
        }
    }
    return written;
}
} // namespace App
