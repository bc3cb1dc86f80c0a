/*
 * Plays single authored animations on animator layers of their own, by turning names into small
 * integer hashes and hashes into positions on a blend-space grid. InitializeBlendspaceLayers
 * builds the maps that the lookups read, so until it has run a name resolves to -1 and nothing
 * plays. A by-name call resolves both names and forwards to the by-hash form, which checks them
 * through Animation before touching the layer. One-shots and glides go on as routines started on
 * the character, with the latest handle per layer kept in a map. Those routines look the layer up
 * again by hash when they wake, because the maps may have been rebuilt meanwhile.
 */
#include "character/animation_helper.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "motion/animator/blend_space_layers.h"
#include "motion/animator/kiv_animator.h"

#include <algorithm>

namespace Vantrel
{
using Engine::Vec2;

namespace
{
float Now() { return static_cast<float>(Engine::Time::GameTime()); }

// Fades over a time of 0 or less happen at once: the layer is set to its target weight.
void FadeLayer(Kiv::KivAnimator& a_animator, int a_layerId, float a_time, float a_target, bool a_in)
{
    if (a_time <= 0.0f)
        a_animator.SetLayerWeight(a_layerId, a_target);
    else if (a_in)
        a_animator.BlendInLayerWithTime(a_layerId, a_time, a_target);
    else
        a_animator.BlendOutLayerWithTime(a_layerId, a_time, a_target);
}
} // namespace

int TRQAnimationEventLayer::AnimationNameToHash(const std::string& animName) const
{
    // Exact match, and the first of two equal names wins. The index is also the clip's index,
    // since animEventInfos runs in clip order.
    const auto found = std::find(animEventInfos.begin(), animEventInfos.end(), animName);
    return found == animEventInfos.end() ? -1 : static_cast<int>(found - animEventInfos.begin());
}

std::string TRQAnimationEventLayer::GetAnimNameFromClipName(const std::string& clipName) const
{
    const auto clips = FinalClips();
    // Null clips are passed over but still count in the index, which keeps the names aligned with
    // their clips. A clip beyond the end of animEventInfos gives an empty name: with 5 clips and 3
    // names, clip 4 has none.
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        if (clips[i] && clips[i]->Name == clipName)
            return i < animEventInfos.size() ? animEventInfos[i] : std::string{};
    }
    return {};
}

Vec2 TRQAnimationEventLayer::GetPositionByIndex(int ii)
{
    // The column comes from the remainder and the row from the quotient: index 23 gives column 3
    // and row 2, so (0.3, 0.2). The clamp keeps the position inside the unit square, so row 11
    // (index 110) lands on 1.0 and not 1.1. The index must not be negative; Animation turns -1
    // away before the play methods get here.
    return {std::clamp(static_cast<float>(ii % numCols) * colStep, 0.0f, 1.0f),
            std::clamp(static_cast<float>(ii / numCols) * rowStep, 0.0f, 1.0f)};
}

bool TRQAnimationEventLayer::AddToCharacter(const std::shared_ptr<TRQAnimationEventLayer>& a_layer,
                                            VZCharacter& character)
{
    if (!a_layer)
        return false;
    // Blend spaces are addressed by name and layerHashMap has one entry per name, so a second one
    // of the same name would take over the first one's entry. The search covers each blend-space
    // component under the character, not just the one on the animator's object.
    for (auto* layers : character.GetObject().GetComponentsInChildren<Kiv::KivBlendSpaceLayers>())
    {
        if (layers->GetBlendSpaceFromName(a_layer->BlendSpaceName()))
        {
            Engine::Log::Message(
                "Can't add TRQ Animation Event Layer, as a blend space layer already exists with same name");
            return false;
        }
    }
    // kivAnimator is filled in by InitializeBehaviors, so a character that has not been
    // initialized yet is searched directly.
    Kiv::KivAnimator* animator = character.kivAnimator ? character.kivAnimator.Get() : character.FindKivAnimator();
    if (!animator)
    {
        Engine::Log::Error("Can't find KivAnimator component in children of {}", character.Name());
        return false;
    }
    Engine::Log::Message("Adding new Blend Space Layers");
    // The component reads its settings as the animator starts it, so they are set at once.
    auto& layers = animator->GetObject().AddComponent<Kiv::KivBlendSpaceLayers>();
    // The new layer gets no hash here. A helper finds it by name once InitializeBlendspaceLayers
    // has run after this call.
    layers.m_blendSpaces.push_back(a_layer);
    layers.m_maxTransitionBlends = 8;
    layers.m_applyFootIk = a_layer->m_applyFootIk;
    layers.m_additive = a_layer->m_additive;
    layers.m_mask = a_layer->boneMask;
    return true;
}

