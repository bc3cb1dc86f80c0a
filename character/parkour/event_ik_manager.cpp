/*
 * Turns the timed actions of a clip into weight windows and plays them in the limb pass, so that
 * hands and feet meet the obstacle. AddClipEvents files the windows by clip name. During an event
 * OnAnimatorIK finds the clip of the chosen pose, CheckCurrentClip points currentClipEvents at its
 * windows, and ApplyWindows measures targets and sends positions and weights to the animator. The
 * targets rest on the front edge, edge normal and layer mask held by the parkour ability, so these
 * must be set before a window first acts. When no event plays, ZeroizeIK releases the limbs.
 */
#include "character/parkour/event_ik_manager.h"

#include "character/character.h"
#include "character/parkour/ability_parkour.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "motion/animator/kiv_animator.h"
#include "motion/database/anim_data.h"

#include <algorithm>

namespace Vantrel
{
using Engine::Vec3;
using SubType = TRQAnimationAction::ActionSubType;
using Target = TRQAnimationAction::ActionSubType2;

namespace
{
// In these four tests a BOTH value counts for either side, and None matches no limb.
bool LeftHand(SubType a_type) { return a_type == SubType::IK_HAND_LEFT || a_type == SubType::IK_HAND_BOTH; }
bool RightHand(SubType a_type) { return a_type == SubType::IK_HAND_RIGHT || a_type == SubType::IK_HAND_BOTH; }
bool LeftFoot(SubType a_type) { return a_type == SubType::IK_FOOT_LEFT || a_type == SubType::IK_FOOT_BOTH; }
bool RightFoot(SubType a_type) { return a_type == SubType::IK_FOOT_RIGHT || a_type == SubType::IK_FOOT_BOTH; }

Vec3 PositionOf(const Engine::Transform* a_bone) { return a_bone ? a_bone->Position() : Vec3{0.0f}; }

// The share of a fade reached at a_time; a fade of no length is complete at once.
float FadeShare(float a_time, float a_start, float a_stop)
{
    // From 0.2 to 0.3, time 0.25 gives 0.5. The length test also keeps the division from dividing
    // by zero.
    return a_stop > a_start ? Engine::Clamp01((a_time - a_start) / (a_stop - a_start)) : 1.0f;
}
} // namespace

void TRQEventIKManager::Start()
{
    if (!parkour)
        parkour = GetObject().GetComponentInParent<VZAbilityParkour>();
    // The ability may sit on a parent, so the character is looked up on the ability's object, not
    // on this one.
    if (VZAbilityParkour* ability = parkour.Get())
        trqlCharacter = ability->GetObject().GetComponent<VZCharacter>();
    if (!kiva)
        kiva = GetObject().GetComponent<Kiv::KivAnimator>();
    if (!animator)
        animator = GetObject().GetComponent<Engine::Animator>();
}

void TRQEventIKManager::AddClipEvents(const Engine::AnimationClip* currClip, const TRQAnimationClipInfo& clipInfo)
{
    // The first filing of a clip name wins; a later call with other actions changes nothing while
    // that entry exists.
    if (!currClip || clipInfo.actions.empty() || animationClipEvents.contains(currClip->Name))
        return;
    // A clip of no length has no time to fade over.
    const float length = currClip->Length;
    // Fades are authored in seconds but windows run in clip fractions: 0.1 s of a 2 s clip is
    // 0.05.
    const auto share = [length](float a_seconds) { return length > 0.0f ? a_seconds / length : 0.0f; };
    std::vector<EventDetails> windows;
    for (const TRQAnimationAction& action : clipInfo.actions)
    {
        if (action.actionSubType == SubType::None)
            continue;
        EventDetails details;
        details.act = action;
        // The fade ends where the action starts: a start of 0.3 with a share of 0.05 fades in from
        // 0.25. Near the clip's beginning the clamp to 0 shortens the fade.
        details.fadeInStartNormalized = std::max(0.0f, action.timeStartNormalized - share(action.timeFadeInGameTime));
        details.fadeInStopNormalized = action.timeStartNormalized;
        details.fadeOutStartNormalized = action.timeStopNormalized;
        // A stop at 0.98 with a share of 0.05 ends at 1.0 instead of 1.03, so the steeper fade
        // still reaches zero weight by the clip's end.
        details.fadeOutStopNormalized = std::min(1.0f, action.timeStopNormalized + share(action.timeFadeOutGameTime));
        windows.push_back(details);
    }
    animationClipEvents.emplace(currClip->Name, std::move(windows));
}

bool TRQEventIKManager::CheckCurrentClip(const Engine::AnimationClip* currClip)
{
    if (!currClip)
    {
        // Reports a change only on the pass that drops a clip; further null clips return false.
        const bool changed = currentClip != nullptr;
        currentClip = nullptr;
        currentClipEvents = nullptr;
        currentClipName.clear();
        return changed;
    }
    // Windows are filed by name, so another clip object of the same name counts as the same clip
    // and the measured targets stay.
    if (currentClip && currentClipName == currClip->Name)
        return false;
    currentClip = currClip;
    currentClipName = currClip->Name;
    if (auto found = animationClipEvents.find(currClip->Name); found != animationClipEvents.end())
    {
        // A map keeps its entries in place, so this pointer survives the filing of further clips.
        currentClipEvents = &found->second;
        // A window left before its end (the event over first) still holds the targets of the last
        // obstacle; a clip coming into force measures afresh.
        for (EventDetails& window : *currentClipEvents)
            window.targetSet = false;
        return true;
    }
    // A clip with no windows leaves nothing in force, so the early return above cannot apply:
    // every pass with it looks the name up again and reports a change.
    currentClip = nullptr;
    currentClipEvents = nullptr;
    currentClipName.clear();
    return true;
}

void TRQEventIKManager::ZeroizeIK()
{
    // Forgetting the clip makes the next event count as a change even if it plays the same clip,
    // so its windows measure the new obstacle.
    currentClip = nullptr;
    currentClipEvents = nullptr;
    currentClipName.clear();
    haveZeroized = true;
    IKWeight_LeftHand = IKWeight_RightHand = IKWeight_LeftFoot = IKWeight_RightFoot = 0.0f;
    if (Engine::Animator* host = animator.Get())
        for (Engine::LimbGoal goal : {Engine::LimbGoal::LeftHand, Engine::LimbGoal::RightHand,
                                      Engine::LimbGoal::LeftFoot, Engine::LimbGoal::RightFoot})
            host->SetIKPositionWeight(goal, 0.0f);
}

Engine::Transform* TRQEventIKManager::CharacterTransform() const
{
    const VZAbilityParkour* ability = parkour.Get();
    return ability ? &ability->GetTransform() : &GetTransform();
}

Vec3 TRQEventIKManager::RunHandLedge(const Engine::Transform* handPos, bool isLeft)
{
    const VZAbilityParkour* ability = parkour.Get();
    if (!ability)
        return Vec3{0.0f};
    const Engine::Transform& body = *CharacterTransform();
    // Runs sideways along the edge. It vanishes when the normal is vertical or zero, and the
    // epsilon test below then uses the edge point itself instead of dividing by zero.
    const Vec3 along = glm::cross(Engine::k_up, ability->frontEdgeNormal);
    const float alongSquared = glm::dot(along, along);
    const Vec3 offset = PositionOf(handPos) - body.Position();
    // Keeps only the sideways part of the hand's offset from the body. With along (-1, 0, 0) and
    // offset (0.3, 1.2, 0.5) the result is (0.3, 0, 0), so the hand lands on the ledge at its own
    // side.
    const Vec3 projected =
        alongSquared < Engine::k_floatEpsilon ? Vec3{0.0f} : along * (glm::dot(offset, along) / alongSquared);
    // Starting above the edge and casting down finds the real top surface there, which may be
    // higher or lower than the edge point.
    const Vec3 origin = ability->frontEdge + projected + Engine::k_up;
    if (Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld()))
        if (auto hit = physics->SphereCast(origin, 0.15f, -Engine::k_up, 3.0f, ability->layerMask,
                                           Engine::QueryTriggers::Ignore))
            return hit->Point + body.TransformVector(isLeft ? leftHandIKOffsetLedge : rightHandIKOffsetLedge);
    if (debugMode)
        Engine::Log::Message("Missed Ledge SphereCast({})", isLeft ? "LH" : "RH");
    // A miss falls back to the bare edge point, without the sideways shift or the hand offset.
    return ability->frontEdge;
}

