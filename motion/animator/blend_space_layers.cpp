/*
 * Puts blend spaces on one animator layer and keeps a run-time state for each, paired with its
 * blend space in a list. Initialize has to find the animator first, because the mixers and the
 * layer come from it. Adding a blend space asks for the layer if there is none yet; otherwise it
 * only gains a state until a call shows it, which builds a fresh mixer and hands it to the layer.
 * Positions are divided by the blend space's magnitude before the state turns them into clip
 * weights, and UpdatePhase1 advances the smoothing of the current blend space.
 */
#include "motion/animator/blend_space_layers.h"

#include "engine/core/log.h"
#include "motion/animator/kiv_layer.h"
#include "motion/bake/blend_space.h"

#include <algorithm>
#include <cmath>

namespace Kiv
{
namespace
{
// A magnitude of zero leaves the value in normalised units as it is.
float Divide(float a_value, float a_magnitude) { return a_magnitude != 0.0f ? a_value / a_magnitude : a_value; }

// A mixer replaced before the layer took it belongs to nothing else.
void DestroyIfUnused(Engine::AnimationNode a_mixer)
{
    // A mixer with a valid output is still wired to something, such as a layer fading it out, so
    // it must stay.
    if (!a_mixer.IsValid() || a_mixer.Output().IsValid())
        return;
    KivLayer::ClearPlayable(a_mixer);
}
} // namespace

KivLayer* KivBlendSpaceLayers::Layer() const
{
    KivAnimator* animator = m_kivAnimator.Get();
    return animator && m_layerId > 0 ? animator->GetLayer(m_layerId) : nullptr;
}

void KivBlendSpaceLayers::Initialize()
{
    m_kivAnimator = GetObject().GetComponent<KivAnimator>();
    if (!m_kivAnimator)
    {
        Engine::Log::Error("Could not find KivAnimator component, KivBlendSpaceLayers component disabled");
        SetEnabled(false);
        return;
    }
    m_blendSpaceStates.reserve(m_blendSpaces.size() + 1);
    m_currentBlendSpace = nullptr;
    for (const BlendSpaceRef& blendSpace : m_blendSpaces)
        AddBlendSpace(blendSpace);
}

// While m_layerId is 0 or below, each blend space added tries again to create the layer and
// becomes the current one. Once the layer exists, adding leaves the current blend space unchanged.
void KivBlendSpaceLayers::AddBlendSpace(const BlendSpaceRef& a_blendSpace)
{
    KivAnimator* animator = m_kivAnimator.Get();
    if (!a_blendSpace)
        return;
    if (!animator)
    {
        Engine::Log::Error("KivBlendSpaceLayers: Trying to add a blend space before the KivAnimator was found. "
                           "Aborting.");
        return;
    }
    const Engine::AnimationNode mixer = animator->CreateBlendSpacePlayable(a_blendSpace.get());
    if (m_layerId <= 0)
    {
        m_layerId = animator->AddLayer(mixer, 0.0f, m_additive, m_mask, m_applyFootIk, m_useLayerBelowController,
                                       m_maxTransitionBlends);
        // Warns when no layer came of it; a later blend space may still make one.
        animator->GetLayer(m_layerId);
        m_currentBlendSpace = a_blendSpace;
    }
    auto state = std::make_unique<KivBlendSpaceState>(a_blendSpace, mixer);
    state->SetPosition(Engine::Vec2{0.0f});
    // SetPosition returned early, since a new state already sits at (0, 0). Without the explicit
    // apply the mixer would not receive its first weights.
    state->CalculateWeightings();
    state->ApplyWeightings();
    const auto listed = std::find_if(m_blendSpaceStates.begin(), m_blendSpaceStates.end(),
                                     [&](const auto& a_entry) { return a_entry.first == a_blendSpace; });
    if (listed == m_blendSpaceStates.end())
    {
        m_blendSpaceStates.emplace_back(a_blendSpace, std::move(state));
        return;
    }
    // Adding a blend space again starts it over with a new state at position zero. Pointers
    // obtained earlier from GetBlendSpaceState dangle once the old state is replaced.
    DestroyIfUnused(listed->second->Mixer);
    listed->second->DisposeNativeData();
    listed->second = std::move(state);
}

// Matches by shared pointer identity, not by name. The list keeps ownership of the state returned.
KivBlendSpaceState* KivBlendSpaceLayers::GetBlendSpaceState(const BlendSpaceRef& a_blendSpace) const
{
    if (!a_blendSpace)
        return nullptr;
    for (const auto& [blendSpace, state] : m_blendSpaceStates)
        if (blendSpace == a_blendSpace)
            return state.get();
    return nullptr;
}

// Keeps the state's position and smoothing settings but gives it a new mixer, so a blend space can
// cross-fade to itself while its previous mixer is still connected.
KivBlendSpaceState* KivBlendSpaceLayers::PrepareToShow(const BlendSpaceRef& a_blendSpace, float a_time)
{
    KivAnimator* animator = m_kivAnimator.Get();
    if (!a_blendSpace || !animator)
        return nullptr;
    KivBlendSpaceState* state = GetBlendSpaceState(a_blendSpace);
    if (!state)
    {
        AddBlendSpace(a_blendSpace);
        state = GetBlendSpaceState(a_blendSpace);
        if (!state)
            return nullptr;
    }
    // From here on UpdatePhase1 smooths this blend space only; an outgoing one keeps its last
    // weights while it fades.
    m_currentBlendSpace = a_blendSpace;
    const Engine::AnimationNode previous = state->Mixer;
    state->Mixer = animator->CreateBlendSpacePlayable(a_blendSpace.get());
    DestroyIfUnused(previous);
    // The order matters: the weights give the normalised length, applying them sets up the new
    // mixer, and SetTime then scales clip times by that length.
    state->CalculateWeightings();
    state->ApplyWeightings();
    state->SetTime(a_time);
    return state;
}

void KivBlendSpaceLayers::SetBlendSpace(const BlendSpaceRef& a_blendSpace, float a_time)
{
    if (KivBlendSpaceState* state = PrepareToShow(a_blendSpace, a_time))
        m_kivAnimator->SetLayerPlayable(m_layerId, state->Mixer, m_mask, 1.0f, m_applyFootIk, 1.0f);
}

void KivBlendSpaceLayers::SetBlendSpace(const std::string& a_name, float a_time)
{
    // A name that matches nothing leaves the layer as it is, with only the warning from the
    // lookup.
    if (const BlendSpaceRef blendSpace = GetBlendSpaceFromName(a_name))
        SetBlendSpace(blendSpace, a_time);
}

void KivBlendSpaceLayers::TransitionToBlendSpace(const BlendSpaceRef& a_blendSpace, float a_fadeRate, float a_time)
{
    if (KivBlendSpaceState* state = PrepareToShow(a_blendSpace, a_time))
        m_kivAnimator->TransitionLayerPlayable(m_layerId, state->Mixer, a_fadeRate, a_time);
}

void KivBlendSpaceLayers::TransitionToBlendSpace(const std::string& a_name, float a_fadeRate, float a_time)
{
    if (const BlendSpaceRef blendSpace = GetBlendSpaceFromName(a_name))
        TransitionToBlendSpace(blendSpace, a_fadeRate, a_time);
}

KivBlendSpaceLayers::BlendSpaceRef KivBlendSpaceLayers::GetBlendSpaceFromName(const std::string* a_name) const
{
    if (!a_name)
    {
        Engine::Log::Warning(
            "KivBlendSpaceLayers: Trying to get blendspace by name but the passed name is null. Returning null.");
        return nullptr;
    }
    // Empty entries are skipped, and the first match wins if two blend spaces share a name.
    for (const BlendSpaceRef& blendSpace : m_blendSpaces)
        if (blendSpace && blendSpace->BlendSpaceName() == *a_name)
            return blendSpace;
    Engine::Log::Warning("KivBlendSpaceLayers: Trying to get blend space by name but the name does not match any "
                         "listed blend spaces. Returning null.");
    return nullptr;
}

void KivBlendSpaceLayers::SetBlendSpacePosition(const Engine::Vec2& a_position)
{
    SetBlendSpacePosition(a_position, m_currentBlendSpace);
}

// Jumps without smoothing. With a magnitude of 6 on x, a position of 3 becomes 0.5. To glide
// instead, write the state's DesiredPosition, which takes normalised units, and choose a smoothing
// kind.
void KivBlendSpaceLayers::SetBlendSpacePosition(const Engine::Vec2& a_position, const BlendSpaceRef& a_blendSpace)
{
    // The lookup yields null for a null blend space, so the magnitude is read only from a valid
    // one.
    if (KivBlendSpaceState* state = GetBlendSpaceState(a_blendSpace))
        state->SetPosition(
            {Divide(a_position.x, a_blendSpace->m_magnitude.x), Divide(a_position.y, a_blendSpace->m_magnitude.y)});
}

void KivBlendSpaceLayers::SetBlendSpacePositionX(float a_x) { SetBlendSpacePositionX(a_x, m_currentBlendSpace); }

void KivBlendSpaceLayers::SetBlendSpacePositionX(float a_x, const BlendSpaceRef& a_blendSpace)
{
    if (KivBlendSpaceState* state = GetBlendSpaceState(a_blendSpace))
        state->SetPositionX(Divide(a_x, a_blendSpace->m_magnitude.x));
}

void KivBlendSpaceLayers::SetBlendSpacePositionY(float a_y) { SetBlendSpacePositionY(a_y, m_currentBlendSpace); }

void KivBlendSpaceLayers::SetBlendSpacePositionY(float a_y, const BlendSpaceRef& a_blendSpace)
{
    if (KivBlendSpaceState* state = GetBlendSpaceState(a_blendSpace))
        state->SetPositionY(Divide(a_y, a_blendSpace->m_magnitude.y));
}

// Converts back to the blend space's own units: a stored 0.5 with a magnitude of 6 reads as 3. A
// blend space without a state reads as (0, 0).
Engine::Vec2 KivBlendSpaceLayers::GetPosition(const BlendSpaceRef& a_blendSpace) const
{
    const KivBlendSpaceState* state = GetBlendSpaceState(a_blendSpace);
    return state ? state->Position() * a_blendSpace->m_magnitude : Engine::Vec2{0.0f};
}

void KivBlendSpaceLayers::UpdatePhase1()
{
    KivAnimator* animator = m_kivAnimator.Get();
    KivBlendSpaceState* state = GetBlendSpaceState(m_currentBlendSpace);
    if (animator && state)
        state->Update(animator->CurrentDeltaTime(), animator->PlaybackSpeed());
}

// Releases the states' arrays only; the states stay in the list and their mixers are not destroyed
// here.
void KivBlendSpaceLayers::OnDestroy()
{
    for (auto& [blendSpace, state] : m_blendSpaceStates)
        state->DisposeNativeData();
}
} // namespace Kiv
