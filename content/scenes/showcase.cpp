#include "content/scenes/showcase.h"

#include "content/body/figure.h"
#include "content/look.h"
#include "content/motion/locomotion_set.h"
#include "content/motion/parkour_moves.h"
#include "content/parkour_settings.h"
#include "content/scenes/flat.h"
#include "content/scenes/screen_kit.h"
#include "engine/animation/animator.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "examples/parkour_showcase.h"

#include <fmt/format.h>
#include <map>
#include <string>

namespace Content
{
namespace
{
using Engine::Vec3;
using Kind = Vantrel::VZAnimationEventType;
using Vantrel::AnimationClipDemoInfo;
using Vantrel::ClipPtr;

constexpr const char* k_restState = "Idle";
constexpr const char* k_runUpClip = "RunStart_Forward";
constexpr const char* k_runOutClip = "RunStop";
constexpr float k_restSeconds = 1.5f; // the pause after each move, while its obstacle sinks

// The obstacle each move's key poses were authored over, metres: its height and depth. Its front
// face stands as far ahead as the move's first hand or foot on it.
struct Box
{
    float Height, Depth;
};
Box AuthoredBox(Kind a_kind)
{
    switch (a_kind)
    {
    case Kind::parkour_vaultlow: return {0.8f, 0.5f};
    case Kind::parkour_mantlelow: return {0.8f, 3.0f};
    case Kind::parkour_vaultfenceclear: return {1.6f, 0.25f};
    case Kind::parkour_mantle: return {1.8f, 3.0f};
    case Kind::parkour_vaultfenceclear_reallyhigh: return {2.8f, 0.25f};
    default: return {2.8f, 3.0f};
    }
}
constexpr float k_standingFront = 0.8f; // metres from a standing start to the obstacle's face
constexpr float k_runningFront = 1.4f;  // from the running move's start

bool ClimbsOnto(Kind a_kind)
{
    return a_kind == Kind::parkour_mantlelow || a_kind == Kind::parkour_mantle ||
           a_kind == Kind::parkour_mantle_reallyhigh;
}

const char* Title(Kind a_kind)
{
    switch (a_kind)
    {
    case Kind::parkour_vaultlow: return "LOW VAULT";
    case Kind::parkour_mantlelow: return "LOW MANTLE";
    case Kind::parkour_vaultfenceclear: return "FENCE CLEAR";
    case Kind::parkour_mantle: return "MANTLE";
    case Kind::parkour_vaultfenceclear_reallyhigh: return "HIGH FENCE CLEAR";
    default: return "HIGH MANTLE";
    }
}

float RootTravel(const Engine::AnimationClip& a_clip)
{
    const std::vector<Engine::RootFrame>& root = a_clip.RootTrack();
    return root.empty() ? 0.0f : root.back().Position.z - root.front().Position.z;
}

ClipPtr Locomotion(const std::string& a_name, float a_seconds = 0.0f)
{
    for (MotionRecipe recipe : LocomotionRecipes())
        if (recipe.Name == a_name)
        {
            if (a_seconds > 0.0f)
                recipe.Duration = a_seconds;
            return MakeClip(recipe);
        }
    return {};
}

// Every clip the runner plays and the moves over them, made once.
struct ShowcaseSet
{
    std::vector<Vantrel::DemoInfoPtr> Moves;
    std::shared_ptr<const Engine::AnimatorController> Controller;
};

const ShowcaseSet& Showcase()
{
    static const ShowcaseSet set = []
    {
        const ClipPtr rest = Locomotion(k_restState, k_restSeconds);
        const ClipPtr runUp = Locomotion(k_runUpClip);
        const ClipPtr runOut = Locomotion(k_runOutClip);
        auto controller = std::make_shared<Engine::AnimatorController>();
        controller->DefaultState = k_restState;
        for (const ClipPtr& clip : {rest, runUp, runOut})
            controller->States.push_back({clip->Name, clip});

        std::map<std::string, ClipPtr> moves;
        for (const MoveClip& move : ParkourMoveClips())
        {
            moves[move.Clip->Name] = move.Clip;
            controller->States.push_back({move.Clip->Name, move.Clip});
        }

        ShowcaseSet made;
        for (const ParkourMove& move : ParkourMoves())
        {
            auto info = Engine::Asset::Create<AnimationClipDemoInfo>(move.Name);
            const Box box = AuthoredBox(move.Kind);
            const bool onto = ClimbsOnto(move.Kind);
            info->animationName = fmt::format("{} - {}", Title(move.Kind), move.Running ? "running" : "standing");
            info->clip = moves[move.Name];
            // A running move is run up to: its obstacle stands beyond the run-up's travel.
            info->entryClip = move.Running ? runUp : nullptr;
            info->doCrossfade = !move.Running; // the run-up starts from standing, as the rest does
            const float moveStart = move.Running ? RootTravel(*runUp) : 0.0f;
            const float front = move.Running ? k_runningFront : k_standingFront;
            info->obstacleFrontEdge = {0.0f, box.Height, moveStart + front};
            info->obstacleBackEdge = {0.0f, box.Height, moveStart + front + box.Depth};
            // Over the box a running move runs on until it stops; everything else comes to rest
            // where it landed or on top.
            info->exitClip = move.Running && !onto ? runOut : rest;
            // The hands come down on the near edge as the root passes it (a mantle hangs a little
            // short of it).
            info->doLeftHandIK = info->doRightHandIK = true;
            info->playerZForMaxIKWeight = onto ? front - 0.3f : front;
            info->leftHandIKOffset = {-0.2f, 0.0f, 0.05f};
            info->rightHandIKOffset = {0.2f, 0.0f, 0.05f};
            made.Moves.push_back(info);
        }
        made.Controller = controller;
        return made;
    }();
    return set;
}

Engine::Object& Prop(Engine::World& a_world, const std::string& a_name)
{
    Engine::Object& box = a_world.CreateObject(a_name);
    auto& renderer = box.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Box(Vec3{1.0f}));
    renderer.SetSharedMaterial(Materials().Find(k_obstacleMaterial));
    // Wide enough to read as a wall across the lane; the sequencer sets height and depth.
    box.GetTransform().SetLocalScale({1.2f, 1.0f, 1.0f});
    box.GetTransform().SetPosition({0.0f, -2.0f, 0.0f});
    return box;
}

// The side view: from the runner's right, a little ahead, so the obstacle comes into the picture
// with the runner.
void WatchFromTheSide(Engine::Object& a_camera, Engine::Object& a_runner)
{
    if (auto* freeLook = a_camera.GetComponent<Engine::FreeLookCamera>())
        freeLook->SetEnabled(false);
    if (auto* look = a_camera.GetComponent<CameraLook>())
        look->SetEnabled(false);
    auto& follow = a_camera.AddComponent<Vantrel::CameraSmoothFollow>();
    follow.target = &a_runner;
    follow.offset = {7.5f, 1.8f, 1.0f};
    follow.smoothTime = 0.35f;
    a_camera.GetTransform().SetPositionAndRotation(a_runner.GetTransform().Position() + follow.offset,
                                                   Engine::Euler({4.0f, -90.0f, 0.0f}));
}

Engine::Text& AddScreen(Engine::World& a_world)
{
    using namespace Screens;
    Engine::Object& canvas = MakeCanvas(a_world, "Showcase Screen");
    Engine::Object& title = Child(a_world, canvas, "MoveName");
    Engine::RectTransform::Of(title).Anchor({0.5f, 0.0f}, {1400.0f, 120.0f}, {0.0f, 40.0f});
    Engine::Text& name = Label(a_world, title, "MoveNameText", "", 72.0f, k_cream);
    name.Bold = true;
    Engine::Object& help = Child(a_world, canvas, "Help");
    Engine::RectTransform::Of(help).Anchor({0.5f, 1.0f}, {1800.0f, 90.0f}, {0.0f, 30.0f});
    Rounded(help, Engine::Rgb(0x0b1222, 0.6f), 24.0f);
    Label(a_world, help, "HelpText",
          "1 / 2  first / second move    Shift  keep the last pose    Space  every move    0  back to the start    "
          "9  quarter speed",
          34.0f, k_cream);
    return name;
}
} // namespace

void BuildShowcase(Engine::World& a_world)
{
    Engine::Object& camera = BuildOpenGround(a_world);
    // Nothing here is steered by touch.
    if (Engine::Object* controls = a_world.Find("Touch Controls"))
        controls->SetActive(false);

    const ShowcaseSet& set = Showcase();
    Engine::Object& runner =
        a_world.Instantiate(CharacterFigure(Characters().front(), set.Controller), Vec3{0.0f}, Engine::QuatIdentity());
    runner.SetName("Runner");
    // The clips carry the runner forward and up; the sequencer only sets its height on the props.
    runner.GetComponent<Engine::Animator>()->ApplyRootMotion = true;
    auto& sequence = runner.AddComponent<Vantrel::AnimatorSequential>();
    sequence.clipInfos = set.Moves;
    sequence.stateToPlayOnStop = k_restState;
    sequence.obstacleObject = &Prop(a_world, "Obstacle");
    Engine::Object& platform = Prop(a_world, "Platform");
    platform.SetActive(false);
    sequence.platformObject = &platform;
    sequence.textObject = &AddScreen(a_world);
    runner.AddComponent<Vantrel::ForceZeroXPostition>();
    WatchFromTheSide(camera, runner);
}
} // namespace Content
