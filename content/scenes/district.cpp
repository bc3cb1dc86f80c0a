#include "content/scenes/district.h"

#include "content/body/palette.h"
#include "content/scenes/course.h"
#include "content/scenes/play_extras.h"
#include "content/scenes/play_scene.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <array>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

constexpr float k_street = -12.0f; // metres: the street, a fall from every roof

// The district is three rows of three buildings across two-metre alleys, 144 m from side to side.
// Columns and rows share their extents: west and south 48 m, the middle 44 m, east and north 48 m.
constexpr std::array<float, 3> k_low = {-72.0f, -22.0f, 24.0f};
constexpr std::array<float, 3> k_high = {-24.0f, 22.0f, 72.0f};
constexpr float k_innerEdge = 54.0f; // beyond it lie the outer strips of the side buildings
// Roof heights by row (south to north) and column (west to east), metres.
constexpr float k_roof[3][3] = {{-1.6f, -1.6f, 0.0f}, {0.0f, 0.0f, 1.8f}, {1.0f, 0.0f, 2.0f}};

float Mid(int a_i) { return (k_low[std::size_t(a_i)] + k_high[std::size_t(a_i)]) * 0.5f; }
float Width(int a_i) { return k_high[std::size_t(a_i)] - k_low[std::size_t(a_i)]; }

// A cheap, fixed scatter for the skyline, so that the district looks the same on every run.
float Scatter(int a_i, float a_salt)
{
    return std::fmod(std::abs(std::sin(float(a_i) * 12.9898f + a_salt) * 43758.5f), 1.0f);
}

void Buildings(CourseBuilder& a_course)
{
    const Vec4 facades[3][3] = {
        {Engine::Rgb(0xd9a38a), Engine::Rgb(0xe8c39e), Engine::Rgb(0xa7b8c9)},
        {Engine::Rgb(0x8fb9a8), Engine::Rgb(0xf1e3c8), Engine::Rgb(0x9aa7c7)},
        {Engine::Rgb(0xc9a6c2), Engine::Rgb(0xe3d3a4), Engine::Rgb(0xb5c4b1)},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            a_course.Building({Mid(column), Mid(row)}, {Width(column), Width(row)}, k_roof[row][column],
                              facades[row][column]);
}

// Two links across each alley between neighbours, a third and two thirds along the shared side,
// from a metre inside one roof to a metre inside the other.
void AlleyLinks(CourseBuilder& a_course)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            for (const float along : {0.3f, 0.7f})
            {
                const float z = k_low[std::size_t(row)] + Width(row) * along;
                a_course.Link({k_high[std::size_t(column)] - 1.0f, k_roof[row][column], z},
                              {k_low[std::size_t(column + 1)] + 1.0f, k_roof[row][column + 1], z});
            }
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            for (const float along : {0.3f, 0.7f})
            {
                const float x = k_low[std::size_t(column)] + Width(column) * along;
                a_course.Link({x, k_roof[row][column], k_high[std::size_t(row)] - 1.0f},
                              {x, k_roof[row + 1][column], k_low[std::size_t(row + 1)] + 1.0f});
            }
}

// A tree whose crown turns see-through when it hides the runner from the camera.
void Tree(CourseBuilder& a_course, const Vec3& a_foot, float a_size)
{
    const Engine::MaterialPtr leaves = Engine::MakeMaterial("Leaves", Engine::Rgb(0x5f9e5a));
    const Engine::MaterialPtr thinned = Engine::MakeMaterial("Leaves see-through", Engine::Rgb(0x5f9e5a, 0.3f));
    a_course.Column("Trunk", a_foot, 0.18f, 1.6f * a_size, Engine::Rgb(0x7a5a3c), false);
    const float radius = 1.3f * a_size;
    Engine::Object& crown = a_course.World().CreateObject("Crown");
    crown.GetTransform().SetPosition(a_foot + Vec3{0.0f, 2.3f * a_size, 0.0f});
    auto& renderer = crown.AddComponent<Engine::MeshRenderer>();
    renderer.Mesh = Engine::MakeMesh(Engine::Primitives::Sphere(radius, 12, 8));
    renderer.SetSharedMaterial(leaves);
    auto& see = crown.AddComponent<SeeThroughCrown>();
    see.Radius = radius + 0.3f; // the camera's lens clearance
    see.Solid = leaves;
    see.Faded = thinned;
}

