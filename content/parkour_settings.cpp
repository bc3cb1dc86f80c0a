#include "content/parkour_settings.h"

#include "motion/database/anim_data.h"

#include <fmt/format.h>

namespace Content
{
namespace
{
using Kind = Vantrel::VZAnimationEventType;
using Limbs = Vantrel::TRQAnimationAction::ActionSubType;
using Target = Vantrel::TRQAnimationAction::ActionSubType2;

// When a limb reaches for what, as fractions of the move's clip.
struct Reach
{
    Limbs Limb;
    Target On;
    float Start, Stop; // full weight between these
};

// What one kind of move is, whatever the approach.
struct MoveShape
{
    Kind Type;
    const char* Name;
    int Contacts;        // front edge; front and back edge and landing spot for three
    float MaxDepth;      // metres; -1 fits nothing
    float LandingBeyond; // metres past the back edge where the feet come down
    std::vector<Reach> Reaches;
};

const std::vector<MoveShape>& Shapes()
{
    // Low obstacles first, so that a knee-high box is vaulted before the chest tests look at it;
    // the really-high kinds only pass where the normal ones found the top too high. A goal is
    // measured as its window opens; the feet of a fence clear reach for no goal on the face, whose
    // window would open while they are still on the ground and hold them there, low on the face,
    // as the body flies up: their knees come up before it on the clip's own.
    static const std::vector<MoveShape> shapes = {
        {Kind::parkour_vaultlow,
         "VaultLow",
         3,
         0.9f,
         0.8f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.45f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.5f}}},
        {Kind::parkour_mantlelow,
         "MantleLow",
         1,
         -1.0f,
         0.0f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.25f, 0.5f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.25f, 0.5f}}},
        {Kind::parkour_vaultfenceclear,
         "FenceClear",
         3,
         0.4f,
         0.8f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.5f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.45f}}},
        {Kind::parkour_mantle,
         "Mantle",
         1,
         -1.0f,
         0.0f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.2f, 0.55f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.2f, 0.55f},
          {Limbs::IK_FOOT_BOTH, Target::TARGET_TYPE_WALL, 0.25f, 0.4f}}},
        {Kind::parkour_vaultfenceclear_reallyhigh,
         "FenceClearReallyHigh",
         3,
         0.4f,
         0.8f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.5f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.3f, 0.5f}}},
        {Kind::parkour_mantle_reallyhigh,
         "MantleReallyHigh",
         1,
         -1.0f,
         0.0f,
         {{Limbs::IK_HAND_LEFT, Target::TARGET_TYPE_LEDGE, 0.25f, 0.6f},
          {Limbs::IK_HAND_RIGHT, Target::TARGET_TYPE_LEDGE, 0.25f, 0.6f},
          {Limbs::IK_FOOT_BOTH, Target::TARGET_TYPE_WALL, 0.2f, 0.45f}}},
    };
    return shapes;
}

std::string MoveName(const MoveShape& a_shape, bool a_running)
{
    return fmt::format("{}_{}", a_shape.Name, a_running ? "Running" : "Standing");
}

std::shared_ptr<Vantrel::VZKivEventDef> Definition(const MoveShape& a_shape, bool a_running)
{
    const std::string name = MoveName(a_shape, a_running);
    auto definition = Engine::Asset::Create<Vantrel::VZKivEventDef>(name);
    definition->EventName = name;
    definition->VZEventType = a_shape.Type;
    definition->eventTypeName = a_shape.Name;
    definition->VZMovementType = a_running ? Vantrel::VZKivEventDef::VZInboundMovementType::Running
                                           : Vantrel::VZKivEventDef::VZInboundMovementType::WalkingOrIdle;
    // The move is entered from whatever the runner is doing; its contacts place it on the obstacle.
    definition->MatchPose = true;
    definition->MatchTrajectory = false;
    definition->ContactCountToMatch = a_shape.Contacts;
    definition->ContactCountToWarp = a_shape.Contacts;
    // Warped in step with the clip's own motion along each axis: the root climbs onto a higher top
    // while the clip climbs, not while the feet are still on the ground.
    definition->MotionWarpType = Kiv::EEventWarpType::Dynamic;
    definition->RotationWarpType = Kiv::EEventWarpType::Linear;
    definition->maxPlatformDepth = a_shape.MaxDepth;
    definition->contactInfos.clear();
    if (a_shape.Contacts == 3)
    {
        // Only the last two z values count: the landing spot lies their difference past the back edge.
        definition->contactInfos = {
            {true, {0.0f, 0.0f, 0.0f}}, {true, {0.0f, 0.0f, 0.5f}}, {true, {0.0f, 0.0f, 0.5f + a_shape.LandingBeyond}}};
    }
    else
    {
        definition->contactInfos = {{true, {0.0f, 0.0f, 0.0f}}};
    }
    Vantrel::TRQAnimationClipInfo clip;
    clip.clipName = name;
    for (const Reach& reach : a_shape.Reaches)
    {
        Vantrel::TRQAnimationAction action;
        action.actionType = Vantrel::TRQAnimationAction::ActionType::IKEvent;
        action.actionSubType = reach.Limb;
        action.actionSubType2 = reach.On;
        action.timeStartNormalized = reach.Start;
        action.timeStopNormalized = reach.Stop;
        action.timeFadeInGameTime = 0.12f;
        action.timeFadeOutGameTime = 0.15f;
        clip.actions.push_back(action);
    }
    definition->animationClipInfos = {clip};
    return definition;
}
} // namespace

const std::vector<ParkourMove>& ParkourMoves()
{
    static const std::vector<ParkourMove> moves = []
    {
        std::vector<ParkourMove> all;
        for (const MoveShape& shape : Shapes())
            for (bool running : {false, true})
                all.push_back({shape.Type, running, MoveName(shape, running)});
        return all;
    }();
    return moves;
}

std::shared_ptr<Vantrel::VZParkourSettings> PlayerParkourSettings()
{
    auto settings = Engine::Asset::Create<Vantrel::VZParkourSettings>("PlayerParkour");
    settings->description = "The runner's vaults, mantles and fence clears, low obstacles first.";
    for (const MoveShape& shape : Shapes())
    {
        Vantrel::ParkourCapability capability;
        capability.eventType = shape.Type;
        capability.eventTypeName = shape.Name;
        capability.standingEvent = Definition(shape, false);
        capability.runningEvent = Definition(shape, true);
        settings->capabilities.push_back(capability);
    }
    return settings;
}

void BindParkourEvents(Vantrel::VZParkourSettings& a_settings, const Kiv::KivAnimData& a_data)
{
    for (Vantrel::ParkourCapability& capability : a_settings.capabilities)
    {
        for (const auto& definition : {capability.standingEvent, capability.runningEvent})
        {
            if (!definition)
                continue;
            definition->ValidateEventId(&a_data);
            for (Vantrel::TRQAnimationClipInfo& info : definition->animationClipInfos)
            {
                info.clip = nullptr;
                for (const Kiv::ClipReference& clip : a_data.Clips)
                    if (clip.Name == info.clipName)
                        info.clip = clip.Clip;
            }
        }
    }
}
} // namespace Content
