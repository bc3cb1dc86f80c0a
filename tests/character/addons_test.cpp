/*
 * Exercises three character add-ons on a simulated stage: one that strafes toward a target, one
 * that swaps character models, and one that changes the material of walls between the camera and
 * its targets. Each has a fixture that builds its objects; the tests then press keys or call the
 * check directly, run frames and read the public state left behind. Press spends two frames, so
 * its results are seen one frame after the key went down.
 */
#include "character/input_scheme_touch.h"
#include "character/model_swap.h"
#include "character/occluder_material.h"
#include "character/strafe_direction.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "tests/character/input_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
using Engine::KeyCode;

void ExpectVec(const Vec3& a_actual, const Vec3& a_expected, float a_tolerance = 1e-4f)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_tolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_tolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_tolerance);
}

// The runner settles by millimetres a frame after the add-on has read where it stands.
constexpr float k_settling = 0.02f;

struct AddOnStage : InputStage
{
    // Holds the key for one frame and releases it in the next. The second frame matters: the input
    // must see the key up before another Press can count as a new one.
    void Press(KeyCode a_key)
    {
        Input.SetKey(a_key, true);
        TheRuntime.RunFrame();
        Input.SetKey(a_key, false);
        TheRuntime.RunFrame();
    }
};

// ---- Strafing toward a target ----

struct StrafeToward : AddOnStage
{
    std::shared_ptr<VZInputScheme_InputManager> Touch = Engine::Asset::Create<VZInputScheme_InputManager>("Touch");
    Engine::Object& Target = TheWorld.CreateObject("Target");
    StrafeDirectionSetter* Setter = nullptr;

    // The add-on on a_host (the character's object when none), the camera turned a quarter right.
    void Start(Engine::Object* a_host = nullptr)
    {
        // Turned by 90 degrees, the camera's forward is world +x. Steering by the camera then
        // turns input (0, 0, 1) into (1, 0, 0), which cannot be mistaken for unprocessed input.
        Camera.GetTransform().SetRotation(Engine::YawRotation(90.0f));
        Runner(Touch);
        Engine::Object& host = a_host ? *a_host : Character->GetObject();
        Setter = &host.AddComponent<StrafeDirectionSetter>();
        Setter->character = Character;
        Setter->strafeTarget = &Target;
        RunSeconds(0.1f);
    }
    // Works on a copy because PostProcessInputVector changes its argument in place. Call Start
    // first, since the character's current scheme is used.
    Vec3 Processed(const Vec3& a_input) const
    {
        Vec3 vector = a_input;
        Character->inputScheme->PostProcessInputVector(vector);
        return vector;
    }
};

