/*
 * Checks camera mathematics without a window or a runtime: which boxes a CameraView sees, where
 * world points land on its viewport, and where an OrbitCamera stands. The culling tests build a
 * frustum from the camera and pass both to Visible, since the layer mask and layer distances are
 * not part of the frustum. The orbit tests set a value or an obstruction query, call Update with a
 * target and a time step, and only then read the position.
 */
#include "engine/render/camera_view.h"
#include "engine/render/orbit_camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine
{
namespace
{
// a_half is half the edge, so the default is a cube of edge 1.
Bounds Cube(const Vec3& a_centre, float a_half = 0.5f) { return {a_centre - Vec3{a_half}, a_centre + Vec3{a_half}}; }
} // namespace

TEST(CameraCulling, LayersMasksAndDistancesDecideWhatIsSeen)
{
    CameraView camera;
    camera.Far = 500.0f;
    camera.CullingMask = ~(1u << 8);
    camera.LayerCullDistances[10] = 60.0f;
    camera.LayerCullDistances[13] = 230.0f;
    // The view matrix stands on the right because it is applied first: world to camera, then
    // camera to clip space.
    const Frustum frustum = Frustum::FromMatrix(camera.Projection(16.0f / 9.0f) * camera.View());

    struct Case
    {
        const char* What;
        Vec3 Centre;
        int Layer;
        bool Seen;
    };
    // The distances leave room for the cube's half edge. On layer 10, limited to 60, the cube at
    // 59 ends at 59.5 and the one at 61 begins at 60.5, so the whole cube lies on one side of the
    // limit. Layer 32 is one past the last bit of a 32-bit mask and has to be rejected before any
    // shift by it.
    const Case cases[] = {
        {"ahead on the default layer", {0, 0, 20}, 0, true},
        {"behind the camera", {0, 0, -20}, 0, false},
        {"far off to the side", {80, 0, 20}, 0, false},
        {"beyond the far plane", {0, 0, 520}, 0, false},
        {"on a masked-out layer", {0, 0, 20}, 8, false},
        {"within its layer's distance", {0, 0, 59}, 10, true},
        {"beyond its layer's distance", {0, 0, 61}, 10, false},
        {"a layer without a distance reaches the far plane", {0, 0, 400}, 11, true},
        {"another layer's own distance", {0, 0, 240}, 13, false},
        {"a layer out of range", {0, 0, 20}, 32, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visible(camera, frustum, Cube(c.Centre), c.Layer), c.Seen) << c.What;
}

TEST(CameraCulling, ATurnedCameraSeesWhatLiesAlongItsForward)
{
    CameraView camera;
    camera.Position = {5.0f, 1.0f, 0.0f};
    camera.Rotation = YawRotation(90.0f); // facing +x
    const Frustum frustum = Frustum::FromMatrix(camera.Projection(1.0f) * camera.View());
    EXPECT_TRUE(Visible(camera, frustum, Cube({25.0f, 1.0f, 0.0f}), 0));
    // This cube lies straight ahead of an unturned camera, so it would be seen if the rotation
    // were ignored.
    EXPECT_FALSE(Visible(camera, frustum, Cube({5.0f, 1.0f, 20.0f}), 0));
}

TEST(CameraCulling, WorldPointsMapToTheViewportFromItsTopLeft)
{
    CameraView camera;
    camera.FieldOfView = 90.0f;
    struct Case
    {
        Vec3 Point;
        Vec3 Expected;
    };
    // With a 90 degree lens and a square view, a point as far up as ahead lies on the top edge.
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{0, 10, 10}, {0.5f, 0.0f, 10}},
        {{-5, -5, 5}, {0.0f, 1.0f, 5}},
        {{2, 0, 4}, {0.75f, 0.5f, 4}},
    };
    for (const Case& c : cases)
        EXPECT_LT(glm::distance(camera.WorldToViewport(c.Point, 1.0f), c.Expected), 1e-4f);
    // Only the sign of z tells that a point is behind, so callers must check it before using x and
    // y.
    EXPECT_LT(camera.WorldToViewport({0, 0, -3}, 1.0f).z, 0.0f) << "behind";
}

