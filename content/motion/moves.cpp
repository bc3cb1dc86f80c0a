/*
 * Makes the clips of jumps, landings and falls from a few hand-set keys. MakeMoveClip walks the
 * frames: At mixes the two keys around a time, Solve turns the mixed key into world rotations and
 * a place for the hips, and the result is stored as rotations local to each parent plus a root
 * track. The builders set keys, event marker and user tags, and MoveClips joins their clips with
 * the parkour moves. Foot places in a key are relative to the root, so a foot that should stay put
 * has to move back as the root goes forward.
 */
#include "content/motion/moves.h"

#include "content/body/skeleton.h"
#include "content/motion/parkour_moves.h"
#include "engine/animation/two_bone_ik.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec2;
using Engine::Vec3;

// The hips joint rests 0.04 m above the hip sockets. Solve takes the same 0.04 off again when it
// places the top of each leg, so change both together.
constexpr float k_pelvisRestHeight = k_hipJointHeight + 0.04f;
// Half a per cent short of the full leg, so the knee keeps a slight bend at full stretch.
constexpr float k_legReach = 0.995f * (k_thighLength + k_shinLength);
constexpr float k_footSide = 0.1f; // metres from the centre line to each ankle

// Positive angles about x tip an upright body forward, and swing a hanging limb back. That is why
// the arms and feet below use negated angles.
Quat Rx(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{1.0f, 0.0f, 0.0f}); }
Quat Rz(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{0.0f, 0.0f, 1.0f}); }
float Smooth(float a_t)
{
    // Eases in and out: a quarter of the way gives 0.156, half gives 0.5. The rate of change is
    // zero at both ends.
    const float t = Engine::Clamp01(a_t);
    return t * t * (3.0f - 2.0f * t);
}

MoveKey Between(const MoveKey& a, const MoveKey& b, float a_time)
{
    // Two keys at the same time would divide by zero, so the later one is taken whole. As the
    // easing is flat at both ends, every mixed value, the root's travel included, comes to rest at
    // each key.
    const float s = b.Time > a.Time ? Smooth((a_time - a.Time) / (b.Time - a.Time)) : 1.0f;
    const auto mix = [s](auto x, auto y) { return x + (y - x) * s; };
    // A pose field added to MoveKey must be mixed here too, or the frames between keys would keep
    // its default.
    MoveKey k;
    k.Time = a_time;
    k.Forward = mix(a.Forward, b.Forward);
    k.Rise = mix(a.Rise, b.Rise);
    k.Drop = mix(a.Drop, b.Drop);
    k.Lean = mix(a.Lean, b.Lean);
    k.Left = mix(a.Left, b.Left);
    k.Right = mix(a.Right, b.Right);
    k.LeftPitch = mix(a.LeftPitch, b.LeftPitch);
    k.RightPitch = mix(a.RightPitch, b.RightPitch);
    k.Tuck = mix(a.Tuck, b.Tuck);
    k.ArmForward = mix(a.ArmForward, b.ArmForward);
    k.ArmSpread = mix(a.ArmSpread, b.ArmSpread);
    k.Elbow = mix(a.Elbow, b.Elbow);
    return k;
}

MoveKey At(const std::vector<MoveKey>& a_keys, float a_time)
{
    // Needs at least one key, sorted by time. Times before the first key or after the last hold
    // that key's pose, and a time exactly on a key gives that key, as the easing ends at 1.
    size_t next = 0;
    while (next < a_keys.size() && a_keys[next].Time < a_time)
        ++next;
    if (next == 0)
        return a_keys.front();
    if (next == a_keys.size())
        return a_keys.back();
    return Between(a_keys[next - 1], a_keys[next], a_time);
}

