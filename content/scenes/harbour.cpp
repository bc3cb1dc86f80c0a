#include "content/body/palette.h"
#include "content/scenes/course.h"
#include "content/scenes/district.h"
#include "content/scenes/play_extras.h"
#include "content/scenes/play_scene.h"
#include "engine/render/primitives.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

constexpr float k_water = -5.0f; // metres: the harbour's water, a fall from every pier

// Quays at both ends and three piers between them, across channels of water, west to east.
struct Pier
{
    Vec2 Centre;
    Vec2 Size;
    float Deck;
};
constexpr Pier k_piers[] = {
    {{-46.0f, 0.0f}, {28.0f, 56.0f}, 0.0f}, {{-18.5f, 0.0f}, {21.0f, 40.0f}, 0.5f},
    {{4.5f, 0.0f}, {21.0f, 48.0f}, 1.5f},   {{27.5f, 0.0f}, {21.0f, 40.0f}, 0.0f},
    {{50.0f, 0.0f}, {20.0f, 56.0f}, 2.0f},
};
constexpr int k_pierCount = int(std::size(k_piers));

float West(const Pier& a_pier) { return a_pier.Centre.x - a_pier.Size.x * 0.5f; }
float East(const Pier& a_pier) { return a_pier.Centre.x + a_pier.Size.x * 0.5f; }

// A gangway across a channel: a plank that slopes from a metre and a half inside the lower deck
// up to the edge of the higher one, flush with both, so that it is walked, never climbed.
void Gangway(CourseBuilder& a_course, const Pier& a_west, const Pier& a_east)
{
    const Vec3 west{East(a_west) - (a_west.Deck <= a_east.Deck ? 1.5f : 0.0f), a_west.Deck, 0.0f};
    const Vec3 east{West(a_east) + (a_east.Deck <= a_west.Deck ? 1.5f : 0.0f), a_east.Deck, 0.0f};
    a_course.Plank("Gangway", west, east, 1.6f, Engine::Rgb(0x8d6e53));
}

void Piers(CourseBuilder& a_course)
{
    for (const Pier& pier : k_piers)
        a_course.Building(pier.Centre, pier.Size, pier.Deck, Engine::Rgb(0x6c6f7d), false);
    // Each channel has a gangway to walk across and two links the crowd jumps.
    for (int i = 0; i + 1 < k_pierCount; ++i)
    {
        const Pier& from = k_piers[i];
        const Pier& to = k_piers[i + 1];
        Gangway(a_course, from, to);
        for (const float z : {-12.0f, 12.0f})
            a_course.Link({East(from) - 1.0f, from.Deck, z}, {West(to) + 1.0f, to.Deck, z});
    }
}

// Container rows to vault, mantle and climb, bollards and crates, on every pier.
void Yard(CourseBuilder& a_course)
{
    // The first quay: crates to vault in a line toward the first gangway.
    for (const float x : {-52.0f, -46.0f, -40.0f})
        a_course.Obstacle({x, 0.0f, 3.5f}, {0.8f, 1.0f, 2.2f});
    a_course.Obstacle({-50.0f, 0.0f, -14.0f}, {2.4f, 2.6f, 6.0f});
    a_course.Obstacle({-40.0f, 0.0f, -14.0f}, {2.4f, 1.8f, 6.0f});
    // Second pier: low containers to mantle, railings to clear.
    const Pier& second = k_piers[1];
    a_course.Obstacle({-22.0f, second.Deck, 6.0f}, {6.0f, 1.0f, 3.0f}, 90.0f);
    a_course.Obstacle({-14.0f, second.Deck, -6.0f}, {6.0f, 1.0f, 3.0f}, 90.0f);
    for (const float z : {-16.0f, 16.0f})
        a_course.Obstacle({-18.5f, second.Deck, z}, {8.0f, 1.5f, 0.25f});
    // Third pier: a stack, a wall of containers to mantle and the high one on top.
    const Pier& third = k_piers[2];
    a_course.Obstacle({0.0f, third.Deck, -8.0f}, {2.4f, 2.0f, 6.0f});
    a_course.Obstacle({9.0f, third.Deck, -8.0f}, {2.4f, 2.6f, 6.0f});
    a_course.Obstacle({4.5f, third.Deck, 14.0f}, {6.0f, 1.9f, 2.4f});
    a_course.Obstacle({4.5f, third.Deck + 1.9f, 14.0f}, {6.0f, 2.8f, 2.4f}, 90.0f);
    for (const float x : {-2.0f, 4.5f, 11.0f})
        a_course.Obstacle({x, third.Deck, 4.0f}, {1.2f, 0.9f, 0.6f});
    // Fourth pier: bollards and low crates in a zig-zag.
    const Pier& fourth = k_piers[3];
    for (int i = 0; i < 5; ++i)
        a_course.Obstacle({20.0f + 3.5f * float(i), fourth.Deck, i % 2 == 0 ? -4.0f : 4.0f}, {0.7f, 0.9f, 2.0f});
    a_course.Obstacle({27.5f, fourth.Deck, -14.0f}, {6.0f, 2.2f, 0.3f});
    // Last quay: under the cranes.
    const Pier& last = k_piers[4];
    a_course.Obstacle({46.0f, last.Deck, -4.0f}, {2.4f, 2.6f, 6.0f});
    a_course.Obstacle({54.0f, last.Deck, 8.0f}, {6.0f, 1.0f, 3.5f});
    for (int i = 0; i < 4; ++i)
        a_course.Block("Bollard", {East(k_piers[i]) - 0.6f, k_piers[i].Deck, 18.0f}, {0.5f, 0.6f, 0.5f},
                       Engine::Rgb(0x2b2f3a), 0.0f, false);
}