TEST_F(StrafeToward, SwitchedOnItFacesTheTargetAndSteersByTheCamera)
{
    // The height of 5 must vanish from the direction. Seen from the origin it would be (3, 0, 4),
    // length 5; a normalised (0.6, 0, 0.8) would fail.
    Target.GetTransform().SetPosition({3.0f, 5.0f, 4.0f});
    Start();
    EXPECT_EQ(Generator->RelativeCameraTransform(), &Camera);
    EXPECT_TRUE(Character->inputScheme->postProcessors.empty());

    // Not Press, which would run a second frame: the state is wanted in the very frame the key
    // goes down.
    Input.SetKey(KeyCode::Q, true);
    TheRuntime.RunFrame();
    EXPECT_TRUE(Setter->directionSetterActive);
    EXPECT_EQ(Generator->RelativeCameraTransform(), nullptr);
    // Already in the frame of the press: flat and not normalised, from where the add-on stands.
    const Vec3 own = Character->GetTransform().Position();
    ExpectVec(Generator->StrafeDirection, {3.0f - own.x, 0.0f, 4.0f - own.z}, k_settling);
    // The scheme's only post-processor is the add-on's own, turning forward into the camera's right.
    ASSERT_EQ(Character->inputScheme->postProcessors.size(), 1u);
    EXPECT_EQ(Character->inputScheme->postProcessors[0], Setter->ivpp);
    ExpectVec(Processed({0.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f});

    // While switched on, the direction follows the target each frame. own was read a frame
    // earlier, which k_settling allows for.
    Target.GetTransform().SetPosition({-2.0f, 0.0f, 1.0f});
    TheRuntime.RunFrame();
    ExpectVec(Generator->StrafeDirection, {-2.0f - own.x, 0.0f, 1.0f - own.z}, k_settling);
}

TEST_F(StrafeToward, SwitchedOffItGivesTheCameraBackAndFacesForward)
{
    Target.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    Start();
    // Set before the presses to show that switching off gives plain forward and does not bring an
    // older direction back.
    Generator->StrafeDirection = {1.0f, 0.0f, 1.0f};
    Press(KeyCode::Q);
    Press(KeyCode::Q);
    EXPECT_FALSE(Setter->directionSetterActive);
    EXPECT_EQ(Generator->RelativeCameraTransform(), &Camera);
    ExpectVec(Generator->StrafeDirection, {0.0f, 0.0f, 1.0f});
    ExpectVec(Processed({0.0f, 0.0f, 1.0f}), {0.0f, 0.0f, 1.0f});

    // On again: the same instance comes back on, and the list does not grow.
    const auto first = Setter->ivpp;
    Press(KeyCode::Q);
    ASSERT_EQ(Character->inputScheme->postProcessors.size(), 1u);
    EXPECT_EQ(Character->inputScheme->postProcessors[0], first);
    EXPECT_TRUE(first->postProcessorActive);
}

TEST_F(StrafeToward, MeasuresFromItsOwnObject)
{
    Engine::Object& post = TheWorld.CreateObject("Post");
    // The post stands 2 short of the target along z, so its own view gives (0, 0, 2); from the
    // world origin it would be (10, 0, 12).
    post.GetTransform().SetPosition({10.0f, 0.0f, 10.0f});
    Target.GetTransform().SetPosition({10.0f, 0.0f, 12.0f});
    Start(&post);
    Press(KeyCode::Q);
    ExpectVec(Generator->StrafeDirection, {0.0f, 0.0f, 2.0f});
}

TEST_F(StrafeToward, WithoutATargetTheDirectionStaysButTheCameraStillGoes)
{
    Start();
    // Without a target there is nothing to compute, so the direction set below must survive the
    // press; camera and post-processor switch all the same.
    Setter->strafeTarget = nullptr;
    Generator->StrafeDirection = {-1.0f, 0.0f, 0.0f};
    Press(KeyCode::Q);
    EXPECT_EQ(Generator->RelativeCameraTransform(), nullptr);
    EXPECT_TRUE(Setter->ivpp->postProcessorActive);
    ExpectVec(Generator->StrafeDirection, {-1.0f, 0.0f, 0.0f});
}

TEST_F(StrafeToward, ASchemeSwitchLeavesThePostProcessorBehind)
{
    Start();
    Press(KeyCode::Q);
    Character->SetInputScheme(Touch, &Camera, true);
    // The switch hands the generator its camera whatever the add-on's state.
    EXPECT_EQ(Generator->RelativeCameraTransform(), &Camera);
    EXPECT_TRUE(Character->inputScheme->postProcessors.empty());
    // Off and on again: the add-on does not register its post-processor a second time, so the list
    // stays empty.
    Press(KeyCode::Q);
    Press(KeyCode::Q);
    EXPECT_TRUE(Character->inputScheme->postProcessors.empty());
}

TEST_F(StrafeToward, WithoutACharacterAPressChangesNothing)
{
    Engine::Object& loose = TheWorld.CreateObject("Loose");
    auto& setter = loose.AddComponent<StrafeDirectionSetter>();
    setter.strafeTarget = &Target;
    Press(KeyCode::Q);
    Press(KeyCode::Q);
    EXPECT_FALSE(setter.directionSetterActive);
}

// ---- Model swap ----

struct ModelSwap : AddOnStage
{
    // Equal joints but separate objects: the tests compare pointers, so Avatar() tells the rigs
    // apart. Declared first because HostAnimator is built from Rigs[0].
    std::vector<std::shared_ptr<const Engine::Skeleton>> Rigs{
        std::make_shared<Engine::Skeleton>(Engine::Testing::ThreeJointSkeleton()),
        std::make_shared<Engine::Skeleton>(Engine::Testing::ThreeJointSkeleton())};
    Engine::Object& Host = TheWorld.CreateObject("Host");
    Engine::Animator& HostAnimator = Host.AddComponent<Engine::Animator>(Rigs[0]);
    SwapModel& Swap = Host.AddComponent<SwapModel>();

    Engine::Object& Part(const std::string& a_name, bool a_active)
    {
        Engine::Object& part = TheWorld.CreateObject(a_name);
        part.SetActive(a_active);
        return part;
    }
};

TEST_F(ModelSwap, EachPressMovesToTheNextModelAndWrapsAround)
{
    Engine::Object& firstMesh = Part("FirstMesh", true);
    Engine::Object& secondMesh = Part("SecondMesh", false);
    Engine::Object& secondHat = Part("SecondHat", false);
    // With two models the index goes 0, 1, 0 over two presses. The second has two objects to show
    // that all parts of a model switch together.
    Swap.modelInfos = {{Rigs[0], {&firstMesh}}, {Rigs[1], {&secondMesh, &secondHat}}};
    TheRuntime.RunFrame();

    Press(KeyCode::Q);
    EXPECT_EQ(Swap.currModelIndex, 1);
    EXPECT_EQ(HostAnimator.Avatar(), Rigs[1]);
    EXPECT_FALSE(firstMesh.ActiveSelf());
    EXPECT_TRUE(secondMesh.ActiveSelf() && secondHat.ActiveSelf());

    Press(KeyCode::Q);
    EXPECT_EQ(Swap.currModelIndex, 0);
    EXPECT_EQ(HostAnimator.Avatar(), Rigs[0]);
    EXPECT_TRUE(firstMesh.ActiveSelf());
    EXPECT_FALSE(secondMesh.ActiveSelf() || secondHat.ActiveSelf());
}

TEST_F(ModelSwap, OneModelComesBackOnAndAnEmptyListIsLeftAlone)
{
    Engine::Object& mesh = Part("Mesh", true);
    Swap.modelInfos = {{Rigs[1], {&mesh}}};
    TheRuntime.RunFrame();
    // With one model the next is the current one, 0 + 1 wrapping to 0. Its mesh must be switched
    // off before it is switched on, or it would end up hidden.
    Press(KeyCode::Q);
    EXPECT_EQ(Swap.currModelIndex, 0);
    EXPECT_TRUE(mesh.ActiveSelf());
    EXPECT_EQ(HostAnimator.Avatar(), Rigs[1]);

    Swap.modelInfos.clear();
    Press(KeyCode::Q);
    EXPECT_EQ(HostAnimator.Avatar(), Rigs[1]);
}

TEST_F(ModelSwap, WithoutAnAnimatorTheObjectsStillSwitch)
{
    Engine::Object& bare = TheWorld.CreateObject("Bare");
    auto& swap = bare.AddComponent<SwapModel>();
    Engine::Object& first = Part("First", true);
    Engine::Object& second = Part("Second", false);
    // The second model carries a null entry, which must be passed over while its real object still
    // switches on.
    swap.modelInfos = {{Rigs[0], {&first}}, {Rigs[1], {&second, nullptr}}};
    TheRuntime.RunFrame();
    Press(KeyCode::Q);
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
}

// ---- Occluders ----

// A camera 8 m behind the runner, with a wall halfway between them.
struct Occluders : AddOnStage
{
    Engine::MaterialPtr Brick = Engine::MakeMaterial("Brick", {0.6f, 0.3f, 0.2f, 1.0f});
    Engine::MaterialPtr Glass = Engine::MakeMaterial("Glass", {0.6f, 0.8f, 1.0f, 0.3f});
    Engine::MaterialPtr Stone = Engine::MakeMaterial("Stone", {0.5f, 0.5f, 0.5f, 1.0f});
    Engine::MaterialPtr Haze = Engine::MakeMaterial("Haze", {0.5f, 0.5f, 0.5f, 0.3f});
    Engine::Object& Eye = TheWorld.CreateObject("Eye");
    Engine::Object& Runner = Box("Runner", {0.0f, 1.0f, 0.0f}, {0.6f, 1.8f, 0.6f});
    MaterialChanger* Changer = nullptr;

    Occluders() { Eye.GetTransform().SetPosition({0.0f, 1.2f, -8.0f}); }

    // A box 4 wide, 3 high and 0.2 thick, centred on x = 0. The eye is at z = -8 and the runner at
    // 0, so an a_z between them puts the wall in the line of sight.
    Engine::MeshRenderer& Wall(const std::string& a_name, float a_z, const Engine::MaterialPtr& a_material)
    {
        Engine::Object& wall = Box(a_name, {0.0f, 1.5f, a_z}, {4.0f, 3.0f, 0.2f});
        auto& renderer = wall.AddComponent<Engine::MeshRenderer>();
        renderer.SetSharedMaterial(a_material);
        return renderer;
    }
    // The changer sits on Eye, so sight lines start there. Tests that need other targets, offsets
    // or intervals set them after this call and before the first frame.
    void AddChanger(std::vector<MaterialChanger::MaterialPair> a_pairs)
    {
        Runner.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
        Changer = &Eye.AddComponent<MaterialChanger>();
        Changer->targetLocations = {&Runner};
        Changer->materialPairs = std::move(a_pairs);
        Changer->CHECK_INTERVAL = 1000.0f; // checks come from the test
    }
};

TEST_F(Occluders, AWallInTheWayShowsItsReplacementUntilItMovesAway)
{
    Engine::MeshRenderer& wall = Wall("Wall", -4.0f, Brick);
    AddChanger({{Brick, Glass}});
    TheRuntime.RunFrame();

    Changer->RunOcclusionCheck();
    EXPECT_EQ(wall.SharedMaterial(), Glass);
    // Still in the way: the replacement stays, check after check, though its name is not Brick's.
    for (int check = 0; check < 3; ++check)
    {
        Changer->RunOcclusionCheck();
        EXPECT_EQ(wall.SharedMaterial(), Glass) << "check " << check;
    }
    ASSERT_EQ(Changer->currentOccluders.size(), 1u);

    // The wall now spans x 18 to 22, clear of the line. No frame runs in between: the check itself
    // must see the new position and restore the material.
    wall.GetTransform().SetPosition({20.0f, 1.5f, -4.0f});
    Changer->RunOcclusionCheck();
    EXPECT_EQ(wall.SharedMaterial(), Brick);
    EXPECT_TRUE(Changer->currentOccluders.empty());
}

TEST_F(Occluders, NamesMatchByTheirStartAndTheTargetsOwnNameIsNeverAnOccluder)
{
    // All three walls stand between eye and runner, yet only the first changes: the second shares
    // the target's name, and the third's material is in no pair.
    Engine::MeshRenderer& copy = Wall("Wall", -6.0f, Engine::InstanceOf(*Brick));
    Engine::MeshRenderer& namesake = Wall("Runner", -3.0f, Brick);
    Engine::MeshRenderer& plain = Wall("Fence", -2.0f, Stone);
    AddChanger({{Brick, Glass}});
    TheRuntime.RunFrame();

    Changer->RunOcclusionCheck();
    EXPECT_EQ(copy.SharedMaterial(), Glass); // "Brick (Instance)" begins with "Brick"
    EXPECT_EQ(namesake.SharedMaterial(), Brick);
    EXPECT_EQ(plain.SharedMaterial(), Stone);
}

TEST_F(Occluders, EachMatchIsARecordOfItsOwn)
{
    // Two pairs in a row: the second is tested against what the first has just given.
    Engine::MeshRenderer& wall = Wall("Wall", -4.0f, Brick);
    // Order matters: Brick turns to Glass, then Glass to Haze, with a record for each step. With
    // the pairs reversed, Glass would not match Brick and the first check would end at Glass.
    AddChanger({{Brick, Glass}, {Glass, Haze}});
    TheRuntime.RunFrame();
    Changer->RunOcclusionCheck();
    EXPECT_EQ(wall.SharedMaterial(), Haze);
    EXPECT_EQ(Changer->currentOccluders.size(), 2u);
}

TEST_F(Occluders, AWallBeforeTwoTargetsIsOneRecordPerRay)
{
    // The replacement's name also begins with "Brick", so the second ray still matches the wall
    // after the first has changed it. That gives two records, and repeated checks must not add
    // more.
    Engine::MaterialPtr seeThrough = Engine::MakeMaterial("Brick, see-through", {0.6f, 0.3f, 0.2f, 0.3f});
    Engine::MeshRenderer& wall = Wall("Wall", -4.0f, Brick);
    Engine::Object& second = TheWorld.CreateObject("Second");
    second.GetTransform().SetPosition({0.5f, 0.5f, 0.0f});
    AddChanger({{Brick, seeThrough}});
    Changer->targetLocations.push_back(&second);
    TheRuntime.RunFrame();
    for (int check = 0; check < 2; ++check)
    {
        Changer->RunOcclusionCheck();
        EXPECT_EQ(wall.SharedMaterial(), seeThrough);
        EXPECT_EQ(Changer->currentOccluders.size(), 2u);
    }
    // Records of one pair on one object are equal: the wall found on the second ray alone keeps
    // its replacement.
    Changer->targetLocations.erase(Changer->targetLocations.begin());
    Changer->RunOcclusionCheck();
    EXPECT_EQ(wall.SharedMaterial(), seeThrough);
    EXPECT_EQ(Changer->currentOccluders.size(), 1u);
}

TEST_F(Occluders, ATargetAtTheEyeCastsNothing)
{
    // This wall, z from -8.1 to -7.9, encloses the eye. With the offset zeroed the target sits
    // exactly at the eye, so the ray has no length or direction, and even this wall must not
    // count.
    Engine::MeshRenderer& wall = Wall("Wall", -8.0f, Brick);
    AddChanger({{Brick, Glass}});
    Changer->targetOffset = {0.0f, 0.0f, 0.0f};
    Runner.GetTransform().SetPosition(Eye.GetTransform().Position());
    TheRuntime.RunFrame();
    Changer->RunOcclusionCheck();
    EXPECT_EQ(wall.SharedMaterial(), Brick);
    EXPECT_TRUE(Changer->currentOccluders.empty());
}

TEST_F(Occluders, ChecksComeByTheIntervalAndByP)
{
    Engine::MeshRenderer& wall = Wall("Wall", -4.0f, Brick);
    AddChanger({{Brick, Glass}});
    // The first check waits for a whole interval: none after one frame, one within 1.1 s.
    Changer->CHECK_INTERVAL = 1.0f;
    TheRuntime.RunFrame();
    EXPECT_EQ(wall.SharedMaterial(), Brick);
    RunSeconds(1.1f);
    EXPECT_EQ(wall.SharedMaterial(), Glass);

    wall.GetTransform().SetPosition({20.0f, 1.5f, -4.0f});
    // Press runs just two frames, so the key and not the timer brings this check.
    Press(KeyCode::P);
    EXPECT_EQ(wall.SharedMaterial(), Brick);
}

TEST_F(Occluders, WithoutTargetsItSaysSoOnceAndDoesNothing)
{
    // Must exist before the add-on runs, or its single message would be missed.
    Engine::LogCapture log;
    Engine::MeshRenderer& wall = Wall("Wall", -4.0f, Brick);
    AddChanger({{Brick, Glass}});
    Changer->targetLocations.clear();
    RunSeconds(2.5f);
    Press(KeyCode::P);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "targetLocation is null in MaterialChanger script."), 1);
    EXPECT_EQ(wall.SharedMaterial(), Brick);
}

TEST(SceneObjectNotes, CarriesItsText)
{
    // Needs no stage or world; the text starts out empty.
    SceneObjectNotes notes;
    EXPECT_TRUE(notes.Notes.empty());
}
} // namespace
} // namespace Vantrel::Testing