// The world rotations of every joint and the hips' place for one key.
void Solve(const MoveKey& a_key, std::array<Quat, k_bodyJointCount>& a_world, Vec3& a_pelvis)
{
    // Rotations are stored by BodyJoint index, while MakeMoveClip reads them by the skeleton's
    // joint number, so the two orders must agree.
    const auto joint = [&](BodyJoint a_joint) -> Quat& { return a_world[static_cast<size_t>(Index(a_joint))]; };
    const Vec3 root{0.0f, a_key.Rise, a_key.Forward};
    // The hips take a share of a lean; a body turning over takes all of it past the first 40 degrees.
    const float hipsPitch = a_key.Lean - 0.65f * std::min(a_key.Lean, 40.0f);
    // A lean of 25 degrees leaves 8.75 for the hips, and one of 220 gives them 194. The spine
    // makes up the difference.
    const Quat pelvisRotation = Rx(hipsPitch);
    // Rise lifts the root and everything with it, while Drop lowers the hips alone. The feet stay
    // where the key puts them, and the knees bend to make up for it.
    a_pelvis = root + Vec3{0.0f, k_pelvisRestHeight - a_key.Drop, 0.0f};
    joint(BodyJoint::Hips) = pelvisRotation;
    // The lean builds up along the spine: with 25 degrees and the hips at 8.75, the three joints
    // stand at about 16.9, 21.8 and 25.
    const std::array<BodyJoint, 3> spine = {BodyJoint::Spine, BodyJoint::Chest, BodyJoint::UpperChest};
    const std::array<float, 3> share = {0.5f, 0.8f, 1.0f};
    for (size_t k = 0; k < 3; ++k)
        joint(spine[k]) = Rx(hipsPitch + (a_key.Lean - hipsPitch) * share[k]);
    const Quat chest = joint(BodyJoint::UpperChest);
    // The head looks ahead while the trunk leans, and tucks in as the body turns over.
    const Quat head = a_key.Lean < 80.0f ? Rx(0.3f * a_key.Lean) : chest * Rx(25.0f);
    joint(BodyJoint::Neck) = Engine::Slerp(chest, head, 0.5f);
    joint(BodyJoint::Head) = head;

    for (const float side : {-1.0f, 1.0f})
    {
        // The left side is negative x. In a foot's place, x is metres ahead of the root and y
        // metres above its flat stand.
        const bool left = side < 0.0f;
        const Vec2 place = left ? a_key.Left : a_key.Right;
        const float pitch = left ? a_key.LeftPitch : a_key.RightPitch;
        // A positive pitch lifts the toes, a negative one lifts the heel.
        const Quat flatFoot = Rx(-pitch);
        Vec3 ankle = root + Vec3{side * k_footSide, k_ankleHeight + place.y, place.x};
        // Keep the toes and the heel above the ground.
        const float toeY = (ankle + flatFoot * Vec3{0.0f, k_toeHeight - k_ankleHeight, k_toeForward}).y;
        const float heelY = (ankle + flatFoot * Vec3{0.0f, -k_ankleHeight, -k_heelBack}).y;
        // Raises the ankle by the larger of the two shortfalls, or not at all when both ends
        // clear. The ground here is height zero, whatever the root's Rise.
        ankle.y += std::max({0.0f, k_toeHeight - toeY, -heelY});
        // Tucked: the knees up to the chest, the heels under the seat.
        const Vec3 tucked = a_pelvis + pelvisRotation * Vec3{side * 0.11f, -0.22f + place.y, 0.12f + place.x};
        // Tuck slides the foot from its place by the root, at 0, to a place carried by the hips,
        // at 1. In a roll the feet then go round with the body. The foot's rotation is blended by
        // the same amount to match.
        ankle = ankle + (tucked - ankle) * a_key.Tuck;
        const Quat footRotation = Engine::Slerp(flatFoot, pelvisRotation * flatFoot, a_key.Tuck);

        // The leg is laid out from the hip down with the thigh 15 degrees forward and the shin 15
        // back, so the solver starts from a knee already bent the right way.
        Engine::TwoBoneChain chain;
        chain.Root = a_pelvis + pelvisRotation * Vec3{side * k_hipHalfWidth, -0.04f, 0.0f};
        chain.RootRotation = pelvisRotation * Rx(-15.0f);
        chain.Middle = chain.Root + chain.RootRotation * Vec3{0.0f, -k_thighLength, 0.0f};
        chain.MiddleRotation = pelvisRotation * Rx(15.0f);
        chain.End = chain.Middle + chain.MiddleRotation * Vec3{0.0f, -k_shinLength, 0.0f};
        // A foot too far away is pulled back along the line to the hip. It leaves its keyed place
        // rather than stretching the leg.
        const Vec3 reach = ankle - chain.Root;
        if (glm::length(reach) > k_legReach)
            ankle = chain.Root + reach * (k_legReach / glm::length(reach));
        const auto solved = Engine::SolveTwoBoneIK(chain, ankle, 1.0f, pelvisRotation * Engine::k_forward);
        joint(left ? BodyJoint::LeftUpperLeg : BodyJoint::RightUpperLeg) = solved.RootRotation;
        joint(left ? BodyJoint::LeftLowerLeg : BodyJoint::RightLowerLeg) = solved.MiddleRotation;
        joint(left ? BodyJoint::LeftFoot : BodyJoint::RightFoot) = footRotation;
        // With the heel up, the toes bend back by half the pitch: at -20 the foot points 20
        // degrees down and the toes 10. With the toes up they follow the foot.
        joint(left ? BodyJoint::LeftToes : BodyJoint::RightToes) =
            footRotation * Rx(pitch < 0.0f ? 0.5f * pitch : 0.0f);

        // Turns an arm held straight out to the side down by the trunk. A spread of 25 turns it 65
        // degrees instead of 90, and the mirrored sign serves the right arm.
        const Quat hang = Rz(left ? 90.0f - a_key.ArmSpread : -(90.0f - a_key.ArmSpread));
        joint(left ? BodyJoint::LeftShoulder : BodyJoint::RightShoulder) = chest;
        joint(left ? BodyJoint::LeftUpperArm : BodyJoint::RightUpperArm) = chest * Rx(-a_key.ArmForward) * hang;
        // The elbow adds to the arm's own swing: ArmForward 70 and Elbow 40 put the forearm 110
        // degrees forward of hanging. The hand stays in line with it.
        const Quat fore = chest * Rx(-a_key.ArmForward - a_key.Elbow) * hang;
        joint(left ? BodyJoint::LeftLowerArm : BodyJoint::RightLowerArm) = fore;
        joint(left ? BodyJoint::LeftHand : BodyJoint::RightHand) = fore;
    }
}

