/*
 * Plays a list of parkour moves one after another or singly, raising a platform or obstacle box to
 * suit each move and sinking it again. AnimatorSequential does this with routines: PlayClips
 * awaits PlayClip for each entry, and PlayClip starts separate routines that slide the props while
 * its own clips run. OnAnimatorIK reads the hand goal that PlayClip leaves in shared fields. The
 * smaller components replay one state, follow a target smoothly, hold x at zero and cycle through
 * objects.
 */
#include "examples/parkour_showcase.h"

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphics.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
namespace
{
using Engine::Vec3;

// Squared metres under which two edges count as the same point: the prop is not there.
constexpr float k_sameEdge = 9.99999944e-11f;
constexpr float k_quarterSpeed = 0.25f;
// Seconds the platform's sinking ends before its exit clip, so the character is down in time.
constexpr float k_platformSinkLead = 0.1f;
constexpr float k_obstacleSinkSeconds = 0.35f;
constexpr float k_obstacleSinkAtOnceSeconds = 0.05f;
// The rise of an obstacle, seconds: as long as the entry clip, within these bounds.
constexpr float k_riseShortest = 0.25f;
constexpr float k_riseLongest = 0.5f;
// The obstacle starts with its top this share of its height below the ground.
constexpr float k_obstacleStartDepth = 1.1f;

// This and NameOf accept a null clip, giving 0 seconds and an empty name, so callers can wait on
// or play the result without a test.
float LengthOf(const ClipPtr& a_clip) { return a_clip ? a_clip->Length : 0.0f; }
std::string NameOf(const ClipPtr& a_clip) { return a_clip ? a_clip->Name : std::string{}; }

bool Differ(const Vec3& a_a, const Vec3& a_b)
{
    // The limit is on squared distance, so edges closer than about a hundredth of a millimetre
    // count as one point.
    const Vec3 d = a_a - a_b;
    return glm::dot(d, d) >= k_sameEdge;
}

// The prop's place and size for a box between two edges, ahead of a_own: centred along z between
// the faces, twice the edge height tall so that with its centre on the ground its top stands at
// that height.
struct PropBox
{
    float Z;
    float Depth;
};
PropBox BoxBetween(const Vec3& a_front, const Vec3& a_back, const Vec3& a_own)
{
    // The centre is laid half a depth beyond the front edge, so the front must be the edge with
    // the smaller z. With the front at 2, the back at 3 and the character at 10, the depth is 1
    // and the centre 12.5.
    const float depth = std::abs(a_back.z - a_front.z);
    return {a_front.z + a_own.z + depth / 2.0f, depth};
}

Vec3 SizedLike(const Engine::Object& a_obj, float a_height, float a_depth)
{
    // Only height and depth follow the move; the width stays as the object has it.
    return {a_obj.GetTransform().LocalScale().x, a_height, a_depth};
}

// Per-frame progress of a slide that takes a_duration seconds.
float Progress(float a_duration) { return Engine::Time::DeltaTime() / a_duration; }
} // namespace

std::string AnimationClipDemoInfo::GetClipName() const
{
    // An explicit state name wins over the clip's own; with neither, the result is empty.
    return animatorStateName.empty() ? NameOf(clip) : animatorStateName;
}

bool AnimationClipDemoInfo::HasObstacle() const { return Differ(obstacleFrontEdge, obstacleBackEdge); }
bool AnimationClipDemoInfo::HasPlatform() const { return Differ(platformFrontEdge, platformBackEdge); }

void AnimatorSequential::Start() { animator = GetObject().GetComponent<Engine::Animator>(); }