// The plaza: a planter to climb west of the middle (clear of the run straight ahead from the
// start), a line of vents to vault on the west, a line of railings to clear on the east, a stair
// hut and a high wall.
void Plaza(CourseBuilder& a_course)
{
    const float h = k_roof[1][1];
    a_course.Obstacle({-5.0f, h, 2.0f}, {5.0f, 0.8f, 5.0f});
    Tree(a_course, {-5.0f, h + 0.8f, 2.0f}, 1.2f);
    for (const float z : {-16.0f, -9.0f, -2.0f, 5.0f, 12.0f})
        a_course.Obstacle({-12.0f, h, z}, {2.4f, 0.9f, 0.6f});
    for (const float z : {-15.0f, -7.0f, 1.0f, 9.0f, 17.0f})
        a_course.Obstacle({12.0f, h, z}, {3.0f, 1.6f, 0.2f});
    a_course.Obstacle({16.0f, h, -17.0f}, {3.5f, 2.0f, 3.5f});
    a_course.Obstacle({-16.0f, h, 18.0f}, {4.0f, 2.8f, 1.0f});
    // Benches and lamps for scale; the lamps are too thin to climb.
    for (const float x : {-5.0f, 5.0f})
        a_course.Block("Bench", {x, h, -8.0f}, {1.8f, 0.45f, 0.5f}, Engine::Rgb(0x6b4f3a));
    for (const Vec2 lamp : {Vec2{-7.0f, 9.0f}, Vec2{7.0f, 9.0f}, Vec2{-7.0f, -12.0f}, Vec2{7.0f, -12.0f}})
    {
        a_course.Column("Lamp", {lamp.x, h, lamp.y}, 0.08f, 3.4f, a_course.Look().Dark);
        a_course.Shape(Engine::Primitives::Sphere(0.28f, 10, 6),
                       Engine::Compose({lamp.x, h + 3.5f, lamp.y}, Engine::QuatIdentity()), Engine::Rgb(0xfff1c1),
                       false);
    }
}

// North: the water tower on a high platform, climbing pads and huts, low walls to vault.
void North(CourseBuilder& a_course)
{
    const float h = k_roof[2][1];
    a_course.Obstacle({12.0f, h, 46.0f}, {4.5f, 2.8f, 4.5f});
    a_course.Column("WaterTank", {12.0f, h + 2.8f, 46.0f}, 1.9f, 3.2f, Engine::Rgb(0x8a6a55));
    a_course.Shape(Engine::Primitives::Cylinder(2.1f, 0.5f, 16),
                   Engine::Compose({12.0f, h + 6.25f, 46.0f}, Engine::QuatIdentity()), Engine::Rgb(0x5b4536));
    for (const float z : {31.0f, 39.0f})
        a_course.Obstacle({-12.0f, h, z}, {4.0f, 1.0f, 4.0f});
    a_course.Obstacle({-2.0f, h, 36.0f}, {3.0f, 1.8f, 3.0f});
    a_course.Obstacle({-8.0f, h, 48.0f}, {3.0f, 1.8f, 3.0f});
    for (const float z : {30.0f, 36.0f, 42.0f})
        a_course.Obstacle({6.0f, h, z}, {5.0f, 0.8f, 0.5f});
}