Vec3 TRQEventIKManager::RunIKWall(const Engine::Transform* handPos)
{
    const VZAbilityParkour* ability = parkour.Get();
    if (!ability)
        return Vec3{0.0f};
    // The cast starts one forward vector behind the bone, so a limb that already touches or has
    // passed the wall's face can still find it.
    const Vec3 forward = CharacterTransform()->Forward();
    if (Engine::PhysicsScene* physics = Engine::PhysicsScene::For(GetWorld()))
        if (auto hit = physics->SphereCast(PositionOf(handPos) - forward, 0.15f, forward, 3.0f, ability->layerMask,
                                           Engine::QueryTriggers::Ignore))
            return hit->Point;
    if (debugMode)
        Engine::Log::Error("RunIKWall: Missed Ledge SphereCast!");
    return ability->frontEdge;
}

void TRQEventIKManager::GetTargetPosition(EventDetails& det)
{
    const VZAbilityParkour* ability = parkour.Get();
    if (!ability)
        return;
    const Vec3 edge = ability->frontEdge;
    const SubType limbs = det.act.actionSubType;
    switch (det.act.actionSubType2)
    {
    case Target::TARGET_TYPE_LEDGE:
        // Two hands share the edge point without a cast; a single hand is placed by its own sphere
        // cast.
        if (limbs == SubType::IK_HAND_BOTH)
            det.targetPositionLH = det.targetPositionRH = edge;
        else if (limbs == SubType::IK_HAND_RIGHT)
            det.targetPositionRH = RunHandLedge(handRight, false);
        else if (limbs == SubType::IK_HAND_LEFT)
            det.targetPositionLH = RunHandLedge(handLeft, true);
        break;
    case Target::TARGET_TYPE_GROUND_SURFACE:
    {
        // Only the height comes from the edge; x and z stay with the bone. An edge at 1.2 with a
        // foot offset of 0.1 puts the foot at 1.3.
        const auto onGround = [&edge](const Engine::Transform* a_bone, float a_offset)
        {
            const Vec3 bone = PositionOf(a_bone);
            return Vec3{bone.x, edge.y + a_offset, bone.z};
        };
        det.targetPositionLH = onGround(handLeft, leftHandIKOffsetGroundY);
        det.targetPositionRH = onGround(handRight, rightHandIKOffsetGroundY);
        det.targetPositionLF = onGround(footLeft, leftFootIKOffsetGroundY);
        det.targetPositionRF = onGround(footRight, rightFootIKOffsetGroundY);
        break;
    }
    default:
    {
        // Serves wall actions and those with no target type. All four limbs are measured, one cast
        // each, but SetIKTargetPositions passes on only the limbs the action names.
        const Engine::Transform& body = *CharacterTransform();
        const auto onWall = [this, &body](const Engine::Transform* a_bone, float a_offset)
        {
            const Vec3 wall = RunIKWall(a_bone);
            // The limb keeps its own height and takes x and z from the wall. The negative offset
            // draws it back along the character's forward: facing +z without scale, a wall at z 5
            // and an offset of -0.2 give 4.8.
            return Vec3{wall.x, PositionOf(a_bone).y, wall.z} + body.TransformVector(Vec3{0.0f, 0.0f, a_offset});
        };
        det.targetPositionLH = onWall(handLeft, leftHandIKOffsetWallZ);
        det.targetPositionRH = onWall(handRight, rightHandIKOffsetWallZ);
        det.targetPositionLF = onWall(footLeft, leftFootIKOffsetWallZ);
        det.targetPositionRF = onWall(footRight, rightFootIKOffsetWallZ);
        break;
    }
    }
}