void AnimatorSequential::Update()
{
    // An empty list has nothing to loop over; starting it every other frame would only stutter
    // the rest state.
    if (autoplayOnRun && !currentlyPlaying && !clipInfos.empty())
    {
        // PlayClips clears the flag when it finishes, so with autoplay on the list starts over on
        // a later frame.
        StartRoutine(PlayClips());
        currentlyPlaying = true;
    }
    const Engine::InputState* input = Engine::InputState::Current();
    if (!input)
        return;
    using Engine::KeyCode;
    const bool leftShift = input->KeyHeld(KeyCode::LeftShift);
    // Left Shift leaves out the return to the rest state at the end, and Right Shift replaces the
    // fade with a cut.
    if (input->KeyWentDown(KeyCode::Digit1))
        StartRoutine(PlayClip(0, !leftShift, !input->KeyHeld(KeyCode::RightShift)));
    if (input->KeyWentDown(KeyCode::Digit2))
        StartRoutine(PlayClip(1, !leftShift, true));
    if (input->KeyWentDown(KeyCode::Space) && !currentlyPlaying)
        StartRoutine(PlayClips());
    if (input->KeyWentDown(KeyCode::Digit0))
        GetTransform().SetPositionAndRotation(Vec3{0.0f}, Engine::QuatIdentity());
    // Any scale other than exactly 1 goes back to 1, so the key toggles between normal and quarter
    // speed.
    if (input->KeyWentDown(KeyCode::Digit9))
        Engine::Time::SetTimeScale(Engine::Time::TimeScale() == 1.0f ? k_quarterSpeed : 1.0f);
}

void AnimatorSequential::PlayState(const std::string& a_state, bool a_crossfade)
{
    if (!animator)
        return;
    if (a_crossfade)
        animator->CrossFadeInFixedTime(a_state, k_fadeSeconds);
    else
        animator->Play(a_state);
}

void AnimatorSequential::SetCharacterY(float a_y)
{
    // Besides the height, this puts x back to 0; only z, the way the character has travelled, is
    // kept.
    const Vec3 at = GetTransform().Position();
    GetTransform().SetPosition({0.0f, a_y, at.z});
}

Engine::Routine AnimatorSequential::PlayClips()
{
    // The size and the entry are looked at again on each round because the list may change while a
    // move is awaited.
    for (int index = 0; index < static_cast<int>(clipInfos.size()); ++index)
    {
        if (!clipInfos[static_cast<size_t>(index)])
            continue;
        // No rest state is asked for between moves, so each runs into the next; the rest state is
        // played once after the loop.
        Engine::Routine move = PlayClip(index, false, clipInfos[static_cast<size_t>(index)]->doCrossfade);
        co_await move;
    }
    PlayState(stateToPlayOnStop, true);
    currentlyPlaying = false;
    co_await Engine::NextFrame();
}

void AnimatorSequential::PlacePlatform(const AnimationClipDemoInfo& a_info, const Vec3& a_own)
{
    if (!a_info.HasPlatform())
    {
        // A move without a platform hides the one left from an earlier move and puts the character
        // on the ground at the z where the move began.
        if (platformObject)
            platformObject->SetActive(false);
        GetTransform().SetPosition({0.0f, 0.0f, a_own.z});
        return;
    }
    if (!platformObject)
        return;
    const PropBox box = BoxBetween(a_info.platformFrontEdge, a_info.platformBackEdge, a_own);
    const float height = a_info.platformFrontEdge.y;
    Engine::Transform& placed = platformObject->GetTransform();
    // The box is twice the edge height tall, so a centre at minus that height puts its top level
    // with the ground. For an edge at 1.5 the centre starts at -1.5 with a scale of 3, and the
    // rise to 0 brings the top to 1.5.
    placed.SetPosition({0.0f, -height, box.Z});
    platformObject->SetActive(true);
    placed.SetLocalScale(SizedLike(*platformObject, 2.0f * height, box.Depth));
    if (rightwallObject)
        rightwallObject->SetActive(a_info.rightWall);
    // The slide reads its starting point from the object, so the position and scale above must be
    // set first. The character rides up on the top.
    StartRoutine(MakeObjectAndCharacterAppear(platformObject, {0.0f, 0.0f, box.Z}, 0.0f, k_riseLongest, true));
}

