#pragma once

// Scenes are builder functions registered by name, most with a place in the build order (their
// build index); others (test grounds, demonstrations) are loaded by name only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class World;

// Creates a scene's objects: adds components, sets fields, binds listeners. Components wake once
// it returns.
using SceneBuilder = std::function<void(World&)>;

struct SceneInfo
{
    std::string Name;
    int BuildIndex = -1; // -1: outside the build order
};

class SceneRegistry
{
public:
    static constexpr int k_notInBuild = -1;

    // False, with an error, for an empty or taken name or a taken or negative build index other
    // than k_notInBuild.
    bool Register(std::string a_name, SceneBuilder a_builder, int a_buildIndex = k_notInBuild);
    bool Contains(std::string_view a_name) const { return Find(a_name) != nullptr; }
    const SceneInfo* Info(std::string_view a_name) const;
    const SceneInfo* Info(int a_buildIndex) const;
    // Scenes in the build order (indices 0 to n - 1 when none is missing).
    int BuildCount() const;
    // Every registered name, in registration order.
    std::vector<std::string> Names() const;

private:
    friend class World;
    struct Entry
    {
        SceneInfo Info;
        SceneBuilder Builder;
    };
    const Entry* Find(std::string_view a_name) const;
    const Entry* Find(int a_buildIndex) const;
    std::vector<Entry> m_entries; // in registration order
};

// An asynchronous scene load. It is ready (progress 0.9) at the end of the frame that asked for it
// (the next frame, when asked between frames) and switches scenes at the end of the first later
// frame in which activation is allowed; then it is done (progress 1). A load replaced by a newer
// request before it switched never completes.
class SceneLoad
{
public:
    explicit SceneLoad(std::string a_sceneName) : m_sceneName(std::move(a_sceneName)) {}

    const std::string& SceneName() const { return m_sceneName; }
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool AllowActivation() const { return m_allowActivation; }
    void SetAllowActivation(bool a_allow) { m_allowActivation = a_allow; }

private:
    friend class World;
    std::string m_sceneName;
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_allowActivation = true;
};
} // namespace Engine
