#include "content/motion/parkour_moves.h"

#include "content/body/skeleton.h"
#include "content/parkour_settings.h"

#include <algorithm>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Kind = Vantrel::VZAnimationEventType;

// The obstacle each move is authored over, metres; the front face stands `Front` ahead of where
// the move begins.
struct Authored
{
    float Front, Height, Depth;
    float Lowest; // the lowest top of the kind, onto which warping sinks the move
};

MoveKey Pose(float a_time, float a_forward, float a_drop, float a_lean, Vec2 a_left, Vec2 a_right, float a_arms,
             float a_elbow = 25.0f)
{
    MoveKey key;
    key.Time = a_time;
    key.Forward = a_forward;
    key.Drop = a_drop;
    key.Lean = a_lean;
    key.Left = a_left;
    key.Right = a_right;
    key.ArmForward = a_arms;
    key.ArmSpread = 15.0f;
    key.Elbow = a_elbow;
    return key;
}

// As the locomotion stands, or mid-stride in its run.
MoveKey Standing(float a_time, float a_forward, float a_rise = 0.0f)
{
    MoveKey key = Pose(a_time, a_forward, 0.0f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 20.0f);
    key.Rise = a_rise;
    key.ArmSpread = 10.0f;
    return key;
}
MoveKey Running(float a_time, float a_forward)
{
    MoveKey key = Pose(a_time, a_forward, 0.05f, 9.0f, {0.25f, 0.0f}, {-0.3f, 0.12f}, 0.0f, 80.0f);
    key.RightPitch = -25.0f;
    key.ArmSpread = 10.0f;
    return key;
}

// Contacts on the obstacle in the clip's space and one action ending at each.
KivEditor::EventMarker Marker(const std::string& a_event, float a_length, const std::vector<float>& a_times,
                              const std::vector<Vec3>& a_contacts, float a_windup, float a_followThrough)
{
    std::vector<Kiv::EventContact> contacts;
    std::vector<float> actions;
    float previous = a_times.front() - 0.1f;
    for (size_t i = 0; i < a_times.size(); ++i)
    {
        contacts.emplace_back(a_contacts[i], 0.0f);
        actions.push_back(a_times[i] - previous);
        previous = a_times[i];
    }
    KivEditor::EventMarker marker(-1, a_times.front(), std::move(contacts), std::move(actions), a_windup,
                                  a_followThrough, std::max(0.0f, a_length - a_times.back() - a_followThrough));
    marker.EventName = a_event;
    return marker;
}

MoveClip Finish(const std::string& a_name, const std::vector<MoveKey>& a_keys, KivEditor::EventMarker a_marker,
                Vec2 a_free)
{
    MoveClip move;
    move.Clip = MakeMoveClip(a_name, a_keys);
    move.Marker = std::move(a_marker);
    // Through the obstacle's space the character neither falls nor collides; its feet are its own.
    move.UserTags = {{"DisableGravity", a_free},
                     {"DisableCollision", a_free},
                     {"DisableFootPlacement", {a_free.x - 0.05f, a_free.y + 0.05f}}};
    return move;
}

// Toes pointed down while a foot hangs on the face, so that they stay out of it.
constexpr float k_toesDown = -30.0f;

// A key placed in the obstacle's space: the root, the hip joints' height and both ankles (z and
// height) in metres from the ground, rather than relative to the root as a key holds them; the
// pitches are degrees of toe up.
MoveKey Place(float a_time, float a_root, float a_rise, float a_hips, float a_lean, Vec2 a_left, Vec2 a_right,
              float a_arms, float a_elbow, float a_leftPitch, float a_rightPitch)
{
    const auto local = [&](Vec2 a_ankle) { return Vec2{a_ankle.x - a_root, a_ankle.y - a_rise - k_ankleHeight}; };
    MoveKey key = Pose(a_time, a_root, a_rise + k_hipJointHeight - a_hips, a_lean, local(a_left), local(a_right),
                       a_arms, a_elbow);
    key.Rise = a_rise;
    key.LeftPitch = a_leftPitch;
    key.RightPitch = a_rightPitch;
    return key;
}

