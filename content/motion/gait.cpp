#include "content/motion/gait.h"

#include "content/body/skeleton.h"
#include "content/motion/gait_figures.h"
#include "engine/animation/pose.h"
#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec3;
using namespace Gait;

constexpr float k_pelvisRestHeight = k_hipJointHeight + 0.04f;
constexpr float k_legReach = 0.995f * (k_thighLength + k_shinLength);
constexpr float k_standingWidth = 2.0f * k_hipHalfWidth; // metres between the feet at rest
constexpr float k_bodyResponse = 0.1f;                   // seconds over which the body follows a change of push
constexpr float k_gaitLookahead = 0.3f;                  // seconds ahead whose speed sets the steps
constexpr float k_glancePerShift = 400.0f;               // degrees the head turns per metre of weight shift

Quat Rx(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{1.0f, 0.0f, 0.0f}); }
Quat Ry(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{0.0f, 1.0f, 0.0f}); }
Quat Rz(float a_degrees) { return Engine::AngleAxis(a_degrees, Vec3{0.0f, 0.0f, 1.0f}); }
float Smooth(float a_t)
{
    const float t = Engine::Clamp01(a_t);
    return t * t * (3.0f - 2.0f * t);
}
float Fraction(float a_value) { return a_value - std::floor(a_value); }

// The figures of the gait at one speed.
struct Figures
{
    float Cadence; // steps/s
    float Duty;    // share of the cycle a foot is down
    float Running; // 0 walking, 1 running: how the hips ride and the feet land
    float Bob;     // metres, rise and fall of the hips
    float Drop;    // metres the hips ride below standing
    float StepWidth;
    float Clearance;
    float HeelStrike;
    float ToeOff;
    float ArmSwing;
    float Elbow;
    float Sway;
    float Moving; // 0 standing to 1 under way
};

Figures FiguresAt(float a_speed, bool a_crouch)
{
    const float v = std::max(a_speed, 0.0f);
    const float running = a_crouch ? 0.0f : Smooth((v - k_walkRunLow) / (k_walkRunHigh - k_walkRunLow));
    const float sprint = Engine::Clamp01((v - k_runSpeed) / (10.0f - k_runSpeed));
    const float walkCadence =
        std::max(k_settleCadence, k_walkCadence * std::pow(v / k_walkSpeed, k_walkCadenceExponent));
    const float runCadence = k_runCadence * std::pow(std::max(v, 0.1f) / k_runSpeed, k_runCadenceExponent);
    Figures f{};
    f.Moving = Smooth(v / 0.8f);
    f.Running = running;
    f.Cadence = Engine::LerpUnclamped(walkCadence, runCadence, running) / (a_crouch ? k_crouchStepScale : 1.0f);
    const float walkDuty = Engine::Lerp(k_walkDuty, k_briskWalkDuty, (v - k_walkSpeed) / (2.5f - k_walkSpeed));
    f.Duty = Engine::LerpUnclamped(walkDuty, Engine::LerpUnclamped(k_runDuty, k_sprintDuty, sprint), running);
    if (a_crouch)
        f.Duty = std::min(f.Duty, k_crouchDuty);
    f.Cadence = std::max(f.Cadence, 2.0f * f.Duty * v / (a_crouch ? k_crouchStanceTravel : k_maxStanceTravel));
    const float walkBob = k_walkBob * std::min(1.0f, v / k_walkSpeed) * (a_crouch ? 0.5f : 1.0f);
    f.Bob = Engine::LerpUnclamped(walkBob, Engine::LerpUnclamped(k_runBob, k_sprintBob, sprint), running);
    f.Drop = running * k_runDrop + (a_crouch ? k_crouchDrop : 0.0f);
    f.StepWidth = Engine::LerpUnclamped(k_standingWidth,
                                        Engine::LerpUnclamped(k_walkStepWidth, k_runStepWidth, running), f.Moving);
    f.Clearance = Engine::LerpUnclamped(k_walkClearance, k_runClearance + 0.02f * (v - k_runSpeed), running);
    f.HeelStrike = f.Moving * Engine::LerpUnclamped(k_walkHeelStrike, k_runHeelStrike, running);
    f.ToeOff = f.Moving * Engine::LerpUnclamped(k_walkToeOff, k_runToeOff, running);
    const float walkArm = k_walkArmSwing * std::min(1.3f, v / k_walkSpeed);
    f.ArmSwing = f.Moving * Engine::LerpUnclamped(
                                walkArm, Engine::LerpUnclamped(k_runArmSwing, k_sprintArmSwing, sprint), running);
    f.Elbow = Engine::LerpUnclamped(k_walkElbow + 8.0f * std::min(1.0f, v / 2.5f),
                                    Engine::LerpUnclamped(k_runElbow, k_sprintElbow, sprint), running) +
              (a_crouch ? 25.0f : 0.0f);
    f.Sway = f.Moving * Engine::LerpUnclamped(k_walkSway, k_runSway, running);
    return f;
}