TEST(OrbitCamera, TheHorizontalValueInTurnsPutsTheCameraBehindTheMatchingHeading)
{
    struct Case
    {
        float Turns;
        Vec3 Behind; // where the camera stands, seen from the target, flattened
    };
    // The value wraps by whole turns: 1.25 acts as 0.25 and -0.25 as 0.75. A quarter turn faces
    // +x, which puts the camera on the -x side.
    const Case cases[] = {
        {0.0f, {0, 0, -1}}, {0.25f, {-1, 0, 0}}, {0.5f, {0, 0, 1}},
        {0.75f, {1, 0, 0}}, {1.25f, {-1, 0, 0}}, {-0.25f, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        OrbitCamera camera;
        camera.SetHorizontalValue(c.Turns);
        camera.Update(Vec3{10.0f, 0.0f, 10.0f}, 0.0f);
        // Drops height and length, so only the compass direction from the target is compared,
        // whatever the orbit's radius.
        const Vec3 flat = SafeNormalize(ProjectOnPlane(camera.Position() - Vec3{10.0f, 0.0f, 10.0f}, k_up));
        EXPECT_LT(glm::distance(flat, c.Behind), 1e-4f) << c.Turns;
        EXPECT_GE(camera.HorizontalValue(), 0.0f);
        EXPECT_LT(camera.HorizontalValue(), 1.0f);
        // It looks back at the target: forward points from the camera toward the aim point.
        const Vec3 toAim = SafeNormalize(Vec3{10.0f, 0.0f, 10.0f} + camera.Settings().AimOffset - camera.Position());
        EXPECT_GT(glm::dot(camera.Rotation() * k_forward, toAim), 0.9999f) << c.Turns;
    }
}

TEST(OrbitCamera, TheVerticalValueClimbsFromTheLowOrbitToTheHighOne)
{
    OrbitCamera camera;
    const OrbitCameraSettings& s = camera.Settings();
    struct Case
    {
        float Value;
        Orbit Expected;
    };
    // Between two orbits height and radius are blended evenly: 0.25 is halfway from Bottom to
    // Middle. Values outside 0 to 1 stop at the end orbits.
    const Case cases[] = {
        {0.0f, s.Bottom}, {0.5f, s.Middle},
        {1.0f, s.Top},    {0.25f, {(s.Bottom.Height + s.Middle.Height) / 2, (s.Bottom.Radius + s.Middle.Radius) / 2}},
        {3.0f, s.Top},    {-1.0f, s.Bottom},
    };
    for (const Case& c : cases)
    {
        camera.SetVerticalValue(c.Value);
        camera.Update(Vec3{0.0f}, 0.0f);
        EXPECT_NEAR(camera.Position().y, c.Expected.Height, 1e-4f) << c.Value;
        EXPECT_NEAR(std::hypot(camera.Position().x, camera.Position().z), c.Expected.Radius, 1e-4f) << c.Value;
    }
}

TEST(OrbitCamera, AWallBetweenCameraAndTargetPullsItInAtOnceAndItEasesBackOut)
{
    // A wall across z = -2 behind a target at the origin (the camera sits at −z for value 0).
    const float wallZ = -2.0f;
    bool wall = true;
    OrbitCamera camera;
    camera.SetObstructionQuery(
        [&](const Vec3& a_from, const Vec3& a_direction, float a_distance, float a_radius) -> std::optional<float>
        {
            // A direction with z of zero or more never reaches the wall, and leaving here also
            // avoids dividing by zero below.
            if (!wall || a_direction.z >= 0.0f)
                return std::nullopt;
            // Distance at which a sphere of a_radius touches the wall, its centre then at wallZ +
            // a_radius. From z 0 with direction z -0.8 and radius 0.2 that is -1.8 / -0.8 = 2.25.
            const float hit = (wallZ + a_radius - a_from.z) / a_direction.z;
            return hit >= 0.0f && hit <= a_distance ? std::optional<float>(hit) : std::nullopt;
        });
    // Even with a time step of zero the camera must already stand in front of the wall, so pulling
    // in cannot depend on easing.
    camera.Update(Vec3{0.0f}, 0.0f);
    const float radius = camera.Settings().CollisionRadius;
    EXPECT_GE(camera.Position().z, wallZ + radius - 1e-4f) << "on the target's side of the wall";

    wall = false;
    camera.Update(Vec3{0.0f}, 0.1f);
    const float easing = camera.Position().z;
    EXPECT_LT(easing, wallZ + radius) << "moving back out";
    EXPECT_GT(easing, -camera.Settings().Middle.Radius) << "but not all the way in one frame";
    // Ten seconds in steps of 0.1, long enough for the easing to settle within the tolerance.
    for (int i = 0; i < 100; ++i)
        camera.Update(Vec3{0.0f}, 0.1f);
    EXPECT_NEAR(camera.Position().z, -camera.Settings().Middle.Radius, 1e-4f);

    wall = true;
    camera.Update(Vec3{0.0f}, 0.1f);
    EXPECT_GE(camera.Position().z, wallZ + radius - 1e-4f) << "in again in a single frame";
}

TEST(OrbitCamera, AWallAtTheTargetLeavesTheMinimumDistance)
{
    OrbitCamera camera;
    camera.SetObstructionQuery([](const Vec3&, const Vec3&, float, float) { return std::optional<float>(0.0f); });
    camera.Update(Vec3{0.0f}, 0.0f);
    // The distance is measured from the aim point, which is AimOffset here because the target is
    // at the origin.
    EXPECT_NEAR(glm::distance(camera.Position(), camera.Settings().AimOffset), camera.Settings().MinDistance, 1e-4f);
}
} // namespace Engine
