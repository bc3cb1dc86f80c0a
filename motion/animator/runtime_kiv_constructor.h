#pragma once

// Assembles a complete motion-matching character when it is enabled, then switches itself off:
// optionally bakes the database first from the authoring modules (synchronously, blocking the
// frame), then builds the character model below its own object and gives it a capsule controller
// wrapper (on this object), a root-motion applicator, the animator and an input-driven trajectory
// generator. This object must carry the capsule character controller that the wrapper drives.
// Each step is virtual, so a derived constructor can make the model itself or change any step.

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "motion/bake/pre_process_data.h"
#include "motion/database/anim_data.h"
#include "motion/database/calibration.h"
#include "motion/database/motion_settings.h"

#include <memory>
#include <vector>

class RuntimeKivConstructor : public Engine::Component
{
public:
    // The model of a character: the template that builds its objects (the host animator on one of
    // them) and the file of the skeleton it is built on, which a bake samples.
    struct CharacterModel
    {
        Engine::Prefab Build;
        KivEditor::ModelRef Model;
    };

    std::shared_ptr<KivEditor::KivPreProcessData> m_preProcessData; // made empty when absent
    std::shared_ptr<KivEditor::MotionMatchConfigModule> m_configModule;
    std::shared_ptr<KivEditor::TagNamingModule> m_tagNamingModule;
    std::shared_ptr<KivEditor::EventNamingModule> m_eventNamingModule;
    std::shared_ptr<Kiv::CalibrationModule> m_calibrationModule;
    std::vector<std::shared_ptr<KivEditor::AnimationModule>> m_animationModules;
    std::shared_ptr<Kiv::TrajectoryGeneratorModule> m_trajGenModule;
    std::shared_ptr<Kiv::KivAnimData> m_animData; // replaced by the baked one when baking
    std::shared_ptr<const CharacterModel> m_characterModel;
    bool m_runtimePreProcess = false; // bake the database when enabled

    // Builds the character below this object; false when it could not.
    virtual bool SetupCharacter();
    // Whether there is a model to build; a derived constructor may make one here.
    virtual bool GenerateCharacterModel();
    virtual void SetupKivAnimator(Engine::Object* a_object);
    virtual void SetupTrajectoryGenerator(Engine::Object* a_object);
    virtual void SetupControllerWrapper(Engine::Object* a_object);
    // The applicator on a_object drives the first capsule wrapper in a_controlObject or below it.
    virtual void SetupRootMotionApplicator(Engine::Object* a_object, Engine::Object* a_controlObject);

    void OnEnable() override;

private:
    bool HasModel() const { return m_characterModel && m_characterModel->Build; }
};
