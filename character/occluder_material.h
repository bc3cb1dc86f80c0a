#pragma once

// Keeps points in view through whatever stands in front of them. MaterialChanger, typically on a
// camera, casts a ray from its object to each target point once a second (and when P is pressed);
// every object on the way whose material is listed in materialPairs shows the pair's replacement
// (a see-through version, say), and gets its own material back at the first check that no longer
// finds it in the way. SceneObjectNotes only carries a text for whoever builds the scene.

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"

#include <string>
#include <vector>

namespace Vantrel
{
class MaterialChanger : public Engine::Component
{
public:
    struct MaterialPair
    {
        Engine::MaterialPtr mat1; // the object's own material
        Engine::MaterialPtr mat2; // its replacement
        bool operator==(const MaterialPair&) const = default;
    };
    // One replacement made by a check: which pair, on which object.
    struct AllTheStuff
    {
        MaterialPair matPair;
        Engine::Ref<Engine::Object> obj;
        bool operator==(const AllTheStuff& a_other) const
        {
            return matPair == a_other.matPair && obj.Get() == a_other.obj.Get();
        }
    };

    std::vector<Engine::Ref<Engine::Object>> targetLocations; // the points that must stay visible
    Engine::Vec3 targetOffset{0.0f, 1.2f, 0.0f};              // metres, added to each target's position
    std::vector<MaterialPair> materialPairs;                  // in test order
    std::vector<AllTheStuff> currentOccluders;                // made by the last check
    float lastCheck = 0.0f;                                   // game time of the last periodic check
    float CHECK_INTERVAL = 1.0f;                              // seconds

    // One complete check: replace on what is in the way now, restore what no longer is.
    void RunOcclusionCheck();

    void Start() override;
    void Update() override;

private:
    bool HasTargets() const;
    // Replaces the materials of one hit object, adding a record per replacement to a_found.
    void ReplaceOn(Engine::Object& a_object, std::vector<AllTheStuff>& a_found) const;
    bool WasReplaced(const MaterialPair& a_pair, const Engine::Object& a_object) const;
};

class SceneObjectNotes : public Engine::Component
{
public:
    std::string Notes;
};
} // namespace Vantrel