VZCharacter_AnimationHelper::~VZCharacter_AnimationHelper() = default;

Kiv::KivAnimator* VZCharacter_AnimationHelper::Animator() const
{
    // The helper is constructed with a null character and bound later by InitializeBehaviors, so
    // callers must expect null here, as well as when the character has no animator.
    return character ? character->kivAnimator.Get() : nullptr;
}

void VZCharacter_AnimationHelper::InitializeBlendspaceLayers()
{
    // Numbering starts afresh on each run, so hashes and AnimationEventLayerInfo pointers taken
    // earlier must not be kept across it. After a change of model the same name may have another
    // number.
    layerHashMap.clear();
    eventLayerHashMap.clear();
    if (!character)
        return;
    int k = 0;
    for (auto* layers : character->GetObject().GetComponentsInChildren<Kiv::KivBlendSpaceLayers>())
    {
        for (const auto& asset : layers->m_blendSpaces)
        {
            if (!asset)
                continue;
            // The number is used up before the clips are checked. With three blend spaces of which
            // the second is empty, the hashes are 0, 1 and 2, and record 1 exists with no bslayer;
            // Animation and StopEventLayer both turn such a record away.
            layerHashMap[asset->BlendSpaceName()] = k;
            BlendSpaceLayerInfo& info = eventLayerHashMap[k];
            ++k;
            const auto clips = asset->FinalClips();
            if (clips.empty())
            {
                Engine::Log::Warning("TRQL: BlendSpace( {} ) contains no animations", asset->BlendSpaceName());
                continue;
            }
            // Blend spaces held by one component share it, and with it one animator layer: fading
            // one of them fades whichever of them is showing.
            info.bslayer = layers;
            Engine::Log::Message("BlendSpace type = {}", asset->TypeName());
            // A plain blend space has no animation names, so its clips answer to their clip names
            // and report those to callbacks.
            const auto* eventLayer = dynamic_cast<const TRQAnimationEventLayer*>(asset.get());
            for (std::size_t i = 0; i < clips.size(); ++i)
            {
                const std::string clipName = clips[i] ? clips[i]->Name : std::string{};
                const int hash = static_cast<int>(i);
                // The hash is the clip's index, which serves both as index into animationInfos and
                // as grid cell. If two clips have the same name, the later index is the one found
                // by that name.
                info.animationHashMap[clipName] = hash;
                AnimationEventLayerInfo animation{asset, clips[i] ? clips[i]->Length : 0.0f, clipName};
                if (eventLayer)
                {
                    animation.animName = eventLayer->GetAnimNameFromClipName(clipName);
                    // Both names lead to the same hash, so callers may use either one. The clip
                    // name is entered first, and an equal animation name simply writes the entry
                    // again.
                    info.animationHashMap[animation.animName] = hash;
                }
                // One entry is pushed for each clip, null clips included (length 0, empty clip
                // name), because animationInfos is indexed by hash.
                info.animationInfos.push_back(std::move(animation));
            }
        }
    }
}

int VZCharacter_AnimationHelper::AnimationLayerNameToHash(const std::string& layerName) const
{
    const auto found = layerHashMap.find(layerName);
    return found == layerHashMap.end() ? -1 : found->second;
}

int VZCharacter_AnimationHelper::AnimationNameToHash(const std::string& layerName, const std::string& animName) const
{
    // An unknown layer gives -1, which is not a key of eventLayerHashMap as numbering starts at 0,
    // so the second lookup also ends in -1.
    return AnimationNameToHash(AnimationLayerNameToHash(layerName), animName);
}

int VZCharacter_AnimationHelper::AnimationNameToHash(int layerHash, const std::string& animName) const
{
    const BlendSpaceLayerInfo* layer = GetAnimationEventLayerFromHash(layerHash);
    if (!layer)
        return -1;
    const auto found = layer->animationHashMap.find(animName);
    return found == layer->animationHashMap.end() ? -1 : found->second;
}

const VZCharacter_AnimationHelper::BlendSpaceLayerInfo*
VZCharacter_AnimationHelper::GetAnimationEventLayerFromHash(int layerHash) const
{
    const auto found = eventLayerHashMap.find(layerHash);
    return found == eventLayerHashMap.end() ? nullptr : &found->second;
}