// How far the trunk and head reach out from their joints, metres: what touches the ground in a roll.
constexpr float k_rollClearance = 0.1f;

// The height of the lowest joint of the body posed by a_world (rotations) with the hips at a_pelvis.
float LowestPoint(const Engine::Skeleton& a_skeleton, const std::array<Quat, k_bodyJointCount>& a_world,
                  const Vec3& a_pelvis)
{
    // Places the joints from the hips outwards using the rest offsets. Each parent must come
    // before its children in the skeleton, as its position is read here while the loop is still
    // running.
    std::array<Vec3, k_bodyJointCount> positions{};
    float lowest = a_pelvis.y;
    for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
    {
        const int parent = a_skeleton.Parent(joint);
        positions[static_cast<size_t>(joint)] =
            parent < 0
                ? a_pelvis
                : positions[static_cast<size_t>(parent)] +
                      a_world[static_cast<size_t>(parent)] * a_skeleton.RestPose()[static_cast<size_t>(joint)].Position;
        lowest = std::min(lowest, positions[static_cast<size_t>(joint)].y);
    }
    return lowest;
}

// Standing at rest: where every move begins or ends.
MoveKey Standing(float a_time, float a_forward = 0.0f)
{
    // Fields not set here keep the defaults of MoveKey. The feet lie under the root, so a_forward
    // carries them along with it.
    MoveKey key;
    key.Time = a_time;
    key.Forward = a_forward;
    key.Left = {0.0f, 0.0f};
    key.Right = {0.0f, 0.0f};
    return key;
}