// The path at any time; past its end it goes on at its last velocity.
struct PathReader
{
    const std::vector<PathFrame>& Path;
    float Interval;

    PathFrame At(float a_time) const
    {
        const float frame = a_time / Interval;
        const int last = static_cast<int>(Path.size()) - 1;
        if (frame >= static_cast<float>(last))
        {
            PathFrame end = Path.back();
            end.Position += end.Velocity * (a_time - static_cast<float>(last) * Interval);
            return end;
        }
        const int index = std::max(0, static_cast<int>(frame));
        const float t = Engine::Clamp01(frame - static_cast<float>(index));
        const PathFrame& a = Path[static_cast<size_t>(index)];
        const PathFrame& b = Path[static_cast<size_t>(index + 1)];
        PathFrame out = a;
        out.Position = a.Position + (b.Position - a.Position) * t;
        out.Velocity = a.Velocity + (b.Velocity - a.Velocity) * t;
        out.Acceleration = a.Acceleration + (b.Acceleration - a.Acceleration) * t;
        out.Yaw = a.Yaw + Engine::DeltaAngle(a.Yaw, b.Yaw) * t;
        return out;
    }
};

struct FootState
{
    float Offset = 0.0f; // where in the cycle this foot lands
    float Side = -1.0f;  // −1 left, +1 right
    bool Down = true;
    Vec3 Ball{0.0f};  // the planted ball of the foot, on the ground
    float Yaw = 0.0f; // the planted foot's heading, degrees
    Vec3 LiftAnkle{0.0f};
    float LiftPitch = 0.0f;
    float LiftYaw = 0.0f;
    Vec3 LiftRoot{0.0f};    // where the root was then
    float LiftPhase = 0.0f; // where in the cycle it left the ground
    float LastPhase = 0.0f;
};

// Toe-out of each foot, degrees, away from the body's centre line.
constexpr float k_toeOut = 6.0f;

// The ball of the foot where it would stand under the hips at a_time.
Vec3 NeutralBall(const PathFrame& a_at, float a_side, float a_width)
{
    const Quat yaw = Engine::YawRotation(a_at.Yaw);
    return a_at.Position + yaw * Vec3{a_side * a_width * 0.5f, 0.0f, k_toeForward - 0.03f};
}

Quat FootRotation(float a_yaw, float a_pitch) { return Engine::YawRotation(a_yaw) * Rx(-a_pitch); }

