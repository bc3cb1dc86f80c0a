/*
 * Writes a clip, or a skeleton at rest, as BVH text. WriteBvh fills a Writer with a local position
 * and rotation for each joint and frame, and Save then chooses channel orders, prints the
 * hierarchy and prints one row of numbers per frame. Stored values stay in the engine's axes and
 * metres; they are mirrored and scaled only while saving. The orders have to be chosen first,
 * because the hierarchy and the rows both depend on them.
 */
#include "content/motion/bvh_writer.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <fstream>

namespace Content
{
namespace
{
using Engine::Quat;
using Engine::Vec3;

constexpr float k_centimetres = 100.0f;

// The file's axes: x mirrored, centimetres. A rotation mirrors to (w, x, -y, -z) either way.
Vec3 FilePosition(const Vec3& a_p) { return Vec3{-a_p.x, a_p.y, a_p.z} * k_centimetres; }
// Mirroring x reverses the sense of turns about y and z but leaves turns about x alone, hence the
// two changed signs.
Quat FileRotation(const Quat& a_q) { return Quat{a_q.w, a_q.x, -a_q.y, -a_q.z}; }

// Rotation channel orders: a reader composes the channels in the order written. Each joint takes
// the order whose middle axis stays furthest from a quarter turn over the clip, so that no frame
// meets gimbal lock.
struct Order
{
    const char* Channels;
    std::array<int, 3> Axes; // 0 x, 1 y, 2 z, first applied outermost
    void (*Extract)(const glm::mat4&, float&, float&, float&);
};
// The three parts of a row must describe the same order: Channels is what a reader follows,
// Extract yields the angles and Axes rebuilds the rotation from them. RoundTripError compares only
// Extract with Axes, so a wrong Channels string would not show up there.
const std::array<Order, 6> k_orders = {{
    {"Zrotation Xrotation Yrotation",
     {2, 0, 1},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleZXY(m, a, b, c); }},
    {"Zrotation Yrotation Xrotation",
     {2, 1, 0},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleZYX(m, a, b, c); }},
    {"Xrotation Yrotation Zrotation",
     {0, 1, 2},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleXYZ(m, a, b, c); }},
    {"Xrotation Zrotation Yrotation",
     {0, 2, 1},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleXZY(m, a, b, c); }},
    {"Yrotation Xrotation Zrotation",
     {1, 0, 2},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleYXZ(m, a, b, c); }},
    {"Yrotation Zrotation Xrotation",
     {1, 2, 0},
     [](const glm::mat4& m, float& a, float& b, float& c) { glm::extractEulerAngleYZX(m, a, b, c); }},
}};

Vec3 Axis(int a_axis) { return a_axis == 0 ? Vec3{1, 0, 0} : a_axis == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1}; }

// Angles in radians, in channel order.
std::array<float, 3> Angles(const Order& a_order, const Quat& a_fileRotation)
{
    std::array<float, 3> angles{};
    a_order.Extract(glm::mat4_cast(a_fileRotation), angles[0], angles[1], angles[2]);
    return angles;
}

// The inverse of Angles, up to the quaternion's sign. Each turn is multiplied on the right, so the
// first channel ends up outermost, as in the file.
Quat Compose(const Order& a_order, const std::array<float, 3>& a_angles)
{
    Quat q = Engine::QuatIdentity();
    for (size_t i = 0; i < 3; ++i)
        q = q * glm::angleAxis(a_angles[i], Axis(a_order.Axes[i]));
    return q;
}

// How far the angles written at a given precision land from the rotation: 1 - |dot|.
float RoundTripError(const Order& a_order, const Quat& a_fileRotation)
{
    std::array<float, 3> angles = Angles(a_order, a_fileRotation);
    // Rounds to five decimals of a degree, the precision Save prints, so the error includes what
    // the text loses.
    for (float& angle : angles)
        angle = glm::radians(std::round(glm::degrees(angle) * 1e5f) * 1e-5f);
    // The absolute value is needed because q and -q are the same rotation.
    return 1.0f - std::abs(glm::dot(Compose(a_order, angles), glm::normalize(a_fileRotation)));
}

// One joint of the file: the root above the skeleton (-1) or a skeleton joint.
struct FileJoint
{
    int Joint = -1;
    int Order = 0;
};

