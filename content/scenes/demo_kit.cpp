/*
 * Supplies the demonstration scenes with a figure, a shared motion database, a camera target,
 * input axes and a help bar. Scenes own the database; only a weak reference is kept here, so it
 * lasts as long as they hold it. The two readouts poll animators on each update and log only when
 * the result differs from the last one logged.
 */
#include "content/scenes/demo_kit.h"

#include "content/body/characters.h"
#include "content/body/figure.h"
#include "content/motion/demo_motion.h"
#include "content/scenes/screen_kit.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/render/render_components.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widget.h"
#include "motion/animator/trajectory_generator.h"
#include "motion/bake/pre_process_data.h"

namespace Content
{
Engine::Prefab DemoFigure(int a_look)
{
    const auto looks = Characters();
    // Wraps round the list: with four looks, 5 picks look 1. The cast comes first, so even a
    // negative number lands inside the list.
    return CharacterFigure(looks[static_cast<std::size_t>(a_look) % looks.size()], nullptr);
}

std::shared_ptr<Kiv::KivAnimData> DemoDatabase()
{
    static std::weak_ptr<Kiv::KivAnimData> shared;
    if (std::shared_ptr<Kiv::KivAnimData> held = shared.lock())
        return held;
    const DemoMotionModules& motion = DemoMotion();
    auto settings = Engine::Asset::Create<KivEditor::KivPreProcessData>("Demo motion");
    settings->m_targetPrefab = motion.Model;
    settings->m_overrideConfigModule = motion.Config;
    settings->m_overrideTagModule = motion.Tags;
    settings->m_overrideEventModule = motion.Events;
    settings->AddAnimationModules(motion.Animation);
    std::shared_ptr<Kiv::KivAnimData> data = settings->PreProcessAnimationDataRuntime();
    // Calibration comes before sharing, so no later caller receives uncalibrated data. If the bake
    // yields nothing, the weak pointer stays empty and the next call bakes again.
    if (data)
        CalibrateDemoMotion(*data);
    shared = data;
    return data;
}

Engine::Object* FollowWithCamera(Engine::World& a_world, Engine::Object& a_target)
{
    // Stays null when the world has no free-look camera; with several, the last one visited is
    // returned.
    Engine::Object* found = nullptr;
    for (Engine::FreeLookCamera* camera : a_world.FindObjectsOfType<Engine::FreeLookCamera>(true))
    {
        camera->Follow = &a_target;
        found = &camera->GetObject();
    }
    return found;
}

void ReadTrajectoryAxesFromInput()
{
    Kiv::KivTrajectoryGenerator::AxisReader = [](std::string_view a_axis)
    {
        const Engine::InputState* input = Engine::InputState::Current();
        return input ? input->Axis(a_axis) : 0.0f;
    };
}

Engine::Object& AddHelpLine(Engine::World& a_world, const std::string& a_text)
{
    Engine::Object& canvas = Screens::MakeCanvas(a_world, "Help");
    canvas.GetComponent<Engine::Canvas>()->SortOrder = 1;
    Engine::Object& bar = Screens::Child(a_world, canvas, "Help line");
    Engine::RectTransform::Of(bar).Anchor({0.5f, 0.0f}, {1500.0f, 76.0f}, {0.0f, 24.0f});
    Screens::Rounded(bar, Screens::k_navy, 30.0f);
    Screens::Label(a_world, bar, "Text", a_text, 30.0f, Screens::k_cream);
    return canvas;
}
void AnimatorReadout::Update()
{
    // Retried on each update until an animator turns up, so the figure may be attached after this
    // component.
    if (!m_animator)
        m_animator = GetObject().GetComponentInChildren<Kiv::KivAnimator>();
    const Kiv::KivAnimator* animator = m_animator.Get();
    if (!animator || !animator->CurrentAnimData())
        return;
    std::string doing;
    switch (animator->CurrentState())
    {
    case Kiv::EKivStates::Matching: doing = "Matching"; break;
    case Kiv::EKivStates::Idle: doing = "Idle"; break;
    case Kiv::EKivStates::LoopBlend: doing = "LoopBlend"; break;
    case Kiv::EKivStates::Event:
    {
        const std::vector<std::string>& names = animator->CurrentAnimData()->EventNames;
        // An id outside the name list, such as -1, is shown as "?" instead of being used as an
        // index.
        const int id = animator->CurrentEvent().EventId;
        doing = "Event " + (id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id)]
                                                                           : std::string("?"));
        break;
    }
    default: doing = "Invalid"; break;
    }
    if (doing == m_shown)
        return;
    m_shown = doing;
    const Engine::Vec3 at = GetTransform().Position();
    Engine::Log::Message("{} {} at ({:.1f}, {:.1f}, {:.1f})", Name(), doing, at.x, at.y, at.z);
}

void CrowdReadout::Update()
{
    const std::size_t count = GetWorld().FindObjectsOfType<Kiv::KivAnimator>().size();
    // Any change restarts the wait. If the count last changes on frame 100, the counter reaches 30
    // on frame 130 and the line is logged then.
    m_steadyFrames = count == m_counted ? m_steadyFrames + 1 : 0;
    m_counted = count;
    if (m_steadyFrames < k_steadyFrames || count == m_shown)
        return;
    m_shown = count;
    Engine::Log::Message("Characters {}", count);
}
} // namespace Content
