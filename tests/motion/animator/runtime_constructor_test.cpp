/*
 * Checks a component that, once enabled, assembles a playable character beneath itself from a
 * model and a motion database, then switches itself off. The model's build callback creates an
 * instance whose child carries the host animator; the animator, trajectory generator and root
 * motion applicator go on that child, while the capsule wrapper goes on the constructor's own
 * object. Root motion therefore travels from the child up to the capsule. The fields must be
 * filled in before the component is enabled, which the fixture ensures by setting them inside the
 * instantiation callback. The tests cover a ready database, one baked on the spot, refused input
 * and a repeated build.
 */
#include "tests/motion/animator/animator_fixture.h"
#include "tests/motion/bake/bake_test_support.h"

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"
#include "engine/scene/transform.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/runtime_kiv_constructor.h"
#include "motion/animator/trajectory_generator.h"

#include <functional>
#include <string>
#include <vector>

namespace Kiv::Testing
{
namespace
{
using Model = RuntimeKivConstructor::CharacterModel;

// A model whose host animator sits on a child "Rig" of the instance; none when a_skeleton is.
std::shared_ptr<const Model> MakeModel(std::shared_ptr<const Engine::Skeleton> a_skeleton,
                                       KivEditor::ModelRef a_file = {})
{
    auto model = std::make_shared<Model>();
    model->Model = std::move(a_file);
    // The callback holds its own shared pointer to the skeleton, so the skeleton lives as long as
    // the model does, even if the caller lets go of it.
    model->Build = [a_skeleton](Engine::Object& a_instance)
    {
        a_instance.SetName("Runner");
        Engine::Object& rig = a_instance.GetWorld().CreateObject("Rig", &a_instance.GetTransform());
        // Without a skeleton the child exists but has no host animator, which is what the "no host
        // animator" row needs.
        if (a_skeleton)
            rig.AddComponent<Engine::Animator>(a_skeleton);
    };
    return model;
}

struct ConstructorStage : AnimatorStage
{
    Engine::PhysicsScene Physics{TheRuntime};

    ConstructorStage()
    {
        Physics.SetGravity({0.0f, -9.81f, 0.0f});
        Engine::Object& floor = TheWorld.CreateObject("Floor");
        // Puts the top face of the 1 m thick floor at y = 0, where the feet of a 2 m capsule
        // centred at y = 1 rest.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<Engine::BoxCollider>().SetSize({100, 1, 100});
    }

    // A constructor standing 1 m up (its 2 m capsule on the floor), enabled as the scene is built.
    RuntimeKivConstructor& Construct(const std::function<void(RuntimeKivConstructor&)>& a_setup,
                                     bool a_controller = true)
    {
        // Filled in by the callback below and read only after Instantiate has run it. The world
        // owns the object, so the returned reference holds until the object is destroyed.
        RuntimeKivConstructor* constructor = nullptr;
        TheWorld.Instantiate(
            [&](Engine::Object& a_object)
            {
                a_object.SetName("Constructor");
                // The controller goes on the same object as the constructor, which looks there for
                // the capsule that is to carry the character. Leaving it out produces the "no
                // capsule" failure.
                if (a_controller)
                    a_object.AddComponent<Engine::CharacterController>();
                constructor = &a_object.AddComponent<RuntimeKivConstructor>();
                // Runs before the component is enabled. Building happens on enabling, so fields
                // set after Construct returns would come too late for the first build.
                a_setup(*constructor);
            },
            {0.0f, 1.0f, 0.0f}, Engine::QuatIdentity());
        return *constructor;
    }

