/*
 * Checks how the character starts up and keeps its registrations, each test building a fresh rig
 * through the fixture and then stepping whole frames. A rig is assembled while its root is
 * inactive, so the setup lambda can change it before start-up, and the first frame then
 * initialises it unless the test prevents that. After that the tests call the character directly
 * and compare counters, list sizes, captured log lines and the components it has bound. The last
 * two swap the model, which runs initialisation again and must add nothing twice.
 */
#include "character/input_scheme_touch.h"
#include "character_fixture.h"

#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Testing
{
namespace
{
// Counts its calls; its two methods are two different callbacks.
struct Counter
{
    int a = 0;
    int b = 0;
    void A() { ++a; }
    void B() { ++b; }
    // Each call builds a new callback value from the method and this counter's address.
    // Unregistering with a newly built value still finds the earlier registration, so callbacks
    // are matched by target and method, not by instance. The counter has to stay where it is while
    // frames run with it registered.
    VZCharacter::CustomUpdateMethod CallA() { return VZCharacter::CustomUpdateMethod::Of<&Counter::A>(this); }
    VZCharacter::CustomUpdateMethod CallB() { return VZCharacter::CustomUpdateMethod::Of<&Counter::B>(this); }
};

TEST_F(CharacterFixture, PerFrameCallbacksWaitForInitialisationAndLateOnesDoNot)
{
    Counter counter;
    Rig rig = AddCharacter(Vec3{0.0f},
                           [&](Rig& r)
                           {
                               // Keeps the frames below from initialising the character; only the
                               // explicit InitializeBehaviors call does. Both callbacks are
                               // registered before that, which shows that registration itself
                               // needs no initialised character.
                               r.Character->manuallyInitialize = true;
                               r.Character->RegisterCustomUpdateMethod(counter.CallA());
                               r.Character->RegisterCustomLateUpdateMethod(counter.CallB());
                           });
    TheRuntime.RunFrames(3);
    EXPECT_FALSE(rig.Character->IsInitialized());
    EXPECT_EQ(counter.a, 0);
    // Three frames give three late calls even though the per-frame callback has not run once.
    EXPECT_EQ(counter.b, 3);
    rig.Character->InitializeBehaviors(false);
    TheRuntime.RunFrame();
    EXPECT_EQ(counter.a, 1);
    // The movement helper's callback comes after the ones registered before initialisation.
    EXPECT_EQ(rig.Character->customUpdateMethods.size(), 2u);
}

TEST_F(CharacterFixture, CallbacksCountEachRegistrationAndUnregisterOneAtATime)
{
    Rig rig = AddCharacter();
    // Initialisation happens in this frame, so the counts below start from the first frame after
    // registering.
    TheRuntime.RunFrame();
    Counter counter;
    rig.Character->RegisterCustomUpdateMethod(counter.CallA());
    rig.Character->RegisterCustomUpdateMethod(counter.CallA());
    rig.Character->RegisterCustomUpdateMethod(counter.CallB());
    TheRuntime.RunFrame();
    // Two registrations of A run twice per frame: a is 2 here, and one removal leaves a single
    // call, making it 3 after the next frame. B runs once in each of the two frames and reaches 2.
    EXPECT_EQ(counter.a, 2);
    EXPECT_TRUE(rig.Character->UnregisterCustomUpdateMethod(counter.CallA()));
    TheRuntime.RunFrame();
    EXPECT_EQ(counter.a, 3);
    EXPECT_EQ(counter.b, 2);
    EXPECT_TRUE(rig.Character->UnregisterCustomUpdateMethod(counter.CallA()));
    // Both registrations of A are gone, so a further removal reports false. B is still registered
    // for the per-frame update, but the late list is separate and does not know it.
    EXPECT_FALSE(rig.Character->UnregisterCustomUpdateMethod(counter.CallA()));
    EXPECT_FALSE(rig.Character->UnregisterCustomLateUpdateMethod(counter.CallB()));
}

TEST_F(CharacterFixture, NamedEventsReachTheSameListenersByNameAndHash)
{
    Rig rig = AddCharacter();
    std::vector<std::string> heard;
    const auto id = rig.Character->RegisterNamedEventHandler("PARKOUR_START", [&] { heard.push_back("start"); });
    rig.Character->RegisterNamedEventHandler(Engine::StringToHash("PARKOUR_START"), [&] { heard.push_back("again"); });
    rig.Character->FireNamedEvent("PARKOUR_START");
    rig.Character->FireNamedEvent(Engine::StringToHash("PARKOUR_START"));
    rig.Character->FireNamedEvent("PARKOUR_COMPLETE"); // no event: nothing
    // The id is real but belongs to another event, and no event has this name, so the call has to
    // pass without effect. The next line removes the first listener, and the one added by hash
    // stays.
    rig.Character->UnregisterNamedEventHandler("PARKOUR_COMPLETE", id);
    rig.Character->UnregisterNamedEventHandler("PARKOUR_START", id);
    rig.Character->FireNamedEvent("PARKOUR_START");
    // The two firings before the removal give "start", "again" each, in order of registration; the
    // last one gives only "again".
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "again", "start", "again", "again"}));
}