void AnimatorSequential::PlaceObstacle(const AnimationClipDemoInfo& a_info, const Vec3& a_own)
{
    if (!a_info.HasObstacle() || !obstacleObject)
        return;
    const PropBox box = BoxBetween(a_info.obstacleFrontEdge, a_info.obstacleBackEdge, a_own);
    const float height = a_info.obstacleFrontEdge.y;
    Engine::Transform& placed = obstacleObject->GetTransform();
    placed.SetLocalScale(SizedLike(*obstacleObject, 2.0f * height, box.Depth));
    // Starts slightly deeper than the platform: for an edge at 1 the box is 2 tall, its centre is
    // at -1.1 and its top is 0.1 under the ground.
    placed.SetPosition({0.0f, -k_obstacleStartDepth * height, box.Z});
    // An entry clip of 0.8 s gives a rise of 0.5 s, and one of 0.1 s, or none at all, gives 0.25
    // s.
    const float rise =
        std::clamp(a_info.entryClip ? a_info.entryClip->Length : k_riseShortest, k_riseShortest, k_riseLongest);
    StartRoutine(MakeObjectAndCharacterAppear(obstacleObject, {0.0f, 0.0f, box.Z}, 0.0f, rise, false));
}

void AnimatorSequential::AimHands(const AnimationClipDemoInfo& a_info, const Vec3& a_own)
{
    // A value of -1 stands for "not set" and selects the obstacle's front edge; otherwise the
    // value is an offset ahead of the given position.
    goalZ =
        a_own.z + (a_info.playerZForMaxIKWeight != -1.0f ? a_info.playerZForMaxIKWeight : a_info.obstacleFrontEdge.z);
    if (obstacleObject)
    {
        const Engine::Transform& box = obstacleObject->GetTransform();
        const Vec3 scale = box.LocalScale();
        // Where the top will stand once the box has risen, which it may still be doing.
        const Vec3 risen{box.Position().x, 0.0f, box.Position().z};
        const Vec3 top = risen + Engine::k_up * (scale.y / 2.0f);
        // Picks the front or back edge of the top. A box 2 tall and 0.5 deep at z 5 gives a goal
        // at height 1 and z 4.75 for the front, 5.25 otherwise.
        const float side = a_info.IKTarget == AnimationClipDemoInfo::IKTargetLocation::Front ? -1.0f : 1.0f;
        handGoalPos = top + Engine::k_forward * (side * scale.z / 2.0f);
    }
}

// Runs one move in order: entry clip with rising props, main clip, pre-exit clips, exit clip with
// sinking props, then a reset to the ground. Each wait lasts as long as the clip just started, so
// the stages follow one another without asking the animator.
Engine::Routine AnimatorSequential::PlayClip(int a_index, bool a_playIdleOnComplete, bool a_crossfade)
{
    if (a_index < 0 || a_index >= static_cast<int>(clipInfos.size()) || !clipInfos[static_cast<size_t>(a_index)])
        co_return;
    // Held for the whole move, so the list may change under it.
    const DemoInfoPtr info = clipInfos[static_cast<size_t>(a_index)];
    // Taken before the first wait, so the props are placed from where the move began even if the
    // character shifts during the fade.
    const Vec3 own = GetTransform().Position();

    if (info->entryClip)
    {
        Engine::Log::Message("PLAYING2: {} dur {}", info->entryClip->Name, info->entryClip->Length);
        PlayState(info->entryClip->Name, a_crossfade);
        // This wait comes on top of the entry clip's full length, which is waited for after the
        // props are placed.
        if (a_crossfade)
            co_await Engine::Seconds(k_fadeSeconds);
    }
    PlacePlatform(*info, own);
    PlaceObstacle(*info, own);
    if (info->entryClip)
        co_await Engine::Seconds(info->entryClip->Length);

    if (textObject)
        textObject->Value = info->animationName;
    Engine::Log::Message("PLAYING2: {} dur {}", info->GetClipName(), LengthOf(info->clip));
    PlayState(info->GetClipName(), false);

    // A positive override replaces the clip's length and also bypasses the hand reaching below.
    if (info->animationDurationOverride > 0.0f)
        co_await Engine::Seconds(info->animationDurationOverride);
    else if (info->doLeftHandIK || info->doRightHandIK)
    {
        // The position is read again here because the entry clip may have moved the character
        // since the start. The goal and the current clip are set before doingIK, as OnAnimatorIK
        // uses them once that flag is on.
        AimHands(*info, GetTransform().Position());
        currentClip = info;
        doingIK = true;
        co_await Engine::Seconds(LengthOf(info->clip));
        doingIK = false;
    }
    else
        co_await Engine::Seconds(LengthOf(info->clip));

    for (const ClipPtr& clip : info->preExitClips)
    {
        PlayState(NameOf(clip), false);
        co_await Engine::Seconds(LengthOf(clip));
    }

    if (info->exitClip)
    {
        // Started just before the exit clip so that both run side by side; the sinking is timed
        // from the clip's length.
        SinkProps(*info, info->exitClip->Length);
        Engine::Log::Message("PLAYING2: {} dur {}", info->exitClip->Name, info->exitClip->Length);
        PlayState(info->exitClip->Name, false);
        co_await Engine::Seconds(info->exitClip->Length);
    }

    const Vec3 at = GetTransform().Position();
    // The height and x return to 0 while z is kept, so the next move begins where this one ended.
    GetTransform().SetPositionAndRotation({0.0f, 0.0f, at.z}, Engine::LookRotation(GetTransform().Forward()));
    if (a_playIdleOnComplete)
    {
        if (a_crossfade)
            Engine::Log::Message("crossfade");
        else
            Engine::Log::Message("Play, not crossfade");
        PlayState(stateToPlayOnStop, a_crossfade);
    }
    co_await Engine::NextFrame();
}

