/*
 * Keeps scene builders in one list that is appended to and searched from front to back.
 * Registration checks the name, builder and build index before it stores anything, so a refused
 * scene leaves the list as it was. Every lookup goes through the two Find overloads, which keep
 * names and build indices unique.
 */
#include "engine/scene/scene_registry.h"

#include "engine/core/log.h"

#include <algorithm>

namespace Engine
{
bool SceneRegistry::Register(std::string a_name, SceneBuilder a_builder, int a_buildIndex)
{
    if (a_name.empty() || !a_builder)
    {
        Log::Error("SceneRegistry: a scene needs a name and a builder");
        return false;
    }
    if (Find(a_name))
    {
        Log::Error("SceneRegistry: scene \"{}\" is already registered", a_name);
        return false;
    }
    // -2 fails the first test and a second scene at index 0 fails the last, while many scenes may
    // share k_notInBuild.
    if (a_buildIndex < k_notInBuild || (a_buildIndex != k_notInBuild && Find(a_buildIndex)))
    {
        Log::Error("SceneRegistry: build index {} of scene \"{}\" is invalid or taken", a_buildIndex, a_name);
        return false;
    }
    m_entries.push_back({{std::move(a_name), a_buildIndex}, std::move(a_builder)});
    return true;
}

// The pointer leads into m_entries, so a later Register can invalidate it by moving the entries.
const SceneInfo* SceneRegistry::Info(std::string_view a_name) const
{
    const Entry* entry = Find(a_name);
    return entry ? &entry->Info : nullptr;
}

const SceneInfo* SceneRegistry::Info(int a_buildIndex) const
{
    const Entry* entry = Find(a_buildIndex);
    return entry ? &entry->Info : nullptr;
}

int SceneRegistry::BuildCount() const
{
    // Counts scenes rather than taking the highest index: indices 0 and 2 give 2.
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const Entry& a_entry) { return a_entry.Info.BuildIndex >= 0; }));
}

std::vector<std::string> SceneRegistry::Names() const
{
    std::vector<std::string> names;
    for (const Entry& entry : m_entries)
        names.push_back(entry.Info.Name);
    return names;
}

const SceneRegistry::Entry* SceneRegistry::Find(std::string_view a_name) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& a_entry) { return a_entry.Info.Name == a_name; });
    return found == m_entries.end() ? nullptr : &*found;
}

const SceneRegistry::Entry* SceneRegistry::Find(int a_buildIndex) const
{
    // Without this, -1 would match the first scene outside the build order.
    if (a_buildIndex < 0)
        return nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& a_entry) { return a_entry.Info.BuildIndex == a_buildIndex; });
    return found == m_entries.end() ? nullptr : &*found;
}
} // namespace Engine