// Holds the file's joints as local transforms: construct it, overwrite what the clip provides
// through Local, then call Save. It keeps only a reference to the skeleton, which must outlive it.
class Writer
{
public:
    Writer(const Engine::Skeleton& a_skeleton, int a_frames, float a_frameInterval)
        : m_skeleton(a_skeleton),
          m_frames(a_frames),
          m_interval(a_frameInterval)
    {
        m_rotations.assign(static_cast<size_t>(a_skeleton.JointCount() + 1) * static_cast<size_t>(a_frames),
                           Engine::QuatIdentity());
        m_positions.assign(m_rotations.size(), Vec3{0.0f});
        for (int joint = 0; joint < a_skeleton.JointCount(); ++joint)
            for (int frame = 0; frame < a_frames; ++frame)
            {
                // A joint that no track overwrites therefore stays at its rest offset with an
                // identity rotation, and the root stays at the origin.
                Local(joint, frame).first = a_skeleton.RestPose()[static_cast<size_t>(joint)].Position;
            }
    }

    // a_joint -1 is the root above the skeleton.
    std::pair<Vec3&, Quat&> Local(int a_joint, int a_frame)
    {
        // All frames of one joint lie together, with the root's block first: for 10 frames, joint
        // 3 at frame 5 is (3 + 1) * 10 + 5 = 45.
        const size_t at =
            static_cast<size_t>(a_joint + 1) * static_cast<size_t>(m_frames) + static_cast<size_t>(a_frame);
        // The pair holds references, so assigning to first or second writes into the stored
        // arrays.
        return {m_positions[at], m_rotations[at]};
    }

    std::string Save(const std::filesystem::path& a_file)
    {
        ChooseOrders();
        std::string text = "HIERARCHY\n";
        text += fmt::format("ROOT {}\n{{\n  OFFSET 0 0 0\n  CHANNELS 6 Xposition Yposition Zposition {}\n",
                            k_bvhRootJoint, k_orders[static_cast<size_t>(m_orders[0])].Channels);
        for (int joint = 0; joint < m_skeleton.JointCount(); ++joint)
            if (m_skeleton.Parent(joint) < 0)
                Hierarchy(joint, 1, text);
        text += "}\n";
        text += fmt::format("MOTION\nFrames: {}\nFrame Time: {:.9f}\n", m_frames, m_interval);
        for (int frame = 0; frame < m_frames; ++frame)
        {
            // BVH rows carry no names; a reader pairs numbers with channels by their order in the
            // hierarchy. Hierarchy prints depth first while this loop goes by index, so the
            // skeleton's indices must run depth first, as those of HumanSkeleton do.
            for (int joint = -1; joint < m_skeleton.JointCount(); ++joint)
            {
                const auto [position, rotation] = Local(joint, frame);
                // Must pick the same joints that were declared with six channels, the root and the
                // top joints, or every later number in the row shifts.
                if (joint < 0 || m_skeleton.Parent(joint) < 0)
                {
                    const Vec3 p = FilePosition(position);
                    text += fmt::format("{:.5f} {:.5f} {:.5f} ", p.x, p.y, p.z);
                }
                const Order& order = k_orders[static_cast<size_t>(m_orders[static_cast<size_t>(joint + 1)])];
                for (const float angle : Angles(order, FileRotation(rotation)))
                    text += fmt::format("{:.5f} ", glm::degrees(angle));
            }
            // Turns the space after the last number into the line's end.
            text.back() = '\n';
        }
        std::ofstream out(a_file, std::ios::binary);
        out << text;
        // Closing flushes the buffered text, so a failure at that point is also seen by the test
        // below.
        out.close();
        if (!out)
            return fmt::format("{}: cannot be written", a_file.string());
        return {};
    }

private:
    // Tries all six orders on each joint and keeps the one whose worst frame has the smallest
    // round-trip error. The choice covers the whole clip because a joint's channels are declared
    // once for all frames.
    void ChooseOrders()
    {
        m_orders.assign(static_cast<size_t>(m_skeleton.JointCount() + 1), 0);
        for (int joint = -1; joint < m_skeleton.JointCount(); ++joint)
        {
            // The error cannot exceed 1 by more than rounding, so 2 lets the first order in.
            float best = 2.0f;
            for (size_t order = 0; order < k_orders.size(); ++order)
            {
                float worst = 0.0f;
                for (int frame = 0; frame < m_frames; ++frame)
                    worst = std::max(worst, RoundTripError(k_orders[order], FileRotation(Local(joint, frame).second)));
                // The margin leaves ties with the earlier order; a joint that never turns keeps
                // the first one, Z X Y.
                if (worst < best - 1e-9f)
                {
                    best = worst;
                    m_orders[static_cast<size_t>(joint + 1)] = static_cast<int>(order);
                }
            }
        }
    }