TEST_F(CharacterFixture, TheStateTellsTheWrapperAboutJumpingOrFalling)
{
    Rig rig = AddCharacter();
    TheRuntime.RunFrame();
    rig.Character->SetCharacterState(VZCharacter::CharacterState::JumpingFalling);
    EXPECT_TRUE(rig.Wrapper->isJumpingOrFalling);
    rig.Character->currentState = VZCharacter::CharacterState::Parkour; // a direct write leaves the flag
    EXPECT_TRUE(rig.Wrapper->isJumpingOrFalling);
    // The flag follows the state being entered, so it clears here even though currentState was
    // already Parkour.
    rig.Character->SetCharacterState(VZCharacter::CharacterState::Landing);
    EXPECT_FALSE(rig.Wrapper->isJumpingOrFalling);
}

TEST_F(CharacterFixture, WithoutAConfigurationTheCharacterStaysUninitialised)
{
    // Capturing starts before the rig exists so that start-up messages are counted. Exactly one
    // error over two frames means the complaint is not repeated each frame.
    Engine::LogCapture log;
    Rig rig = AddCharacter(Vec3{0.0f}, [](Rig& r) { r.Character->config = nullptr; });
    TheRuntime.RunFrames(2);
    EXPECT_FALSE(rig.Character->IsInitialized());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "not set in character( Player )"), 1);
    // The wrapper is bound even though initialisation stops at the missing configuration.
    EXPECT_EQ(rig.Character->controllerWrapper.Get(), rig.Wrapper);
}

// A database whose user tags name only the gravity switch: the others query false.
TEST_F(CharacterFixture, UserTagsAreMatchedByName)
{
    // StandardDatabase() is one static object shared by the program's tests, so the tag names are
    // changed on a clone; writing to the original would alter later tests.
    auto data = Engine::Asset::Clone(*StandardDatabase());
    data->UserTagNames = {"Unused", "DisableGravity"};
    Engine::LogCapture log;
    Rig rig = AddCharacter(
        Vec3{0.0f}, [](Rig&) {}, data);
    TheRuntime.RunFrame();
    auto& tags = rig.Character->tagManager;
    EXPECT_TRUE(tags.initialized);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "Note: Tags not found in AnimData:DisableCollision:"), 1);
    // The gravity switch is tag 0 for the character but sits at index 1 in this database, so it
    // must map to UserTag2. Matching by position would give UserTag1.
    EXPECT_EQ(tags.kivUserTags[0], Kiv::EUserTags::UserTag2);
    for (int i = 1; i < VZTagManager::k_tagCount; ++i)
        EXPECT_EQ(tags.kivUserTags[static_cast<std::size_t>(i)], Kiv::EUserTags::None) << i;
    EXPECT_FALSE(tags.Query(VZTagManager::VZUserTag::ZeroizeGroundSpeed));
    EXPECT_FALSE(tags.Query(VZTagManager::VZUserTag::MaxCount));

    // A manager that could not initialise tries again at its first query.
    VZTagManager late;
    // Without an animator the manager stays uninitialised. Once one is assigned, the query
    // initialises it and answers false, since no gravity tag is active at that moment.
    late.Initialize(nullptr);
    EXPECT_FALSE(late.initialized);
    late.kivAnimator = rig.Animator;
    EXPECT_FALSE(late.Query(VZTagManager::VZUserTag::DisableGravity));
    EXPECT_TRUE(late.initialized);
}

