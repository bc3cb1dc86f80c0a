/*
 * Turns requests for buildings, blocks and planks into matching records: a collider object in the
 * world, a box in the walkable geometry, a footprint for the minimap and a piece of gathered mesh.
 * The objects handed back for solid pieces have no renderer, so moving one later leaves its drawn
 * mesh, walkable box and footprint behind. Meshes wait in m_batches until Finish makes renderers
 * of them, so it must run after the last piece. A separate component builds the navigation mesh
 * from geometry and settings that must be in place before it wakes.
 */
#include "content/scenes/course.h"

#include "content/look.h"
#include "content/scenes/mission_kit.h"
#include "engine/navigation/navigation_scene.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/render/render_components.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Content
{
namespace
{
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;

// These kinds are part of the batch key, so each needs its own number. k_plain and k_flatGround
// both lack a picture but differ in casting shadows.
constexpr int k_plain = 0;
constexpr int k_facadePicture = 1;
constexpr int k_gridPicture = 2;
constexpr int k_flatGround = 3;      // plain, and too low to cast a shadow on anything
constexpr float k_facadeTile = 4.0f; // metres of wall that one window of the picture covers
// Metres along a side of the blocks that meshes are gathered by: small enough for the view and the
// shadow map to leave most of a district out, large enough to keep draws few.
constexpr float k_blockSize = 24.0f;
constexpr float k_streetTile = 50.0f; // the street is laid in tiles, so that it is gathered by block too
constexpr int k_facadePixels = 64;

// One storey's bay of wall: the wall in white (the material's colour shows through), a dark pane
// with a lighter frame and a sill. The material's colour tints all of it.
Engine::Image FacadePicture()
{
    Engine::Image image{k_facadePixels, k_facadePixels, {}};
    image.Pixels.resize(std::size_t(k_facadePixels * k_facadePixels) * 4);
    auto inside = [](int a_p, int a_from, int a_to) { return a_p >= a_from && a_p < a_to; };
    for (int y = 0; y < k_facadePixels; ++y)
        for (int x = 0; x < k_facadePixels; ++x)
        {
            std::uint32_t rgb = 0xffffff;
            // Later tests paint over earlier ones, so their order matters: the glass leaves a 3
            // pixel rim of the frame. The bounds suit a picture of 64 pixels, where one pixel is 4
            // m / 64 = 6.25 cm of wall.
            if (inside(x, 14, 50) && inside(y, 16, 46))
                rgb = 0xc9ccd6; // frame
            // Within the pane x + y runs from 36 to 88, so the test holds at 46 to 48 and 69 to
            // 71: two diagonal stripes.
            if (inside(x, 17, 47) && inside(y, 19, 43))
                rgb = (x + y) % 23 < 3 ? 0x8796b4 : 0x56627e; // glass with a glint
            if (inside(x, 12, 52) && inside(y, 46, 49))
                rgb = 0xd9d4c8; // sill
            if (y >= 60)
                rgb = 0xe3ddd0; // the band between storeys
            std::uint8_t* pixel = &image.Pixels[std::size_t(y * k_facadePixels + x) * 4];
            pixel[0] = std::uint8_t(rgb >> 16);
            pixel[1] = std::uint8_t(rgb >> 8);
            pixel[2] = std::uint8_t(rgb);
            pixel[3] = 255;
        }
    return image;
}

const Engine::TexturePtr& FacadeTexture()
{
    static const Engine::TexturePtr texture = Engine::MakeTexture(FacadePicture());
    return texture;
}

// Pieces with equal keys share one material. Colours are compared to three decimals, so 0.5001 and
// 0.5004 both give 0.500 and take the colour of whichever came first.
std::string Key(const Vec4& a_color, bool a_lit, int a_picture)
{
    return fmt::format("{:.3f},{:.3f},{:.3f},{:.3f},{},{}", a_color.r, a_color.g, a_color.b, a_color.a, a_lit,
                       a_picture);
}

// A box's sides only: its top lies under a roof of its own and its bottom is never seen.
Engine::MeshData Walls(const Vec3& a_size)
{
    Engine::MeshData box = Engine::Primitives::Box(a_size);
    std::vector<std::uint32_t> kept;
    // One vertex is enough to judge a triangle, since a box's faces are flat: the normal's y is 0
    // on the sides and 1 or -1 on the caps. Only indices are dropped; the caps' vertices stay in
    // the mesh, unused.
    for (std::size_t i = 0; i + 2 < box.Indices.size(); i += 3)
        if (std::abs(box.Normals[box.Indices[i]].y) < 0.5f)
            kept.insert(kept.end(), box.Indices.begin() + std::ptrdiff_t(i),
                        box.Indices.begin() + std::ptrdiff_t(i + 3));
    box.Indices = std::move(kept);
    return box;
}

// Texture coordinates from world positions, so that pictures keep their scale on any box: tops
// by x and z, walls by their run along the ground and their height.
void WorldUvs(Engine::MeshData& a_mesh, std::size_t a_first, float a_tile)
{
    // Runs after Append, because it needs positions already in world space. The array grows for
    // the whole batch, but only vertices from a_first on are written, so earlier pieces keep
    // theirs.
    a_mesh.Uvs.resize(a_mesh.Positions.size());
    for (std::size_t i = a_first; i < a_mesh.Positions.size(); ++i)
    {
        const Vec3& p = a_mesh.Positions[i];
        const Vec3& n = a_mesh.Normals[i];
        Vec2 uv;
        // The normal picks the two axes to read: on a wall facing x, the point (10, 6, 2) with a 4
        // m tile gives (2, 6) / 4 = (0.5, 1.5).
        if (std::abs(n.y) > 0.7f)
            uv = {p.x, p.z};
        else if (std::abs(n.x) > std::abs(n.z))
            uv = {p.z, p.y};
        else
            uv = {p.x, p.y};
        a_mesh.Uvs[i] = uv / a_tile;
    }
}

Engine::Quat Yaw(float a_degrees) { return Engine::Euler({0.0f, a_degrees, 0.0f}); }
} // namespace

CourseBuilder::CourseBuilder(Engine::World& a_world, CourseLook a_look, float a_street)
    : m_world(a_world),
      m_look(a_look),
      m_street(a_street)
{
}

// Finds or makes the material for this kind of piece, then the mesh for the block a_at lies in.
// Map entries do not move, so the reference stays good while other pieces are added, until Finish
// clears the batches.
Engine::MeshData& CourseBuilder::Batch(const Vec4& a_color, bool a_lit, int a_picture, const Vec3& a_at)
{
    Gathered& batch = m_batches[Key(a_color, a_lit, a_picture)];
    if (!batch.Material)
    {
        batch.Material = Engine::MakeMaterial("Course", a_color, a_lit);
        if (a_picture == k_facadePicture)
        {
            // Walls are tall: their shadows would fall mostly on the street and cost the shadow map
            // more than everything else together.
            batch.Material->Picture = FacadeTexture();
            batch.Material->CastsShadow = false;
        }
        else if (a_picture == k_gridPicture)
        {
            batch.Material->Picture = Materials().Find(k_groundMaterial)->Picture;
            batch.Material->CastsShadow = false;
        }
        else if (a_picture == k_flatGround)
            batch.Material->CastsShadow = false;
    }
    // A plain cast would round towards zero and put x = -5 and x = 5 both in block 0, making it
    // twice as wide; floor gives -1 and 0.
    const std::pair block{int(std::floor(a_at.x / k_blockSize)), int(std::floor(a_at.z / k_blockSize))};
    return batch.Blocks[block];
}

// Only x and z are kept, so callers may pass the foot or the centre alike.
void CourseBuilder::AddMapShape(const Vec3& a_centre, const Vec3& a_size, float a_yaw, const Vec4& a_color)
{
    m_shapes.push_back({{a_centre.x, a_centre.z}, {a_size.x, a_size.z}, a_yaw, a_color});
}

Engine::Object& CourseBuilder::Building(const Vec2& a_centre, const Vec2& a_size, float a_roof, const Vec4& a_facade,
                                        bool a_windows)
{
    // a_roof is a height in the world, not above the street, and must lie above it: with the
    // street at -30 and a roof at 0 the box is 30 m high, centred at -15.
    const float height = a_roof - m_street;
    const Vec3 centre{a_centre.x, m_street + height * 0.5f, a_centre.y};
    Engine::Object& building = m_world.CreateObject("Building");
    building.GetTransform().SetPosition(centre);
    building.AddComponent<Engine::BoxCollider>().SetSize({a_size.x, height, a_size.y});
    m_walkable.AddBox({centre, {a_size.x, height, a_size.y}, Engine::QuatIdentity()});

    Engine::MeshData& walls = Batch(a_facade, true, a_windows ? k_facadePicture : k_plain, centre);
    const std::size_t first = walls.Positions.size();
    walls.Append(Walls({a_size.x, height, a_size.y}), Engine::Compose(centre, Engine::QuatIdentity()));
    WorldUvs(walls, first, k_facadeTile);
    // The roof is the course's ground: the grid, a hair above the box's own top.
    Engine::MeshData& roof = Batch(m_look.Roof, true, k_gridPicture, centre);
    const std::size_t roofFirst = roof.Positions.size();
    roof.Append(Engine::Primitives::Plane(a_size),
                Engine::Compose({a_centre.x, a_roof + 0.005f, a_centre.y}, Engine::QuatIdentity()));
    WorldUvs(roof, roofFirst, GroundTileMetres());
    AddMapShape(centre, {a_size.x, height, a_size.y}, 0.0f, m_look.MapRoof);
    return building;
}

Engine::Object& CourseBuilder::Block(const std::string& a_name, const Vec3& a_foot, const Vec3& a_size,
                                     const Vec4& a_color, float a_yaw, bool a_onMap)
{
    const Vec3 centre = a_foot + Vec3{0.0f, a_size.y * 0.5f, 0.0f};
    Engine::Object& block = m_world.CreateObject(a_name);
    block.GetTransform().SetPositionAndRotation(centre, Yaw(a_yaw));
    block.AddComponent<Engine::BoxCollider>().SetSize(a_size);
    m_walkable.AddBox({centre, a_size, Yaw(a_yaw)});
    Batch(a_color, true, k_plain, centre).Append(Engine::Primitives::Box(a_size), Engine::Compose(centre, Yaw(a_yaw)));
    if (a_onMap)
        AddMapShape(centre, a_size, a_yaw, m_look.MapProp);
    return block;
}

Engine::Object& CourseBuilder::Plank(const std::string& a_name, const Vec3& a_from, const Vec3& a_to, float a_width,
                                     const Vec4& a_color)
{
    constexpr float thickness = 0.15f; // metres
    const Vec3 along = a_to - a_from;
    const Engine::Quat slope = Engine::LookRotation(Engine::SafeNormalize(along));
    const Vec3 size{a_width, thickness, glm::length(along)};
    // Sinks the centre by half the thickness along the plank's own down, so that the top face runs
    // through both end points: from (0, 2, 0) to (0, 2, 4) the centre is (0, 1.925, 2).
    const Vec3 centre = (a_from + a_to) * 0.5f - slope * Vec3{0.0f, thickness * 0.5f, 0.0f};
    Engine::Object& plank = m_world.CreateObject(a_name);
    plank.GetTransform().SetPositionAndRotation(centre, slope);
    plank.AddComponent<Engine::BoxCollider>().SetSize(size);
    m_walkable.AddBox({centre, size, slope});
    Batch(a_color, true, k_plain, centre).Append(Engine::Primitives::Box(size), Engine::Compose(centre, slope));
    // The map takes the heading alone: 0 degrees along +z, 90 along +x.
    AddMapShape(centre, size, glm::degrees(std::atan2(along.x, along.z)), m_look.MapProp);
    return plank;
}

Engine::Object& CourseBuilder::Obstacle(const Vec3& a_foot, const Vec3& a_size, float a_yaw)
{
    // Passes false for the map, or Block would add a second footprint in the prop colour.
    Engine::Object& obstacle = Block("Obstacle", a_foot, a_size, Engine::Rgb(Palette::Accent), a_yaw, false);
    AddMapShape(a_foot, a_size, a_yaw, m_look.MapObstacle);
    return obstacle;
}

void CourseBuilder::Shape(const Engine::MeshData& a_mesh, const Engine::Mat4& a_place, const Vec4& a_color, bool a_lit)
{
    // The matrix's fourth column is its translation, and that alone picks the block, however far
    // the mesh reaches from its own origin.
    Batch(a_color, a_lit, k_plain, Vec3(a_place[3])).Append(a_mesh, a_place);
}

Engine::Object& CourseBuilder::Column(const std::string& a_name, const Vec3& a_foot, float a_radius, float a_height,
                                      const Vec4& a_color, bool a_solid)
{
    const Vec3 centre = a_foot + Vec3{0.0f, a_height * 0.5f, 0.0f};
    Engine::Object& column = m_world.CreateObject(a_name);
    column.GetTransform().SetPosition(centre);
    if (a_solid)
    {
        // The collider is a square box: for radius 0.5 its side is 0.8, so its faces lie 0.1
        // inside the round and its corners about 0.07 outside.
        const Vec3 size{a_radius * 1.6f, a_height, a_radius * 1.6f};
        column.AddComponent<Engine::BoxCollider>().SetSize(size);
        m_walkable.AddBox({centre, size, Engine::QuatIdentity()});
    }
    Shape(Engine::Primitives::Cylinder(a_radius, a_height, 16), Engine::Compose(centre, Engine::QuatIdentity()),
          a_color);
    return column;
}

// a_height is measured up from the street, unlike the roof height that Building takes.
void CourseBuilder::Skyline(const Vec2& a_centre, const Vec2& a_size, float a_height, const Vec4& a_color)
{
    const Vec3 centre{a_centre.x, m_street + a_height * 0.5f, a_centre.y};
    Engine::MeshData& walls = Batch(a_color, true, k_facadePicture, centre);
    const std::size_t first = walls.Positions.size();
    walls.Append(Walls({a_size.x, a_height, a_size.y}), Engine::Compose(centre, Engine::QuatIdentity()));
    WorldUvs(walls, first, k_facadeTile);
}

Engine::Object& CourseBuilder::FallFloor(float a_size)
{
    constexpr float depth = 1.0f;
    Engine::Object& floor = m_world.CreateObject("Street");
    MarkFallFloor(floor);
    floor.GetTransform().SetPosition({0.0f, m_street - depth * 0.5f, 0.0f});
    floor.AddComponent<Engine::BoxCollider>().SetSize({a_size, depth, a_size});
    // Rounding up keeps tiles no larger than k_streetTile: 120 m gives 3 tiles of 40 m, centred at
    // -40, 0 and 40.
    const int tiles = std::max(1, int(std::ceil(a_size / k_streetTile)));
    const float tile = a_size / float(tiles);
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j)
        {
            const Vec3 at{(float(i) + 0.5f) * tile - a_size * 0.5f, m_street, (float(j) + 0.5f) * tile - a_size * 0.5f};
            Batch(m_look.Street, true, k_flatGround, at)
                .Append(Engine::Primitives::Plane(Vec2{tile}), Engine::Compose(at, Engine::QuatIdentity()));
        }
    return floor;
}