// A gantry crane: two legs, a beam, the cab and a hanging hook.
void Crane(CourseBuilder& a_course, const Vec3& a_foot, float a_yaw)
{
    const Vec4 paint = Engine::Rgb(0xf4c430);
    const Engine::Quat turn = Engine::Euler({0.0f, a_yaw, 0.0f});
    auto at = [&](const Vec3& a_local) { return a_foot + turn * a_local; };
    for (const float side : {-4.0f, 4.0f})
        a_course.Block("CraneLeg", at({side, 0.0f, 0.0f}), {0.9f, 20.0f, 0.9f}, paint, a_yaw);
    a_course.Shape(Engine::Primitives::Box({10.0f, 1.4f, 1.4f}), Engine::Compose(at({0.0f, 20.0f, 0.0f}), turn), paint);
    a_course.Shape(Engine::Primitives::Box({1.4f, 1.2f, 30.0f}), Engine::Compose(at({0.0f, 21.3f, -8.0f}), turn),
                   paint);
    a_course.Shape(Engine::Primitives::Box({2.2f, 2.0f, 2.2f}), Engine::Compose(at({0.0f, 19.0f, -4.0f}), turn),
                   Engine::Rgb(0x2b2f3a));
    a_course.Shape(Engine::Primitives::Box({0.08f, 10.0f, 0.08f}), Engine::Compose(at({0.0f, 15.5f, -18.0f}), turn),
                   Engine::Rgb(0x2b2f3a));
}

void Landmarks(CourseBuilder& a_course)
{
    Crane(a_course, {50.0f, k_piers[4].Deck, -18.0f}, 90.0f);
    Crane(a_course, {50.0f, k_piers[4].Deck, 18.0f}, 90.0f);
    // The lighthouse at the end of the last quay, its lamp lit.
    a_course.Column("Lighthouse", {56.0f, k_piers[4].Deck, 0.0f}, 1.6f, 14.0f, Engine::Rgb(0xf1ece2));
    for (const float band : {3.0f, 8.0f})
        a_course.Shape(Engine::Primitives::Cylinder(1.65f, 1.6f, 16),
                       Engine::Compose({56.0f, k_piers[4].Deck + band, 0.0f}, Engine::QuatIdentity()),
                       Engine::Rgb(0xd62839));
    a_course.Shape(Engine::Primitives::Sphere(1.1f, 12, 8),
                   Engine::Compose({56.0f, k_piers[4].Deck + 15.0f, 0.0f}, Engine::QuatIdentity()),
                   Engine::Rgb(0xffe08a), false);
    // Warehouses behind the first quay.
    a_course.Block("Warehouse", {-56.0f, 0.0f, -14.0f}, {6.0f, 9.0f, 20.0f}, Engine::Rgb(0x8a9bb0));
    a_course.Block("Warehouse", {-56.0f, 0.0f, 14.0f}, {6.0f, 7.0f, 20.0f}, Engine::Rgb(0xb08a7a));
    // Boats moored in the channels and out in the bay.
    const Vec4 hulls[] = {Engine::Rgb(0x264653), Engine::Rgb(0xe76f51), Engine::Rgb(0xfdf0d5)};
    const Vec3 boats[] = {
        {-30.0f, k_water, 26.0f}, {16.0f, k_water, -30.0f}, {-5.0f, k_water, 33.0f}, {30.0f, k_water, 32.0f}};
    for (int i = 0; i < int(std::size(boats)); ++i)
    {
        a_course.Shape(Engine::Primitives::Box({3.0f, 1.4f, 9.0f}), Engine::Compose(boats[i], Engine::QuatIdentity()),
                       hulls[i % 3]);
        a_course.Shape(Engine::Primitives::Box({2.0f, 1.6f, 3.0f}),
                       Engine::Compose(boats[i] + Vec3{0.0f, 1.4f, -1.5f}, Engine::QuatIdentity()),
                       Engine::Rgb(0xf1ece2));
    }
    // The far shore.
    for (int i = 0; i < 12; ++i)
    {
        const float x = -110.0f + float(i) * 20.0f;
        a_course.Skyline({x, 120.0f + 10.0f * float(i % 3)}, {16.0f, 12.0f}, 12.0f + 8.0f * float((i * 7) % 4),
                         Engine::Rgb(i % 2 == 0 ? 0x7d6b8a : 0x9b7f8f));
    }
}