// South, a storey down: rows of skylights to vault and a chimney stack.
void South(CourseBuilder& a_course)
{
    const float h = k_roof[0][1];
    for (const float x : {-13.0f, -5.0f, 3.0f, 11.0f})
        for (const float z : {-33.0f, -45.0f})
            a_course.Obstacle({x, h, z}, {3.0f, 0.9f, 0.8f});
    a_course.Block("Chimney", {16.0f, h, -50.0f}, {1.6f, 4.5f, 1.6f}, Engine::Rgb(0x9a5b4a));
    a_course.Obstacle({-16.0f, h, -50.0f}, {5.0f, 1.0f, 3.5f});
}

// East, a wall above the plaza: the billboard facing it, railings and two walls to mantle.
void East(CourseBuilder& a_course)
{
    const float h = k_roof[1][2];
    for (const float z : {-6.0f, 6.0f})
        a_course.Column("BillboardPost", {51.0f, h, z}, 0.25f, 7.0f, a_course.Look().Dark);
    Engine::Object& board =
        a_course.Block("Billboard", {51.4f, h + 3.0f, 0.0f}, {0.4f, 5.0f, 16.0f}, Engine::Rgb(0xe76f51));
    (void)board;
    a_course.Block("BillboardFace", {51.1f, h + 3.4f, 0.0f}, {0.2f, 4.2f, 15.2f}, Engine::Rgb(0xfdf0d5), 0.0f, false);
    Engine::Object& text = a_course.World().CreateObject("BillboardText");
    text.GetTransform().SetPositionAndRotation({50.9f, h + 5.5f, 0.0f}, Engine::Euler({0.0f, 90.0f, 0.0f}));
    auto& words = text.AddComponent<Engine::TextMesh>();
    words.Text = "RUN THE ROOFS";
    words.Style.Size = 2.2f;
    words.Style.Bold = true;
    words.Style.Color = Engine::Rgb(0x264653);
    for (const float x : {30.0f, 36.0f, 42.0f})
        a_course.Obstacle({x, h, -12.0f}, {3.0f, 1.7f, 0.25f}, 90.0f);
    for (const float x : {33.0f, 43.0f})
        a_course.Obstacle({x, h, 10.0f}, {6.0f, 1.8f, 1.0f}, 90.0f);
}

// West: a roof garden of planters to vault, with trees.
void West(CourseBuilder& a_course)
{
    const float h = k_roof[1][0];
    for (const float z : {-14.0f, -6.0f, 2.0f, 10.0f})
        for (const float x : {-45.0f, -34.0f})
        {
            a_course.Obstacle({x, h, z}, {3.0f, 0.7f, 0.8f});
            if (int(z + x) % 3 == 0)
                Tree(a_course, {x, h + 0.7f, z}, 0.8f);
        }
    a_course.Obstacle({-39.0f, h, 17.0f}, {6.0f, 1.0f, 3.2f});
}

