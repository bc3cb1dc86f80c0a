#pragma once

// Plays authored blend spaces on one extra layer of the animator, over a bone mask, overriding or
// additive. Code picks the blend space the layer shows, switches or cross-fades to another and
// moves the blend position; the layer's weight is faded with the animator's layer operations.

#include "engine/animation/bone_mask.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/blend_space_state.h"
#include "motion/animator/extension.h"
#include "motion/animator/kiv_animator.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KivEditor
{
class KivBlendSpace;
}

namespace Kiv
{
class KivBlendSpaceLayers : public Engine::Component, public IKivExtension
{
public:
    using BlendSpaceRef = std::shared_ptr<const KivEditor::KivBlendSpace>;

    // Settings, read at Initialize; code that adds the component sets them first.
    std::shared_ptr<const Engine::BoneMask> m_mask;
    int m_maxTransitionBlends = 2; // inputs of the layer's sub-mixer
    bool m_useLayerBelowController = false;
    bool m_applyFootIk = false;
    bool m_additive = false;
    std::vector<BlendSpaceRef> m_blendSpaces; // each at most once

    const BlendSpaceRef& CurrentBlendSpace() const { return m_currentBlendSpace; }
    // None until a blend space with clips has created the layer.
    KivLayer* Layer() const;
    int LayerId() const { return m_layerId; }
    // Nothing sets it.
    Engine::AnimationNode Mixer() const { return m_mixer; }

    void AddBlendSpace(const BlendSpaceRef& a_blendSpace);
    // Shows the blend space on the layer at full weight at once; one not listed is added first.
    void SetBlendSpace(const BlendSpaceRef& a_blendSpace, float a_time = 0.0f);
    void SetBlendSpace(const std::string& a_name, float a_time = 0.0f);
    // The layer cross-fades to the blend space at a_fadeRate (weight per second).
    void TransitionToBlendSpace(const BlendSpaceRef& a_blendSpace, float a_fadeRate = 0.4f, float a_time = 0.0f);
    void TransitionToBlendSpace(const std::string& a_name, float a_fadeRate = 0.4f, float a_time = 0.0f);
    // Only the listed blend spaces are found by name.
    BlendSpaceRef GetBlendSpaceFromName(const std::string* a_name) const;
    BlendSpaceRef GetBlendSpaceFromName(const std::string& a_name) const { return GetBlendSpaceFromName(&a_name); }

    // Positions in the blend space's own units: divided by its magnitude on the way in.
    void SetBlendSpacePosition(const Engine::Vec2& a_position);
    void SetBlendSpacePosition(const Engine::Vec2& a_position, const BlendSpaceRef& a_blendSpace);
    void SetBlendSpacePositionX(float a_x);
    void SetBlendSpacePositionX(float a_x, const BlendSpaceRef& a_blendSpace);
    void SetBlendSpacePositionY(float a_y);
    void SetBlendSpacePositionY(float a_y, const BlendSpaceRef& a_blendSpace);
    Engine::Vec2 GetPosition() const { return GetPosition(m_currentBlendSpace); }
    Engine::Vec2 GetPosition(const BlendSpaceRef& a_blendSpace) const;
    float GetPositionX() const { return GetPosition().x; }
    float GetPositionX(const BlendSpaceRef& a_blendSpace) const { return GetPosition(a_blendSpace).x; }
    float GetPositionY() const { return GetPosition().y; }
    float GetPositionY(const BlendSpaceRef& a_blendSpace) const { return GetPosition(a_blendSpace).y; }
    KivBlendSpaceState* GetBlendSpaceState(const BlendSpaceRef& a_blendSpace) const;

    // IKivExtension: phase 1 only.
    bool IsEnabled() const override { return Enabled(); }
    bool DoUpdatePhase1() const override { return true; }
    bool DoUpdatePhase2() const override { return false; }
    bool DoUpdatePost() const override { return false; }
    void Initialize() override;
    void UpdatePhase1() override;
    void UpdatePhase2() override {}
    void UpdatePost() override {}
    void Terminate() override {}

    void OnDestroy() override;

private:
    // A fresh mixer for the blend space's state, which the layer then takes over.
    KivBlendSpaceState* PrepareToShow(const BlendSpaceRef& a_blendSpace, float a_time);

    Engine::Ref<KivAnimator> m_kivAnimator;
    // In the order the blend spaces were added.
    std::vector<std::pair<BlendSpaceRef, std::unique_ptr<KivBlendSpaceState>>> m_blendSpaceStates;
    BlendSpaceRef m_currentBlendSpace;
    int m_layerId = -1;
    Engine::AnimationNode m_mixer;
};
} // namespace Kiv