VZCharacter_AnimationHelper::BlendSpaceLayerInfo* VZCharacter_AnimationHelper::Layer(int layerHash)
{
    const auto found = eventLayerHashMap.find(layerHash);
    return found == eventLayerHashMap.end() ? nullptr : &found->second;
}

const VZCharacter_AnimationHelper::AnimationEventLayerInfo* VZCharacter_AnimationHelper::Animation(int layerHash,
                                                                                                   int animHash) const
{
    const BlendSpaceLayerInfo* layer = GetAnimationEventLayerFromHash(layerHash);
    // This is the gate for the play methods: a non-null result means that the layer's record
    // exists, that its bslayer is set and that the hash is within range. They dereference
    // Layer(layerHash) and bslayer on the strength of it.
    if (!layer || !layer->bslayer)
        return nullptr;
    // An animation the layer lacks (a name that was not found is -1) plays nothing.
    if (animHash < 0 || animHash >= static_cast<int>(layer->animationInfos.size()))
    {
        Engine::Log::Warning("TRQL: animation {} is not on event layer {}", animHash, layerHash);
        return nullptr;
    }
    // Points into the layer's vector, so it holds only until InitializeBlendspaceLayers clears the
    // maps. Code that waits must copy what it needs.
    return &layer->animationInfos[static_cast<std::size_t>(animHash)];
}

void VZCharacter_AnimationHelper::SetPosition(BlendSpaceLayerInfo& a_layer, const Vec2& a_position)
{
    if (auto* layers = a_layer.bslayer.Get())
        layers->SetBlendSpacePosition(a_position);
}

void VZCharacter_AnimationHelper::PlayOneshot(const std::string& layerName, const std::string& animName,
                                              CompletionCallback onComplete, float transitionInTime,
                                              float transitionOutTime, bool endOfChain)
{
    // The by-name form drops the result. If either name is unknown, nothing plays and onComplete
    // is not called, so a caller that waits for the callback should use the by-hash form and check
    // what it returns.
    const int layer = AnimationLayerNameToHash(layerName);
    PlayOneshot(layer, AnimationNameToHash(layer, animName), std::move(onComplete), transitionInTime, transitionOutTime,
                endOfChain);
}

bool VZCharacter_AnimationHelper::PlayOneshot(int layerHash, int animHash, CompletionCallback onComplete,
                                              float transitionInTime, float transitionOutTime, bool endOfChain)
{
    // A one-shot is a loop with a timer beside it: PlayLoop shows the animation and the wait ends
    // it. When PlayLoop fails no wait is started, and the callback does not come.
    if (!PlayLoop(layerHash, animHash, transitionInTime))
        return false;
    StartOneshotWait(layerHash, animHash, std::move(onComplete), transitionOutTime, endOfChain);
    return true;
}

void VZCharacter_AnimationHelper::PlayOneshotSameLayer(const std::string& layerName, const std::string& animName,
                                                       CompletionCallback onComplete, float transitionInTime,
                                                       float transitionOutTime, bool endOfChain)
{
    const int layer = AnimationLayerNameToHash(layerName);
    PlayOneshotSameLayer(layer, AnimationNameToHash(layer, animName), std::move(onComplete), transitionInTime,
                         transitionOutTime, endOfChain);
}

bool VZCharacter_AnimationHelper::PlayOneshotSameLayer(int layerHash, int animHash, CompletionCallback onComplete,
                                                       float /*transitionInTime*/, float transitionOutTime,
                                                       bool endOfChain)
{
    const AnimationEventLayerInfo* animation = Animation(layerHash, animHash);
    if (!animation)
        return false;
    BlendSpaceLayerInfo& layer = *Layer(layerHash);
    // The layer's weight is left as it is, so this shows only on a layer that is already blended
    // in. The blend space is made current first, because SetPosition names no blend space.
    layer.bslayer->SetBlendSpace(animation->blendSpace, 0.0f);
    SetPosition(layer, TRQAnimationEventLayer::GetPositionByIndex(animHash));
    layer.blendSpaceActive = true;
    StartOneshotWait(layerHash, animHash, std::move(onComplete), transitionOutTime, endOfChain);
    return true;
}

void VZCharacter_AnimationHelper::PlayLoop(const std::string& layerName, const std::string& animName,
                                           float transitionInTime)
{
    const int layer = AnimationLayerNameToHash(layerName);
    PlayLoop(layer, AnimationNameToHash(layer, animName), transitionInTime);
}