// North-east: the clock tower, with a high ledge in front of it.
void NorthEast(CourseBuilder& a_course)
{
    const float h = k_roof[2][2];
    a_course.Block("ClockTower", {46.0f, h, 46.0f}, {7.0f, 22.0f, 7.0f}, Engine::Rgb(0x6d7b99));
    a_course.Block("ClockTowerCap", {46.0f, h + 22.0f, 46.0f}, {8.2f, 1.2f, 8.2f}, Engine::Rgb(0x3d4a66), 0.0f, false);
    a_course.Column("ClockTowerSpire", {46.0f, h + 23.2f, 46.0f}, 0.3f, 6.0f, Engine::Rgb(0x3d4a66), false);
    for (const float yaw : {180.0f, 270.0f})
    {
        const Vec3 face = Vec3{46.0f, h + 17.0f, 46.0f} + Engine::Euler({0.0f, yaw, 0.0f}) * Vec3{0.0f, 0.0f, 3.55f};
        const Engine::Quat stand = Engine::Euler({90.0f, yaw, 0.0f});
        a_course.Shape(Engine::Primitives::Cylinder(2.4f, 0.1f, 24), Engine::Compose(face, stand),
                       Engine::Rgb(0xfdf0d5));
        a_course.Shape(Engine::Primitives::Box({0.2f, 0.12f, 1.9f}),
                       Engine::Compose(face, stand * Engine::Euler({0.0f, 0.0f, 0.0f})) *
                           Engine::Compose({0.0f, 0.0f, 0.8f}, Engine::QuatIdentity()),
                       Engine::Rgb(0x14213d));
        a_course.Shape(Engine::Primitives::Box({0.2f, 0.12f, 1.4f}),
                       Engine::Compose(face, stand * Engine::Euler({0.0f, 120.0f, 0.0f})) *
                           Engine::Compose({0.0f, 0.0f, 0.55f}, Engine::QuatIdentity()),
                       Engine::Rgb(0x14213d));
    }
    a_course.Obstacle({34.0f, h, 34.0f}, {5.0f, 2.8f, 2.0f});
    a_course.Obstacle({30.0f, h, 46.0f}, {2.5f, 0.9f, 0.6f});
    a_course.Obstacle({36.0f, h, 50.0f}, {2.5f, 0.9f, 0.6f});
}

// North-west: the radio mast and a run of tall fences.
void NorthWest(CourseBuilder& a_course)
{
    const float h = k_roof[2][0];
    a_course.Block("MastBase", {-48.0f, h, 48.0f}, {2.0f, 1.2f, 2.0f}, a_course.Look().Dark);
    a_course.Column("Mast", {-48.0f, h + 1.2f, 48.0f}, 0.18f, 18.0f, Engine::Rgb(0xc0c6d0), false);
    a_course.Shape(Engine::Primitives::Sphere(0.45f, 10, 6),
                   Engine::Compose({-48.0f, h + 19.4f, 48.0f}, Engine::QuatIdentity()), Engine::Rgb(0xff3b30), false);
    for (const float z : {30.0f, 36.0f, 42.0f})
        a_course.Obstacle({-39.0f, h, z}, {4.0f, 1.9f, 0.25f});
    a_course.Obstacle({-32.0f, h, 48.0f}, {3.0f, 2.1f, 3.0f});
}

// South-west, a storey down: stacked containers.
void SouthWest(CourseBuilder& a_course)
{
    const float h = k_roof[0][0];
    a_course.Obstacle({-44.0f, h, -34.0f}, {6.0f, 2.6f, 2.4f});
    a_course.Obstacle({-44.0f, h, -38.0f}, {6.0f, 2.6f, 2.4f});
    a_course.Obstacle({-44.0f, h + 2.6f, -36.0f}, {6.0f, 2.6f, 2.4f}, 90.0f);
    a_course.Obstacle({-34.0f, h, -46.0f}, {3.2f, 1.0f, 6.0f});
    a_course.Obstacle({-30.0f, h, -34.0f}, {3.0f, 0.9f, 0.6f});
}

// South-east: long ducts to vault and a tank.
void SouthEast(CourseBuilder& a_course)
{
    const float h = k_roof[0][2];
    for (const float z : {-31.0f, -37.0f, -43.0f})
        a_course.Obstacle({38.0f, h, z}, {9.0f, 0.6f, 0.6f});
    a_course.Column("Tank", {48.0f, h, -49.0f}, 2.2f, 3.5f, Engine::Rgb(0xb7c0cc));
}

