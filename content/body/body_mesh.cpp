/*
 * Builds the body from lists of elliptical rings set at the skeleton's rest positions. Each part
 * makes its rings with Section, colours them (limbs through Clothe, which may add a ring) and
 * hands them to Builder::Tube, which appends vertices, triangles and caps to one growing mesh.
 * Parts are not welded together: each takes its first index from the vertex count at that moment.
 * Skinning travels with the rings, as a pair of joints and a weight.
 */
#include "content/body/body_mesh.h"

#include "content/body/skeleton.h"

#include <cmath>
#include <vector>

namespace Content
{
namespace
{
using Engine::MeshData;
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

// One cross-section of a tube: an ellipse about Centre spanned by U and V (unit, at right angles),
// skinned to two joints.
struct Ring
{
    Vec3 Centre{0.0f};
    Vec3 U{1.0f, 0.0f, 0.0f};
    Vec3 V{0.0f, 0.0f, 1.0f};
    float RadiusU = 0.05f;
    float RadiusV = 0.05f;
    BodyJoint First = BodyJoint::Hips;
    BodyJoint Second = BodyJoint::Hips;
    float SecondWeight = 0.0f;
    PaletteColor Color = PaletteColor::Ink; // of the band from this ring to the next
};

// The ring a_t of the way from a_a to a_b. Axes and colour stay those of a_a, so both rings should
// span the same plane.
Ring Lerp(const Ring& a_a, const Ring& a_b, float a_t)
{
    Ring ring = a_a;
    ring.Centre = a_a.Centre + (a_b.Centre - a_a.Centre) * a_t;
    ring.RadiusU = a_a.RadiusU + (a_b.RadiusU - a_a.RadiusU) * a_t;
    ring.RadiusV = a_a.RadiusV + (a_b.RadiusV - a_a.RadiusV) * a_t;
    // Skinning goes with whichever end is nearer, so that a cut ring bends with its neighbours.
    if (a_t > 0.5f)
    {
        ring.First = a_b.First;
        ring.Second = a_b.Second;
        ring.SecondWeight = a_b.SecondWeight;
    }
    return ring;
}

// Gathers the mesh. Vertex adds one entry to each of the five vertex arrays, so that an index
// means the same vertex in all of them.
class Builder
{
public:
    MeshData Mesh;

    void Vertex(const Vec3& a_position, const Vec3& a_normal, PaletteColor a_color, BodyJoint a_first,
                BodyJoint a_second, float a_secondWeight)
    {
        Mesh.Positions.push_back(a_position);
        Mesh.Normals.push_back(Engine::SafeNormalize(a_normal));
        Mesh.Uvs.push_back(PaletteUv(a_color));
        const auto first = static_cast<std::uint8_t>(Index(a_first));
        const auto second = static_cast<std::uint8_t>(Index(a_second));
        // One joint takes the full weight when the pair names it twice or the second has no share;
        // otherwise the two weights add up to 1, as 0.3 gives 0.7 and 0.3.
        if (first == second || a_secondWeight <= 0.0f)
        {
            Mesh.Joints.push_back({first, 0, 0, 0});
            Mesh.Weights.push_back(Vec4{1.0f, 0.0f, 0.0f, 0.0f});
        }
        else
        {
            Mesh.Joints.push_back({first, second, 0, 0});
            Mesh.Weights.push_back(Vec4{1.0f - a_secondWeight, a_secondWeight, 0.0f, 0.0f});
        }
    }

    // A triangle facing away from a_inside.
    void Triangle(std::uint32_t a_a, std::uint32_t a_b, std::uint32_t a_c, const Vec3& a_inside)
    {
        const Vec3& a = Mesh.Positions[a_a];
        const Vec3& b = Mesh.Positions[a_b];
        const Vec3& c = Mesh.Positions[a_c];
        const Vec3 normal = glm::cross(b - a, c - a);
        // If the face looks toward a_inside, swapping two corners turns it over, so callers may
        // list corners in either order. With a_inside in the triangle's own plane the product is 0
        // and the order stays as given.
        if (glm::dot(normal, (a + b + c) / 3.0f - a_inside) < 0.0f)
            std::swap(a_b, a_c);
        Mesh.Indices.insert(Mesh.Indices.end(), {a_a, a_b, a_c});
    }