void AnimatorSequential::SinkProps(const AnimationClipDemoInfo& a_info, float a_exitLength)
{
    // An exit clip of 1 s gives a sink of 0.9 s. With a shorter clip than the lead the duration
    // turns negative, which MakeObjectDisappear treats as at once.
    if (a_info.HasPlatform())
        StartRoutine(MakeObjectDisappear(platformObject, a_exitLength - k_platformSinkLead, true, 0.0f));
    if (!a_info.HasObstacle())
        return;
    // Only one routine may lower the character: the platform's if there is one, otherwise the
    // obstacle's. Two would both write its height each frame.
    const bool lowerCharacter = !a_info.HasPlatform();
    if (a_info.disappearObstacleImmediatelyAfterClip)
        StartRoutine(MakeObjectDisappear(obstacleObject, k_obstacleSinkAtOnceSeconds, lowerCharacter, 0.0f));
    else
    {
        // The delay makes the sink end with the clip: 1 s of exit waits 0.65 s and sinks for 0.35
        // s. A clip of 0.2 s gets no delay, and the sink outlasts it.
        const float delay = a_exitLength > k_obstacleSinkSeconds ? a_exitLength - k_obstacleSinkSeconds : 0.0f;
        StartRoutine(MakeObjectDisappear(obstacleObject, k_obstacleSinkSeconds, lowerCharacter, delay));
    }
}

Engine::Routine AnimatorSequential::MakeObjectAndCharacterAppear(Engine::Ref<Engine::Object> a_obj,
                                                                 Vec3 a_finalPosition, float /*a_playerYOffset*/,
                                                                 float a_duration, bool a_moveCharacter)
{
    if (!a_obj)
        co_return;
    const Vec3 start = a_obj->GetTransform().Position();
    for (float t = 0.0f; t < 1.0f && a_duration > 0.0f; t += Progress(a_duration))
    {
        // The object is tested again after each wait, since the reference may have become empty in
        // the meantime.
        if (!a_obj)
            co_return;
        Engine::Transform& placed = a_obj->GetTransform();
        placed.SetPosition(Engine::Lerp(start, a_finalPosition, std::clamp(t, 0.0f, 1.0f)));
        // The top is half the scale above the centre. The floor at 0 keeps the character from
        // being drawn under the ground while the box is still below it.
        if (a_moveCharacter)
            SetCharacterY(std::max(placed.Position().y + placed.LocalScale().y * 0.5f, 0.0f));
        co_await Engine::NextFrame();
    }
    if (!a_obj)
        co_return;
    // The loop stops once t reaches 1 without placing that last step, so the exact end is set
    // here. The character's height below relies on the final centre being at y 0, as PlacePlatform
    // passes it.
    a_obj->GetTransform().SetPosition(a_finalPosition);
    if (a_moveCharacter)
        SetCharacterY(a_obj->GetTransform().LocalScale().y * 0.5f);
    co_await Engine::NextFrame();
}