    static Engine::Object* Rig(const RuntimeKivConstructor& a_constructor, int a_instance = 0)
    {
        // Walks from the constructor to the chosen instance and on to its first child. Instances
        // are numbered in build order, so 1 is the character added by a second enabling. A missing
        // instance or child gives null, so callers check before they dereference.
        const Engine::Transform* instance = a_constructor.GetTransform().Child(a_instance);
        return instance && instance->ChildCount() > 0 ? &instance->Child(0)->GetObject() : nullptr;
    }
};

TEST_F(ConstructorStage, AModelIsBuiltBelowTheConstructorWithEveryPartInItsPlaceAndRuns)
{
    Engine::LogCapture log;
    auto calibration = Engine::Asset::Create<CalibrationModule>("Calibration");
    auto settings = Engine::Asset::Create<TrajectoryGeneratorModule>("Generator settings");
    // One character without generator settings and one with them, so that the defaults and the
    // module's values can both be checked below.
    RuntimeKivConstructor& plain = Construct(
        [&](RuntimeKivConstructor& a_constructor)
        {
            a_constructor.m_characterModel = MakeModel(Body);
            a_constructor.m_animData = Database;
            a_constructor.m_calibrationModule = calibration;
        });
    RuntimeKivConstructor& tuned = Construct(
        [&](RuntimeKivConstructor& a_constructor)
        {
            a_constructor.m_characterModel = MakeModel(Body);
            a_constructor.m_animData = Database;
            a_constructor.m_trajGenModule = settings;
        });
    // The build is done once per enabling; the component is off again by the time Construct
    // returns.
    EXPECT_FALSE(plain.Enabled());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning) + log.Count(Engine::LogLevel::Error), 0);

    // The instance stands half the capsule below the constructor, on the floor.
    ASSERT_EQ(plain.GetTransform().ChildCount(), 1);
    const Engine::Transform& instance = *plain.GetTransform().Child(0);
    // Half of the 2 m capsule: the constructor stands at y = 1, so a local offset of -1 puts the
    // model's origin at 0.
    EXPECT_FLOAT_EQ(instance.LocalPosition().y, -1.0f);
    EXPECT_NEAR(instance.Position().y, 0.0f, 1e-6f);
    EXPECT_EQ(plain.GetObject().GetComponents<KivGameplay::CapsuleControllerWrapper>().size(), 1u);

    Engine::Object* rig = Rig(plain);
    ASSERT_NE(rig, nullptr);
    auto* applicator = rig->GetComponent<KivRootMotionApplicator>();
    auto* animator = rig->GetComponent<KivAnimator>();
    auto* generator = rig->GetComponent<KivTrajectoryGenerator>();
    ASSERT_TRUE(applicator && animator && generator);
    EXPECT_TRUE(applicator->EnableGravity());
    // The applicator sits on the child, but its wrapper and its root both belong to the
    // constructor's object. Otherwise the rig would walk away from its capsule.
    EXPECT_EQ(applicator->ControllerWrapper(), plain.GetObject().GetComponent<KivGameplay::CapsuleControllerWrapper>());
    EXPECT_EQ(&applicator->RootTransform()->GetObject(), &plain.GetObject());
    ASSERT_EQ(animator->AnimData().size(), 1u);
    EXPECT_EQ(animator->AnimData()[0], Database);
    EXPECT_EQ(animator->OverrideCalibration(), calibration);
    EXPECT_EQ(animator->AnimationRoot(), &plain.GetObject());
    // Without a settings module the generator keeps the value of a freshly made one.
    EXPECT_FLOAT_EQ(generator->m_maxSpeed, KivTrajectoryGenerator{}.m_maxSpeed);
    EXPECT_FLOAT_EQ(Rig(tuned)->GetComponent<KivTrajectoryGenerator>()->m_maxSpeed, settings->MaxSpeed);