// A model swap initialises again: the helpers follow the new model, keep their modes, and nothing
// runs twice.
TEST_F(CharacterFixture, ChangingTheModelRebindsWithoutDoubleRegistrations)
{
    Engine::Object* second = nullptr;
    Kiv::KivAnimator* secondAnimator = nullptr;
    Kiv::KivRootMotionApplicator* secondApplicator = nullptr;
    Rig rig = AddCharacter(Vec3{0.0f},
                           [&](Rig& r)
                           {
                               second = &TheWorld.CreateObject("Second", &r.Root->GetTransform());
                               second->SetActive(false);
                               second->AddComponent<Engine::Animator>(KivEditor::Testing::Body());
                               auto& generator = second->AddComponent<Kiv::KivTrajectoryGenerator>();
                               generator.m_customInput = true;
                               // The stick is set here because rig.Stick() writes to the first
                               // model's generator, which no longer drives the character after the
                               // swap.
                               generator.InputVector = {0, 0, 1};
                               secondApplicator = &second->AddComponent<Kiv::KivRootMotionApplicator>();
                               secondAnimator = &second->AddComponent<Kiv::KivAnimator>();
                               secondAnimator->m_animData = {StandardDatabase()};
                               secondAnimator->m_rootMotionMode = Kiv::EKivRootMotion::RootMotionApplicator;
                               secondAnimator->m_enableIdle = false;
                           });
    TheRuntime.RunFrames(5);
    const std::size_t callbacks = rig.Character->customUpdateMethods.size();
    // Set before the swap, so the checks below show that the mode is carried over to the new
    // model's helpers.
    rig.Character->SetSprinting(true);

    rig.Model->SetActive(false);
    second->SetActive(true);
    Engine::LogCapture log;
    rig.Character->ChangeModel(second);
    EXPECT_EQ(log.Count(Engine::LogLevel::Message, "ChangeModel called! - Second"), 1);
    EXPECT_EQ(rig.Character->customUpdateMethods.size(), callbacks);
    EXPECT_EQ(rig.Character->kivAnimator.Get(), secondAnimator);
    EXPECT_EQ(rig.Movement().kivAnimator.Get(), secondAnimator);
    EXPECT_EQ(rig.Wrapper->kivAnimator.Get(), secondAnimator);
    EXPECT_EQ(secondApplicator->ControllerWrapper(), rig.Wrapper);

    // The sprint goes on, on the new model.
    EXPECT_TRUE(rig.Character->Sprinting());
    TheRuntime.RunFrames(120);
    // Stops the test before the next line would dereference a null calibration.
    ASSERT_TRUE(secondAnimator->CurrentCalibration());
    EXPECT_EQ(secondAnimator->CurrentCalibration()->CalibrationName, "Sprint");
    // The tolerance accepts 7.2 to 8.8 m/s, far from the run's 4, so a swap that lost the sprint
    // would fail. The speed is taken from the root, which both models share.
    EXPECT_NEAR(MeasureSpeed(rig, 60), k_sprintSpeed, 0.8f);
}

// With a key-driven scheme in use, a model swap leaves one polling callback and one set of actions.
TEST_F(CharacterFixture, AModelSwapKeepsOneSchemesRegistrations)
{
    Engine::Object& camera = TheWorld.CreateObject("Camera");
    Rig rig = AddCharacter(Vec3{0.0f},
                           [&](Rig& r)
                           {
                               r.Character->inputScheme = Engine::Asset::Create<VZInputScheme_InputManager>("Keys");
                               r.Generator->m_camTransform = &camera;
                           });
    TheRuntime.RunFrames(2);
    const std::size_t callbacks = rig.Character->customUpdateMethods.size();
    const std::size_t actions = rig.Character->registeredContextualActions.Actions().size();
    // With no actions registered, the equality after the swaps would hold trivially.
    ASSERT_GT(actions, 0u);
    // Passing the current model still goes through the whole swap. Doing it twice shows that the
    // counts stay level over repeated swaps.
    rig.Character->ChangeModel(rig.Model);
    rig.Character->ChangeModel(rig.Model);
    EXPECT_EQ(rig.Character->customUpdateMethods.size(), callbacks);
    EXPECT_EQ(rig.Character->registeredContextualActions.Actions().size(), actions);
    TheRuntime.RunFrames(2);
    EXPECT_TRUE(rig.Character->IsInitialized());
}
} // namespace
} // namespace Vantrel::Testing