// The outer strips of the side buildings: a line of obstacles along each, a vent, a fence, a pad to
// mantle and a hut in turn, every eight metres.
void OuterLines(CourseBuilder& a_course)
{
    const float line = (k_innerEdge + k_high[2]) * 0.5f + 1.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            if (row == 1 && column == 1)
                continue;
            const float h = k_roof[row][column];
            auto place = [&](const Vec2& a_at, int a_kind, float a_yaw)
            {
                const Vec3 foot{a_at.x, h, a_at.y};
                switch (a_kind % 4)
                {
                case 0: a_course.Obstacle(foot, {2.4f, 0.9f, 0.6f}, a_yaw); break;
                case 1: a_course.Obstacle(foot, {3.0f, 1.6f, 0.2f}, a_yaw); break;
                case 2: a_course.Obstacle(foot, {4.0f, 1.0f, 4.0f}, a_yaw); break;
                default: a_course.Obstacle(foot, {3.0f, 1.8f, 3.0f}, a_yaw); break;
                }
            };
            // Along x on the north and south strips, along z on the west and east ones.
            if (row != 1)
            {
                const float z = row == 0 ? -line : line;
                int kind = column;
                for (float x = k_low[std::size_t(column)] + 6.0f; x < k_high[std::size_t(column)] - 5.0f; x += 8.0f)
                    place({x, z}, kind++, 90.0f);
            }
            if (column != 1)
            {
                const float x = column == 0 ? -line : line;
                int kind = row + 1;
                for (float z = k_low[std::size_t(row)] + 6.0f; z < k_high[std::size_t(row)] - 5.0f; z += 8.0f)
                    if (row == 1 || std::abs(z) < k_innerEdge - 2.0f)
                        place({x, z}, kind++, 0.0f);
            }
        }
}

void Skyline(CourseBuilder& a_course)
{
    const Vec4 tones[] = {Engine::Rgb(0xb9c3d4), Engine::Rgb(0xcdbfae), Engine::Rgb(0xa9b7b0), Engine::Rgb(0xc4b5c9)};
    for (int i = 0; i < 28; ++i)
    {
        const float angle = glm::radians(float(i) * (360.0f / 28.0f) + 20.0f * Scatter(i, 1.0f));
        const float distance = 120.0f + 45.0f * Scatter(i, 2.0f);
        const Vec2 centre{std::sin(angle) * distance, std::cos(angle) * distance};
        const Vec2 size{14.0f + 14.0f * Scatter(i, 3.0f), 14.0f + 14.0f * Scatter(i, 4.0f)};
        a_course.Skyline(centre, size, 14.0f + 40.0f * Scatter(i, 5.0f), tones[i % 4]);
    }
}

