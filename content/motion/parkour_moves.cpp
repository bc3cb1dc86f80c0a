#include "content/motion/parkour_moves.h"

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

// Over a low box: a hand on the top, the legs swing through above it, and down beyond.
MoveClip Over(const std::string& a_name, bool a_running, const Authored& a_box, bool a_fence)
{
    const float h = a_box.Height;
    const float f = a_box.Front;
    const float back = f + a_box.Depth;
    const float land = back + (a_fence ? 0.8f : 0.8f);
    const float lift = h - 0.76f;            // hips above standing as the hands come down on the top
    const float s = a_running ? 1.0f : 1.5f; // a standing start takes longer
    const float t1 = 0.32f * s, t2 = t1 + 0.16f * s, t3 = t2 + 0.2f * s;
    std::vector<MoveKey> keys;
    keys.push_back(a_running ? Running(0.0f, 0.0f) : Standing(0.0f, 0.0f));
    MoveKey plant = Pose(0.18f * s, f - 0.55f, 0.14f, 25.0f, {0.2f, 0.0f}, {-0.2f, 0.1f}, 55.0f, 30.0f);
    keys.push_back(plant);
    // Hands on the front edge, the hips high over it and the knees drawn up. Leaning well over the
    // top, so that the hands reach down to it; the feet stay behind the front face until they are
    // above the top, so that no toe or knee cuts its edge.
    MoveKey hands = Pose(t1, f, -lift, 65.0f, {-0.2f, h + 0.3f}, {-0.3f, h + 0.4f}, 85.0f, 10.0f);
    keys.push_back(hands);
    MoveKey clear = Pose(t2, back, -lift, 25.0f, {0.35f, h + 0.2f}, {0.3f, h + 0.3f}, 45.0f, 20.0f);
    keys.push_back(clear);
    MoveKey down = Pose(t3, land, 0.14f, 15.0f, {0.1f, 0.0f}, {-0.15f, 0.08f}, 20.0f, 35.0f);
    keys.push_back(down);
    keys.push_back(a_running ? Running(t3 + 0.3f, land + 1.3f) : Standing(t3 + 0.45f, land + 0.4f));
    const float length = keys.back().Time;
    KivEditor::EventMarker marker =
        Marker(a_name, length, {t1, t2, t3}, {{0, h, f}, {0, h, back}, {0, 0, land}}, t1 - 0.15f, 0.15f);
    return Finish(a_name, keys, marker, {plant.Time - 0.05f, t3 + 0.05f});
}

// Onto a platform: jump, hands on the edge, pull up, a knee on top and stand up there.
MoveClip Onto(const std::string& a_name, bool a_running, const Authored& a_box)
{
    const float h = a_box.Height;
    const float f = a_box.Front;
    const float s = a_running ? 1.0f : 1.4f;
    const float reach = 0.25f * s, hang = 0.45f * s, pull = hang + 0.3f * s, kneel = pull + 0.25f * s;
    std::vector<MoveKey> keys;
    keys.push_back(a_running ? Running(0.0f, 0.0f) : Standing(0.0f, 0.0f));
    keys.push_back(Pose(reach, f - 0.75f, 0.15f, 15.0f, {0.15f, 0.0f}, {-0.15f, 0.05f}, 60.0f, 30.0f));
    // Hanging from the edge with a foot against the wall: hips a metre below the top.
    const float hangLift = std::max(0.0f, h - 1.0f - 0.95f);
    // The legs nearly straight, so that the knees stay out of the wall.
    MoveKey hanging = Pose(hang, f - 0.35f, -hangLift, 5.0f, {0.1f, std::max(0.1f, h - 1.6f)},
                           {-0.05f, std::max(0.0f, h - 1.75f)}, 165.0f, 15.0f);
    hanging.LeftPitch = 20.0f;
    keys.push_back(hanging);
    // Chest over the edge, the feet against the wall below it.
    MoveKey over = Pose(pull, f - 0.25f, -(h - 0.85f), 50.0f, {-0.15f, h - 0.5f}, {-0.2f, h - 0.65f}, 25.0f, 40.0f);
    keys.push_back(over);
    // The hips stay behind the face while the leading foot comes up over the edge and the other
    // pushes against the wall below it.
    // The root has climbed half way by then; hips and feet are placed as if it had not.
    const float climbed = 0.5f * h;
    MoveKey step = Pose((pull + kneel) * 0.5f, f - 0.15f, climbed - (h - 0.75f), 40.0f, {0.15f, h + 0.15f - climbed},
                        {-0.1f, h - 0.45f - climbed}, 22.0f, 35.0f);
    step.Rise = climbed;
    keys.push_back(step);
    // Over the top, kneeling on the trailing leg, its shin along the top.
    MoveKey knee = Pose(kneel, f + 0.3f, 0.45f, 30.0f, {0.25f, 0.0f}, {-0.35f, 0.08f}, 20.0f, 30.0f);
    knee.Rise = h;
    knee.RightPitch = 0.0f;
    keys.push_back(knee);
    keys.push_back(Standing(kneel + 0.35f * s, f + 0.65f, h));
    const float length = keys.back().Time;
    // The move follows through until the knee is on the top: a run held on may take over from there,
    // never while the body still hangs on the face.
    const float upTop = kneel + 0.1f * s;
    KivEditor::EventMarker marker = Marker(a_name, length, {hang}, {{0, h, f}}, hang - 0.15f, upTop - hang);
    return Finish(a_name, keys, marker, {reach - 0.05f, kneel});
}

Authored Obstacle(Kind a_kind, bool a_running)
{
    const float front = a_running ? 1.4f : 0.8f;
    switch (a_kind)
    {
    case Kind::parkour_vaultlow: return {front, 0.8f, 0.5f};
    case Kind::parkour_mantlelow: return {front, 0.8f, 3.0f};
    case Kind::parkour_vaultfenceclear: return {front, 1.6f, 0.25f};
    case Kind::parkour_mantle: return {front, 1.8f, 3.0f};
    case Kind::parkour_vaultfenceclear_reallyhigh: return {front, 2.8f, 0.25f};
    default: return {front, 2.8f, 3.0f};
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