Engine::Routine AnimatorSequential::MakeObjectAppear(Engine::Ref<Engine::Object> a_obj, Vec3 a_finalPosition,
                                                     float a_duration)
{
    Engine::Routine slide = MakeObjectAndCharacterAppear(a_obj, a_finalPosition, 0.0f, a_duration, false);
    co_await slide;
}

Engine::Routine AnimatorSequential::MakeObjectDisappear(Engine::Ref<Engine::Object> a_obj, float a_duration,
                                                        bool a_sendPlayerBackToGround, float a_delayStart)
{
    if (a_delayStart > 0.0f)
        co_await Engine::Seconds(a_delayStart);
    if (!a_obj)
        co_return;
    // Read after the delay, so the slide starts from where the object and character are by then,
    // not where they were when the routine was started.
    const Vec3 start = a_obj->GetTransform().Position();
    // Going down by the full height buries the box: one 3 tall ends with its centre at -3 and its
    // top at -1.5.
    const Vec3 end{start.x, -a_obj->GetTransform().LocalScale().y, start.z};
    const float characterY = GetTransform().Position().y;
    // A duration of 0 or less (an exit clip shorter than the platform's lead) sinks at once
    // instead of creeping backwards for ever.
    for (float t = 0.0f; t < 1.0f && a_duration > 0.0f; t += Progress(a_duration))
    {
        if (!a_obj)
            co_return;
        const float k = std::clamp(t, 0.0f, 1.0f);
        a_obj->GetTransform().SetPosition(Engine::Lerp(start, end, k));
        if (a_sendPlayerBackToGround)
        {
            // Only the height is driven here; x and z are read afresh so that movement from
            // elsewhere during the sink is kept.
            const Vec3 at = GetTransform().Position();
            GetTransform().SetPosition({at.x, characterY + (0.0f - characterY) * k, at.z});
        }
        co_await Engine::NextFrame();
    }
    if (!a_obj)
        co_return;
    a_obj->GetTransform().SetPosition(end);
    // With no duration the loop never ran, so the character is put on the ground here. After a
    // timed sink PlayClip's closing reset sets the exact height.
    if (a_sendPlayerBackToGround && a_duration <= 0.0f)
    {
        const Vec3 at = GetTransform().Position();
        GetTransform().SetPosition({at.x, 0.0f, at.z});
    }
    co_await Engine::NextFrame();
}

void AnimatorSequential::OnAnimatorIK(int /*a_layer*/)
{
    if (!animator)
        return;
    using Engine::LimbGoal;
    // Outside a reach both weights are cleared, so a weight left from the last reach does not go
    // on pulling the hands.
    if (!doingIK || !currentClip)
    {
        animator->SetIKPositionWeight(LimbGoal::LeftHand, 0.0f);
        animator->SetIKPositionWeight(LimbGoal::RightHand, 0.0f);
        return;
    }
    // Only the distance along z counts, so height and sideways offset do not affect the weight.
    const float dist = std::abs(goalZ - GetTransform().Position().z);
    Engine::Log::Message("Doing IK goalZ( {} ), dist( {} )", goalZ, dist);
    if (dist >= 1.0f)
    {
        animator->SetIKPositionWeight(LimbGoal::LeftHand, 0.0f);
        return;
    }
    Engine::Log::Message("Setting IK: {}", 1.0f - dist);
    // The weight grows as the character nears the goal and jumps to full inside the clip's
    // threshold. With a threshold of 0.1, a distance of 0.3 gives 0.7 and one of 0.05 gives 1.
    const float weight = dist < currentClip->fullIKThreshDist ? 1.0f : std::clamp(1.0f - dist, 0.0f, 1.0f);
    if (currentClip->doLeftHandIK)
    {
        animator->SetIKPositionWeight(LimbGoal::LeftHand, weight);
        animator->SetIKPosition(LimbGoal::LeftHand, handGoalPos + currentClip->leftHandIKOffset);
    }
    if (currentClip->doRightHandIK)
    {
        animator->SetIKPositionWeight(LimbGoal::RightHand, weight);
        animator->SetIKPosition(LimbGoal::RightHand, handGoalPos + currentClip->rightHandIKOffset);
    }
}