void TRQEventIKManager::SetIKTargetPositions(const EventDetails& det)
{
    Engine::Animator* host = animator.Get();
    if (!host)
        return;
    const SubType limbs = det.act.actionSubType;
    if (LeftHand(limbs))
        host->SetIKPosition(Engine::LimbGoal::LeftHand, det.targetPositionLH);
    if (RightHand(limbs))
        host->SetIKPosition(Engine::LimbGoal::RightHand, det.targetPositionRH);
    if (LeftFoot(limbs))
        host->SetIKPosition(Engine::LimbGoal::LeftFoot, det.targetPositionLF);
    if (RightFoot(limbs))
        host->SetIKPosition(Engine::LimbGoal::RightFoot, det.targetPositionRF);
}

void TRQEventIKManager::SetIKWeights(const TRQAnimationAction& act, float t)
{
    Engine::Animator* host = animator.Get();
    // The weight is stored even without an animator. Limbs the action does not name keep theirs,
    // and when two windows drive one limb in the same pass, the later in the list wins.
    const auto set = [host](Engine::LimbGoal a_goal, float& a_stored, float a_weight)
    {
        a_stored = a_weight;
        if (host)
            host->SetIKPositionWeight(a_goal, a_weight);
    };
    const SubType limbs = act.actionSubType;
    if (LeftHand(limbs))
        set(Engine::LimbGoal::LeftHand, IKWeight_LeftHand, t);
    if (RightHand(limbs))
        set(Engine::LimbGoal::RightHand, IKWeight_RightHand, t);
    if (LeftFoot(limbs))
        set(Engine::LimbGoal::LeftFoot, IKWeight_LeftFoot, t);
    if (RightFoot(limbs))
        set(Engine::LimbGoal::RightFoot, IKWeight_RightFoot, t);
}

