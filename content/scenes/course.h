#pragma once

// The kit the gameplay courses are built from: buildings whose roofs are the ground, the obstacles
// that stand on them, props and landmarks, the street far below that counts as a fall, the links
// the crowd jumps across, the spawn points and the minimap's footprints.
//
// Solid things are colliders of their own, but their meshes are gathered by material and by block
// of ground and drawn as one mesh each, so that a district of a few hundred boxes costs a few dozen
// draws while what lies behind the camera or outside the sun's view of it is still left out.

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/ui/minimap.h"

#include <map>
#include <string>
#include <vector>

namespace Engine
{
class Object;
class Transform;
class World;
} // namespace Engine

namespace Content
{
struct CourseLook
{
    Engine::Vec4 Roof{1.0f}; // multiplies the grid picture
    Engine::Vec4 Street = Engine::Rgb(0x4a4e5a);
    Engine::Vec4 Trim = Engine::Rgb(0x9aa0ab);    // parapets, frames, pipes
    Engine::Vec4 Dark = Engine::Rgb(0x2b2f3a);    // machinery, masts
    Engine::Vec4 MapRoof = Engine::Rgb(0x50607a); // roofs on the minimap
    Engine::Vec4 MapObstacle = Engine::Rgb(0xff8a3d);
    Engine::Vec4 MapProp = Engine::Rgb(0x8c96a8);
};

class CourseBuilder
{
public:
    CourseBuilder(Engine::World& a_world, CourseLook a_look, float a_street);

    Engine::World& World() { return m_world; }
    const CourseLook& Look() const { return m_look; }
    float Street() const { return m_street; }

    // A building from the street up to a_roof, its walls windowed in a_facade, its roof the grid.
    // a_centre and a_size are x and z in metres.
    // Without a_windows the walls are plain, as a quay's or a pier's.
    Engine::Object& Building(const Engine::Vec2& a_centre, const Engine::Vec2& a_size, float a_roof,
                             const Engine::Vec4& a_facade, bool a_windows = true);
    // Something to vault or climb, in the accent colour, standing on a_base: a_size is its width
    // (x), height (y) and depth (z) before a_yaw turns it.
    Engine::Object& Obstacle(const Engine::Vec3& a_foot, const Engine::Vec3& a_size, float a_yaw = 0.0f);
    // A solid box in a colour of its own; a_foot is the middle of its bottom face.
    Engine::Object& Block(const std::string& a_name, const Engine::Vec3& a_foot, const Engine::Vec3& a_size,
                          const Engine::Vec4& a_color, float a_yaw = 0.0f, bool a_onMap = true);
    // A walkable plank a_width wide whose top runs straight from a_from to a_to, solid.
    Engine::Object& Plank(const std::string& a_name, const Engine::Vec3& a_from, const Engine::Vec3& a_to,
                          float a_width, const Engine::Vec4& a_color);
    // A mesh drawn in a_color, touched by nothing.
    void Shape(const Engine::MeshData& a_mesh, const Engine::Mat4& a_place, const Engine::Vec4& a_color,
               bool a_lit = true);
    // A round column from a_foot up by a_height, solid.
    Engine::Object& Column(const std::string& a_name, const Engine::Vec3& a_foot, float a_radius, float a_height,
                           const Engine::Vec4& a_color, bool a_solid = true);
    // Scenery beyond the course: drawn, fogged, never touched.
    void Skyline(const Engine::Vec2& a_centre, const Engine::Vec2& a_size, float a_height, const Engine::Vec4& a_color);

    // The street: a solid floor tagged "Floor" over the whole course and far beyond it.
    Engine::Object& FallFloor(float a_size);
    // A link the crowd jumps across, both ways.
    void Link(const Engine::Vec3& a_from, const Engine::Vec3& a_to);
    // A point where a passer-by or the player can start, facing a_yaw.
    Engine::Transform& SpawnPoint(const Engine::Vec3& a_position, float a_yaw = 0.0f);

    const std::vector<Engine::NavLink>& Links() const { return m_links; }
    // What the crowd walks on: every solid box of the course but the street, and the links.
    const Engine::NavGeometry& Walkable() const { return m_walkable; }
    const std::vector<Engine::Transform*>& SpawnPoints() const { return m_spawnPoints; }
    const std::vector<Engine::MapShape>& MapShapes() const { return m_shapes; }

    // Draws what was gathered: one renderer per material and block under an object named "Course".
    void Finish();

private:
    // The mesh gathering a_color's pieces in the block of ground around a_at.
    Engine::MeshData& Batch(const Engine::Vec4& a_color, bool a_lit, int a_picture, const Engine::Vec3& a_at);
    void AddMapShape(const Engine::Vec3& a_centre, const Engine::Vec3& a_size, float a_yaw,
                     const Engine::Vec4& a_color);

    struct Gathered
    {
        Engine::MaterialPtr Material;
        std::map<std::pair<int, int>, Engine::MeshData> Blocks; // by block along x and z
    };
    Engine::World& m_world;
    CourseLook m_look;
    float m_street;
    std::map<std::string, Gathered> m_batches;
    std::vector<Engine::NavLink> m_links;
    Engine::NavGeometry m_walkable;
    std::vector<Engine::Transform*> m_spawnPoints;
    std::vector<Engine::MapShape> m_shapes;
};

// Builds the scene's navigation mesh from the course's walkable geometry when it wakes. Without a
// navigation scene it does nothing.
class CourseNavigation : public Engine::Component
{
public:
    Engine::NavGeometry Geometry;
    Engine::NavMeshSettings Settings;

    void Awake() override;
};

} // namespace Content