// Over a low box: a hand on the top, the legs swing through above it, and down beyond.
MoveClip Over(const std::string& a_name, bool a_running, const Authored& a_box, bool a_fence)
{
    const float h = a_box.Height;
    const float f = a_box.Front;
    const float back = f + a_box.Depth;
    const float land = back + (a_fence ? 0.8f : 0.8f);
    const float lift = h - 0.76f;            // hips above standing as the hands come down on the top
    const float s = a_running ? 1.0f : 1.5f; // a standing start takes longer
    // A fence above the head is climbed with a foot planted on its face, which takes a little longer
    // when the top is far above the hands' reach.
    const bool wallStep = h > 1.2f;
    const float climb = h > 2.0f ? 0.12f * s : 0.0f;
    const float t1 = 0.32f * s + climb, t2 = t1 + 0.16f * s, t3 = t2 + 0.2f * s;
    // The root leaves the ground with the body and comes down with it, so that warping it onto a
    // lower or higher top scales the flight rather than sinking the take-off into the ground.
    const float flight = 0.5f * h;
    std::vector<MoveKey> keys;
    keys.push_back(a_running ? Running(0.0f, 0.0f) : Standing(0.0f, 0.0f));
    MoveKey plant = Pose(0.18f * s, f - 0.55f, 0.14f, 25.0f, {0.2f, 0.0f}, {-0.2f, 0.1f}, 55.0f, 30.0f);
    keys.push_back(plant);
    if (wallStep)
    {
        // The leading foot on the face, its sole against it, the arms reaching for the top.
        const float foot = std::min(0.35f * h, 1.0f);
        keys.push_back(Place(plant.Time + 0.4f * (t1 - plant.Time), f - 0.35f, 0.6f * foot, foot + 0.75f, 30.0f,
                             {f - 0.55f, std::max(k_ankleHeight + 0.1f, foot - 0.35f)}, {f - 0.14f, foot}, 150.0f,
                             15.0f, k_toesDown, 45.0f));
    }
    // Hands on the front edge, the hips high over it and the knees drawn up. Leaning well over the
    // top, so that the hands reach down to it; the feet stay behind the front face until they are
    // above the top, so that no toe or knee cuts its edge.
    MoveKey hands =
        Pose(t1, f, flight - lift, 65.0f, {-0.2f, h + 0.3f - flight}, {-0.3f, h + 0.4f - flight}, 85.0f, 10.0f);
    hands.Rise = flight;
    keys.push_back(hands);
    MoveKey clear =
        Pose(t2, back, flight - lift, 25.0f, {0.35f, h + 0.25f - flight}, {0.3f, h + 0.5f - flight}, 45.0f, 20.0f);
    clear.Rise = flight;
    keys.push_back(clear);
    MoveKey down = Pose(t3, land, 0.14f, 15.0f, {0.1f, 0.0f}, {-0.15f, 0.08f}, 20.0f, 35.0f);
    keys.push_back(down);
    keys.push_back(a_running ? Running(t3 + 0.3f, land + 1.3f) : Standing(t3 + 0.45f, land + 0.4f));
    const float length = keys.back().Time;
    KivEditor::EventMarker marker =
        Marker(a_name, length, {t1, t2, t3}, {{0, h, f}, {0, h, back}, {0, 0, land}}, t1 - 0.15f, 0.15f);
    return Finish(a_name, keys, marker, {plant.Time - 0.05f, t3 + 0.05f});
}