void TRQEventIKManager::OnAnimatorIK(int a_layer)
{
    // A negative IKLayer, or no character, lets the pass run on every layer.
    if (const VZCharacter* owner = trqlCharacter.Get(); owner && owner->IKLayer >= 0 && a_layer != owner->IKLayer)
        return;
    Engine::Animator* host = animator.Get();
    if (!IKEnabled)
    {
        // Weights are cleared once on the first pass after disabling; after that the animator's
        // goals are left alone.
        if (wasIKEnabled)
        {
            if (host)
                for (Engine::LimbGoal goal : {Engine::LimbGoal::LeftFoot, Engine::LimbGoal::RightFoot,
                                              Engine::LimbGoal::LeftHand, Engine::LimbGoal::RightHand})
                    host->SetIKPositionWeight(goal, 0.0f);
            wasIKEnabled = false;
        }
        return;
    }
    // Bones are looked up on an enabled pass after a disabled one or at the start. A handLeft
    // already set skips the lookup of all four.
    if (!wasIKEnabled && !handLeft && host)
    {
        handLeft = host->BoneTransform(Engine::HumanBone::LeftHand);
        handRight = host->BoneTransform(Engine::HumanBone::RightHand);
        footLeft = host->BoneTransform(Engine::HumanBone::LeftFoot);
        footRight = host->BoneTransform(Engine::HumanBone::RightFoot);
    }
    wasIKEnabled = true;

    const Kiv::KivAnimator* motion = kiva.Get();
    if (!motion || !motion->IsEventPlaying())
    {
        // The flag limits the release to one pass per idle stretch, so the weights are not
        // rewritten while no event plays.
        if (!haveZeroized)
            ZeroizeIK();
        return;
    }
    const Kiv::KivAnimData* data = motion->CurrentAnimData();
    const Kiv::PoseData pose = motion->ChosenPose();
    const Engine::AnimationClip* clip = nullptr;
    // Without data or with an id out of range the clip stays null, and CheckCurrentClip then drops
    // the windows in force.
    if (data && pose.PrimaryClipId >= 0 && static_cast<std::size_t>(pose.PrimaryClipId) < data->Clips.size())
        clip = data->Clips[static_cast<std::size_t>(pose.PrimaryClipId)].Clip.get();
    // Cleared as soon as an event plays, so that its end releases the limbs again.
    haveZeroized = false;
    // Copied first, because CheckCurrentClip overwrites the name.
    const std::string previous = currentClipName;
    const bool changed = CheckCurrentClip(clip);
    // A clip of no length gives no normalised time.
    if (!currentClip || currentClip->Length <= 0.0f)
    {
        // Releases limbs still held by the previous clip when the new one has no windows or no
        // length.
        if (changed)
            ZeroizeIK();
        return;
    }
    // Pose time is where the motion was entered, in seconds: entered at 0.4 and chosen 0.6 s ago,
    // a 2 s clip is at 0.5.
    ApplyWindows((pose.Time + motion->TimeSinceMotionChosen()) / currentClip->Length, changed, previous);
}

