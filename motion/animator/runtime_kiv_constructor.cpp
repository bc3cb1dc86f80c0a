/*
 * Turns a character model and its authoring modules into a working character in one pass. OnEnable
 * gathers the modules into the pre-process settings, bakes them into m_animData if asked to, and
 * calls SetupCharacter, which instantiates the model and adds the components from inside the build
 * callback. The wrapper goes on this object and the rest on the object that holds the host
 * animator. The wrapper has to be added before the applicator, which looks it up.
 */
#include "motion/animator/runtime_kiv_constructor.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/transform.h"
#include "motion/animator/controller_wrapper.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/trajectory_generator.h"

void RuntimeKivConstructor::OnEnable()
{
    // A failure here is only logged: the bake may still run, and SetupCharacter checks for a model
    // again.
    if (!GenerateCharacterModel())
        Engine::Log::Error("RuntimeKivConstructor [OnEnable] - Failed to setup character correctly");
    // Settings that are already assigned are reused, and the modules below overwrite only the
    // fields they are set for.
    if (!m_preProcessData)
        m_preProcessData = Engine::Asset::Create<KivEditor::KivPreProcessData>(Name() + " settings");
    KivEditor::KivPreProcessData& settings = *m_preProcessData;
    if (m_configModule)
        settings.m_overrideConfigModule = m_configModule;
    if (m_tagNamingModule)
        settings.m_overrideTagModule = m_tagNamingModule;
    if (m_eventNamingModule)
        settings.m_overrideEventModule = m_eventNamingModule;
    // The bake has to sample the skeleton that is actually built, so the model's file replaces the
    // target in both the settings and the config module.
    if (m_characterModel && m_characterModel->Model)
    {
        settings.m_targetPrefab = m_characterModel->Model;
        if (m_configModule)
            m_configModule->m_targetPrefab = m_characterModel->Model;
    }
    if (!m_animationModules.empty())
        settings.AddAnimationModules(m_animationModules);

    // Without a bake, m_animData is used as assigned. A failed bake stops here, before any object
    // is built.
    if (m_runtimePreProcess)
    {
        m_animData = settings.PreProcessAnimationDataRuntime();
        if (!m_animData)
        {
            Engine::Log::Error("RuntimeKivConstructor [OnEnable] - Failed to pre-process MM animation data.");
            SetEnabled(false);
            return;
        }
    }
    if (!SetupCharacter())
        Engine::Log::Error("RuntimeKivConstructor [OnEnable] - Failed to setup character correctly.");
    // Disabling after success and failure alike makes this a one-shot; enabling the component
    // again runs the whole assembly again.
    SetEnabled(false);
}

bool RuntimeKivConstructor::GenerateCharacterModel() { return HasModel(); }

bool RuntimeKivConstructor::SetupCharacter()
{
    // Generation gets one more try here, which covers a call that did not come through OnEnable.
    if (!HasModel())
        GenerateCharacterModel();
    if (!HasModel())
    {
        Engine::Log::Error(
            "RuntimeKivConstructor [SetupCharacter] - Failed to setup character. Character Modelis null");
        return false;
    }
    // Only this object is searched, not its children. The capsule's height is needed for the
    // offset below.
    const auto* controller = GetObject().GetComponent<Engine::CharacterController>();
    if (!controller)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupCharacter] - Failed to setup character. There is no capsule "
                           "character controller on '{}' to carry it",
                           Name());
        return false;
    }
    const float height = controller->Height();
    // The local pointer keeps the model alive through the build, even if m_characterModel is
    // reassigned meanwhile.
    const std::shared_ptr<const CharacterModel> model = m_characterModel;
    Engine::Object* host = nullptr;
    // Built in one go, so that everything added wakes with its fields already set.
    GetWorld().Instantiate(
        [&](Engine::Object& a_instance)
        {
            model->Build(a_instance);
            // Lowers the model by half the capsule's height: a height of 1.8 gives a local y of
            // -0.9, which puts the model's origin at the capsule's bottom when the capsule is
            // centred on this object.
            a_instance.GetTransform().SetLocalPosition({0.0f, -0.5f * height, 0.0f});
            a_instance.GetTransform().SetLocalRotation(Engine::QuatIdentity());
            const Engine::Animator* animator = a_instance.GetComponentInChildren<Engine::Animator>(true);
            if (!animator)
                return;
            // Set only once an animator is found, so after Instantiate returns it doubles as the
            // success flag.
            host = &animator->GetObject();
            SetupControllerWrapper(&GetObject());
            SetupRootMotionApplicator(host, &GetObject());
            SetupKivAnimator(host);
            SetupTrajectoryGenerator(host);
        },
        &GetTransform());
    if (!host)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupCharacter] - Failed to setup character. Could not find "
                           "animator component on character");
        return false;
    }
    return true;
}

void RuntimeKivConstructor::SetupControllerWrapper(Engine::Object* a_object)
{
    if (!a_object)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupControllerWrapper] - failed to setup the controller wrapper, "
                           "the specified game objects are null.");
        return;
    }
    a_object->AddComponent<KivGameplay::CapsuleControllerWrapper>();
}

void RuntimeKivConstructor::SetupRootMotionApplicator(Engine::Object* a_object, Engine::Object* a_controlObject)
{
    if (!a_object || !a_controlObject)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupRootMotionApplicator] - failed to setup the root motion "
                           "applicatorthe specified game object is null.");
        return;
    }
    auto& applicator = a_object->AddComponent<Kiv::KivRootMotionApplicator>();
    applicator.SetEnableGravity(true);
    // This wrapper survives the applicator's own Setup, which searches for one only when none is
    // set.
    applicator.SetControllerWrapper(
        a_controlObject->GetComponentInChildren<KivGameplay::CapsuleControllerWrapper>(true));
    // The applicator's Setup replaces this root with the animator's animation root.
    // SetupKivAnimator names the same object there, so the two agree; an override that changes one
    // should change the other.
    applicator.SetRootTransform(&GetObject());
}

void RuntimeKivConstructor::SetupKivAnimator(Engine::Object* a_object)
{
    if (!a_object)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupKivAnimator] - failed to setup the KivAnimatorthe specified "
                           "game object is null.");
        return;
    }
    auto& animator = a_object->AddComponent<Kiv::KivAnimator>();
    // The list holds a single database, so its index is 0, which is also the default AnimDataId of
    // a pose slot.
    animator.SetAnimData({m_animData});
    animator.SetOverrideCalibration(m_calibrationModule);
    animator.SetAnimationRoot(&GetObject());
    // The root motion goes through the applicator, which moves the wrapper with gravity.
    animator.SetRootMotion(Kiv::EKivRootMotion::RootMotionApplicator);
}

void RuntimeKivConstructor::SetupTrajectoryGenerator(Engine::Object* a_object)
{
    if (!a_object)
    {
        Engine::Log::Error("RuntimeKivConstructor [SetupTrajectoryGenerator] - failed to setup the trajectory "
                           "generatorthe specified game object is null.");
        return;
    }
    auto& generator = a_object->AddComponent<Kiv::KivTrajectoryGenerator>();
    // With no module assigned, the generator keeps the settings it was created with.
    if (m_trajGenModule)
        generator.SetTrajectoryModule(m_trajGenModule);
}