    // Prints a joint and, by recursion, everything below it. Children are searched for only at
    // higher indices, so a parent must come before its children in the skeleton.
    void Hierarchy(int a_joint, int a_depth, std::string& a_text) const
    {
        const std::string indent(static_cast<size_t>(a_depth) * 2, ' ');
        const Vec3 offset = FilePosition(m_skeleton.RestPose()[static_cast<size_t>(a_joint)].Position);
        const bool top = m_skeleton.Parent(a_joint) < 0;
        a_text += fmt::format("{}JOINT {}\n{}{{\n{}  OFFSET {:.5f} {:.5f} {:.5f}\n{}  CHANNELS {} {}{}\n", indent,
                              m_skeleton.JointName(a_joint), indent, indent, offset.x, offset.y, offset.z, indent,
                              top ? 6 : 3, top ? "Xposition Yposition Zposition " : "",
                              k_orders[static_cast<size_t>(m_orders[static_cast<size_t>(a_joint + 1)])].Channels);
        // Leaves carry no end site: a reader would make a joint of it.
        for (int child = a_joint + 1; child < m_skeleton.JointCount(); ++child)
            if (m_skeleton.Parent(child) == a_joint)
                Hierarchy(child, a_depth + 1, a_text);
        a_text += indent + "}\n";
    }

    const Engine::Skeleton& m_skeleton;
    int m_frames = 0;
    float m_interval = 0.0f;
    std::vector<Vec3> m_positions;
    std::vector<Quat> m_rotations;
    std::vector<int> m_orders; // by file joint
};
} // namespace

std::string WriteBvh(const Engine::AnimationClip& a_clip, const Engine::Skeleton& a_skeleton,
                     const std::filesystem::path& a_file)
{
    const int frames = a_clip.FrameCount();
    // Refused before a Writer exists, so an existing file at that path is left untouched.
    if (frames < 2)
        return fmt::format("{}: the clip '{}' has fewer than two frames", a_file.string(), a_clip.Name);
    Writer writer(a_skeleton, frames, a_clip.FrameInterval());
    for (int frame = 0; frame < frames; ++frame)
    {
        Engine::RootFrame root;
        if (a_clip.HasRootTrack())
            root = a_clip.RootTrack()[static_cast<size_t>(frame)];
        writer.Local(-1, frame).first = root.Position;
        writer.Local(-1, frame).second = root.Rotation;
        // For a unit quaternion the conjugate is the inverse, so this takes clip space into the
        // root's space.
        const Quat toRoot = glm::conjugate(root.Rotation);
        for (int track = 0; track < a_clip.TrackCount(); ++track)
        {
            // Tracks are matched to joints by name; a track whose name the skeleton lacks is
            // dropped.
            const int joint = a_skeleton.FindJoint(a_clip.TrackJoints()[static_cast<size_t>(track)]);
            if (joint < 0)
                continue;
            Vec3 position = a_clip.TrackPosition(frame, track);
            Quat rotation = a_clip.TrackRotation(frame, track);
            // Top joints' tracks are in the clip's space; in the file they hang below the root.
            if (a_skeleton.Parent(joint) < 0)
            {
                // With an unturned root at z = 3 and hips at z = 3.1, the file gets 0.1, and a
                // reader that puts the root back on top arrives at 3.1 again.
                position = toRoot * (position - root.Position);
                rotation = toRoot * rotation;
            }
            writer.Local(joint, frame).first = position;
            writer.Local(joint, frame).second = rotation;
        }
    }
    return writer.Save(a_file);
}

std::string WriteBvhModel(const Engine::Skeleton& a_skeleton, const std::filesystem::path& a_file)
{
    // The constructor has already filled both frames with the rest pose, so nothing is set before
    // saving.
    Writer writer(a_skeleton, 2, 1.0f / 30.0f);
    return writer.Save(a_file);
}
} // namespace Content