    // Bands between neighbouring rings, each with vertices of its own so that colours meet at a
    // sharp edge; an end cap closes a tube where asked, bulging by a_capBulge of the radius.
    void Tube(const std::vector<Ring>& a_rings, int a_sides, bool a_capStart, bool a_capEnd, float a_capBulge = 0.5f)
    {
        // The normal divides by the radii where the position multiplies, since a flattened ellipse
        // faces more along its short axis. It is not of unit length, and both radii must be above
        // zero.
        const auto point = [&](const Ring& a_ring, int a_side, Vec3& a_normal)
        {
            const float angle = 2.0f * Engine::k_pi * static_cast<float>(a_side) / static_cast<float>(a_sides);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            a_normal = a_ring.U * (c / a_ring.RadiusU) + a_ring.V * (s / a_ring.RadiusV);
            return a_ring.Centre + a_ring.U * (c * a_ring.RadiusU) + a_ring.V * (s * a_ring.RadiusV);
        };
        for (size_t k = 0; k + 1 < a_rings.size(); ++k)
        {
            const Ring& lower = a_rings[k];
            const Ring& upper = a_rings[k + 1];
            // Side n of a band has its lower vertex at base + 2n and its upper one right after it.
            // Both take the lower ring's colour, so colours do not blend along a band.
            const auto base = static_cast<std::uint32_t>(Mesh.Positions.size());
            for (int side = 0; side < a_sides; ++side)
                for (const Ring* ring : {&lower, &upper})
                {
                    Vec3 normal;
                    const Vec3 position = point(*ring, side, normal);
                    Vertex(position, normal, lower.Color, ring->First, ring->Second, ring->SecondWeight);
                }
            const Vec3 inside = (lower.Centre + upper.Centre) * 0.5f;
            for (int side = 0; side < a_sides; ++side)
            {
                const auto next = static_cast<std::uint32_t>((side + 1) % a_sides);
                const auto a = base + static_cast<std::uint32_t>(side) * 2;
                const auto b = base + next * 2;
                Triangle(a, a + 1, b, inside);
                Triangle(b, a + 1, b + 1, inside);
            }
        }
        // Closes an end with a fan of triangles around a tip. The axis points from the
        // neighbouring ring out through the end, so a capped tube needs at least two rings. The
        // rim has vertices of its own, whose normals lean halfway toward the axis to round the
        // shading. The bulge must be above zero: a flat fan would lie level with the ring's centre
        // and give Triangle no side to choose.
        const auto cap = [&](const Ring& a_ring, const Ring& a_neighbour, PaletteColor a_color)
        {
            const Vec3 axis = Engine::SafeNormalize(a_ring.Centre - a_neighbour.Centre);
            const float radius = std::min(a_ring.RadiusU, a_ring.RadiusV);
            const auto base = static_cast<std::uint32_t>(Mesh.Positions.size());
            for (int side = 0; side < a_sides; ++side)
            {
                Vec3 normal;
                const Vec3 position = point(a_ring, side, normal);
                Vertex(position, Engine::SafeNormalize(normal) + axis, a_color, a_ring.First, a_ring.Second,
                       a_ring.SecondWeight);
            }
            const auto tip = static_cast<std::uint32_t>(Mesh.Positions.size());
            Vertex(a_ring.Centre + axis * (radius * a_capBulge), axis, a_color, a_ring.First, a_ring.Second,
                   a_ring.SecondWeight);
            for (int side = 0; side < a_sides; ++side)
                Triangle(base + static_cast<std::uint32_t>(side),
                         base + static_cast<std::uint32_t>((side + 1) % a_sides), tip, a_ring.Centre);
        };
        if (a_capStart)
            cap(a_rings.front(), a_rings[1], a_rings.front().Color);
        // The last ring starts no band, so the end cap takes the colour of the ring before it.
        if (a_capEnd)
            cap(a_rings.back(), a_rings[a_rings.size() - 2], a_rings[a_rings.size() - 2].Color);
    }
};

// Colours the bands of a limb: clothing from its top down to a_share of its length, a_bare beyond.
// A ring is added where the clothing ends unless one lies within a centimetre of it.
std::vector<Ring> Clothe(std::vector<Ring> a_rings, float a_share, PaletteColor a_cloth, PaletteColor a_bare)
{
    // Distance of each ring from the first, along the centres. With rings at 0, 0.2 and 0.5 m and
    // a share of 0.7 the cut falls at 0.35 m: a ring is added halfway along the second stretch,
    // the bands before it are cloth and the one after it is bare.
    std::vector<float> along{0.0f};
    for (size_t k = 1; k < a_rings.size(); ++k)
        along.push_back(along.back() + glm::length(a_rings[k].Centre - a_rings[k - 1].Centre));
    const float cut = along.back() * a_share;
    std::vector<Ring> rings;
    for (size_t k = 0; k < a_rings.size(); ++k)
    {
        if (k > 0 && along[k - 1] + 0.01f < cut && cut < along[k] - 0.01f)
            rings.push_back(Lerp(a_rings[k - 1], a_rings[k], (cut - along[k - 1]) / (along[k] - along[k - 1])));
        rings.push_back(a_rings[k]);
    }
    float at = 0.0f;
    for (size_t k = 0; k < rings.size(); ++k)
    {
        // The 5 mm margin keeps rounding from clothing the band that starts at the cut. A share of
        // 0 leaves every band bare.
        rings[k].Color = at + 0.005f < cut ? a_cloth : a_bare;
        if (k + 1 < rings.size())
            at += glm::length(rings[k + 1].Centre - rings[k].Centre);
    }
    return rings;
}

// The joint's place in model space: local offsets summed up to the root, whose parent is negative.
// Rotations are not applied, so the sum holds only while the rest pose turns none of the joint's
// ancestors.
Vec3 RestPosition(BodyJoint a_joint)
{
    const auto& skeleton = *HumanSkeleton();
    Vec3 position{0.0f};
    for (int joint = Index(a_joint); joint >= 0; joint = skeleton.Parent(joint))
        position += skeleton.RestPose()[static_cast<size_t>(joint)].Position;
    return position;
}

struct Side
{
    float Sign; // −1 left, +1 right
    BodyJoint Shoulder, UpperArm, LowerArm, Hand, UpperLeg, LowerLeg, Foot, Toes;
};

constexpr Side k_sides[] = {
    {-1.0f, BodyJoint::LeftShoulder, BodyJoint::LeftUpperArm, BodyJoint::LeftLowerArm, BodyJoint::LeftHand,
     BodyJoint::LeftUpperLeg, BodyJoint::LeftLowerLeg, BodyJoint::LeftFoot, BodyJoint::LeftToes},
    {1.0f, BodyJoint::RightShoulder, BodyJoint::RightUpperArm, BodyJoint::RightLowerArm, BodyJoint::RightHand,
     BodyJoint::RightUpperLeg, BodyJoint::RightLowerLeg, BodyJoint::RightFoot, BodyJoint::RightToes},
};

// Corners around a tube. A band costs two triangles per side and a cap one: the trunk's 9 rings
// with 12 sides and two caps make 8 × 24 + 24 = 216. Higher counts must still keep the body within
// k_maxBodyTriangles.
constexpr int k_limbSides = 8;
constexpr int k_trunkSides = 12;
constexpr int k_headSides = 10;

// Count stands for no second joint and is replaced by the first, so it does not reach a vertex.
// Ink is a placeholder: the callers colour their rings afterwards.
Ring Section(const Vec3& a_centre, const Vec3& a_u, const Vec3& a_v, float a_ru, float a_rv, BodyJoint a_first,
             BodyJoint a_second = BodyJoint::Count, float a_secondWeight = 0.0f)
{
    return Ring{a_centre,
                a_u,
                a_v,
                a_ru,
                a_rv,
                a_first,
                a_second == BodyJoint::Count ? a_first : a_second,
                a_secondWeight,
                PaletteColor::Ink};
}

// One leg, then its shoe. Rings near a joint are shared between the bones on both sides of it: the
// top ring is 0.7 hips and 0.3 thigh, the next 0.75 thigh and 0.25 hips, the knee half and half.
// This spreads a bend over several bands instead of folding the tube at one edge.
void AddLeg(Builder& a_builder, const BodyBuild& a_build, const Side& a_side)
{
    const Vec3 hip = RestPosition(a_side.UpperLeg);
    const Vec3 knee = RestPosition(a_side.LowerLeg);
    const Vec3 ankle = RestPosition(a_side.Foot);
    const Vec3 x{1.0f, 0.0f, 0.0f};
    const Vec3 z{0.0f, 0.0f, 1.0f};
    const float thigh = a_build.ThighRadius;
    const float calf = a_build.CalfRadius;
    const auto at = [](const Vec3& a_from, const Vec3& a_to, float a_t) { return a_from + (a_to - a_from) * a_t; };
    // The thigh starts inside the pelvis and leans out a little toward the hip's side.
    std::vector<Ring> rings = {
        Section(hip + Vec3{-a_side.Sign * 0.01f, 0.07f, 0.0f}, x, z, thigh * 1.05f, thigh * 1.1f, BodyJoint::Hips,
                a_side.UpperLeg, 0.3f),
        Section(hip, x, z, thigh, thigh * 1.05f, a_side.UpperLeg, BodyJoint::Hips, 0.25f),
        Section(at(hip, knee, 0.35f), x, z, thigh * 0.92f, thigh * 0.95f, a_side.UpperLeg),
        Section(at(hip, knee, 0.75f) + Vec3{0.0f, 0.0f, 0.005f}, x, z, thigh * 0.72f, thigh * 0.72f, a_side.UpperLeg),
        Section(knee + Vec3{0.0f, 0.0f, 0.005f}, x, z, calf * 0.9f, calf * 0.95f, a_side.UpperLeg, a_side.LowerLeg,
                0.5f),
        Section(at(knee, ankle, 0.3f) - Vec3{0.0f, 0.0f, 0.008f}, x, z, calf, calf * 1.08f, a_side.LowerLeg),
        Section(at(knee, ankle, 0.75f), x, z, calf * 0.7f, calf * 0.7f, a_side.LowerLeg),
        Section(ankle + Vec3{0.0f, 0.01f, 0.0f}, x, z, calf * 0.62f, calf * 0.66f, a_side.LowerLeg, a_side.Foot, 0.5f),
    };
    // LegLength need not match a ring, as Clothe adds one at the cut. The share counts from the
    // first ring, 7 cm above the hip joint.
    a_builder.Tube(Clothe(std::move(rings), a_build.LegLength, a_build.Bottom, a_build.Skin), k_limbSides, false,
                   false);

    // The shoe runs from the heel to the toe tip with its sole on the ground.
    const Vec3 y{0.0f, 1.0f, 0.0f};
    const Vec3 toes = RestPosition(a_side.Toes);
    const float foot = ankle.x;
    // These rings stand upright, one behind the other along z. In the first four the centre is as
    // high as the vertical radius, which puts the lowest vertex at height 0; a vertex sits exactly
    // there because k_limbSides is a multiple of four. The last ring stops 15 mm short of the toe
    // tip, since the cap adds about 0.6 × 0.022 = 0.013 m.
    std::vector<Ring> shoe = {
        Section({foot, 0.045f, -k_heelBack + 0.01f}, x, y, 0.036f, 0.045f, a_side.Foot),
        Section({foot, 0.06f, -0.01f}, x, y, 0.044f, 0.06f, a_side.Foot),
        Section({foot + a_side.Sign * 0.004f, 0.042f, 0.07f}, x, y, 0.048f, 0.042f, a_side.Foot),
        Section({foot + a_side.Sign * 0.006f, 0.03f, toes.z}, x, y, 0.05f, 0.03f, a_side.Foot, a_side.Toes, 0.5f),
        Section({foot + a_side.Sign * 0.004f, 0.024f, toes.z + k_toeTipForward - 0.015f}, x, y, 0.04f, 0.022f,
                a_side.Toes),
    };
    for (Ring& ring : shoe)
        ring.Color = a_build.Shoes;
    a_builder.Tube(shoe, k_limbSides, true, true, 0.6f);
}

// The rings span y and z, which suits a rest pose with the arms stretched out along x. The vector
// out points away from the body and so mirrors one set of offsets for both sides.
void AddArm(Builder& a_builder, const BodyBuild& a_build, const Side& a_side)
{
    const Vec3 shoulder = RestPosition(a_side.UpperArm);
    const Vec3 elbow = RestPosition(a_side.LowerArm);
    const Vec3 wrist = RestPosition(a_side.Hand);
    const Vec3 y{0.0f, 1.0f, 0.0f};
    const Vec3 z{0.0f, 0.0f, 1.0f};
    const Vec3 out{a_side.Sign, 0.0f, 0.0f};
    const float upper = a_build.UpperArmRadius;
    const float fore = a_build.ForearmRadius;
    const auto at = [](const Vec3& a_from, const Vec3& a_to, float a_t) { return a_from + (a_to - a_from) * a_t; };
    std::vector<Ring> rings = {
        Section(shoulder - out * 0.06f + Vec3{0.0f, -0.01f, 0.0f}, y, z, upper * 1.2f, upper * 1.25f, a_side.Shoulder,
                a_side.UpperArm, 0.3f),
        Section(shoulder, y, z, upper * 1.2f, upper * 1.15f, a_side.UpperArm, a_side.Shoulder, 0.3f),
        Section(at(shoulder, elbow, 0.4f), y, z, upper, upper, a_side.UpperArm),
        Section(elbow, y, z, fore * 0.95f, fore * 0.95f, a_side.UpperArm, a_side.LowerArm, 0.5f),
        Section(at(elbow, wrist, 0.3f), y, z, fore, fore * 1.05f, a_side.LowerArm),
        Section(wrist - out * 0.01f, y, z, fore * 0.62f, fore * 0.8f, a_side.LowerArm, a_side.Hand, 0.4f),
    };
    a_builder.Tube(Clothe(std::move(rings), a_build.SleeveLength, a_build.Top, a_build.Skin), k_limbSides, false,
                   false);

    // A mitten: flat across the palm, a little longer than it is wide.
    std::vector<Ring> hand = {
        Section(wrist, y, z, 0.022f, 0.032f, a_side.Hand, a_side.LowerArm, 0.3f),
        Section(wrist + out * 0.07f, y, z, 0.026f, 0.045f, a_side.Hand),
        Section(wrist + out * 0.15f, y, z, 0.018f, 0.036f, a_side.Hand),
    };
    for (Ring& ring : hand)
        ring.Color = a_build.Skin;
    a_builder.Tube(hand, k_limbSides, false, true, 0.9f);
}

// Heights of the trunk are fixed while widths and depths come from the build, so builds differ in
// breadth, not in stature.
void AddTrunk(Builder& a_builder, const BodyBuild& a_build)
{
    const Vec3 x{1.0f, 0.0f, 0.0f};
    const Vec3 z{0.0f, 0.0f, 1.0f};
    const float belt = 1.0f;
    struct Level
    {
        float Height, HalfWidth, HalfDepth, Forward;
        BodyJoint First, Second;
        float SecondWeight;
    };
    const BodyBuild& b = a_build;
    // Listed from bottom to top, as Tube joins neighbours in list order. Where the spine bends, a
    // level is shared by two bones: at 1.20 m half Spine, half Chest.
    const Level levels[] = {
        {0.84f, b.HipHalfWidth * 0.6f, b.HipHalfDepth * 0.8f, 0.0f, BodyJoint::Hips, BodyJoint::Hips, 0.0f},
        {0.90f, b.HipHalfWidth * 0.93f, b.HipHalfDepth * 0.98f, 0.0f, BodyJoint::Hips, BodyJoint::Hips, 0.0f},
        {0.97f, b.HipHalfWidth, b.HipHalfDepth, 0.0f, BodyJoint::Hips, BodyJoint::Hips, 0.0f},
        {belt, (b.HipHalfWidth + b.WaistHalfWidth) * 0.5f, b.WaistHalfDepth * 1.03f, 0.0f, BodyJoint::Hips,
         BodyJoint::Spine, 0.2f},
        {1.08f, b.WaistHalfWidth, b.WaistHalfDepth, 0.0f, BodyJoint::Spine, BodyJoint::Hips, 0.2f},
        {1.20f, (b.WaistHalfWidth + b.ChestHalfWidth) * 0.5f, (b.WaistHalfDepth + b.ChestHalfDepth) * 0.5f, 0.005f,
         BodyJoint::Spine, BodyJoint::Chest, 0.5f},
        {1.31f, b.ChestHalfWidth, b.ChestHalfDepth, 0.012f, BodyJoint::Chest, BodyJoint::UpperChest, 0.4f},
        {1.42f, b.ChestHalfWidth * 1.02f, b.ChestHalfDepth * 0.95f, 0.005f, BodyJoint::UpperChest,
         BodyJoint::UpperChest, 0.0f},
        {1.50f, b.ChestHalfWidth * 0.8f, b.ChestHalfDepth * 0.75f, -0.01f, BodyJoint::UpperChest, BodyJoint::UpperChest,
         0.0f},
    };
    std::vector<Ring> rings;
    for (const Level& level : levels)
    {
        Ring ring = Section({0.0f, level.Height, level.Forward}, x, z, level.HalfWidth, level.HalfDepth, level.First,
                            level.Second, level.SecondWeight);
        // A ring's colour belongs to the band above it, so the belt ring already has the top's:
        // 0.97 to 1.0 m is Bottom, 1.0 to 1.08 m is Top.
        ring.Color = level.Height < belt - 0.001f ? b.Bottom : b.Top;
        rings.push_back(ring);
    }
    a_builder.Tube(rings, k_trunkSides, true, true, 0.4f);

    const Vec3 neck = RestPosition(BodyJoint::Neck);
    const Vec3 head = RestPosition(BodyJoint::Head);
    std::vector<Ring> neckRings = {
        Section(neck - Vec3{0.0f, 0.04f, 0.0f}, x, z, b.NeckRadius * 1.15f, b.NeckRadius * 1.1f, BodyJoint::UpperChest,
                BodyJoint::Neck, 0.3f),
        Section(neck + Vec3{0.0f, 0.04f, 0.0f}, x, z, b.NeckRadius, b.NeckRadius, BodyJoint::Neck),
        Section(head + Vec3{0.0f, 0.02f, 0.0f}, x, z, b.NeckRadius * 0.95f, b.NeckRadius, BodyJoint::Head),
    };
    for (Ring& ring : neckRings)
        ring.Color = b.Hood ? b.Top : b.Skin;
    a_builder.Tube(neckRings, k_limbSides, false, false);
}

void AddHead(Builder& a_builder, const BodyBuild& a_build)
{
    const Vec3 x{1.0f, 0.0f, 0.0f};
    const Vec3 z{0.0f, 0.0f, 1.0f};
    // The skull: a little deeper than wide, its crown at the body's height.
    const float height = a_build.HeadRadius * 1.12f;
    const Vec3 centre{0.0f, k_bodyHeight - height, 0.015f};
    constexpr int k_latitudes = 7;
    std::vector<Ring> rings;
    for (int k = 0; k <= k_latitudes; ++k)
    {
        // From under the chin (a little below the equator's reach) to near the crown.
        const float angle = Engine::k_pi * (-0.40f + 0.86f * static_cast<float>(k) / static_cast<float>(k_latitudes));
        // The angles run from -72 to about 83 degrees in steps of about 22. Stopping short of 90
        // keeps the cosine, and with it the radii, above zero, as Tube's normals need; the caps
        // close the two holes.
        const float across = std::cos(angle);
        // A hood widens its rings by 12 percent from the same angle at which its colour starts.
        // Ring 3, at about -0.099, only just passes the limit of -0.1, so a change to k_latitudes
        // or the range can move the hood's edge by a whole ring.
        const float grow = a_build.Hood && angle > -0.1f ? 1.12f : 1.0f;
        Ring ring = Section(centre + Vec3{0.0f, std::sin(angle) * height, 0.0f}, x, z,
                            a_build.HeadRadius * 0.9f * across * grow, a_build.HeadRadius * 1.05f * across * grow,
                            BodyJoint::Head);
        // Hair or a cap starts above 45 degrees: ring 5 at about 39 is skin, ring 6 at about 61 is
        // covered. For the colour a hood wins over a cap; the brim depends on Cap alone.
        const bool covered = a_build.Hood ? angle > -0.1f : angle > 0.25f * Engine::k_pi;
        ring.Color =
            covered ? (a_build.Hood ? a_build.Top : (a_build.Cap ? a_build.Bottom : a_build.Hair)) : a_build.Skin;
        rings.push_back(ring);
    }
    a_builder.Tube(rings, k_headSides, true, true, 0.6f);

    // A nose and, with a cap, its brim: they show which way the head faces at a glance.
    const float face = a_build.HeadRadius * 1.05f + centre.z;
    // Read before the nose's vertices go in: base is the bridge, the next two are the sides and
    // the fourth is the tip. The side toward the skull gets no face.
    const auto base = static_cast<std::uint32_t>(a_builder.Mesh.Positions.size());
    const Vec3 nose[] = {{0.0f, centre.y + 0.02f, face - 0.005f},
                         {-0.018f, centre.y - 0.03f, face - 0.01f},
                         {0.018f, centre.y - 0.03f, face - 0.01f},
                         {0.0f, centre.y - 0.028f, face + 0.022f}};
    for (const Vec3& point : nose)
        a_builder.Vertex(point, point - centre, a_build.Skin, BodyJoint::Head, BodyJoint::Head, 0.0f);
    const Vec3 inside = centre;
    a_builder.Triangle(base, base + 1, base + 3, inside);
    a_builder.Triangle(base, base + 3, base + 2, inside);
    a_builder.Triangle(base + 1, base + 2, base + 3, inside);
    if (a_build.Cap)
    {
        const float brimY = centre.y + height * 0.45f;
        const float brimZ = centre.z + a_build.HeadRadius * 0.8f;
        const auto brim = static_cast<std::uint32_t>(a_builder.Mesh.Positions.size());
        const Vec3 corners[] = {{-0.08f, brimY, brimZ - 0.02f},
                                {0.08f, brimY, brimZ - 0.02f},
                                {0.06f, brimY - 0.012f, brimZ + 0.09f},
                                {-0.06f, brimY - 0.012f, brimZ + 0.09f}};
        for (const Vec3& corner : corners)
            a_builder.Vertex(corner, Vec3{0.0f, 1.0f, 0.0f}, a_build.Bottom, BodyJoint::Head, BodyJoint::Head, 0.0f);
        // Both faces, so the brim shows from above and below.
        const Vec3 above{0.0f, brimY + 1.0f, brimZ};
        const Vec3 below{0.0f, brimY - 1.0f, brimZ};
        a_builder.Triangle(brim, brim + 1, brim + 2, below);
        a_builder.Triangle(brim, brim + 2, brim + 3, below);
        a_builder.Triangle(brim, brim + 1, brim + 2, above);
        a_builder.Triangle(brim, brim + 2, brim + 3, above);
    }
}
} // namespace

// The order of the parts sets only the layout of the arrays, as no part refers to another's
// vertices.
MeshData MakeBodyMesh(const BodyBuild& a_build)
{
    Builder builder;
    AddTrunk(builder, a_build);
    AddHead(builder, a_build);
    for (const Side& side : k_sides)
    {
        AddLeg(builder, a_build, side);
        AddArm(builder, a_build, side);
    }
    // The mesh is a member of a local object, which a plain return would copy; the move hands its
    // arrays over.
    return std::move(builder.Mesh);
}
} // namespace Content