// The ankle of a foot whose ball rests at a_ball: pivoting on the heel when the toes are up
// (a_pitch > 0), on the ball when the heel is up.
Vec3 PlantedAnkle(const Vec3& a_ball, float a_yaw, float a_pitch)
{
    const Quat flat = Engine::YawRotation(a_yaw);
    const Quat foot = FootRotation(a_yaw, a_pitch);
    if (a_pitch > 0.0f)
    {
        const Vec3 heel = a_ball - flat * Vec3{0.0f, 0.0f, k_toeForward + k_heelBack};
        return heel + foot * Vec3{0.0f, k_ankleHeight, k_heelBack};
    }
    const Vec3 toe = a_ball + Vec3{0.0f, k_toeHeight, 0.0f};
    return toe + foot * Vec3{0.0f, k_ankleHeight - k_toeHeight, -k_toeForward};
}

struct BodyFrame
{
    Vec3 Pelvis{0.0f};
    Quat PelvisRotation = Engine::QuatIdentity();
    std::array<Quat, k_bodyJointCount> World{};
    std::array<Vec3, 2> Ankle{};
    std::array<float, 2> FootYaw{};
    std::array<float, 2> KneeYaw{};
};

// The clip from frame a_skip of the path on; the frames before it only set the body going. A
// positive a_loopRate fixes the cycles a second.
std::shared_ptr<Engine::AnimationClip> Synthesise(std::string a_name, const std::vector<PathFrame>& a_path,
                                                  const GaitStyle& a_style, float a_frameRate, float a_loopRate,
                                                  int a_skip)
{
    auto clip = std::make_shared<Engine::AnimationClip>();
    clip->Name = std::move(a_name);
    clip->FrameRate = a_frameRate;
    const float interval = 1.0f / a_frameRate;
    const PathReader path{a_path, interval};
    const int frames = static_cast<int>(a_path.size());
    clip->Length = static_cast<float>(frames - 1 - a_skip) * interval;
    const float loopRate = a_loopRate;

    std::array<FootState, 2> feet;
    feet[0].Offset = a_style.LeadRight ? 0.5f : 0.0f;
    feet[0].Side = -1.0f;
    feet[1].Offset = a_style.LeadRight ? 0.0f : 0.5f;
    feet[1].Side = 1.0f;
    // Moving off, the cycle starts as the lead foot lands; standing, in double support.
    float phase = glm::length(a_path[0].Velocity) > k_standSpeed ? 0.0f : 0.55f;
    {
        // Each foot starts where the cycle has it: a swinging one left the ground behind the body.
        const Figures start = FiguresAt(glm::length(a_path[0].Velocity), a_style.Crouch);
        for (FootState& foot : feet)
        {
            const float local = Fraction(phase - foot.Offset);
            foot.Yaw = a_path[0].Yaw + foot.Side * k_toeOut;
            foot.Down = local < start.Duty;
            const float sinceMid = (local - start.Duty * 0.5f) / (start.Cadence * 0.5f);
            foot.Ball = NeutralBall(a_path[0], foot.Side, start.StepWidth) - a_path[0].Velocity * sinceMid;
            if (!foot.Down)
            {
                const float sinceLift = (local - start.Duty) / (start.Cadence * 0.5f);
                foot.LiftAnkle = PlantedAnkle(foot.Ball + a_path[0].Velocity * sinceLift, foot.Yaw, -start.ToeOff);
                foot.LiftAnkle -= a_path[0].Velocity * sinceLift;
                foot.LiftPitch = -start.ToeOff;
                foot.LiftYaw = foot.Yaw;
                foot.LiftPhase = start.Duty;
                foot.LiftRoot = a_path[0].Position - a_path[0].Velocity * sinceLift;
            }
            foot.LastPhase = local;
        }
    }

    // The body answers a change of acceleration over a moment, not at once: the lean, the sink
    // and the push follow the path's acceleration smoothed both ways in time.
    std::vector<Vec3> pushes(static_cast<size_t>(frames));
    {
        const float keep = std::exp(-interval / k_bodyResponse);
        Vec3 smoothed = a_path[0].Acceleration;
        for (int frame = 0; frame < frames; ++frame)
            pushes[static_cast<size_t>(frame)] = smoothed =
                smoothed * keep + a_path[static_cast<size_t>(frame)].Acceleration * (1.0f - keep);
        smoothed = pushes.back();
        for (int frame = frames - 1; frame >= 0; --frame)
            pushes[static_cast<size_t>(frame)] = smoothed =
                smoothed * keep + pushes[static_cast<size_t>(frame)] * (1.0f - keep);
    }

    std::vector<BodyFrame> body(static_cast<size_t>(frames));
    std::vector<float> lower(static_cast<size_t>(frames), 0.0f);
    for (int frame = 0; frame < frames; ++frame)
    {
        const float time = static_cast<float>(frame) * interval;
        PathFrame at = a_path[static_cast<size_t>(frame)];
        at.Acceleration = pushes[static_cast<size_t>(frame)];
        const float speed = glm::length(at.Velocity);
        // Speeding up, the runner already steps as it will at the speed it is heading for: short
        // quick steps out of a start rather than long walking ones.
        const float heading = glm::length(path.At(time + k_gaitLookahead).Velocity);
        Figures f = FiguresAt(std::max(speed, heading), a_style.Crouch);
        {
            // Going backward the foot lands on its ball and pushes off from it without rolling
            // up onto the toes, and sideways it stays flat; a foot swinging back under the body
            // rises less.
            const float along =
                speed > 0.1f ? glm::dot(at.Velocity / speed, Engine::YawRotation(at.Yaw) * Engine::k_forward) : 1.0f;
            f.HeelStrike *= along;
            f.ToeOff *= std::max(along, 0.0f);
            f.Clearance *= Engine::Lerp(k_backwardClearance, 1.0f, 0.5f + 0.5f * along);
        }
        float rate = loopRate > 0.0f ? loopRate : f.Cadence * 0.5f; // cycles a second

        // Standing still with both feet where they belong, the cycle waits.
        if (speed < k_standSpeed)
        {
            bool settled = true;
            for (const FootState& foot : feet)
                settled = settled && foot.Down &&
                          glm::length(foot.Ball - NeutralBall(at, foot.Side, f.StepWidth)) < k_settleTolerance &&
                          std::abs(Engine::DeltaAngle(foot.Yaw, at.Yaw + foot.Side * k_toeOut)) < 20.0f;
            if (settled)
                rate = 0.0f;
        }

        BodyFrame& out = body[static_cast<size_t>(frame)];
        for (size_t k = 0; k < 2; ++k)
        {
            FootState& foot = feet[k];
            const float local = Fraction(phase - foot.Offset);
            // A foot lands only as its cycle comes round and leaves once its share on the ground is
            // up, so that a change of speed never plants a foot in mid-air.
            const bool wrapped = local < foot.LastPhase - 0.5f;
            // A standing foot also leaves once the body has gone as far past it as a leg allows.
            const bool overreached =
                glm::length(foot.Ball - NeutralBall(at, foot.Side, f.StepWidth)) > 0.6f * k_maxStanceTravel;
            const bool down = foot.Down ? local < f.Duty && !wrapped && !overreached : wrapped;
            foot.LastPhase = local;
            // Where this foot will be at its next mid-stance.
            const float toMidStance = (down ? 0.0f : 1.0f) - local + f.Duty * 0.5f;
            const PathFrame then = path.At(time + (rate > 0.0f ? std::max(toMidStance, 0.0f) / rate : 0.0f));
            const Vec3 target = NeutralBall(then, foot.Side, f.StepWidth);
            const float targetYaw = then.Yaw + foot.Side * k_toeOut;
            if (down && !foot.Down && frame >= a_skip)
            {
                Engine::AnimationEvent step;
                step.Time = time - static_cast<float>(a_skip) * interval;
                step.FunctionName = k_footstepFunction;
                step.IntParameter = k == 0 ? k_leftFoot : k_rightFoot;
                step.FloatParameter = rate > 0.0f ? f.Duty / rate : 0.0f;
                clip->Events.push_back(std::move(step));
            }
            if (down && !foot.Down)
            {
                foot.Ball = target;
                foot.Yaw = targetYaw;
            }
            if (!down && foot.Down)
            {
                foot.LiftAnkle = out.Ankle[k] = body[static_cast<size_t>(std::max(frame - 1, 0))].Ankle[k];
                foot.LiftPitch = -f.ToeOff;
                foot.LiftYaw = foot.Yaw;
                foot.LiftPhase = local;
                foot.LiftRoot = at.Position;
            }
            foot.Down = down;

            float pitch = 0.0f;
            Vec3 ankle;
            float yaw = foot.Yaw;
            if (down)
            {
                const float u = local / std::max(f.Duty, 0.01f);
                const float flatFrom = Engine::LerpUnclamped(0.15f, 0.08f, f.Running);
                const float riseFrom = Engine::LerpUnclamped(0.6f, 0.4f, f.Running);
                if (u < flatFrom)
                    pitch = f.HeelStrike * (1.0f - u / flatFrom) * (1.0f - u / flatFrom);
                else if (u > riseFrom)
                {
                    const float rise = (u - riseFrom) / (1.0f - riseFrom);
                    pitch = -f.ToeOff * rise * rise;
                }
                ankle = PlantedAnkle(foot.Ball, foot.Yaw, pitch);
            }
            else
            {
                const float s = Engine::Clamp01((local - foot.LiftPhase) / std::max(1.0f - foot.LiftPhase, 0.01f));
                const float eased = Smooth(s);
                const Vec3 landing = PlantedAnkle(target, targetYaw, f.HeelStrike);
                const float reach = glm::length(Vec3{landing.x - foot.LiftAnkle.x, 0.0f, landing.z - foot.LiftAnkle.z});
                const float clearance = f.Clearance * Engine::Clamp(reach / 0.6f, 0.35f, 1.0f);
                // Running, the heel kicks up early in the swing; walking, the arc is even.
                const float arc = std::sin(Engine::k_pi * std::pow(s, Engine::LerpUnclamped(1.0f, 0.65f, f.Running)));
                // Early in the swing the foot goes with the body, as the knee folds under the hips;
                // late in it the foot reaches for where it will land.
                const Vec3 carried =
                    at.Position + (foot.LiftAnkle - foot.LiftRoot) * (1.0f - eased) + (landing - then.Position) * eased;
                const Vec3 reached = foot.LiftAnkle + (landing - foot.LiftAnkle) * eased;
                ankle = carried + (reached - carried) * Smooth(s * s) + Vec3{0.0f, clearance * arc, 0.0f};
                pitch = Engine::LerpUnclamped(foot.LiftPitch, f.HeelStrike, Smooth(s));
                yaw = foot.LiftYaw + Engine::DeltaAngle(foot.LiftYaw, targetYaw) * eased;
                // Keep the toes and heel above the ground.
                const Quat rotation = FootRotation(yaw, pitch);
                const float toeY = (ankle + rotation * Vec3{0.0f, k_toeHeight - k_ankleHeight, k_toeForward}).y;
                const float heelY = (ankle + rotation * Vec3{0.0f, -k_ankleHeight, -k_heelBack}).y;
                ankle.y += std::max({0.0f, k_toeHeight - toeY, -heelY});
            }
            out.Ankle[k] = ankle;
            out.FootYaw[k] = yaw;
            const Quat footRotation = FootRotation(yaw, pitch);
            const BodyJoint footJoint = k == 0 ? BodyJoint::LeftFoot : BodyJoint::RightFoot;
            const BodyJoint toeJoint = k == 0 ? BodyJoint::LeftToes : BodyJoint::RightToes;
            out.World[static_cast<size_t>(Index(footJoint))] = footRotation;
            // Toes stay flat on the ground while the heel rises over them.
            out.World[static_cast<size_t>(Index(toeJoint))] =
                down && pitch < 0.0f ? Engine::YawRotation(yaw)
                                     : footRotation * Rx(pitch < 0.0f ? -0.3f * pitch : 0.0f);
            out.KneeYaw[k] = at.Yaw + Engine::DeltaAngle(at.Yaw, yaw) * 0.5f;
        }

        // Hips: up at mid-stance walking, down at mid-stance running; toward the standing foot.
        const float cycle = phase - feet[0].Offset;
        const float bobWave = std::cos(4.0f * Engine::k_pi * (cycle - f.Duty * 0.5f));
        const float bob = 0.5f * f.Bob * bobWave * (1.0f - 2.0f * f.Running);
        const float breath = std::sin(2.0f * Engine::k_pi * a_style.BreathRate * time) * (1.0f - f.Moving);
        const float settle = std::sin(Engine::k_pi * time / clip->Length);
        const float shift = a_style.WeightShift * settle * settle * (1.0f - f.Moving);
        const float sway = -f.Sway * std::cos(2.0f * Engine::k_pi * (cycle - f.Duty * 0.5f)) + shift;
        const Quat facing = Engine::YawRotation(at.Yaw);
        const float sink =
            std::min(k_brakingSink * std::max(0.0f, -glm::dot(at.Acceleration, facing * Engine::k_forward)) +
                         k_cuttingSink * std::abs(glm::dot(at.Acceleration, facing * Engine::k_right)),
                     Engine::LerpUnclamped(k_walkMostSink, k_runMostSink, f.Running));
        out.Pelvis = at.Position + Vec3{0.0f, k_pelvisRestHeight - f.Drop - sink + bob + 0.003f * breath, 0.0f} +
                     facing * Vec3{sway, 0.0f, 0.0f} + at.Acceleration * k_pushReach;
        const float twist = -k_pelvisTwist * f.Moving * std::cos(2.0f * Engine::k_pi * cycle);
        const float tilt = a_style.Crouch ? 12.0f : 0.0f;
        out.PelvisRotation = facing * Ry(twist) * Rx(tilt);

        // How far the hips must come down for the legs to reach the feet.
        for (size_t k = 0; k < 2; ++k)
        {
            const Vec3 hip = out.Pelvis + out.PelvisRotation * Vec3{feet[k].Side * k_hipHalfWidth, -0.04f, 0.0f};
            const Vec3 toAnkle = out.Ankle[k] - hip;
            const float across = std::hypot(toAnkle.x, toAnkle.z);
            if (!feet[k].Down)
                continue; // a swinging leg may fold or straighten; only a standing one holds the hips
            if (across < k_legReach)
            {
                const float highest = out.Ankle[k].y + std::sqrt(k_legReach * k_legReach - across * across);
                lower[static_cast<size_t>(frame)] = std::max(lower[static_cast<size_t>(frame)], hip.y - highest);
            }
            else
                lower[static_cast<size_t>(frame)] = std::max(lower[static_cast<size_t>(frame)], hip.y - out.Ankle[k].y);
        }

        // Trunk: into acceleration and turns, against the pelvis; the head level.
        const Vec3 forward = facing * Engine::k_forward;
        const Vec3 right = facing * Engine::k_right;
        const float push = glm::dot(at.Acceleration, forward);
        const float lean = Engine::Clamp(k_leanPerSpeed * glm::dot(at.Velocity, forward) +
                                             (push > 0.0f ? k_leanPerAcceleration : k_leanPerBraking) * push,
                                         -8.0f, 30.0f) +
                           (a_style.Crouch ? k_crouchLean - tilt : 0.0f) + 1.2f * breath;
        const float roll =
            Engine::Clamp(k_turnLean * std::atan2(glm::dot(at.Acceleration, right), 9.81f) * Engine::k_radToDeg +
                              k_sideLeanPerSpeed * glm::dot(at.Velocity, right),
                          -20.0f, 20.0f);
        const std::array<BodyJoint, 3> spine = {BodyJoint::Spine, BodyJoint::Chest, BodyJoint::UpperChest};
        const std::array<float, 3> leanShare = {0.4f, 0.7f, 1.0f};
        const std::array<float, 3> twistShare = {0.4f, 1.0f - 0.6f * k_counterRotation, 1.0f - k_counterRotation};
        for (size_t k = 0; k < 3; ++k)
            out.World[static_cast<size_t>(Index(spine[k]))] =
                facing * Ry(twist * twistShare[k]) * Rz(-roll * leanShare[k]) * Rx(tilt + lean * leanShare[k]);
        const Quat chest = out.World[static_cast<size_t>(Index(BodyJoint::UpperChest))];
        const Quat head = facing * Ry(shift * k_glancePerShift) * Rx(a_style.Crouch ? 10.0f : 0.0f);
        out.World[static_cast<size_t>(Index(BodyJoint::Neck))] = Engine::Slerp(chest, head, 0.5f);
        out.World[static_cast<size_t>(Index(BodyJoint::Head))] = head;

        // Arms against the legs: each is forward as the other side's foot lands.
        const float swing = f.ArmSwing * std::cos(2.0f * Engine::k_pi * cycle);
        const float spread = Engine::LerpUnclamped(8.0f, 14.0f, f.Running);
        const float ahead = 6.0f * f.Running;
        for (const float side : {-1.0f, 1.0f})
        {
            const bool left = side < 0.0f;
            const float alpha = (left ? -swing : swing) + ahead;
            const float bend = f.Elbow + 12.0f * std::max(0.0f, alpha) / std::max(f.ArmSwing, 1.0f);
            const Quat hang = Rz(left ? 90.0f - spread : -(90.0f - spread));
            const auto joint = [&](BodyJoint a_left, BodyJoint a_right) -> Quat&
            { return out.World[static_cast<size_t>(Index(left ? a_left : a_right))]; };
            joint(BodyJoint::LeftShoulder, BodyJoint::RightShoulder) = chest;
            joint(BodyJoint::LeftUpperArm, BodyJoint::RightUpperArm) = chest * Rx(-alpha) * hang;
            const Quat fore = chest * Rx(-alpha - bend) * hang;
            joint(BodyJoint::LeftLowerArm, BodyJoint::RightLowerArm) = fore;
            joint(BodyJoint::LeftHand, BodyJoint::RightHand) = fore;
        }

        phase += rate * interval;
    }

    // Lower the hips smoothly wherever a leg would not reach: the most over a few frames either
    // side, averaged.
    std::vector<float> held(lower.size());
    constexpr int k_window = 2;
    for (int frame = 0; frame < frames; ++frame)
    {
        float most = 0.0f;
        for (int other = std::max(0, frame - k_window); other <= std::min(frames - 1, frame + k_window); ++other)
            most = std::max(most, lower[static_cast<size_t>(other)]);
        held[static_cast<size_t>(frame)] = most;
    }
    for (int frame = 0; frame < frames; ++frame)
    {
        float sum = 0.0f;
        int count = 0;
        for (int other = std::max(0, frame - k_window); other <= std::min(frames - 1, frame + k_window);
             ++other, ++count)
            sum += held[static_cast<size_t>(other)];
        body[static_cast<size_t>(frame)].Pelvis.y -= sum / static_cast<float>(count);
    }

    // Legs by IK, then every joint's rotation local to its parent.
    const auto& skeleton = *HumanSkeleton();
    const int joints = skeleton.JointCount();
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    std::vector<Engine::RootFrame> root;
    positions.reserve(static_cast<size_t>(frames * joints));
    rotations.reserve(static_cast<size_t>(frames * joints));
    for (int frame = a_skip; frame < frames; ++frame)
    {
        BodyFrame& b = body[static_cast<size_t>(frame)];
        b.World[static_cast<size_t>(Index(BodyJoint::Hips))] = b.PelvisRotation;
        for (size_t k = 0; k < 2; ++k)
        {
            const float side = k == 0 ? -1.0f : 1.0f;
            const BodyJoint thigh = k == 0 ? BodyJoint::LeftUpperLeg : BodyJoint::RightUpperLeg;
            const BodyJoint shin = k == 0 ? BodyJoint::LeftLowerLeg : BodyJoint::RightLowerLeg;
            const Quat kneeFrame = Engine::YawRotation(b.KneeYaw[k]);
            Engine::TwoBoneChain chain;
            chain.Root = b.Pelvis + b.PelvisRotation * Vec3{side * k_hipHalfWidth, -0.04f, 0.0f};
            chain.RootRotation = kneeFrame * Rx(-15.0f);
            chain.Middle = chain.Root + chain.RootRotation * Vec3{0.0f, -k_thighLength, 0.0f};
            chain.MiddleRotation = kneeFrame * Rx(15.0f);
            chain.End = chain.Middle + chain.MiddleRotation * Vec3{0.0f, -k_shinLength, 0.0f};
            const auto solved = Engine::SolveTwoBoneIK(chain, b.Ankle[k], 1.0f, kneeFrame * Engine::k_forward);
            b.World[static_cast<size_t>(Index(thigh))] = solved.RootRotation;
            b.World[static_cast<size_t>(Index(shin))] = solved.MiddleRotation;
        }
        for (int joint = 0; joint < joints; ++joint)
        {
            const int parent = skeleton.Parent(joint);
            const Quat world = b.World[static_cast<size_t>(joint)];
            rotations.push_back(
                parent < 0 ? world : Engine::NormalizeSafe(glm::inverse(b.World[static_cast<size_t>(parent)]) * world));
            positions.push_back(parent < 0 ? b.Pelvis : skeleton.RestPose()[static_cast<size_t>(joint)].Position);
        }
        const PathFrame& at = a_path[static_cast<size_t>(frame)];
        root.push_back(Engine::RootFrame{at.Position, Engine::YawRotation(at.Yaw)});
    }
    clip->SortEvents();
    clip->SetTracks(skeleton.JointNames(), frames - a_skip, std::move(positions), std::move(rotations));
    clip->SetRootTrack(std::move(root));
    return clip;
}
} // namespace