// A standing key with the hips lowered by a_drop. The feet are left flat at the root, and a caller
// that wants a stride sets Left and Right afterwards.
MoveKey Crouched(float a_time, float a_drop, float a_lean, float a_arms, float a_forward = 0.0f)
{
    MoveKey key = Standing(a_time, a_forward);
    key.Drop = a_drop;
    key.Lean = a_lean;
    key.ArmForward = a_arms;
    key.Elbow = 35.0f;
    return key;
}

// The root does not rise: a_lift only draws the feet up towards the hips, the right one to 0.8 of
// the left. The height of a jump is therefore not in the clip.
MoveKey Airborne(float a_time, float a_lift, float a_lean, float a_arms)
{
    MoveKey key = Standing(a_time);
    key.Drop = -0.02f;
    key.Lean = a_lean;
    key.Left = {0.05f, a_lift};
    key.Right = {-0.05f, a_lift * 0.8f};
    key.LeftPitch = -15.0f;
    key.RightPitch = -20.0f;
    key.ArmForward = a_arms;
    key.ArmSpread = 25.0f;
    key.Elbow = 40.0f;
    return key;
}

// A marker whose one contact is where the root stands at a_contact, facing ahead.
KivEditor::EventMarker Marker(const char* a_event, const Engine::AnimationClip& a_clip, float a_contact, float a_windup,
                              float a_action, float a_followThrough)
{
    // The contact comes from the finished clip's root track, so the clip must be made before its
    // marker.
    const Engine::RootFrame root = a_clip.ExtractedRoot(a_contact);
    // The last value is what remains of the clip, never below zero. The small jump has 1.18 s in
    // all, contact at 0.28 and 0.5 of follow-through, which leaves 0.4. The event is given by
    // name, with -1 in place of a number.
    KivEditor::EventMarker marker(-1, a_contact, {Kiv::EventContact{root.Position, 0.0f}}, {a_action}, a_windup,
                                  a_followThrough, std::max(0.0f, a_clip.Length - a_contact - a_followThrough));
    marker.EventName = a_event;
    return marker;
}

MoveClip Jump(bool a_big)
{
    const float crouch = a_big ? 0.2f : 0.12f;
    const float air = a_big ? 0.75f : 0.5f; // seconds off the ground
    const float takeoff = a_big ? 0.35f : 0.28f;
    // The small jump lands at 0.78 s and its clip ends at 1.18; the big one lands at 1.1 and ends
    // at 1.5.
    const float land = takeoff + air;
    MoveKey extended = Standing(takeoff);
    // A negative drop lifts the hips above their rest height, and the heels come up by 35 degrees,
    // so the body stretches off the toes.
    extended.Drop = -0.03f;
    extended.Lean = 8.0f;
    extended.LeftPitch = extended.RightPitch = -35.0f;
    extended.ArmForward = a_big ? 150.0f : 110.0f;
    extended.ArmSpread = 20.0f;
    MoveKey reach = Airborne(land - 0.08f, 0.05f, 5.0f, 40.0f);
    reach.LeftPitch = reach.RightPitch = -10.0f;
    // The times must ascend, because At looks for the first key not before the wanted time. For
    // the small jump they are 0, 0.16, 0.28, 0.505, 0.7, 0.86 and 1.18, so the fixed margins have
    // to stay smaller than the gaps between take-off, flight and landing.
    const std::vector<MoveKey> keys = {Standing(0.0f),
                                       Crouched(takeoff - 0.12f, crouch, 25.0f, -45.0f),
                                       extended,
                                       Airborne(takeoff + air * 0.45f, a_big ? 0.4f : 0.28f, 12.0f, 70.0f),
                                       reach,
                                       Crouched(land + 0.08f, crouch * 0.8f, 18.0f, 20.0f),
                                       Standing(land + 0.4f)};
    MoveClip move;
    move.Clip = MakeMoveClip(a_big ? "JumpBig" : "Jump", keys);
    // The wind-up ends just before the feet leave, when the impulse is given.
    move.Marker = Marker(k_jumpEvent, *move.Clip, takeoff, takeoff - 0.1f, 0.06f, air);
    // Covers just the time off the ground, from take-off to landing.
    move.UserTags = {{"DisableFootPlacement", {takeoff, land}}};
    move.BigJump = a_big;
    return move;
}