void TRQEventIKManager::ApplyWindows(float a_time, bool a_changed, const std::string& a_previousClip)
{
    if (!currentClipEvents)
        return;
    if (a_changed && debugMode)
        Engine::Log::Message("Clip change: [ {} -> {} ]", a_previousClip, currentClipName);
    for (EventDetails& window : *currentClipEvents)
    {
        // Ground targets follow the bone's x and z and are measured on every pass; wall and ledge
        // targets are measured once and stay fixed while the limb holds.
        const bool ground = window.act.actionSubType2 == Target::TARGET_TYPE_GROUND_SURFACE;
        // Both fades include their ends and the hold excludes them, so an ordered window has no
        // gap. Where the fades touch, fading in is tested first and gives full weight.
        const bool fadingIn = window.fadeInStartNormalized <= a_time && a_time <= window.fadeInStopNormalized;
        const bool holding = window.fadeInStopNormalized < a_time && a_time < window.fadeOutStartNormalized;
        const bool fadingOut = window.fadeOutStartNormalized <= a_time && a_time <= window.fadeOutStopNormalized;
        if (fadingIn || holding || fadingOut)
        {
            // Targets are taken when a window first acts, whatever phase that is in, so a window
            // without a fade-in never pulls a limb toward a target it has not measured.
            if (!window.targetSet || ground)
            {
                GetTargetPosition(window);
                window.targetSet = true;
            }
            SetIKTargetPositions(window);
            float weight = 1.0f;
            // With a fade-in from 0.25 to 0.3, time 0.275 gives 0.5; with a fade-out from 0.6 to
            // 0.65, time 0.64 gives 0.2.
            if (fadingIn)
                weight = FadeShare(a_time, window.fadeInStartNormalized, window.fadeInStopNormalized);
            else if (fadingOut)
                weight = 1.0f - FadeShare(a_time, window.fadeOutStartNormalized, window.fadeOutStopNormalized);
            SetIKWeights(window.act, weight);
        }
        else if (window.targetSet && a_time > window.fadeOutStopNormalized)
        {
            // Passes rarely land on the exact end: after 0.2 at time 0.64 the next may come at
            // 0.66, and this writes the missing zero. Clearing targetSet makes it a single write,
            // so a finished window does not keep zeroing a limb that another window drives.
            SetIKWeights(window.act, 0.0f);
            window.targetSet = false;
        }
    }
}
} // namespace Vantrel