bool VZCharacter_AnimationHelper::PlayLoop(int layerHash, int animHash, float transitionInTime)
{
    const AnimationEventLayerInfo* animation = Animation(layerHash, animHash);
    Kiv::KivAnimator* animator = Animator();
    if (!animation || !animator)
        return false;
    BlendSpaceLayerInfo& layer = *Layer(layerHash);
    auto& layers = *layer.bslayer;
    // The position is given together with its blend space, as another one may still be current at
    // this point. It is set before the switch, so the blend space comes up already on the right
    // clip's cell.
    layers.SetBlendSpacePosition(TRQAnimationEventLayer::GetPositionByIndex(animHash), animation->blendSpace);
    layer.blendSpaceActive = true;
    layers.SetBlendSpace(animation->blendSpace, 0.0f);
    // The weight goes back to 0 first, so the fade below starts from nothing even if the layer was
    // already showing. To change animation without that drop, use the SameLayer forms.
    animator->SetLayerWeight(layers.LayerId(), 0.0f);
    // The call takes the reciprocal of the time: 0.25 s gives 4. A time of 0 or less would divide
    // by zero or turn negative, so a very large value stands in and the switch is practically
    // immediate.
    layers.TransitionToBlendSpace(animation->blendSpace, transitionInTime > 0.0f ? 1.0f / transitionInTime : 1e6f,
                                  0.0f);
    FadeLayer(*animator, layers.LayerId(), transitionInTime, 1.0f, true);
    return true;
}

bool VZCharacter_AnimationHelper::PlayLoopSameLayer(const std::string& layerName, const std::string& animName,
                                                    float /*transitionInTime*/)
{
    const int layer = AnimationLayerNameToHash(layerName);
    return PlayLoopSameLayer(layer, AnimationNameToHash(layer, animName), 0.25f);
}

bool VZCharacter_AnimationHelper::PlayLoopSameLayer(int layerHash, int animHash, float transitionInTime)
{
    if (!Animation(layerHash, animHash) || !character)
        return false;
    BlendSpaceLayerInfo& layer = *Layer(layerHash);
    // Stops the layer's latest one-shot wait, whose end could otherwise fade the layer out under
    // the new loop. Its completion callback then does not come.
    if (auto found = oneshotCoroutine.find(layerHash); found != oneshotCoroutine.end())
        character->StopRoutine(found->second);
    auto& layers = *layer.bslayer;
    // The glide starts where the layer stands now, even in the middle of an earlier glide, so the
    // pose does not jump. Without a state for the current blend space it starts from the origin.
    const Kiv::KivBlendSpaceState* state = layers.GetBlendSpaceState(layers.CurrentBlendSpace());
    const Vec2 from = state ? state->Position() : Vec2{0.0f};
    layer.blendSpaceActive = true;
    const Vec2 to = TRQAnimationEventLayer::GetPositionByIndex(animHash);
    // Two glides on one layer would both write its position each frame, so the earlier one is
    // stopped before its handle is replaced.
    if (auto found = sameLayerTransitionCoroutine.find(layerHash); found != sameLayerTransitionCoroutine.end())
        character->StopRoutine(found->second);
    sameLayerTransitionCoroutine[layerHash] = character->StartRoutine(Traverse(layerHash, from, to, transitionInTime));
    return true;
}

void VZCharacter_AnimationHelper::StopEventLayer(const std::string& layerName, float transitionTime)
{
    StopEventLayer(AnimationLayerNameToHash(layerName), transitionTime);
}

void VZCharacter_AnimationHelper::StopEventLayer(int layerHash, float transitionTime)
{
    BlendSpaceLayerInfo* layer = Layer(layerHash);
    Kiv::KivAnimator* animator = Animator();
    if (!layer || !layer->bslayer || !animator)
        return;
    // Only the flag and the weight change. A pending one-shot wait runs on, and its callback still
    // comes when the clip's time is up.
    layer->blendSpaceActive = false;
    FadeLayer(*animator, layer->bslayer->LayerId(), transitionTime, 0.0f, false);
}

void VZCharacter_AnimationHelper::StartOneshotWait(int layerHash, int animHash, CompletionCallback onComplete,
                                                   float transitionOutTime, bool endOfChain)
{
    // Callers have already had a non-null Animation for these hashes, so neither lookup is checked
    // again.
    const AnimationEventLayerInfo& animation = *Animation(layerHash, animHash);
    BlendSpaceLayerInfo& layer = *Layer(layerHash);
    // An earlier one-shot of the layer goes on: its callback still comes at its own time.
    oneshotCoroutine[layerHash] = character->StartRoutine(
        OneshotWait(animation.animDuration, layer.bslayer, animation.blendSpace->BlendSpaceName(), animation.animName,
                    transitionOutTime, std::move(onComplete), endOfChain, layerHash));
}

