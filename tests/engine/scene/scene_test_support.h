#pragma once

// A recording component and a fixture with a fixed-frame runtime, shared by the scene tests.

#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SceneTest
{
using Lines = std::vector<std::string>;

// Notes "label.Callback" for every callback, then runs the action bound to that callback, if any.
class Recorder : public Engine::Component
{
public:
    Recorder(Lines& a_log, std::string a_label) : m_log(a_log), m_label(std::move(a_label)) {}

    Recorder& On(const std::string& a_callback, std::function<void()> a_action)
    {
        m_actions[a_callback] = std::move(a_action);
        return *this;
    }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool a_paused) override { Note(a_paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    void Note(const std::string& a_callback)
    {
        m_log.push_back(m_label + "." + a_callback);
        const auto found = m_actions.find(a_callback);
        if (found != m_actions.end())
        {
            const auto action = found->second; // the action may rebind itself
            action();
        }
    }

private:
    Lines& m_log;
    std::string m_label;
    std::map<std::string, std::function<void()>> m_actions;
};

// A fixed-frame runtime with a log; tables build a fresh one per row.
struct Stage
{
    Recorder& AddRecorder(Engine::Object& a_object, const std::string& a_label)
    {
        return a_object.AddComponent<Recorder>(log, a_label);
    }
    Recorder& MakeRecorder(const std::string& a_label) { return AddRecorder(world.CreateObject(a_label), a_label); }
    void Frames(int a_count) { runtime.RunFrames(a_count); }
    // The log since the last call.
    Lines Take()
    {
        Lines taken;
        taken.swap(log);
        return taken;
    }

    Lines log; // before the runtime, whose shutdown still records
    Engine::Runtime runtime{Engine::RuntimeOptions{true}};
    Engine::World& world = runtime.GetWorld();
};

class Fixture : public testing::Test, public Stage
{
};
} // namespace SceneTest
