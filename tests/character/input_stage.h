#pragma once

// A playable character on level ground, for the tests of its input: the capsule body with the
// player's controller wrapper and the character component, a model below it with the
// motion-matching animator (a small walking database), its trajectory generator and root-motion
// applicator, a camera behind it looking along +z, the input state and a navigation scene.

#include "character/character.h"
#include "character/character_config.h"
#include "character/input_scheme.h"
#include "character/movement_helper.h"
#include "engine/input/input_state.h"
#include "engine/navigation/navigation_scene.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/root_motion.h"
#include "motion/animator/search_manager.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/database/event_data.h"
#include "tests/character/character_stage.h"
#include "tests/motion/animator/animator_fixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Testing
{
// How far a character's root has moved on the ground, metres.
inline float GroundDistance(const Vec3& a_from, const Vec3& a_to)
{
    const Vec3 offset = a_to - a_from;
    return std::sqrt(offset.x * offset.x + offset.z * offset.z);
}

struct InputStage : CharacterStage
{
    Engine::InputState Input;
    Engine::NavigationScene Navigation{TheRuntime};
    std::shared_ptr<const Engine::Skeleton> Skeleton =
        std::make_shared<Engine::Skeleton>(Engine::Testing::ThreeJointSkeleton());
    std::shared_ptr<Kiv::KivAnimData> Database = Kiv::Testing::MakeWalkAndTurn();
    Engine::Object& Camera = TheWorld.CreateObject("Camera");

    KivGameplay::VZCharacterControllerWrapper* Wrapper = nullptr;
    VZCharacter* Character = nullptr;
    Kiv::KivTrajectoryGenerator* Generator = nullptr;
    Kiv::KivAnimator* Animator = nullptr;

    InputStage()
    {
        TheRuntime.AddHook(Engine::FramePhase::Input, [this] { Input.BeginFrame(); });
        Engine::InstallAnimation(TheRuntime);
        Kiv::Testing::AddIdleSet(*Database, 1, 1);
        // The idle and its fidget stand still.
        for (std::size_t clip : {std::size_t{2}, std::size_t{3}})
        {
            auto still = std::make_shared<Engine::AnimationClip>(Engine::Testing::WalkingClip(1.2f, 13, 0.0f));
            still->Name = clip == 2 ? "Idle" : "Fidget";
            still->Looping = clip == 2;
            Database->Clips[clip] = Kiv::ClipReference::Of(still);
        }
        TheWorld.CreateObject("Search").AddComponent<Kiv::KivSearchManager>().m_maxSearchesPerFrame = 8;
        Camera.GetTransform().SetPosition({0.0f, 2.0f, -4.0f});
    }

    // The character, starting in the next frame with a clone of a_scheme (which may be none) in use.
    VZCharacter& Runner(const std::shared_ptr<VZInputSchemeBase>& a_scheme, const Vec3& a_position = Vec3{0.0f})
    {
        Wrapper = &Body(a_position);
        Engine::Object& player = Wrapper->GetObject();
        Engine::Object& model = TheWorld.CreateObject("Model");
        model.GetTransform().SetParent(&player.GetTransform(), false);
        model.AddComponent<Engine::Animator>(Skeleton);
        Generator = &model.AddComponent<Kiv::KivTrajectoryGenerator>();
        Generator->m_camTransform = &Camera;
        Animator = &model.AddComponent<Kiv::KivAnimator>();
        Animator->m_animData = {Database};
        Animator->SetRootMotion(Kiv::EKivRootMotion::RootMotionApplicator);
        auto& applicator = model.AddComponent<Kiv::KivRootMotionApplicator>();
        applicator.SetControllerWrapper(Wrapper);
        applicator.SetRootTransform(&player);

        Character = &player.AddComponent<VZCharacter>();
        Character->config = Engine::Asset::Create<VZCharacterBaseConfig>("Config");
        // A jump whose event the database lacks: the jump is asked for and the character stays put.
        Character->config->configJump = Engine::Asset::Create<VZJumpSettings>("Jump");
        Character->config->configJump->jump_EventDef = Engine::Asset::Create<Kiv::KivEventDefinition>("JumpEvent");
        Character->inputScheme = a_scheme;
        Character->kivAnimator = Animator;
        Character->kivTrajectoryGenerator = Generator;
        return *Character;
    }

    Vec3 Position() const { return Character->GetTransform().Position(); }

    // Navigation over 40 m of the ground around the origin: a mesh over the whole floor takes
    // seconds to build.
    void BuildNavigation()
    {
        Engine::Object* floor = TheWorld.Find("Floor");
        ASSERT_NE(floor, nullptr);
        floor->SetActive(false);
        Engine::Object& ground = Box("NavigableGround", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        ASSERT_TRUE(Navigation.BuildFromScene());
        floor->SetActive(true);
        TheWorld.Destroy(ground);
    }

    // Notes every jump asked of the movement, "jump" or "big jump"; call once the character started.
    void WatchJumps()
    {
        Character->movement->onJump.Add([this](bool a_big) { Jumps.push_back(a_big ? "big jump" : "jump"); });
    }
    std::vector<std::string> TakeJumps() { return std::exchange(Jumps, {}); }
    std::vector<std::string> Jumps;

    // Runs frames until a_done holds, at most a_seconds of game time; whether it came to hold.
    template <class Done>
    bool RunUntil(float a_seconds, Done&& a_done)
    {
        const int frames = static_cast<int>(a_seconds * 60.0f + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
        {
            TheRuntime.RunFrame();
            if (a_done())
                return true;
        }
        return false;
    }
    void RunSeconds(float a_seconds) { TheRuntime.RunFrames(static_cast<int>(a_seconds * 60.0f + 0.5f)); }
};
} // namespace Vantrel::Testing