// The arguments are taken by value on purpose: the coroutine outlives the call that started it,
// and references into the maps could dangle once the layers are numbered again.
Engine::Routine VZCharacter_AnimationHelper::OneshotWait(float a_duration,
                                                         Engine::Ref<Kiv::KivBlendSpaceLayers> a_layer,
                                                         std::string a_layerName, std::string a_animName,
                                                         float a_transitionOutTime, CompletionCallback a_onComplete,
                                                         bool a_endOfChain, int a_layerHash)
{
    // The wait covers the whole clip, so the fade-out comes after it. A clip of 1.2 s with a fade
    // of 0.25 s calls back at about 1.2 s and is gone at about 1.45 s. The blend-in, by contrast,
    // overlaps the start of the clip.
    co_await Engine::Seconds(a_duration);
    // When the one-shot is not the end of a chain, the layer keeps its weight and its active flag,
    // so the next animation can follow without the body showing through between them.
    if (a_endOfChain)
    {
        if (BlendSpaceLayerInfo* layer = Layer(a_layerHash))
            layer->blendSpaceActive = false;
        if (Kiv::KivAnimator* animator = Animator(); animator && a_layer)
            FadeLayer(*animator, a_layer->LayerId(), a_transitionOutTime, 0.0f, false);
    }
    if (a_onComplete)
        a_onComplete(a_layerName, a_animName);
    oneshotCoroutine.erase(a_layerHash);
    co_await Engine::NextFrame();
}

Engine::Routine VZCharacter_AnimationHelper::Traverse(int a_layerHash, Vec2 a_from, Vec2 a_to, float a_time)
{
    const float start = Now();
    const float end = start + a_time;
    while (true)
    {
        BlendSpaceLayerInfo* layer = Layer(a_layerHash);
        if (!layer)
            co_return;
        const float now = Now();
        // Tested before the division below, so a time of 0 or less goes straight to the target. It
        // also sets the exact end position, which the interpolated steps need not hit.
        if (now >= end)
        {
            SetPosition(*layer, a_to);
            sameLayerTransitionCoroutine.erase(a_layerHash);
            co_return;
        }
        // Linear in game time. From (0, 0) to (0.3, 0.2) over 0.25 s, the position 0.1 s after the
        // start is 40% of the way, (0.12, 0.08).
        SetPosition(*layer, a_from + (a_to - a_from) * std::clamp((now - start) / a_time, 0.0f, 1.0f));
        co_await Engine::NextFrame();
    }
}

void VZCharacter_AnimationHelper::SetControllerMask(std::shared_ptr<const Engine::BoneMask> amask,
                                                    unsigned controllerLayer)
{
    Kiv::KivAnimator* animator = Animator();
    if (!animator)
        return;
    // Null stands for a default-constructed mask. The replacement has to come first, because the
    // mask is dereferenced for the mixer below.
    if (!amask)
        amask = std::make_shared<Engine::BoneMask>();
    // The animator is given the mask in any case, the layer mixer only if it is already valid.
    animator->SetAnimatorControllerMask(amask);
    if (animator->LayerMixerPlayable().IsValid())
        animator->LayerMixerPlayable().SetLayerMask(static_cast<int>(controllerLayer), *amask);
}

void VZCharacter_AnimationHelper::BlendToAnimator(float timeToBlend, bool pauseKiv)
{
    Kiv::KivAnimator* animator = Animator();
    if (!animator)
        return;
    if (pauseKiv)
        animator->Pause();
    if (timeToBlend > 0.0f)
        animator->BlendInControllerWithTime(timeToBlend);
    else
        animator->SetControllerLayerWeight(1.0f);
}

void VZCharacter_AnimationHelper::BlendFromAnimator(float timeToBlend)
{
    Kiv::KivAnimator* animator = Animator();
    if (!animator)
        return;
    // Resumed before the controller fades out, so that the motion-matched pose is moving again as
    // it comes back into view. It resumes whatever paused it, not just BlendToAnimator.
    if (animator->IsPaused())
        animator->UnPause();
    if (timeToBlend > 0.0f)
        animator->BlendOutControllerWithTime(timeToBlend);
    else
        animator->SetControllerLayerWeight(0.0f);
}
} // namespace Vantrel