    // Pushed ahead, the character walks: its root motion moves the capsule, which stays on the floor.
    generator->m_customInput = true;
    generator->InputVector = {0.0f, 0.0f, 1.0f};
    TheRuntime.RunFrames(60);
    // Both constructed characters have registered an animator, although only the first is pushed.
    EXPECT_EQ(Manager->AnimatorCount(), 2);
    EXPECT_GT(plain.GetTransform().Position().z, 0.5f);
    EXPECT_NEAR(plain.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(animator->RootMotion(), EKivRootMotion::RootMotionApplicator);
    EXPECT_GT(applicator->ControllerWrapper()->Velocity().z, 0.0f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

    TheWorld.Destroy(plain.GetObject());
    TheWorld.Destroy(tuned.GetObject());
    TheRuntime.RunFrame();
    // Both characters use the same Database, so the count returns to 0 only when each has released
    // its reference. It is read after a frame has run, not straight after Destroy.
    EXPECT_EQ(Database->NativeDataRefCount(), 0);
}

TEST_F(ConstructorStage, SetToBakeItBakesADatabaseOnTheModelAndTheCharacterRunsOnIt)
{
    using namespace KivEditor::Testing;
    Engine::LogCapture log;
    std::shared_ptr<const Engine::Skeleton> body = KivEditor::Testing::Body();
    auto config = Engine::Asset::Create<KivEditor::MotionMatchConfigModule>("Config");
    // Three times, which is why the baked database is expected to hold three prediction times.
    config->m_trajectoryTimes = {-0.2f, 0.2f, 0.4f};
    config->m_poseJoints = {KivEditor::PoseJoint{"Hips/LeftFoot", Engine::HumanBone::LeftFoot},
                            KivEditor::PoseJoint{"Hips/RightFoot", Engine::HumanBone::RightFoot}};
    auto module = Engine::Asset::Create<KivEditor::AnimationModule>("Running");
    // Comes before front(), which needs at least one composite category to be present.
    module->Entries.Repair();
    // The only clip, a 2 s loop moving at 1.5 m/s. The pose count, clip id 0 and the distance
    // checked below all follow from it.
    module->Entries.m_compositeCategories.front().Composites.push_back(
        Composite(LineClip("Run", 2.0f, 1.5f, true), true));

    RuntimeKivConstructor& constructor = Construct(
        [&](RuntimeKivConstructor& a_constructor)
        {
            // The file is made from the same skeleton the host animator gets, so the bake and the
            // running character agree on the joints.
            a_constructor.m_characterModel = MakeModel(body, Kiv::AnimationFile::Of(body, {}, "Model"));
            a_constructor.m_configModule = config;
            a_constructor.m_animationModules = {module};
            // No database is assigned here; with this flag set the constructor bakes one first and
            // stores it in m_animData.
            a_constructor.m_runtimePreProcess = true;
        });
    // Keeping a pointer of its own lets the test read the reference count after the constructor
    // has been destroyed.
    const std::shared_ptr<KivAnimData> baked = constructor.m_animData;
    ASSERT_TRUE(baked);
    EXPECT_EQ(baked->Poses.size(), 20u); // a 2 s loop every 0.1 s, its end being its start
    EXPECT_EQ(baked->PosePredictionTimes.size(), 3u);
    // The bake also writes to the config: its target becomes the model file of the constructor's
    // character.
    EXPECT_EQ(config->m_targetPrefab, constructor.m_characterModel->Model);
    KivAnimator* animator = Rig(constructor)->GetComponent<KivAnimator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->AnimData()[0], baked);
    EXPECT_FALSE(constructor.Enabled());

    TheRuntime.RunFrames(60);
    // The native data is looked at only after frames have run, and it must be there before the
    // state and pose below mean anything.
    ASSERT_NE(animator->CurrentNativeAnimData(), nullptr);
    EXPECT_EQ(animator->CurrentState(), EKivStates::Matching);
    EXPECT_EQ(animator->DominantPose().PrimaryClipId, 0);
    // About a second of running at 1.5 m/s.
    EXPECT_NEAR(constructor.GetTransform().Position().z, 1.5f, 0.3f);
    EXPECT_NEAR(constructor.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

    TheWorld.Destroy(constructor.GetObject());
    TheRuntime.RunFrame();
    EXPECT_EQ(baked->NativeDataRefCount(), 0);
}

TEST_F(ConstructorStage, WhatCannotBeBuiltIsSaidAndNothingIsAdded)
{
    const std::string head = "RuntimeKivConstructor ";
    const struct
    {
        const char* Name;
        // Which parts the row supplies: a model at all, a host animator on it, a controller on the
        // constructor, and whether to bake first.
        bool Model, Host, Controller, Bake;
        // Instances left under the constructor. The model and capsule are checked before the
        // instance is created, so those failures leave 0. The host animator can only be looked for
        // on a built instance, so that failure leaves 1 behind.
        int Instances;
        std::vector<std::string> Errors; // every error logged, in order, but the bake's own
    } rows[] = {
        {"no model",
         false,
         false,
         true,
         false,
         0,
         {"[OnEnable] - Failed to setup character correctly",
          "[SetupCharacter] - Failed to setup character. Character Modelis null",
          "[OnEnable] - Failed to setup character correctly."}},
        {"no host animator",
         true,
         false,
         true,
         false,
         1,
         {"[SetupCharacter] - Failed to setup character. Could not find animator component on character",
          "[OnEnable] - Failed to setup character correctly."}},
        {"no capsule",
         true,
         true,
         false,
         false,
         0,
         {"[SetupCharacter] - Failed to setup character. There is no capsule character controller on 'Constructor' "
          "to carry it",
          "[OnEnable] - Failed to setup character correctly."}},
        {"a bake without a model file",
         true,
         true,
         true,
         true,
         0,
         {"[OnEnable] - Failed to pre-process MM animation data."}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Engine::LogCapture log;
        RuntimeKivConstructor& constructor = Construct(
            [&](RuntimeKivConstructor& a_constructor)
            {
                if (row.Model)
                    a_constructor.m_characterModel = MakeModel(row.Host ? Body : nullptr);
                a_constructor.m_animData = Database;
                // Database is assigned in the bake row too, yet a failed bake ends the setup
                // there: no instance is made and no SetupCharacter error follows, so the
                // constructor does not fall back on the assigned data.
                a_constructor.m_runtimePreProcess = row.Bake;
            },
            row.Controller);
        // A failed build switches the component off just as a successful one does.
        EXPECT_FALSE(constructor.Enabled());
        EXPECT_EQ(constructor.GetTransform().ChildCount(), row.Instances);
        if (row.Instances > 0)
        {
            // The leftover rig has not been given an animator, generator or applicator, so the
            // failure came before the first of them was added.
            EXPECT_EQ(Rig(constructor)->Components().size(), 0u);
        }
        EXPECT_EQ(constructor.GetObject().GetComponent<KivGameplay::CapsuleControllerWrapper>(), nullptr);
        std::vector<std::string> errors;
        // Keeps errors that begin with the constructor's name and strips that prefix, so messages
        // logged by the bake itself do not enter the comparison.
        for (const Engine::LogLine& line : log.Lines())
            if (line.Level == Engine::LogLevel::Error && line.Text.starts_with(head))
                errors.push_back(line.Text.substr(head.size()));
        EXPECT_EQ(errors, row.Errors);
    }

    // Each step refuses a missing object by name.
    Engine::LogCapture log;
    RuntimeKivConstructor& constructor = Construct([](RuntimeKivConstructor&) {});
    // Building without a model has already logged its own errors; draining them leaves only those
    // of the direct calls below.
    log.Drain();
    constructor.SetupKivAnimator(nullptr);
    constructor.SetupTrajectoryGenerator(nullptr);
    constructor.SetupControllerWrapper(nullptr);
    // The first object is valid here, so it is the missing second one that has to be refused.
    constructor.SetupRootMotionApplicator(&constructor.GetObject(), nullptr);
    for (const char* step : {"[SetupKivAnimator]", "[SetupTrajectoryGenerator]", "[SetupControllerWrapper]",
                             "[SetupRootMotionApplicator]"})
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, step), 1) << step;
}

TEST_F(ConstructorStage, EnablingItAgainBuildsASecondCharacter)
{
    RuntimeKivConstructor& constructor = Construct(
        [&](RuntimeKivConstructor& a_constructor)
        {
            a_constructor.m_characterModel = MakeModel(Body);
            a_constructor.m_animData = Database;
        });
    TheRuntime.RunFrame();
    // The first build left the component off, so this is a real change of state and runs the whole
    // build again at once.
    constructor.SetEnabled(true);
    EXPECT_FALSE(constructor.Enabled());
    EXPECT_EQ(constructor.GetTransform().ChildCount(), 2);
    // The second build does not reuse the first wrapper; the constructor's object gains one with
    // each build.
    EXPECT_EQ(constructor.GetObject().GetComponents<KivGameplay::CapsuleControllerWrapper>().size(), 2u);
    ASSERT_NE(Rig(constructor, 1), nullptr);
    EXPECT_NE(Rig(constructor, 1)->GetComponent<KivAnimator>(), nullptr);
    TheRuntime.RunFrames(2);
    EXPECT_EQ(Manager->AnimatorCount(), 2);
    // Each of the two animators holds its own reference to the shared database.
    EXPECT_EQ(Database->NativeDataRefCount(), 2);
}
} // namespace
} // namespace Kiv::Testing
