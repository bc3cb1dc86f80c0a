#pragma once

// Authored animations played over the motion-matched body on event layers: blend spaces whose
// clips sit on a 10 x 10 grid of positions, played on an extra animator layer by a blend-space
// layer component. Choosing an animation moves the layer's position to its clip's cell; playing
// it blends the layer in and, for a one-shot, out again once the clip's length has passed.
// Layers are addressed by the blend space's name, animations by clip name or by an animation name
// given per clip.

#include "character/character.h"
#include "engine/animation/bone_mask.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "motion/bake/blend_space.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv
{
class KivBlendSpaceLayers;
}

namespace Vantrel
{
// A blend space made for event layers: clip i sits at ((i mod 10) x 0.1, (i div 10) x 0.1), and
// each clip has an animation name of its own. Its magnitude stays (1, 1).
class TRQAnimationEventLayer : public Engine::AssetOf<TRQAnimationEventLayer, KivEditor::KivBlendSpace>
{
public:
    static constexpr std::string_view k_assetType = "TRQAnimationEventLayer";
    static constexpr int numRows = 10;
    static constexpr int numCols = 10;
    static constexpr float rowStep = 0.1f;
    static constexpr float colStep = 0.1f;

    std::shared_ptr<const Engine::BoneMask> boneMask; // the layer's mask
    std::vector<std::string> animEventInfos;          // the animation name of each clip, in clip order
    bool m_additive = false;
    bool m_applyFootIk = false;

    // Index of the name in animEventInfos; -1 when absent.
    int AnimationNameToHash(const std::string& animName) const;
    // The animation name of the first clip so named; empty when no clip has the name.
    std::string GetAnimNameFromClipName(const std::string& clipName) const;
    static Engine::Vec2 GetPositionByIndex(int ii);
    // Adds a blend-space layer carrying a_layer to the object of the character's animator, unless
    // a layer of the character already holds a blend space of its name. The asset is shared, not
    // copied, so it is handed in as its holders hold it.
    static bool AddToCharacter(const std::shared_ptr<TRQAnimationEventLayer>& a_layer, VZCharacter& character);

    template <class A>
    void Fields(A& a)
    {
        KivEditor::KivBlendSpace::Fields(a);
        a.RunTime("boneMask", boneMask);
        a("animEventInfos", animEventInfos);
        a("m_additive", m_additive);
        a("m_applyFootIk", m_applyFootIk);
    }
};

class VZCharacter_AnimationHelper : public VZCharacterHelper
{
public:
    // Called when a one-shot's time is up: the layer's name and the animation's.
    using CompletionCallback = std::function<void(const std::string& layerName, const std::string& animName)>;

    struct AnimationEventLayerInfo
    {
        std::shared_ptr<const KivEditor::KivBlendSpace> blendSpace;
        float animDuration = 0.0f; // seconds: the clip's length
        std::string animName;      // reported to completion callbacks
    };
    struct BlendSpaceLayerInfo
    {
        std::map<std::string, int> animationHashMap;
        std::vector<AnimationEventLayerInfo> animationInfos; // by animation hash
        Engine::Ref<Kiv::KivBlendSpaceLayers> bslayer;
        bool blendSpaceActive = false;
    };

    explicit VZCharacter_AnimationHelper(VZCharacter* ch) : VZCharacterHelper(ch) {}
    ~VZCharacter_AnimationHelper() override;

    std::map<std::string, int> layerHashMap;
    std::map<int, BlendSpaceLayerInfo> eventLayerHashMap;
    std::map<int, Engine::RoutineHandle> sameLayerTransitionCoroutine;
    std::map<int, Engine::RoutineHandle> oneshotCoroutine;

    void Initialize() override {}
    // Numbers every blend space of the character's blend-space layers, in the order found.
    void InitializeBlendspaceLayers();
    int AnimationLayerNameToHash(const std::string& layerName) const;
    int AnimationNameToHash(const std::string& layerName, const std::string& animName) const;
    int AnimationNameToHash(int layerHash, const std::string& animName) const;
    const BlendSpaceLayerInfo* GetAnimationEventLayerFromHash(int layerHash) const;

    void PlayOneshot(const std::string& layerName, const std::string& animName, CompletionCallback onComplete,
                     float transitionInTime = 0.25f, float transitionOutTime = 0.25f, bool endOfChain = true);
    bool PlayOneshot(int layerHash, int animHash, CompletionCallback onComplete, float transitionInTime = 0.25f,
                     float transitionOutTime = 0.25f, bool endOfChain = true);
    // On a layer that is already showing: the animation switches at once.
    void PlayOneshotSameLayer(const std::string& layerName, const std::string& animName, CompletionCallback onComplete,
                              float transitionInTime = 0.25f, float transitionOutTime = 0.25f, bool endOfChain = true);
    bool PlayOneshotSameLayer(int layerHash, int animHash, CompletionCallback onComplete,
                              float transitionInTime = 0.25f, float transitionOutTime = 0.25f, bool endOfChain = true);
    void PlayLoop(const std::string& layerName, const std::string& animName, float transitionInTime = 0.25f);
    bool PlayLoop(int layerHash, int animHash, float transitionInTime = 0.25f);
    // Glides the position to the loop's cell; the by-name form always over 0.25 s.
    bool PlayLoopSameLayer(const std::string& layerName, const std::string& animName, float transitionInTime = 0.25f);
    bool PlayLoopSameLayer(int layerHash, int animHash, float transitionInTime = 0.25f);
    void StopEventLayer(const std::string& layerName, float transitionTime = 0.25f);
    void StopEventLayer(int layerHash, float transitionTime = 0.25f);

    // Hands the body to the host animator's controller and back.
    void SetControllerMask(std::shared_ptr<const Engine::BoneMask> amask, unsigned controllerLayer);
    void BlendToAnimator(float timeToBlend, bool pauseKiv);
    void BlendFromAnimator(float timeToBlend);

private:
    // The layer and the animation, or null when either is missing.
    const AnimationEventLayerInfo* Animation(int layerHash, int animHash) const;
    BlendSpaceLayerInfo* Layer(int layerHash);
    Kiv::KivAnimator* Animator() const;
    void StartOneshotWait(int layerHash, int animHash, CompletionCallback onComplete, float transitionOutTime,
                          bool endOfChain);
    Engine::Routine OneshotWait(float a_duration, Engine::Ref<Kiv::KivBlendSpaceLayers> a_layer,
                                std::string a_layerName, std::string a_animName, float a_transitionOutTime,
                                CompletionCallback a_onComplete, bool a_endOfChain, int a_layerHash);
    Engine::Routine Traverse(int a_layerHash, Engine::Vec2 a_from, Engine::Vec2 a_to, float a_time);
    void SetPosition(BlendSpaceLayerInfo& a_layer, const Engine::Vec2& a_position);
};
} // namespace Vantrel
