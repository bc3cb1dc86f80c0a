/*
 * Each component here does one small job on its own object or on an object it references, driven
 * by the start, enable, update and pointer callbacks or by a call by name. The constructors
 * register the names that delayed calls and scene data use. Most switching goes through SwitchOn
 * and SwitchOff, which skip a reference that resolves to no object. Timing adds up Time::DeltaTime
 * each frame, so it follows game time.
 */
#include "game/scene_helpers.h"

#include "engine/animation/animator.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

using namespace Engine;

namespace
{
void SwitchOn(const Ref<Object>& a_object)
{
    if (Object* object = a_object.Get())
        object->SetActive(true);
}

void SwitchOff(const Ref<Object>& a_object)
{
    if (Object* object = a_object.Get())
        object->SetActive(false);
}

// The local wall-clock time as "2026-12-29 08:05:52".
std::string LocalDateAndTime()
{
    const auto now = std::chrono::floor<std::chrono::seconds>(Time::LocalNow());
    // Flooring to whole days gives midnight, so now - day is the time of day. The earlier floor to
    // seconds drops the fraction: 08:05:52.9 prints as 08:05:52.
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{now - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}
} // namespace

DeactiveObj::DeactiveObj()
{
    RegisterMethod("DeactivePanel", [this] { DeactivePanel(); });
}

// The name passed to Invoke must match the one registered in the constructor.
void DeactiveObj::OnEnable() { Invoke("DeactivePanel", timeCount); }

void DeactiveObj::DeactivePanel() { GetObject().SetActive(false); }

const std::array<float, 32>& CullDistance::Distances()
{
    static const std::array<float, 32> distances = []
    {
        // The braces zero the whole table, so a layer not assigned below keeps 0.
        std::array<float, 32> table{};
        table[10] = 60.0f;
        table[11] = 80.0f;
        table[12] = 100.0f;
        table[13] = 230.0f;
        table[14] = 300.0f;
        table[16] = 250.0f;
        table[18] = 300.0f;
        return table;
    }();
    return distances;
}

static_assert(k_layerCount == 32);

void CullDistance::Start()
{
    Camera* camera = GetObject().GetComponent<Camera>();
    if (!camera)
    {
        Log::Warning("CullDistance: no camera on {}", Name());
        return;
    }
    camera->Settings.LayerCullDistances = Distances();
}

void SceneDataEnabler::Start() { SwitchOn(sceneData); }

void Rotate::Start() { angle = GetTransform().EulerAngles(); }

void Rotate::Update()
{
    // The angle is read from the object once, in Start, and accumulated here, so a rotation set
    // elsewhere afterwards is overwritten on the next frame.
    angle.y += k_degreesPerSecond * Time::DeltaTime();
    GetTransform().SetEulerAngles(angle);
}

bool UIColorChnage::PointerDown(const PointerEvent& /*a_event*/)
{
    SwitchOn(pressedBtn);
    SwitchOff(noramlBtn);
    return true;
}

// The release position is ignored, so letting go outside the widget also brings the normal look
// back.
void UIColorChnage::PointerUp(const PointerEvent& /*a_event*/, bool /*a_over*/)
{
    SwitchOff(pressedBtn);
    SwitchOn(noramlBtn);
}

void AutoOff::Update()
{
    time += Time::DeltaTime();
    if (time <= k_lifetime)
        return;
    // Cleared before switching off, so the next enable counts a full lifetime again.
    time = 0.0f;
    GetObject().SetActive(false);
}

std::string ColorTextBasedOnValue::Format(float a_value)
{
    // Limited while still a float, so that a huge value (or one that is not a number) cannot
    // overflow the conversion.
    const int value = a_value > 0.0f ? static_cast<int>(std::min(a_value, 999.0f)) : 0;
    // Padding to three digits fixes where the colours split: 7.9 becomes "007", grey "00" and
    // black "7"; 42 becomes grey "0" and black "42". Zero keeps its last digit black.
    const std::string digits = fmt::format("{:03}", value);
    constexpr const char* k_greyThenBlack = "<color=#808080>{}</color><color=#000000>{}</color>";
    if (value < 10)
        return fmt::format(k_greyThenBlack, digits.substr(0, 2), digits.substr(2));
    if (value < 100)
        return fmt::format(k_greyThenBlack, digits.substr(0, 1), digits.substr(1));
    return "<color=#000000>" + digits + "</color>";
}

void ColorTextBasedOnValue::Update()
{
    floatVariable += Time::DeltaTime();
    if (Text* label = textComponent.Get())
        label->Value = Format(floatVariable);
}

ContinueActive::ContinueActive()
{
    RegisterMethod("ContinueOn", [this] { ContinueOn(); });
}

void ContinueActive::ContinueOn() { SwitchOn(ContinueBtn); }

void GameOn::Start() { SwitchOn(Game); }

AnimRemover::AnimRemover()
{
    RegisterMethod("RemoveAnimation", [this] { RemoveAnimation(); });
}

void AnimRemover::RemoveAnimation()
{
    // The tweens end first, so none is still moving the object when the animator takes over.
    GetWorld().Tweens().Kill(GetObject());
    if (Animator* animator = GetObject().GetComponent<Animator>())
        animator->SetEnabled(true);
}

TestingHideProp::TestingHideProp()
{
    RegisterMethod("TestButton", [this] { TestButton(); });
}

void TestingHideProp::TestButton() { Log::Message("Custom Button Press   =>   {}", LocalDateAndTime()); }
