#pragma once

// Small components that scenes attach to objects for one job each. Nothing else in the game calls
// them: the frame loop runs their callbacks, and buttons, animation events and timelines in scene
// data call their operations by name.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphics.h"

#include <array>
#include <cstdint>
#include <string>

// Switches its object off timeCount seconds of game time after each enable.
class DeactiveObj : public Engine::Component
{
public:
    DeactiveObj();

    float timeCount = 0.0f; // seconds

    void OnEnable() override;
    // By name: "DeactivePanel".
    void DeactivePanel();
};

// Per-layer draw distances for the camera on its object, in metres; 0 leaves a layer to the far
// plane.
class CullDistance : public Engine::Component
{
public:
    static const std::array<float, 32>& Distances();

    void Start() override;
};

// Switches sceneData on when it starts.
class SceneDataEnabler : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> sceneData;

    void Start() override;
};

// Spins its object about the vertical axis at 100 degrees a second of game time.
class Rotate : public Engine::Component
{
public:
    static constexpr float k_degreesPerSecond = 100.0f;

    Engine::Vec3 angle{0.0f}; // world rotation angles, degrees; read from the object when it starts

    void Start() override;
    void Update() override;
};

// Shows pressedBtn while a pointer holds its widget and noramlBtn otherwise. Its object needs a
// widget that catches pointers, such as an image.
class UIColorChnage : public Engine::Widget
{
public:
    Engine::Ref<Engine::Object> noramlBtn;
    Engine::Ref<Engine::Object> pressedBtn;

    bool HandlesPointer() const override { return true; }
    bool PointerDown(const Engine::PointerEvent& a_event) override;
    void PointerUp(const Engine::PointerEvent& a_event, bool a_over) override;
};

// Switches its object off once it has been on for more than 3 seconds of game time.
class AutoOff : public Engine::Component
{
public:
    static constexpr float k_lifetime = 3.0f; // seconds

    float time = 0.0f; // seconds counted so far

    void Update() override;
};

// A three-digit counter that counts the seconds of game time: the leading zeros in grey, the
// significant digits in black, from 000 up to 999.
class ColorTextBasedOnValue : public Engine::Component
{
public:
    float floatVariable = 0.0f; // seconds
    Engine::Ref<Engine::Text> textComponent;

    // The label text for a_value (truncated toward zero, limited to 0..999).
    static std::string Format(float a_value);

    void Update() override;
};

// Switches ContinueBtn on through ContinueOn.
class ContinueActive : public Engine::Component
{
public:
    ContinueActive();

    Engine::Ref<Engine::Object> ContinueBtn;

    // By name: "ContinueOn".
    void ContinueOn();
};

// Switches Game on when it starts.
class GameOn : public Engine::Component
{
public:
    Engine::Ref<Engine::Object> Game;

    void Start() override;
};

// Hands its object from tweening over to the animator: ends the tweens the object owns and enables
// the Animator on it.
class AnimRemover : public Engine::Component
{
public:
    AnimRemover();

    // By name: "RemoveAnimation".
    void RemoveAnimation();
};

// A test button for scenes: TestButton logs the local date and time.
class TestingHideProp : public Engine::Component
{
public:
    TestingHideProp();

    bool showFields = false;
    Engine::Ref<Engine::Object> tempObj;
    std::int32_t tempfield = 0;

    // By name: "TestButton".
    void TestButton();
};

// Components that only mark or hold scene data.
class Alfabet : public Engine::Component
{
public:
    char16_t Character = 0;
};

class ColorFullObject : public Engine::Component
{
};

class RandomPopUp : public Engine::Component
{
};

class InternetFunction : public Engine::Component
{
};