std::vector<MoveClip> Landings()
{
    std::vector<MoveClip> moves;
    {
        // Landing from a run and running on: the knees take the impact, then two steps.
        MoveKey impact = Crouched(0.0f, 0.06f, 12.0f, 25.0f);
        impact.Left = {0.25f, 0.02f};
        impact.Right = {-0.2f, 0.1f};
        impact.RightPitch = -20.0f;
        MoveKey absorb = Crouched(0.12f, 0.16f, 18.0f, 10.0f, 0.45f);
        // Written as a difference to keep the left foot planted: the root has moved 0.45 m, so
        // 0.25 - 0.45 leaves the foot 0.25 m from the start. Both values ease alike, so it also
        // holds between the keys.
        absorb.Left = {0.25f - 0.45f, 0.0f};
        absorb.Right = {0.1f, 0.15f};
        MoveKey step = Crouched(0.3f, 0.08f, 12.0f, -20.0f, 1.1f);
        step.Left = {-0.55f, 0.0f};
        step.LeftPitch = -30.0f;
        step.Right = {0.35f, 0.03f};
        MoveKey stride = Crouched(0.5f, 0.05f, 10.0f, 20.0f, 1.8f);
        stride.Left = {0.2f, 0.2f};
        // The right foot is planted here in the same way: 1.1 + 0.35 at the step and 1.8 - 0.35
        // now both give 1.45 m.
        stride.Right = {-0.35f, 0.0f};
        stride.RightPitch = -25.0f;
        // Ends in a running stride at 2.5 m and not at rest, so that the run can go on from this
        // pose.
        MoveKey run = Standing(0.7f, 2.5f);
        run.Drop = 0.05f;
        run.Lean = 9.0f;
        run.Left = {0.25f, 0.0f};
        run.Right = {-0.3f, 0.12f};
        run.Elbow = 80.0f;
        MoveClip move;
        move.Clip = MakeMoveClip("Land", {impact, absorb, step, stride, run});
        move.Marker = Marker(k_landEvent, *move.Clip, 0.05f, 0.0f, 0.05f, 0.4f);
        move.UserTags = {{"DisableFootPlacement", {0.0f, 0.1f}}};
        moves.push_back(move);
    }
    {
        // A heavy landing where the way ahead is blocked: down on one knee with a hand reaching
        // for the ground, then up again. The carried speed stops at once.
        MoveKey impact = Crouched(0.0f, 0.08f, 15.0f, 30.0f);
        MoveKey deep = Crouched(0.2f, 0.42f, 45.0f, 55.0f);
        deep.Left = {0.15f, 0.0f};
        deep.Right = {-0.3f, 0.0f};
        deep.RightPitch = -40.0f;
        deep.Elbow = 20.0f;
        // Copies the kneeling pose and changes only its time and drop, so from 0.2 to 0.5 s the
        // body barely moves and the hips come up by 4 cm.
        MoveKey hold = deep;
        hold.Time = 0.5f;
        hold.Drop = 0.38f;
        MoveKey rising = Crouched(0.85f, 0.12f, 12.0f, 5.0f);
        MoveClip move;
        move.Clip = MakeMoveClip("LandHeavy", {impact, deep, hold, rising, Standing(1.2f)});
        move.Marker = Marker(k_landHeavyEvent, *move.Clip, 0.05f, 0.0f, 0.05f, 0.6f);
        move.UserTags = {{"ZeroizeGroundSpeed", {0.0f, 0.1f}}, {"IgnoreRootMotion", {0.0f, 0.2f}}};
        moves.push_back(move);
    }
    {
        // A heavy landing with the way ahead clear: dive into a forward roll and come up running.
        MoveKey impact = Crouched(0.0f, 0.1f, 20.0f, 40.0f);
        MoveKey dive = Crouched(0.18f, 0.45f, 80.0f, 120.0f, 0.7f);
        // From a tuck of 0.4 the hips' height is set wholly by the lowest joint, as 2.5 * 0.4
        // reaches 1 in MakeMoveClip. At the 0.2 of the key that comes up again, it counts by half.
        dive.Tuck = 0.4f;
        // The lean keeps growing through the roll, 20, 80, 220, 330 and 380 degrees, because keys
        // are mixed as plain numbers. Starting again from 0 would spin the body backwards.
        MoveKey over = Crouched(0.45f, 0.6f, 220.0f, 60.0f, 1.6f);
        over.Tuck = 1.0f;
        over.Elbow = 90.0f;
        MoveKey back = Crouched(0.7f, 0.5f, 330.0f, 40.0f, 2.4f);
        back.Tuck = 1.0f;
        MoveKey up = Crouched(0.9f, 0.3f, 380.0f, 10.0f, 2.9f);
        up.Tuck = 0.2f;
        up.Left = {0.1f, 0.0f};
        up.Right = {-0.25f, 0.0f};
        MoveKey standing = Standing(1.2f, 3.4f);
        // A full turn plus the 8 degree lean of a runner. A plain 8 would unwind the whole roll on
        // the way up from 380.
        standing.Lean = 360.0f + 8.0f;
        MoveClip move;
        move.Clip = MakeMoveClip("LandRoll", {impact, dive, over, back, up, standing});
        move.Marker = Marker(k_landRollEvent, *move.Clip, 0.05f, 0.0f, 0.05f, 0.9f);
        move.UserTags = {{"DisableFootPlacement", {0.0f, 1.0f}}};
        moves.push_back(move);
    }
    return moves;
}

