/*
 * Walks the registered animators and decides which of them may search for a pose. Animators on the
 * physics step have their own list, run from FixedUpdate; the others run from Update, and
 * LateUpdate finishes both lists and clears the search count they share. Each granted search
 * advances the Update list's starting index, so the turn to ask first moves round that list.
 */
#include "motion/animator/search_manager.h"

#include "engine/core/clock.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"

#include <algorithm>

namespace Kiv
{
// Yields none for a manager of another world or one being destroyed, so callers must handle null.
KivSearchManager* KivSearchManager::For(const Engine::World& a_world)
{
    KivSearchManager* manager = Instance();
    return manager && &manager->GetWorld() == &a_world && !manager->IsDestroying() ? manager : nullptr;
}

void KivSearchManager::Awake()
{
    // The first live manager wins and a later one destroys itself. One that is already being
    // destroyed does not block its replacement.
    if (KivSearchManager* existing = Instance(); existing && existing != this && !existing->IsDestroying())
    {
        Engine::Log::Warning("Attempting to create an KivSearchManager but one already exists and only one is "
                             "allowed.");
        Destroy(*this);
        return;
    }
    s_instance = this;
    // The clamp matters because a negative count cast to size_t would ask for an enormous
    // reservation.
    m_kivAnimators.reserve(static_cast<std::size_t>(std::max(m_expectedAnimatorCount, 0)));
    m_fixedUpdateKivAnimators.reserve(static_cast<std::size_t>(std::max(m_expectedPhysicsAnimatorCount, 0)));
}

void KivSearchManager::RegisterKivAnimator(KivAnimator& a_animator)
{
    if (a_animator.UpdateMode() == Engine::AnimatorUpdateMode::AnimatePhysics)
        m_fixedUpdateKivAnimators.emplace_back(&a_animator);
    else
        m_kivAnimators.emplace_back(&a_animator);
}

void KivSearchManager::UnRegisterKivAnimator(KivAnimator& a_animator)
{
    // Both lists are searched, so removal works even if the update mode changed after
    // registration. Dead references are dropped along the way.
    for (auto* list : {&m_kivAnimators, &m_fixedUpdateKivAnimators})
    {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const Engine::Ref<KivAnimator>& a_entry)
                                   { return !a_entry || a_entry.Get() == &a_animator; }),
                    list->end());
    }
    // Brings the index back inside the shortened list: 4 with 3 entries left becomes 1. WrapIndex
    // subtracts the size only once, so it relies on a start below the size.
    m_animatorIndex = m_kivAnimators.empty() ? 0 : m_animatorIndex % static_cast<int>(m_kivAnimators.size());
}

// a_start is a copy, so searches granted during the walk do not shift it. With 3 entries and a
// start of 2, the order is 2, 0, 1.
void KivSearchManager::RunPhase1(std::vector<Engine::Ref<KivAnimator>>& a_list, int a_start, float a_deltaTime)
{
    if (a_list.empty())
        return;
    // The list may change while it is walked: its size is read again after each animator.
    for (int i = 0; i < static_cast<int>(a_list.size()); ++i)
    {
        KivAnimator* animator = a_list[std::size_t(WrapIndex(a_start + i, static_cast<int>(a_list.size())))].Get();
        if (animator && animator->CanUpdate())
        {
            animator->CacheRiggingIntegration();
            animator->KivUpdate_Phase1(a_deltaTime);
        }
    }
    Engine::Jobs::ScheduleBatchedJobs();
}

void KivSearchManager::Update() { RunPhase1(m_kivAnimators, m_animatorIndex, Engine::Time::DeltaTime()); }

void KivSearchManager::FixedUpdate()
{
    RunPhase1(m_fixedUpdateKivAnimators, m_fixedAnimatorIndex, Engine::Time::FixedDeltaTime());
}

void KivSearchManager::LateUpdate()
{
    for (auto* list : {&m_kivAnimators, &m_fixedUpdateKivAnimators})
        for (std::size_t i = 0; i < list->size(); ++i)
            if (KivAnimator* animator = (*list)[i].Get())
                animator->KivLateUpdate();
    m_searchesThisFrame = 0;
}

// A forced or priority request ignores the budget, and so does one that has waited longer than the
// smaller of the two delay limits: with limits of 0.1 and 0.3 s, a delay of 0.12 s passes. Such
// grants are still counted, so they can use up the budget for the animators that ask later in the
// frame.
bool KivSearchManager::RequestPoseSearch(KivAnimator* a_animator, float a_searchDelay, bool a_forceSearch)
{
    if (!a_animator)
        return false;
    if (!a_forceSearch && !a_animator->PriorityUpdate() && m_searchesThisFrame >= m_maxSearchesPerFrame &&
        !(a_searchDelay > std::min(m_maxAllowableDelay, a_animator->MaxUpdateDelay())))
        return false;
    IncrementAnimatorIndex();
    ++m_searchesThisFrame;
    return true;
}

void KivSearchManager::IncrementAnimatorIndex()
{
    if (++m_animatorIndex >= static_cast<int>(m_kivAnimators.size()))
        m_animatorIndex = 0;
}

void KivSearchManager::IncrementFixedUpdateAnimatorIndex()
{
    if (++m_fixedAnimatorIndex >= static_cast<int>(m_fixedUpdateKivAnimators.size()))
        m_fixedAnimatorIndex = 0;
}
} // namespace Kiv