// Onto a platform: jump, hands on the edge, pull up with the legs hanging along the face, bring the
// leading knee up behind the face and the foot onto the top, rise on it and stand up there. The
// legs stay behind the face until the knee is above the top, so that no knee or toe cuts the edge.
MoveClip Onto(const std::string& a_name, bool a_running, const Authored& a_box)
{
    const float h = a_box.Height;
    const float f = a_box.Front;
    const float s = a_running ? 1.0f : 1.4f;
    const float reach = 0.25f * s, hang = 0.45f * s, pull = hang + 0.2f * s, press = pull + 0.12f * s,
                kneeUp = press + 0.12f * s, step = kneeUp + 0.11f * s, up = step + 0.12f * s;
    // The lowest top the move is warped onto sinks it by this much: the feet never go lower than
    // this in the move's own space, so that they stay on or above the ground there.
    const float sink = h - a_box.Lowest;
    const float floor = k_ankleHeight + sink;
    const float standingHips = k_hipJointHeight + sink;
    // Hanging with the hips a metre below the top, or with a hop onto the face below a lower top.
    const float hangHips = std::max(standingHips, h - 1.0f);
    const float hangFeet = std::max(floor, hangHips - 0.82f);
    const float hanging = hangFeet > k_ankleHeight + 0.05f ? k_toesDown : 0.0f;
    // The root goes up with the body on the jump, so that warping it onto another top scales the
    // jump rather than sinking the run-up into the ground.
    const float hangRise = hangHips - k_hipJointHeight;
    // Arms overhead to a top far above the shoulders, forward to one near them.
    const float hangArms = h - hangHips > 0.8f ? 165.0f : 120.0f;
    const auto feet = [floor](float a_height) { return std::max(floor, a_height); };
    std::vector<MoveKey> keys;
    keys.push_back(a_running ? Running(0.0f, 0.0f) : Standing(0.0f, 0.0f));
    keys.push_back(Pose(reach, f - 0.75f, 0.15f, 15.0f, {0.15f, 0.0f}, {-0.15f, 0.05f}, 60.0f, 30.0f));
    // Hanging off the ground, the body close to the face and the feet on it.
    const float close = std::clamp((hangFeet - floor) / 0.4f, 0.0f, 1.0f) * 0.15f;
    keys.push_back(Place(hang, f - 0.45f + close, hangRise, hangHips, 5.0f, {f - 0.3f + close, hangFeet},
                         {f - 0.4f + close, hangFeet + 0.03f}, hangArms, 15.0f, hanging, hanging));
    // Chest over the edge, pressing on the top, the legs straight down the face.
    // Over a top below the hips the trunk bows down to it, the knees bent and the hips kept back from
    // the face, and the arms straight down to the top.
    const float bow = std::clamp(2.5f * (standingHips - h), 0.0f, 1.0f);
    const float pullHips = std::max(h, standingHips - 0.25f * bow);
    const float pullRoot = f - 0.3f - 0.15f * bow;
    keys.push_back(Place(pull, pullRoot, hangRise, pullHips, 50.0f + 30.0f * bow, {pullRoot, feet(pullHips - 0.8f)},
                         {pullRoot - 0.05f, feet(pullHips - 0.82f)}, 25.0f + 55.0f * bow, 40.0f - 30.0f * bow,
                         k_toesDown, k_toesDown));
    // Pressed up on straight arms, the legs still straight, until the hips are well above the top:
    // only then can a knee bend without reaching into the face below it.
    keys.push_back(Place(press, f - 0.25f, std::max(0.3f * h, hangRise), h + 0.45f, 55.0f, {f - 0.3f, h - 0.38f},
                         {f - 0.33f, h - 0.4f}, 10.0f, 5.0f, k_toesDown, k_toesDown));
    // The leading knee up, its foot just behind the face.
    keys.push_back(Place(kneeUp, f - 0.2f, std::max(0.5f * h, hangRise), h + 0.5f, 45.0f, {f - 0.15f, h + 0.05f},
                         {f - 0.3f, h - 0.34f}, 15.0f, 15.0f, 0.0f, k_toesDown));
    // The leading foot on the top, the trailing leg straight down the face.
    keys.push_back(Place(step, f - 0.05f, std::max(0.75f * h, hangRise), h + 0.55f, 40.0f,
                         {f + 0.12f, h + k_ankleHeight}, {f - 0.25f, h - 0.3f}, 20.0f, 30.0f, 0.0f, k_toesDown));
    // Up on the leading leg; the trailing foot comes over the edge with its knee above the top.
    keys.push_back(Place(up, f + 0.3f, h, h + 0.72f, 25.0f, {f + 0.12f, h + k_ankleHeight}, {f - 0.1f, h + 0.15f},
                         20.0f, 30.0f, 0.0f, 0.0f));
    keys.push_back(Standing(up + 0.3f * s, f + 0.65f, h));
    const float length = keys.back().Time;
    // The move follows through until the body is up on the top: a run held on may take over from
    // there, never while the body still hangs on the face.
    const float upTop = up + 0.05f * s;
    KivEditor::EventMarker marker = Marker(a_name, length, {hang}, {{0, h, f}}, hang - 0.15f, upTop - hang);
    return Finish(a_name, keys, marker, {reach - 0.05f, up});
}

Authored Obstacle(Kind a_kind, bool a_running)
{
    const float front = a_running ? 1.4f : 0.8f;
    switch (a_kind)
    {
    case Kind::parkour_vaultlow: return {front, 0.8f, 0.5f, 0.5f};
    case Kind::parkour_mantlelow: return {front, 0.8f, 3.0f, 0.5f};
    case Kind::parkour_vaultfenceclear: return {front, 1.6f, 0.25f, 1.4f};
    case Kind::parkour_mantle: return {front, 1.8f, 3.0f, 1.4f};
    case Kind::parkour_vaultfenceclear_reallyhigh: return {front, 2.8f, 0.25f, 2.6f};
    default: return {front, 2.8f, 3.0f, 2.6f};
    }
}
} // namespace

std::vector<MoveClip> ParkourMoveClips()
{
    std::vector<MoveClip> moves;
    for (const ParkourMove& move : ParkourMoves())
    {
        const Authored box = Obstacle(move.Kind, move.Running);
        switch (move.Kind)
        {
        case Kind::parkour_vaultlow: moves.push_back(Over(move.Name, move.Running, box, false)); break;
        case Kind::parkour_vaultfenceclear:
        case Kind::parkour_vaultfenceclear_reallyhigh: moves.push_back(Over(move.Name, move.Running, box, true)); break;
        default: moves.push_back(Onto(move.Name, move.Running, box)); break;
        }
    }
    return moves;
}
} // namespace Content
