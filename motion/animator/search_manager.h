#pragma once

// One per scene: drives every motion-matching animator of the scene through its first phase and
// its late update, starts the jobs they scheduled all at once, and budgets pose searches per
// frame so that many characters do not all search in the same frame.

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace Engine
{
class World;
}

namespace Kiv
{
class KivAnimator;

class KivSearchManager : public Engine::Component
{
public:
    // After every component's Update, so that the trajectory generators have predicted first.
    static constexpr int k_executionOrder = 1000;

    int m_maxSearchesPerFrame = 0;
    float m_maxAllowableDelay = 0.0f; // seconds
    int m_expectedAnimatorCount = 0;
    int m_expectedPhysicsAnimatorCount = 0;

    // The scene's manager; none once it is destroyed.
    static KivSearchManager* Instance() { return s_instance.Get(); }
    static void SetInstance(KivSearchManager* a_manager) { s_instance = a_manager; }
    // The manager of a_world, or none.
    static KivSearchManager* For(const Engine::World& a_world);

    void RegisterKivAnimator(KivAnimator& a_animator);
    // Removes the animator from whichever list holds it.
    void UnRegisterKivAnimator(KivAnimator& a_animator);
    bool RequestPoseSearch(KivAnimator* a_animator, float a_searchDelay, bool a_forceSearch);
    void IncrementAnimatorIndex();
    void IncrementFixedUpdateAnimatorIndex();
    static int WrapIndex(int a_index, int a_maxIndex) { return a_index >= a_maxIndex ? a_index - a_maxIndex : a_index; }
    void UpdatePhase2() {}

    int SearchesThisFrame() const { return m_searchesThisFrame; }
    int AnimatorCount() const { return static_cast<int>(m_kivAnimators.size() + m_fixedUpdateKivAnimators.size()); }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void RunPhase1(std::vector<Engine::Ref<KivAnimator>>& a_list, int a_start, float a_deltaTime);

    static inline Engine::Ref<KivSearchManager> s_instance;
    std::vector<Engine::Ref<KivAnimator>> m_kivAnimators;
    std::vector<Engine::Ref<KivAnimator>> m_fixedUpdateKivAnimators;
    int m_searchesThisFrame = 0;
    int m_animatorIndex = 0;
    int m_fixedAnimatorIndex = 0;
};
} // namespace Kiv