void SpawnPoints(CourseBuilder& a_course)
{
    for (const Pier& pier : k_piers)
        for (const float z : {-18.0f, 10.0f})
            a_course.SpawnPoint({pier.Centre.x, pier.Deck, std::clamp(z, -pier.Size.y * 0.4f, pier.Size.y * 0.4f)});
}
// Three checkpoint runs down the piers, two deliveries (the second opens with a cut-scene), and the
// pickups along the way.
void Missions(PlaySceneSetup& a_setup)
{
    auto deck = [](int a_pier) { return k_piers[a_pier].Deck; };
    a_setup.Missions.Runs = {
        {"Sprint the gangways from quay to quay. Every gate, before the horn.",
         {{-52.0f, deck(0), 8.0f}, 90.0f},
         {{-34.0f, deck(0), 8.0f}, {-18.5f, deck(1), 10.0f}, {4.5f, deck(2), 9.0f}, {27.5f, deck(3), 9.0f}},
         90},
        {"Zig-zag through the crates of the fourth pier and on to the lighthouse.",
         {{17.5f, deck(3), 2.0f}, 90.0f},
         {{22.0f, deck(3), 0.0f}, {33.0f, deck(3), 8.0f}, {46.0f, deck(4), 6.0f}, {52.0f, deck(4), -10.0f}},
         90},
        {"Up and over: the container walls of the middle piers, then back to the first quay.",
         {{12.0f, deck(2), -18.0f}, 270.0f},
         {{4.5f, deck(2), -16.0f}, {-14.0f, deck(1), -12.0f}, {-26.0f, deck(1), 0.0f}, {-46.0f, deck(0), -6.0f}},
         120},
    };
    a_setup.Missions.Quests = {
        {"A crate sits on top of the container stack on the middle pier. Climb up and take it.",
         {{-12.0f, deck(1), 0.0f}, 90.0f},
         {4.5f, deck(2) + 4.7f, 14.0f},
         120},
        {"Bring in the parcel left on the tall container by the first warehouses.",
         {{-40.0f, deck(0), 6.0f}, 180.0f},
         {-50.0f, deck(0) + 2.6f, -14.0f},
         120,
         "The harbour master radios in: a parcel was left up on the tall container by the warehouses. "
         "Fetch it before dark.",
         {-36.0f, 6.0f, -2.0f}},
    };
    PickupSpots& spots = a_setup.Pickups;
    for (int i = 0; i < 6; ++i)
        spots.Coins.push_back({-54.0f + 6.0f * float(i), deck(0), -4.0f});
    for (int i = 0; i < 4; ++i)
        spots.Coins.push_back({-2.0f + 4.0f * float(i), deck(2), -2.0f});
    spots.Money = {{-18.5f, deck(1), -4.0f}, {50.0f, deck(4), 12.0f}};
    spots.Stamina = {{-40.0f, deck(0), 20.0f}, {27.5f, deck(3), 14.0f}};
    spots.Health = {{4.5f, deck(2), 20.0f}, {44.0f, deck(4), -12.0f}};
    spots.Boost = {{-48.0f, deck(0), 8.0f}};
    spots.Runners = {{-52.0f, deck(0), -22.0f}, {-44.0f, deck(0), 22.0f}, {27.5f, deck(3), -6.0f}};
    spots.Portal = {-57.0f, deck(0), 0.0f};
    spots.PortalYaw = 90.0f;
}
} // namespace

void BuildHarbour(Engine::World& a_world)
{
    CourseLook look;
    look.Roof = Engine::Rgb(0xc4ccd6);
    look.Street = Engine::Rgb(0x2f5d7c);
    look.MapRoof = Engine::Rgb(0x5a5070);
    CourseBuilder course(a_world, look, k_water);
    course.FallFloor(500.0f);
    Piers(course);
    Yard(course);
    Landmarks(course);
    SpawnPoints(course);

    PlaySceneSetup setup;
    // Dusk: a low sun down the harbour, a warm horizon under a violet sky.
    setup.Air.SunDirection = Engine::SafeNormalize(Vec3{-0.8f, -0.32f, 0.3f});
    setup.Air.SunColor = Engine::Rgb(0xffb27a);
    setup.Air.SkyZenith = Engine::Rgb(0x3b3a6b);
    setup.Air.SkyHorizon = Engine::Rgb(0xf4b48c);
    setup.Air.SkyGround = Engine::Rgb(0x4a4a63);
    setup.Air.AmbientSky = Engine::Rgb(0xa7a3c8);
    setup.Air.AmbientGround = Engine::Rgb(0x6b5a5a);
    setup.Air.FogStart = 70.0f;
    setup.Air.FogEnd = 280.0f;
    setup.Start = {-52.0f, 0.0f, 0.0f};
    setup.StartYaw = 90.0f;
    setup.CrowdSize = 0;
    setup.OtherCourse = 0;
    setup.Welcome = "Evening at the harbour: run the piers, hop the gangways and climb the containers to the "
                    "lighthouse. Missions will call.";
    Missions(setup);
    BuildPlayScene(course, setup);
    AddHarbourExtras(course);
    course.Finish();
}
} // namespace Content