void CourseBuilder::Link(const Vec3& a_from, const Vec3& a_to)
{
    // Stored twice, so that Links() and the geometry for the navigation mesh hold the same jumps.
    m_links.push_back({a_from, a_to, true, 1.0f});
    m_walkable.AddLink(m_links.back());
}

Engine::Transform& CourseBuilder::SpawnPoint(const Vec3& a_position, float a_yaw)
{
    Engine::Object& point = m_world.CreateObject(fmt::format("SpawnPoint {}", m_spawnPoints.size()));
    point.GetTransform().SetPositionAndRotation(a_position, Yaw(a_yaw));
    m_spawnPoints.push_back(&point.GetTransform());
    return point.GetTransform();
}

void CourseBuilder::Finish()
{
    Engine::Object& course = m_world.CreateObject("Course");
    for (auto& [key, batch] : m_batches)
        for (auto& [block, mesh] : batch.Blocks)
        {
            if (mesh.Positions.empty())
                continue;
            Engine::Object& part = m_world.CreateObject("CoursePart", &course.GetTransform());
            auto& renderer = part.AddComponent<Engine::MeshRenderer>();
            renderer.Mesh = Engine::MakeMesh(std::move(mesh));
            renderer.SetSharedMaterial(batch.Material);
        }
    // The meshes have been moved out, and references from Batch end here. Pieces added afterwards
    // stay undrawn until another Finish, which makes a second "Course" object.
    m_batches.clear();
}

void CourseNavigation::Awake()
{
    Engine::NavigationScene* navigation = Engine::NavigationScene::For(GetWorld());
    if (!navigation)
        return;
    // If Build returns nothing, SetMesh is not called and the navigation scene keeps what it had.
    if (std::shared_ptr<Engine::NavMesh> mesh = Engine::NavMesh::Build(Geometry, Settings))
        navigation->SetMesh(std::move(mesh));
}

} // namespace Content