// Falling: arms up and out for balance, legs pedalling; faster falls reach down for the ground,
// forward speed leans the body into the way it goes.
std::vector<MoveClip> Falls()
{
    std::vector<MoveClip> moves;
    for (const float forward : {0.0f, 1.0f})
        for (const float down : {0.0f, -1.0f})
        {
            std::vector<MoveKey> keys;
            // Five keys a quarter of a second apart make one cycle of a second. The fifth is at a
            // phase of 360 degrees and repeats the first pose, which closes the loop.
            for (int k = 0; k <= 4; ++k)
            {
                const float phase = static_cast<float>(k) / 4.0f * 2.0f * Engine::k_pi;
                MoveKey key = Airborne(0.25f * static_cast<float>(k), 0.2f + 0.08f * std::sin(phase),
                                       6.0f + 10.0f * forward, 90.0f + 25.0f * std::sin(phase));
                // Replaces the feet that Airborne set. They swing in opposite phase, and with down
                // at -1 both move 0.05 m ahead and 0.1 m lower.
                key.Left = {0.1f * std::sin(phase) - 0.05f * down, 0.2f + 0.1f * std::sin(phase) + 0.1f * down};
                key.Right = {-0.1f * std::sin(phase) - 0.05f * down, 0.2f - 0.1f * std::sin(phase) + 0.1f * down};
                key.ArmSpread = 40.0f - 10.0f * down;
                keys.push_back(key);
            }
            MoveClip move;
            move.Clip = MakeMoveClip(
                fmt::format("Fall_{}{}", forward > 0.0f ? "Forward" : "Still", down < 0.0f ? "Down" : ""), keys, true);
            // The four corners are (0, 0), (0, -1), (1, 0) and (1, -1), forward first. Having a
            // position is what sends these clips to the blend space, so they carry no marker.
            move.FallPosition = Vec2{forward, down};
            moves.push_back(move);
        }
    return moves;
}
} // namespace

