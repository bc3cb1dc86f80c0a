/*
 * Turns an Assimp scene into one skeleton and a set of clips sampled at a fixed rate.
 * ImportAnimation picks the unit scale, reads the file and hands the scene to Importer, whose Run
 * works in a fixed order: gather the wanted node names, build joints from them, map the human
 * bones, then bake each animation. Every transform passes through Conversion, so later steps only
 * see engine axes and units. The clips share the skeleton, and m_sources links each joint index
 * back to its file node. RootFromPoses runs last for a clip, because it needs the finished poses
 * and the human bone mapping.
 */
#include "engine/animation/animation_import.h"

#include <assimp/Importer.hpp>
#include <assimp/anim.h>
#include <assimp/scene.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>

namespace Engine
{
namespace
{
// Files come right-handed with y up and the front along +z: mirroring x brings them to our
// left-handed axes with the front still along +z. A rotation mirrors to (w, x, -y, -z).
struct Conversion
{
    float UnitScale = 1.0f;

    // With a scale of 0.01 a file position of (100, 90, 0) becomes (-1, 0.9, 0).
    Vec3 Position(const aiVector3D& a_p) const { return Vec3{-a_p.x, a_p.y, a_p.z} * UnitScale; }
    // Static because unit scale has no bearing on a rotation. Under the mirror a quarter turn
    // about y, (0.707, 0, 0.707, 0), becomes (0.707, 0, -0.707, 0): the same angle the other way
    // round.
    static Quat Rotation(const aiQuaternion& a_q) { return NormalizeSafe(Quat{a_q.w, a_q.x, -a_q.y, -a_q.z}); }
    // Only the position takes the unit scale. The node's own scale is a ratio, which neither a
    // change of units nor the mirror alters.
    JointTransform Transform(const aiMatrix4x4& a_matrix) const
    {
        aiVector3D scale, position;
        aiQuaternion rotation;
        a_matrix.Decompose(scale, rotation, position);
        return JointTransform{Position(position), Rotation(rotation), Vec3{scale.x, scale.y, scale.z}};
    }
};

std::string Lower(std::string a_text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold in a non-ASCII path.
    for (char& c : a_text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a_text;
}

// A joint of the skeleton being built and the file's node behind it.
struct JointSource
{
    // Points into the reader's scene, so it is valid only while the Assimp reader in
    // ImportAnimation lives.
    const aiNode* Node = nullptr;
    // For a top joint, the fixed placement of the nodes above it, folded into the joint itself.
    JointTransform Above;
    bool Top = false;
};

// Holds references to the scene and the settings, so both must outlive it. It serves a single Run,
// since the skeleton and the name set are filled once and not cleared.
class Importer
{
public:
    Importer(const aiScene& a_scene, const AnimationImportSettings& a_settings, const Conversion& a_conversion,
             std::string a_stem, bool a_unnamedClips)
        : m_scene(a_scene),
          m_settings(a_settings),
          m_conversion(a_conversion),
          m_stem(std::move(a_stem)),
          m_unnamedClips(a_unnamedClips)
    {
    }

    // Returns an empty string on success, otherwise the reason, to which the caller adds the path.
    // MapHumanoidByName must come before the clips, because RootFromPoses asks the skeleton for
    // hips and legs.
    std::string Run(AnimationImport& a_out)
    {
        CollectWanted();
        if (m_wanted.empty())
            return "it holds no joints: no skin bones and no animated nodes";
        AddJoints(m_scene.mRootNode, -1, JointTransform{});
        m_skeleton->MapHumanoidByName();
        a_out.Skeleton = m_skeleton;
        for (unsigned i = 0; i < m_scene.mNumAnimations; ++i)
            a_out.Clips.push_back(MakeClip(*m_scene.mAnimations[i], i));
        return {};
    }

private:
    // Takes the union over all meshes and all animations, so that one skeleton fits every clip
    // even when each clip moves different nodes.
    void CollectWanted()
    {
        for (unsigned m = 0; m < m_scene.mNumMeshes; ++m)
            for (unsigned b = 0; b < m_scene.mMeshes[m]->mNumBones; ++b)
                m_wanted.insert(m_scene.mMeshes[m]->mBones[b]->mName.C_Str());
        for (unsigned a = 0; a < m_scene.mNumAnimations; ++a)
            for (unsigned c = 0; c < m_scene.mAnimations[a]->mNumChannels; ++c)
                m_wanted.insert(m_scene.mAnimations[a]->mChannels[c]->mNodeName.C_Str());
    }

    // Searches the whole subtree, so a plain node counts as wanted when a bone hangs anywhere
    // beneath it. AddJoints uses a false answer to drop the entire branch.
    bool Wanted(const aiNode* a_node) const
    {
        if (m_wanted.count(a_node->mName.C_Str()))
            return true;
        for (unsigned i = 0; i < a_node->mNumChildren; ++i)
            if (Wanted(a_node->mChildren[i]))
                return true;
        return false;
    }

    // Nodes with a wanted node at or below them become joints, parents first; the nodes above
    // the top joints are folded into them.
    void AddJoints(const aiNode* a_node, int a_parent, const JointTransform& a_above)
    {
        if (!Wanted(a_node))
            return;
        const JointTransform local = m_conversion.Transform(a_node->mTransformation);
        // Once a joint exists above, every node kept here becomes a joint too, since its transform
        // lies on the chain down to a wanted node. Above the first joint, only a wanted node or a
        // branching one qualifies.
        const bool isJoint = a_parent >= 0 || m_wanted.count(a_node->mName.C_Str()) || HasWantedSiblingsBelow(a_node);
        int joint = a_parent;
        JointTransform above = a_above;
        if (isJoint)
        {
            const bool top = a_parent < 0;
            // A top joint's rest transform includes the folded nodes above it. MakeClip applies
            // the same Above to its samples, which keeps rest pose and clips in the same place.
            joint = m_skeleton->AddJoint(UniqueName(a_node), a_parent, top ? Combine(a_above, local) : local);
            // Added in step with AddJoint, because MakeClip indexes m_sources by joint number.
            m_sources.push_back(JointSource{a_node, a_above, top});
            m_jointOfNode[a_node] = joint;
        }
        else
            above = Combine(a_above, local);
        for (unsigned i = 0; i < a_node->mNumChildren; ++i)
            AddJoints(a_node->mChildren[i], joint, above);
    }

    // A node that is not wanted itself but holds wanted nodes in two or more of its children is
    // where the body branches: it becomes the top joint, so that the body keeps one root.
    bool HasWantedSiblingsBelow(const aiNode* a_node) const
    {
        int wantedChildren = 0;
        for (unsigned i = 0; i < a_node->mNumChildren; ++i)
            wantedChildren += Wanted(a_node->mChildren[i]) ? 1 : 0;
        // The scene root is left out: if it is not wanted itself, it is folded away and its wanted
        // branches may each start their own top joint.
        return wantedChildren > 1 && a_node != m_scene.mRootNode;
    }

    // Joints are looked up by name, so names must not repeat. Two nodes called "Bone" become
    // "Bone" and "Bone_1"; nodes without a name become "Joint", "Joint_1" and so on.
    std::string UniqueName(const aiNode* a_node) const
    {
        std::string name = a_node->mName.length ? a_node->mName.C_Str() : "Joint";
        if (m_skeleton->FindJoint(name) < 0)
            return name;
        for (int suffix = 1;; ++suffix)
        {
            std::string candidate = fmt::format("{}_{}", name, suffix);
            if (m_skeleton->FindJoint(candidate) < 0)
                return candidate;
        }
    }

    std::shared_ptr<AnimationClip> MakeClip(const aiAnimation& a_animation, unsigned a_index) const;
    std::vector<RootFrame> RootFromPoses(const std::vector<std::vector<JointTransform>>& a_poses) const;

    const aiScene& m_scene;
    const AnimationImportSettings& m_settings;
    Conversion m_conversion;
    std::string m_stem;
    bool m_unnamedClips = false;
    std::set<std::string> m_wanted;
    std::shared_ptr<Skeleton> m_skeleton = std::make_shared<Skeleton>();
    std::vector<JointSource> m_sources; // by joint
    std::unordered_map<const aiNode*, int> m_jointOfNode;
};

template <typename Key>
size_t KeyBefore(const Key* a_keys, unsigned a_count, double a_tick)
{
    // Finds the last key at or before the tick; keys must be sorted by time. With keys at 0, 10
    // and 20, tick 15 gives index 1 and tick 10 also gives 1. A tick before the first key gives 0.
    const Key* end = a_keys + a_count;
    const Key* after =
        std::upper_bound(a_keys, end, a_tick, [](double a_t, const Key& a_key) { return a_t < a_key.mTime; });
    return after == a_keys ? 0 : static_cast<size_t>(after - a_keys - 1);
}

Vec3 SamplePosition(const aiNodeAnim& a_channel, double a_tick, const Conversion& a_conversion)
{
    // Needs at least one key, which MakeClip checks before calling.
    const unsigned count = a_channel.mNumPositionKeys;
    const size_t i = KeyBefore(a_channel.mPositionKeys, count, a_tick);
    const aiVectorKey& a = a_channel.mPositionKeys[i];
    // Holds the first value before the first key and the last value after the last one. Past this
    // test the next key is later than the tick, so the division below cannot be by zero, even
    // where keys share a time.
    if (i + 1 >= count || a_tick <= a.mTime)
        return a_conversion.Position(a.mValue);
    const aiVectorKey& b = a_channel.mPositionKeys[i + 1];
    const float t = static_cast<float>((a_tick - a.mTime) / (b.mTime - a.mTime));
    return glm::mix(a_conversion.Position(a.mValue), a_conversion.Position(b.mValue), t);
}

Quat SampleRotation(const aiNodeAnim& a_channel, double a_tick)
{
    // Follows the same key rules as SamplePosition. Both ends are converted first, so the blend
    // runs between rotations in engine axes.
    const unsigned count = a_channel.mNumRotationKeys;
    const size_t i = KeyBefore(a_channel.mRotationKeys, count, a_tick);
    const aiQuatKey& a = a_channel.mRotationKeys[i];
    if (i + 1 >= count || a_tick <= a.mTime)
        return Conversion::Rotation(a.mValue);
    const aiQuatKey& b = a_channel.mRotationKeys[i + 1];
    const float t = static_cast<float>((a_tick - a.mTime) / (b.mTime - a.mTime));
    return Slerp(Conversion::Rotation(a.mValue), Conversion::Rotation(b.mValue), t);
}

// Bakes one animation: matches channels to joints, samples each track at evenly spaced frames, and
// keeps the full local poses alongside for RootFromPoses.
std::shared_ptr<AnimationClip> Importer::MakeClip(const aiAnimation& a_animation, unsigned a_index) const
{
    auto clip = std::make_shared<AnimationClip>();
    const double ticksPerSecond = a_animation.mTicksPerSecond > 0.0 ? a_animation.mTicksPerSecond : 30.0;
    // A tick rate above 240 is taken as a time unit, not a frame rate. At 1000 ticks a second,
    // 2500 ticks still last 2.5 s, but are stored at 30 frames a second: 75 steps, so 76 frames.
    const double fileRate = ticksPerSecond <= 240.0 ? ticksPerSecond : 30.0;
    const double rate = m_settings.FrameRate > 0.0f ? m_settings.FrameRate : fileRate;
    const double length = std::max(a_animation.mDuration, 0.0) / ticksPerSecond;
    // One more frame than steps, so both ends of the clip are stored. The minimum of two covers
    // clips of no length and keeps the divisor frameCount - 1 above zero.
    const int frameCount = std::max(2, static_cast<int>(std::lround(length * rate)) + 1);

    // BVH has no clip names (the reader calls every clip "Motion"): such a clip takes the file's.
    clip->Name = a_animation.mName.length && !m_unnamedClips
                     ? a_animation.mName.C_Str()
                     : (a_index == 0 ? m_stem : fmt::format("{}_{}", m_stem, a_index));
    clip->Length = static_cast<float>(length);
    clip->FrameRate = static_cast<float>(rate);
    clip->Looping = m_settings.Looping;
    clip->RootMotion = m_settings.RootMotion;

    // Tracks: every animated joint, and every top joint, which carries the root's movement.
    std::vector<const aiNodeAnim*> channelOfJoint(m_sources.size(), nullptr);
    for (unsigned c = 0; c < a_animation.mNumChannels; ++c)
    {
        const aiNodeAnim* channel = a_animation.mChannels[c];
        const int joint = m_skeleton->FindJoint(channel->mNodeName.C_Str());
        // The name check rejects a joint that only came by this name through a suffix from
        // UniqueName, while its node is called something else. If two channels name the same
        // joint, the later one wins.
        if (joint >= 0 && m_sources[static_cast<size_t>(joint)].Node->mName == channel->mNodeName)
            channelOfJoint[static_cast<size_t>(joint)] = channel;
    }
    std::vector<int> trackJoints;
    std::vector<std::string> trackNames;
    for (size_t joint = 0; joint < m_sources.size(); ++joint)
        if (channelOfJoint[joint] || m_sources[joint].Top)
        {
            trackJoints.push_back(static_cast<int>(joint));
            trackNames.push_back(m_skeleton->JointName(static_cast<int>(joint)));
        }

    const size_t tracks = trackJoints.size();
    std::vector<Vec3> positions(tracks * static_cast<size_t>(frameCount));
    std::vector<Quat> rotations(positions.size());
    // Starting from the rest pose gives joints without a track their rest values, and leaves every
    // joint's scale at rest, since only position and rotation are written below.
    std::vector<std::vector<JointTransform>> poses(static_cast<size_t>(frameCount), m_skeleton->RestPose());
    for (int frame = 0; frame < frameCount; ++frame)
    {
        // Spreads the frames over the exact length, so the last one lands on the end even when
        // length times rate was rounded.
        const double tick = length * ticksPerSecond * frame / (frameCount - 1);
        std::vector<JointTransform>& pose = poses[static_cast<size_t>(frame)];
        for (size_t track = 0; track < tracks; ++track)
        {
            const size_t joint = static_cast<size_t>(trackJoints[track]);
            const JointSource& source = m_sources[joint];
            // The node's own transform fills in for whatever the channel lacks, such as positions
            // in a channel that only has rotation keys.
            JointTransform local = m_conversion.Transform(source.Node->mTransformation);
            if (const aiNodeAnim* channel = channelOfJoint[joint])
            {
                if (channel->mNumPositionKeys)
                    local.Position = SamplePosition(*channel, tick, m_conversion);
                if (channel->mNumRotationKeys)
                    local.Rotation = SampleRotation(*channel, tick);
            }
            if (source.Top)
                local = Combine(source.Above, local);
            pose[joint].Position = local.Position;
            pose[joint].Rotation = local.Rotation;
            // Stored frame by frame: with 3 tracks, track 1 of frame 2 sits at 2 * 3 + 1 = 7.
            positions[static_cast<size_t>(frame) * tracks + track] = local.Position;
            rotations[static_cast<size_t>(frame) * tracks + track] = local.Rotation;
        }
    }
    clip->SetTracks(std::move(trackNames), frameCount, std::move(positions), std::move(rotations));
    clip->SetRootTrack(RootFromPoses(poses));
    return clip;
}

// The root beneath the body: a file's own root joint above the hips where it has one, else the
// hips on the ground, facing where the upper legs face (or where the hips face without legs).
std::vector<RootFrame> Importer::RootFromPoses(const std::vector<std::vector<JointTransform>>& a_poses) const
{
    const Skeleton& skeleton = *m_skeleton;
    int hips = skeleton.HumanJoint(HumanBone::Hips);
    // Without mapped hips, joint 0 stands in. Parents are added first, so it has no parent and the
    // walk below ends on it at once.
    if (hips < 0)
        hips = 0;
    int top = hips;
    while (skeleton.Parent(top) >= 0)
        top = skeleton.Parent(top);
    const bool ownRoot = top != hips;
    const int leftLeg = skeleton.HumanJoint(HumanBone::LeftUpperLeg);
    const int rightLeg = skeleton.HumanJoint(HumanBone::RightUpperLeg);
    const bool legs = !ownRoot && leftLeg >= 0 && rightLeg >= 0;
    // Either way this joint has no parent: it is the top of the chain, or hips that are themselves
    // the top. Its local rest rotation is therefore also its rest rotation in model space.
    const int body = ownRoot ? top : hips;
    const Quat restFacing = glm::conjugate(skeleton.RestPose()[static_cast<size_t>(body)].Rotation);

    std::vector<RootFrame> root;
    std::vector<JointTransform> model(static_cast<size_t>(skeleton.JointCount()));
    float startHeight = 0.0f;
    for (const std::vector<JointTransform>& pose : a_poses)
    {
        LocalToModel(skeleton, pose, model);
        const JointTransform& joint = model[static_cast<size_t>(body)];
        // Cancelling the rest rotation leaves only the turn since rest, so a joint whose own axes
        // point elsewhere still faces k_forward at rest.
        Vec3 forward = joint.Rotation * restFacing * k_forward;
        if (legs)
            forward = glm::cross(
                model[static_cast<size_t>(rightLeg)].Position - model[static_cast<size_t>(leftLeg)].Position, k_up);
        RootFrame frame;
        // Keeps only the heading, so a lean or roll of the body stays out of the root. A step from
        // 179 to -179 degrees gives quaternions with a dot product near -1, which the sign test
        // below turns round.
        frame.Rotation = YawRotation(YawOf(forward));
        if (ownRoot)
            frame.Position = joint.Position;
        else
        {
            // Hips at 0.95 in the first frame and 1.05 later give root heights of 0 and 0.1.
            if (root.empty())
                startHeight = joint.Position.y;
            // Height as a change from the start, so that a root that takes it keeps the hips up.
            frame.Position = Vec3{joint.Position.x, joint.Position.y - startHeight, joint.Position.z};
        }
        // Facing turns by less than half a turn between frames: keep the quaternions on one side.
        if (!root.empty() && glm::dot(root.back().Rotation, frame.Rotation) < 0.0f)
            frame.Rotation = -frame.Rotation;
        root.push_back(frame);
    }
    return root;
}
} // namespace

AnimationImport ImportAnimation(const std::string& a_path, const AnimationImportSettings& a_settings)
{
    AnimationImport result;
    const std::filesystem::path path{a_path};
    // Lower case lets ".BVH" match the tests for ".bvh" below.
    const std::string extension = Lower(path.extension().string());
    Conversion conversion;
    conversion.UnitScale = a_settings.UnitScale > 0.0f ? a_settings.UnitScale : (extension == ".bvh" ? 0.01f : 1.0f);

    // Owns the scene, so it has to stay alive until Run has finished reading from it.
    Assimp::Importer reader;
    const aiScene* scene = reader.ReadFile(a_path, 0);
    if (!scene || !scene->mRootNode)
    {
        result.Error = fmt::format("{}: {}", a_path, reader.GetErrorString());
        return result;
    }
    Importer importer{*scene, a_settings, conversion, path.stem().string(), extension == ".bvh"};
    if (const std::string error = importer.Run(result); !error.empty())
    {
        // Drops anything Run may have filled in, so a failed import carries nothing but its error.
        result = AnimationImport{};
        result.Error = fmt::format("{}: {}", a_path, error);
    }
    return result;
}
} // namespace Engine