std::shared_ptr<Engine::AnimationClip> SynthesiseGait(std::string a_name, const std::vector<PathFrame>& a_path,
                                                      const GaitStyle& a_style, float a_frameRate)
{
    if (a_path.size() < 2)
    {
        auto clip = std::make_shared<Engine::AnimationClip>();
        clip->Name = std::move(a_name);
        clip->FrameRate = a_frameRate;
        return clip;
    }
    if (!a_style.Loop)
        return Synthesise(std::move(a_name), a_path, a_style, a_frameRate, 0.0f, 0);
    // A loop is made twice over and its second pass kept: by then every foot is where the cycle
    // puts it, so the last frame matches the first.
    const float length = static_cast<float>(a_path.size() - 1) / a_frameRate;
    const float cycles = length * FiguresAt(glm::length(a_path[0].Velocity), a_style.Crouch).Cadence * 0.5f;
    const float rate = std::max(1.0f, std::round(cycles)) / length;
    const size_t skip = a_path.size() - 1;
    std::vector<PathFrame> twice;
    twice.reserve(skip + a_path.size());
    for (size_t frame = 0; frame < skip; ++frame)
    {
        PathFrame earlier = a_path[frame];
        earlier.Position = a_path[0].Position - a_path[0].Velocity * (static_cast<float>(skip - frame) / a_frameRate);
        twice.push_back(earlier);
    }
    twice.insert(twice.end(), a_path.begin(), a_path.end());
    return Synthesise(std::move(a_name), twice, a_style, a_frameRate, rate, static_cast<int>(skip));
}
} // namespace Content