void AnimatorStateSetter::Start()
{
    // Recorded before playback starts, so a later reset goes back to the pose the object had in
    // the scene.
    initialPosition = GetTransform().Position();
    initialRotation = GetTransform().Rotation();
    animator = GetObject().GetComponent<Engine::Animator>();
    PlayFromStart();
    if (stateToPlay)
        TIME_TO_PLAY = animationTimeOverride > 0.0f ? animationTimeOverride : stateToPlay->Length;
}

void AnimatorStateSetter::PlayFromStart()
{
    if (animator && stateToPlay)
        animator->Play(stateToPlay->Name, 0.0f);
    // The time is stamped even when nothing could be played, so Update waits a full interval again
    // instead of resetting every frame.
    currentAnimStartTime = static_cast<float>(Engine::Time::GameTime());
}

void AnimatorStateSetter::Update()
{
    if (!resetOnComplete || Engine::Time::GameTime() - currentAnimStartTime <= TIME_TO_PLAY)
        return;
    if (returnToInitialPositionOnReset)
        GetTransform().SetPositionAndRotation(initialPosition, initialRotation);
    PlayFromStart();
}

void CameraSmoothFollow::Update()
{
    const float step = Engine::Time::DeltaTime();
    // A zero step or smoothing time gives SmoothDamp nothing to work with, so the camera stays put
    // for that frame.
    if (!target || step <= 0.0f || smoothTime <= 0.0f)
        return;
    const Vec3 goal = target->GetTransform().Position() + offset;
    Vec3 at = GetTransform().Position();
    // Each axis keeps its own velocity between frames, which is what makes the motion continuous;
    // clearing it would restart the easing.
    for (int axis = 0; axis < 3; ++axis)
        at[axis] = Engine::SmoothDamp(at[axis], goal[axis], velocity[axis], smoothTime, step);
    GetTransform().SetPosition(at);
}

void ForceZeroXPostition::LateUpdate()
{
    const Vec3 at = GetTransform().Position();
    // The position is written only when x has drifted, leaving an object already at 0 untouched.
    if (at.x != 0.0f)
        GetTransform().SetPosition({0.0f, at.y, at.z});
}

void ObjectCycler::Show(int a_index, bool a_active)
{
    // Indices out of range and empty entries are ignored, so Update can pass currIndex even after
    // the list has shrunk.
    if (a_index >= 0 && a_index < static_cast<int>(objects.size()) && objects[static_cast<size_t>(a_index)])
        objects[static_cast<size_t>(a_index)]->SetActive(a_active);
}

void ObjectCycler::Update()
{
    if (objects.empty())
        return;
    const float now = static_cast<float>(Engine::Time::GameTime());
    const Engine::InputState* input = Engine::InputState::Current();
    if (input && input->KeyWentDown(resetHotkey))
    {
        // Reset also restarts the interval, so the first object gets its full time, and the early
        // return keeps the cycle from advancing in the same frame.
        lastChangeTime = now;
        Show(currIndex, false);
        currIndex = 0;
        Show(currIndex, true);
        return;
    }
    if (now - lastChangeTime > changeInterval)
    {
        // The old object is hidden before the new one is shown, so a list of one ends up visible.
        // Three objects run 0, 1, 2 and back to 0.
        Show(currIndex, false);
        currIndex = (currIndex + 1) % static_cast<int>(objects.size());
        Show(currIndex, true);
        lastChangeTime = now;
    }
}
} // namespace Vantrel
