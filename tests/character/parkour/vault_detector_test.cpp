// The stand-alone vault detector: what it refuses when it wakes and how it reads an obstacle's shape.

#include "parkour_fixture.h"

#include "character/parkour/vault_detector.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace Vantrel::Testing
{
namespace
{
using KivGameplay::EVaultType;
using KivGameplay::VaultDefinition;
using KivGameplay::VaultDetector;

// The limits come as minimum and maximum pairs for rise, depth and drop, in that order. A maximum
// of zero is no ceiling of zero: the step-up below asks for a depth of 1.0 to 0.0 and is still
// expected to match a depth of 1.25.
std::shared_ptr<VaultDefinition> Definition(EVaultType a_type, float a_minRise, float a_maxRise, float a_minDepth,
                                            float a_maxDepth, float a_minDrop, float a_maxDrop)
{
    auto definition = Engine::Asset::Create<VaultDefinition>("Vault");
    definition->VaultType = a_type;
    definition->MinRise = a_minRise;
    definition->MaxRise = a_maxRise;
    definition->MinDepth = a_minDepth;
    definition->MaxDepth = a_maxDepth;
    definition->MinDrop = a_minDrop;
    definition->MaxDrop = a_maxDrop;
    definition->EventDefinition = Engine::Asset::Create<Kiv::KivEventDefinition>("VaultEvent");
    return definition;
}

struct VaultDetection : CharacterFixture
{
    // Not owned, and null until AddDetector runs. A refused detector is gone from its object after
    // the first frame, so the refusal test looks it up through the world and not through this
    // pointer.
    VaultDetector* Detector = nullptr;

    Rig AddDetector(std::vector<std::shared_ptr<VaultDefinition>> a_definitions)
    {
        // The callback captures locals by reference, so it has to run before AddCharacter returns.
        // The settings are thus in place before the first frame.
        return AddCharacter(Vec3{0.0f},
                            [&](Rig& a_rig)
                            {
                                Detector = &a_rig.Root->AddComponent<VaultDetector>();
                                auto config = Engine::Asset::Create<KivGameplay::VaultDetectionConfig>("Probe");
                                config->DetectProbeRadius = 0.2f;
                                config->DetectProbeAdvanceTime = 0.5f;
                                config->ShapeAnalysisSpacing = 0.25f;
                                Detector->m_vaultConfigurations = {config};
                                Detector->m_vaultDefinitions = std::move(a_definitions);
                                Detector->m_layerMask = Engine::LayerBit(Engine::k_defaultLayer);
                            });
    }
    // The shape ahead, read from a downward hit on the obstacle's top at a_z.
    KivGameplay::VaultableProfile Shape(float a_z)
    {
        auto hit = Physics.Raycast({0.0f, 3.0f, a_z}, -Engine::k_up, 5.0f);
        EXPECT_TRUE(hit.has_value());
        KivGameplay::VaultableProfile profile;
        Detector->VaultShapeAnalysis(*hit, profile);
        return profile;
    }
};

TEST_F(VaultDetection, DefinitionsWithoutARiseAreRefused)
{
    // Capturing starts before the detector exists, so an error logged as early as its creation is
    // counted.
    Engine::LogCapture log;
    AddDetector({Definition(EVaultType::StepOff, 0, 0, 1.0f, 0, 0.3f, 2.0f)});
    TheRuntime.RunFrame();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no step-up or step-over entry"), 1);
    EXPECT_EQ(TheWorld.Find("Player")->GetComponent<VaultDetector>(), nullptr);
}

TEST_F(VaultDetection, TheShapeOfTheObstacleNamesTheVault)
{
    // The order matters: the checks below name the expected winner by its index in this list.
    AddDetector({Definition(EVaultType::StepOver, 0.3f, 1.2f, 0.0f, 1.5f, 0.3f, 2.0f),
                 Definition(EVaultType::StepUp, 0.3f, 1.2f, 1.0f, 0.0f, 0.0f, 0.0f),
                 Definition(EVaultType::StepOff, 0.0f, 0.0f, 1.0f, 0.0f, 0.3f, 2.0f)});
    TheRuntime.RunFrame();
    ASSERT_EQ(Detector->m_vaultAnalysisIterations, 7); // 1.5 / 0.25 + 1

    // A box 1 m deep: the sixth row is past its far edge, on the ground 0.8 below.
    Engine::Object& box = Box("Box", {0.0f, 0.4f, 2.5f}, {2.0f, 0.8f, 1.0f});
    // The box spans z 2.0 to 3.0 with its top at 0.8, so the ray lands just inside the near edge.
    KivGameplay::VaultableProfile over = Shape(2.05f);
    EXPECT_EQ(over.VaultType, EVaultType::StepOver);
    EXPECT_NEAR(over.Rise, 0.8f, 0.02f);
    EXPECT_NEAR(over.Drop, 0.8f, 1e-3f);
    // Depth comes in whole spacings, not as the box's true 1 m: from 2.05, three steps of 0.25
    // reach 2.80, still on top, and the next, 3.05, is past the edge.
    EXPECT_NEAR(over.Depth, 0.75f, 1e-4f);
    EXPECT_GT(over.Contact2.z, 3.0f);
    EXPECT_EQ(Detector->ComputeBestVault(over), Detector->m_vaultDefinitions[0]);

    // A platform: flat under every row.
    TheWorld.Destroy(box);
    TheRuntime.RunFrame();
    Box("Platform", {0.0f, 0.4f, 5.0f}, {2.0f, 0.8f, 6.0f});
    KivGameplay::VaultableProfile up = Shape(2.05f);
    EXPECT_EQ(up.VaultType, EVaultType::StepUp);
    // Five spacings, though the platform runs on to z 8. A depth of 1.25 also lies within the
    // step-over's 0 to 1.5, so depth alone does not tell the two apart; the missing drop does.
    EXPECT_NEAR(up.Depth, 1.25f, 1e-4f);
    EXPECT_EQ(Detector->ComputeBestVault(up), Detector->m_vaultDefinitions[1]);
}

TEST_F(VaultDetection, AStandingCharacterProbesNothing)
{
    AddDetector({Definition(EVaultType::StepOver, 0.3f, 1.2f, 0.0f, 1.5f, 0.3f, 2.0f)});
    // This box suits the definition, with a rise and drop of 0.8 and a depth of 0.5, so its size
    // cannot be why no vault starts.
    Box("Box", {0.0f, 0.4f, 1.0f}, {2.0f, 0.8f, 0.5f});
    TheRuntime.RunFrames(30);
    EXPECT_LT(Detector->Advance(), Detector->m_minAdvance);
    EXPECT_FALSE(Detector->m_isVaulting);
}
} // namespace
} // namespace Vantrel::Testing