void SpawnPoints(CourseBuilder& a_course)
{
    const Vec2 points[] = {{-6.0f, -16.0f}, {6.0f, 14.0f},   {-4.0f, 28.0f},   {14.0f, 34.0f},   {-6.0f, -40.0f},
                           {8.0f, -50.0f},  {30.0f, -4.0f},  {46.0f, 14.0f},   {-40.0f, -10.0f}, {-28.0f, 6.0f},
                           {40.0f, 30.0f},  {-40.0f, 38.0f}, {-36.0f, -50.0f}, {32.0f, -48.0f}};
    for (const Vec2& point : points)
    {
        const int column = point.x < k_high[0] ? 0 : point.x < k_high[1] ? 1 : 2;
        const int row = point.y < k_high[0] ? 0 : point.y < k_high[1] ? 1 : 2;
        a_course.SpawnPoint({point.x, k_roof[row][column], point.y});
    }
}
// Three checkpoint runs, two deliveries (the first opens with a cut-scene), and the pickups along
// the way.
void Missions(PlaySceneSetup& a_setup)
{
    const float plaza = k_roof[1][1];
    const float east = k_roof[1][2];
    const float south = k_roof[0][1];
    a_setup.Missions.Runs = {
        {"Vault the vents up the plaza and run the north roof's walls. Reach every checkpoint in time.",
         {{-12.0f, plaza, -20.0f}, 0.0f},
         {{-12.0f, plaza, -5.5f}, {-12.0f, plaza, 8.5f}, {-6.0f, plaza, 28.0f}, {2.0f, plaza, 50.0f}},
         90},
        {"Clear the railings, jump the alley to the east roof and climb past the billboard.",
         {{12.0f, plaza, -21.0f}, 0.0f},
         {{12.0f, plaza, -11.0f}, {12.0f, plaza, 13.0f}, {30.0f, east, 0.0f}, {46.0f, east, -16.0f}},
         120},
        {"Through the roof garden and down onto the low roofs: gates across two alleys.",
         {{-20.0f, plaza, 0.0f}, 270.0f},
         {{-30.0f, plaza, -2.0f}, {-40.0f, plaza, -19.0f}, {-36.0f, south, -41.0f}, {-9.0f, south, -39.0f}},
         120},
    };
    a_setup.Missions.Quests = {
        {"A courier left a package on the roof with the radio mast. Climb up and grab it.",
         {{0.0f, plaza, -19.0f}, 0.0f},
         {-32.0f, k_roof[2][0] + 2.1f, 48.0f},
         120,
         "Word on the roofs: a package sits by the radio mast, up on the high block. Get there before the "
         "clock runs out.",
         {-22.0f, 8.0f, 36.0f}},
        {"Deliver the parcel waiting on the high ledge below the clock tower.",
         {{20.0f, plaza, 20.0f}, 45.0f},
         {34.0f, k_roof[2][2] + 2.8f, 34.0f},
         150},
    };
    PickupSpots& spots = a_setup.Pickups;
    for (int i = 0; i < 6; ++i)
        spots.Coins.push_back({0.0f, plaza, -12.0f + 3.0f * float(i)});
    for (int i = 0; i < 5; ++i)
        spots.Coins.push_back({-39.0f, plaza, -18.0f + 6.0f * float(i)});
    for (int i = 0; i < 4; ++i)
        spots.Coins.push_back({38.0f, east, -18.0f + 8.0f * float(i)});
    spots.Money = {{-18.0f, plaza, -2.0f}, {0.0f, k_roof[2][1], 44.0f}, {40.0f, k_roof[0][2], -40.0f}};
    spots.Stamina = {{6.0f, plaza, -4.0f}, {-30.0f, plaza, 12.0f}, {0.0f, south, -39.0f}};
    spots.Health = {{-6.0f, plaza, 16.0f}, {44.0f, east, 16.0f}, {-40.0f, k_roof[0][0], -48.0f}};
    spots.Boost = {{0.0f, plaza, -14.0f}, {-4.0f, k_roof[2][1], 30.0f}};
    spots.Runners = {{-18.0f, plaza, -18.0f}, {18.0f, plaza, -8.0f}, {-4.0f, k_roof[2][1], 52.0f}};
    spots.Portal = {-50.0f, plaza, 0.0f};
    spots.PortalYaw = 90.0f;
}
} // namespace

void BuildDistrict(Engine::World& a_world)
{
    CourseBuilder course(a_world, CourseLook{}, k_street);
    course.FallFloor(600.0f);
    Buildings(course);
    Plaza(course);
    North(course);
    South(course);
    East(course);
    West(course);
    NorthEast(course);
    NorthWest(course);
    SouthWest(course);
    SouthEast(course);
    OuterLines(course);
    Skyline(course);
    AlleyLinks(course);
    SpawnPoints(course);

    PlaySceneSetup setup;
    setup.Air.SunDirection = Engine::SafeNormalize(Vec3{-0.6f, -0.65f, 0.45f});
    setup.Air.FogStart = 40.0f;
    setup.Air.FogEnd = 230.0f;
    setup.Start = {0.0f, k_roof[1][1], -19.0f};
    setup.StartYaw = 0.0f;
    setup.CrowdSize = 12;
    setup.OtherCourse = 1;
    setup.Welcome = "Run the rooftops: vault the vents, clear the railings, climb the walls and jump the alleys. "
                    "Watch your energy when you sprint. Your phone will ring with missions.";
    Missions(setup);
    BuildPlayScene(course, setup);
    AddDistrictExtras(course);
    course.Finish();
}
} // namespace Content
