#pragma once

// The frame loop. One frame:
//   1. input (hooks), then Start of newly enabled components
//   2. physics steps of FixedDeltaTime: FixedUpdate, then the simulation and contacts (hooks),
//      then routines waiting for the physics step
//   3. Update, by execution order and then creation order
//   4. routines, delayed calls, tweens, timelines, then work posted by other threads
//   5. animation (hooks)
//   6. LateUpdate, then routines waiting for the end of the frame
//   7. destruction and a requested scene change
//   8. drawing and sound (hooks); nothing above depends on it
// The layers above the scene layer (input, physics, animation, drawing, sound) plug in as hooks.

#include "engine/scene/world.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Engine
{
enum class FramePhase
{
    Input,       // step 1, before Start
    PhysicsStep, // step 2, after each step's FixedUpdate
    Animation,   // step 5
    Render,      // step 8
};

struct RuntimeOptions
{
    // Every frame is exactly k_fixedFrameSeconds of game and real time and frames run as fast as
    // they can (headless and scripted runs).
    bool FixedFrames = false;
};

class Runtime
{
public:
    static constexpr double k_fixedFrameSeconds = 1.0 / 60.0;

    using HookId = std::uint64_t;

    // Game code's Time reads this runtime's clock while it exists.
    explicit Runtime(RuntimeOptions a_options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& GetWorld() { return m_world; }
    const RuntimeOptions& Options() const { return m_options; }

    // Hooks of one phase run in the order they were added; a hook may add or remove hooks.
    HookId AddHook(FramePhase a_phase, std::function<void()> a_hook);
    void RemoveHook(HookId a_id);

    // Loads the first scene at once, before any frame (inside a frame it waits for the frame's
    // end like any load); false for an unknown scene.
    bool StartIn(std::string_view a_scene);
    bool StartIn(int a_buildIndex);

    void RunFrame();
    // Stops early when the program is asked to quit.
    void RunFrames(int a_count);
    bool QuitRequested() const { return m_world.QuitRequested(); }

private:
    struct Hook
    {
        HookId Id = 0;
        FramePhase Phase = FramePhase::Input;
        // Shared so that a frame can hold on to a hook that removes itself without copying it.
        std::shared_ptr<const std::function<void()>> Run;
    };
    void RunHooks(FramePhase a_phase);
    void ApplyFirstScene();
    double MeasureFrame();

    RuntimeOptions m_options;
    World m_world;
    std::vector<Hook> m_hooks;
    std::vector<HookId> m_phaseHooks; // reused by each phase's run
    bool m_runningHooks = false;
    HookId m_nextHookId = 1;
    std::chrono::steady_clock::time_point m_lastFrame;
    Clock* m_previousClock = nullptr;
};
} // namespace Engine