std::shared_ptr<Engine::AnimationClip> MakeMoveClip(const std::string& a_name, const std::vector<MoveKey>& a_keys,
                                                    bool a_looping, float a_frameRate)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = a_name;
    clip->Looping = a_looping;
    clip->FrameRate = a_frameRate;
    // With fewer than two keys there is no span to sample, and the clip comes back named but
    // without tracks.
    if (a_keys.size() < 2)
        return clip;
    clip->Length = a_keys.back().Time - a_keys.front().Time;
    // Counts both ends: 1.18 s at 30 frames a second rounds to 35 steps and 36 frames. The frames
    // are spread evenly from the first key to the last, so the last frame falls exactly on the
    // last key, and even a very short clip gets two.
    const int frames = std::max(2, static_cast<int>(std::lround(clip->Length * a_frameRate)) + 1);
    const auto& skeleton = *HumanSkeleton();
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Engine::RootFrame> root;
    std::array<Quat, k_bodyJointCount> world{};
    for (int frame = 0; frame < frames; ++frame)
    {
        const float time =
            a_keys.front().Time + clip->Length * static_cast<float>(frame) / static_cast<float>(frames - 1);
        const MoveKey key = At(a_keys, time);
        Vec3 pelvis{0.0f};
        // Gives world rotations and the hips' place with the root's travel in it. The roll
        // correction that follows needs both, as it measures the lowest joint of the posed body.
        Solve(key, world, pelvis);
        // A body turning over rolls on whatever part of it is lowest: the hips rise or sink until
        // that part touches the ground.
        if (key.Tuck > 0.0f)
            pelvis.y += std::min(1.0f, 2.5f * key.Tuck) * (k_rollClearance - LowestPoint(skeleton, world, pelvis));
        for (int joint = 0; joint < skeleton.JointCount(); ++joint)
        {
            const int parent = skeleton.Parent(joint);
            const Quat rotation = world[static_cast<size_t>(joint)];
            // The parent's rotation is taken off to leave a local one, and the result is
            // normalised so that rounding does not build up. The joint without a parent keeps its
            // world rotation.
            rotations.push_back(
                parent < 0 ? rotation
                           : Engine::NormalizeSafe(glm::inverse(world[static_cast<size_t>(parent)]) * rotation));
            // Only the hips carry movement. Other joints keep their rest offsets, so bones hold
            // their length in every frame.
            positions.push_back(parent < 0 ? pelvis : skeleton.RestPose()[static_cast<size_t>(joint)].Position);
        }
        // The root gets no rotation: these moves travel straight ahead, and even the roll turns
        // the body without turning its root.
        root.push_back(Engine::RootFrame{Vec3{0.0f, key.Rise, key.Forward}, Engine::QuatIdentity()});
        // A climb moves the character up with its root.
        clip->RootMotion.Vertical = clip->RootMotion.Vertical || key.Rise != 0.0f;
    }
    // Both lists are filled frame by frame with the joints in skeleton order, and are moved away
    // here, so they are not to be used afterwards.
    clip->SetTracks(skeleton.JointNames(), frames, std::move(positions), std::move(rotations));
    clip->SetRootTrack(std::move(root));
    return clip;
}

std::vector<MoveClip> MoveClips()
{
    // Builds new clips on every call. Names must be unique over all the groups, since files are
    // named and clips are looked up by them.
    std::vector<MoveClip> moves = {Jump(false), Jump(true)};
    for (std::vector<MoveClip> more : {Landings(), Falls(), ParkourMoveClips()})
        moves.insert(moves.end(), more.begin(), more.end());
    return moves;
}
} // namespace Content
