// Extra layers over the motion-matched base: clips or node trees on inputs of the layer mixer,
// with masks, additive blending, weight fades and cross-fades of their content.

#include "engine/core/log.h"
#include "motion/animator/kiv_animator.h"
#include "motion/animator/kiv_layer.h"

#include <algorithm>

namespace Kiv
{
namespace
{
// New content with its foot inverse kinematics, then the mask, weight and speed it plays at.
template <class SetContent>
void SetLayerContent(KivLayer& a_layer, std::shared_ptr<const Engine::BoneMask> a_mask, float a_weight, bool a_footIK,
                     float a_playbackSpeed, SetContent&& a_setContent)
{
    // The flag is written before the callback runs, so it is already in place when the layer takes
    // its new content.
    a_layer.ApplyHumanoidFootIK = a_footIK;
    a_setContent();
    a_layer.SetMask(std::move(a_mask));
    a_layer.SetWeight(a_weight);
    a_layer.SetPlaybackSpeed(a_playbackSpeed);
}
} // namespace

// Returns a free input of the layer mixer, or -1. Input 0 belongs to the base and is not given
// out. With the controller on input 3, layers before it can use 1 and 2, and layers after it start
// at 4.
int KivAnimator::FindOrCreateLayerSlotToUse(bool a_beforeController)
{
    Engine::AnimationNode mixer = m_graph.AnimationLayerMixer;
    const int count = mixer.InputCount();
    if (a_beforeController)
    {
        for (int input = 1; input < count && input < m_animControllerLayer; ++input)
            if (!mixer.Input(input).IsValid())
                return input;
        // The mixer is not grown in this case: new inputs are added at the end, which would be
        // after the controller.
        Engine::Log::Warning("KivAnimator: Trying to add a layer before the Animator Controller but there are no slots "
                             "available. Consider increasing the Animator Controller starting layer. Aborting.");
        return -1;
    }
    for (int input = std::max(m_animControllerLayer + 1, 1); input < count; ++input)
        if (!mixer.Input(input).IsValid())
            return input;
    // Inputs count from 0, so the old count is the index of the input just added: growing from 5
    // to 6 gives 5.
    mixer.SetInputCount(count + 1);
    return count;
}

// Shared by both AddLayer overloads. The id it returns is at once the mixer input and the key in
// the layer map, and -1 means that nothing was added.
template <class Content>
int KivAnimator::AddLayerWith(Content a_content, float a_weight, bool a_additive,
                              std::shared_ptr<const Engine::BoneMask> a_mask, bool a_footIK, bool a_beforeController,
                              int a_maxClips)
{
    if (!m_graph.AnimationLayerMixer.IsValid())
        return -1;
    const int id = FindOrCreateLayerSlotToUse(a_beforeController);
    // Both the failure value -1 and the base input 0 are kept out of the map by this test.
    if (id > 0)
        m_layers.Layers[id] = std::make_unique<KivLayer>(id, a_maxClips, m_graph.AnimationLayerMixer, a_content,
                                                         std::move(a_mask), a_weight, a_additive, a_footIK, 1.0f);
    return id;
}

// Adds a clip as a new layer at normal speed. Callers keep the returned id for the other layer
// calls and have to check it for -1.
int KivAnimator::AddLayer(std::shared_ptr<const Engine::AnimationClip> a_clip, float a_weight, bool a_additive,
                          std::shared_ptr<const Engine::BoneMask> a_mask, bool a_footIK, bool a_beforeController,
                          int a_maxClips)
{
    if (!a_clip)
    {
        Engine::Log::Error("KivAnimator: Trying to add a layer but the passed Animation Clip is null. Aborting.");
        return -1;
    }
    return AddLayerWith(std::move(a_clip), a_weight, a_additive, std::move(a_mask), a_footIK, a_beforeController,
                        a_maxClips);
}

// The same for a node tree supplied by the caller, which has to be valid before a slot is looked
// for.
int KivAnimator::AddLayer(Engine::AnimationNode a_node, float a_weight, bool a_additive,
                          std::shared_ptr<const Engine::BoneMask> a_mask, bool a_footIK, bool a_beforeController,
                          int a_maxClips)
{
    if (!a_node.IsValid())
    {
        Engine::Log::Warning("KivAnimator: Trying to add a layer but the passed Animation Clip is null. Aborting.");
        return -1;
    }
    return AddLayerWith(a_node, a_weight, a_additive, std::move(a_mask), a_footIK, a_beforeController, a_maxClips);
}

// Quiet lookup that returns null for an unknown id, so each caller can log its own message. The
// map owns the layer, and the pointer ends with RemoveLayer or RemoveAllLayers.
KivLayer* KivAnimator::FindLayer(int a_layerId) const
{
    const auto found = m_layers.Layers.find(a_layerId);
    return found == m_layers.Layers.end() ? nullptr : found->second.get();
}

// Lookup for callers outside, which differs from FindLayer only in the warning it logs.
KivLayer* KivAnimator::GetLayer(int a_layerId) const
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
        Engine::Log::Warning("KivAnimator: Trying to get layer but the passed layerId is not valid. Returned layer "
                             "will be null.");
    return layer;
}

// Replaces the content and all settings of an existing layer, starting the clip at time 0. Both
// arguments are checked before anything is changed, so on -1 the layer is as it was.
int KivAnimator::SetLayer(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip, float a_weight,
                          bool a_additive, std::shared_ptr<const Engine::BoneMask> a_mask, bool a_footIK,
                          float a_playbackSpeed)
{
    if (!a_clip)
    {
        Engine::Log::Error("KivAnimator: Trying to set a layer but the passed clip is null. Aborting.");
        return -1;
    }
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Error("KivAnimator: Trying to set a layer clip and data but the layerId is invalid. Aborting.");
        return -1;
    }
    layer->ApplyHumanoidFootIK = a_footIK;
    layer->SetLayerClip(std::move(a_clip), 0.0f);
    layer->SetMask(std::move(a_mask));
    layer->SetPlaybackSpeed(a_playbackSpeed);
    layer->SetWeight(a_weight);
    layer->SetAdditive(a_additive);
    return a_layerId;
}

// As with the clip overload, a failed check returns -1 before the layer is touched. No start time
// is passed for a node.
int KivAnimator::SetLayer(int a_layerId, Engine::AnimationNode a_node, float a_weight, bool a_additive,
                          std::shared_ptr<const Engine::BoneMask> a_mask, bool a_footIK, float a_playbackSpeed)
{
    if (!a_node.IsValid())
    {
        Engine::Log::Error("KivAnimator: Trying to set a layer with a invalid playable. Aborting.");
        return -1;
    }
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Error(
            "KivAnimator: Trying to set a layer playable and data but the layerId is invalid. Aborting.");
        return -1;
    }
    layer->ApplyHumanoidFootIK = a_footIK;
    layer->SetLayerPlayable(a_node);
    layer->SetMask(std::move(a_mask));
    layer->SetPlaybackSpeed(a_playbackSpeed);
    layer->SetWeight(a_weight);
    layer->SetAdditive(a_additive);
    return a_layerId;
}

// Changes the clip alone and starts it from the beginning; mask, weight, speed and foot inverse
// kinematics keep their settings.
void KivAnimator::SetLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to set a layer clip on an invalid layer. Layer is out of range and "
                             "does not exist. Aborting");
        return;
    }
    layer->SetLayerClip(std::move(a_clip), 0.0f);
    layer->SetPrimaryClipTime(0.0f);
}

void KivAnimator::SetLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip,
                               std::shared_ptr<const Engine::BoneMask> a_mask, float a_time, float a_weight,
                               bool a_footIK, float a_playbackSpeed)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to set a layer clip on an invalid layer. Layer is out of range and "
                             "does not exist. Aborting");
        return;
    }
    // The lambda runs once, inside SetLayerContent, so it may capture by reference and move the
    // clip out.
    SetLayerContent(*layer, a_mask, a_weight, a_footIK, a_playbackSpeed,
                    [&] { layer->SetLayerClip(std::move(a_clip), a_time); });
}

// Swaps in a node tree along with its mask, weight and speed. The additive setting is not changed;
// SetLayerAdditive does that.
void KivAnimator::SetLayerPlayable(int a_layerId, Engine::AnimationNode a_node,
                                   std::shared_ptr<const Engine::BoneMask> a_mask, float a_weight, bool a_footIK,
                                   float a_playbackSpeed)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to set a layer playableon an invalid layer. Layer is out of range "
                             "and does not exist. Aborting");
        return;
    }
    SetLayerContent(*layer, a_mask, a_weight, a_footIK, a_playbackSpeed, [&] { layer->SetLayerPlayable(a_node); });
}

void KivAnimator::SetLayerMask(int a_layerId, std::shared_ptr<const Engine::BoneMask> a_mask)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!m_graph.AnimationLayerMixer.IsValid() || !layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to set a layer mask before on an invalid layer id (out of range) or "
                             "before the the playable graph is created. Aborting");
        return;
    }
    layer->SetMask(std::move(a_mask));
}

// Each id may be in the list only once, or UpdateLayerTransitions would advance that layer's
// cross-fade twice in a frame.
void KivAnimator::MarkTransitioning(int a_layerId)
{
    auto& list = m_layers.Transitioning;
    if (std::find(list.begin(), list.end(), a_layerId) == list.end())
        list.push_back(a_layerId);
}

// Starts a cross-fade of the layer's content, which UpdateLayerTransitions then carries on frame
// by frame. The layer's weight in the mixer is a separate matter, handled by the fade routines,
// and both can run together.
void KivAnimator::TransitionLayerClip(int a_layerId, std::shared_ptr<const Engine::AnimationClip> a_clip,
                                      float a_fadeRate, float a_time)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to transition layer clip on an invalid layer Id. Out of range. "
                             "Aborting");
        return;
    }
    layer->TransitionToClip(std::move(a_clip), a_fadeRate, a_time);
    MarkTransitioning(a_layerId);
}

// Node version of TransitionLayerClip, registered in the same list. A layer already in transition
// keeps its one entry there.
void KivAnimator::TransitionLayerPlayable(int a_layerId, Engine::AnimationNode a_node, float a_fadeRate, float a_time)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to transition layer clip on an invalid layer Id. Out of range. "
                             "Aborting");
        return;
    }
    layer->TransitionToPlayable(a_node, a_fadeRate, a_time);
    MarkTransitioning(a_layerId);
}

// Moves one mixer input's weight towards the target by a fixed rate per second, scaled by the
// animator's speed. At a rate of 2 and frames of 0.1, going from 0 to 1 takes five steps of 0.2.
Engine::Routine KivAnimator::FadeLayerWeight(int a_input, float a_target, float a_rate, bool a_in)
{
    if (a_input >= m_graph.AnimationLayerMixer.InputCount())
        co_return;
    // The weight is read once and then kept in the routine. A weight set from elsewhere during the
    // fade is therefore overwritten by the next step.
    float weight = m_graph.AnimationLayerMixer.InputWeight(a_input);
    // A fade works in one direction only. Fading in towards 0.5 from a weight of 0.8 ends at once
    // and leaves 0.8.
    while (a_in ? weight < a_target : weight > a_target)
    {
        const float step = a_rate * m_timing.CurrentDeltaTime * m_playbackSpeed;
        // The min and max make the last step land exactly on the target, which also ends the loop.
        weight = a_in ? std::min(a_target, weight + step) : std::max(a_target, weight - step);
        m_graph.AnimationLayerMixer.SetInputWeight(a_input, weight);
        co_await Engine::NextFrame();
    }
}

// Common part of BlendInLayer and BlendOutLayer, with the direction and the warning text passed
// in.
void KivAnimator::FadeLayer(int a_layerId, float a_rate, float a_target, bool a_in, const char* a_warning)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("{}", a_warning);
        return;
    }
    // The earlier fade has to stop first, or two routines would write the same input's weight each
    // frame.
    StopRoutine(layer->FadeCoroutine);
    layer->FadeCoroutine = StartRoutine(FadeLayerWeight(a_layerId, std::clamp(a_target, 0.0f, 1.0f), a_rate, a_in));
}

void KivAnimator::BlendInLayer(int a_layerId, float a_fadeRate, float a_targetWeight)
{
    FadeLayer(a_layerId, a_fadeRate, a_targetWeight, true,
              "KivAnimator: Trying to blend in an invalid layer. Out of range. Aborting");
}

void KivAnimator::BlendOutLayer(int a_layerId, float a_fadeRate, float a_targetWeight)
{
    FadeLayer(a_layerId, a_fadeRate, a_targetWeight, false,
              "KivAnimator: Trying to blend out an invalid layer. Out of range. Aborting");
}

// Fades the controller's input all the way to 1 or 0. Its routine has its own handle in m_layers,
// because the check here is on the mixer input and does not need a KivLayer entry.
void KivAnimator::FadeController(float a_rate, bool a_in, const char* a_warning)
{
    if (!m_graph.AnimationLayerMixer.Input(m_animControllerLayer).IsValid())
    {
        Engine::Log::Warning("{}", a_warning);
        return;
    }
    StopRoutine(m_layers.ControllerFadeCoroutine);
    m_layers.ControllerFadeCoroutine =
        StartRoutine(FadeLayerWeight(m_animControllerLayer, a_in ? 1.0f : 0.0f, a_rate, a_in));
}

void KivAnimator::BlendInController(float a_fadeRate)
{
    FadeController(a_fadeRate, true,
                   "KivAnimator: Trying to blend in animator controller layer but the layer is not "
                   "valid.");
}

void KivAnimator::BlendOutController(float a_fadeRate)
{
    FadeController(a_fadeRate, false,
                   "KivAnimator: Trying to blend out animator controller layer but the layer is "
                   "not valid. Aborting");
}

// Sets the controller's weight at once, limited to the range 0 to 1. It does not stop a fade in
// progress, which goes on from its own value.
void KivAnimator::SetControllerLayerWeight(float a_weight)
{
    if (!m_graph.AnimationLayerMixer.Input(m_animControllerLayer).IsValid())
    {
        Engine::Log::Warning("KivAnimator: Trying to set the layer weight of the animator controller but the "
                             "controller layer is invalid. Aborting.");
        return;
    }
    m_graph.AnimationLayerMixer.SetInputWeight(m_animControllerLayer, std::clamp(a_weight, 0.0f, 1.0f));
}

// A null mask is refused here, while SetLayerMask passes one on to the layer. The controller also
// needs an entry in the layer map for this call, which the weight functions do not ask for.
void KivAnimator::SetControllerMask(std::shared_ptr<const Engine::BoneMask> a_mask)
{
    if (!a_mask)
    {
        Engine::Log::Warning("KivAnimator: Cannot set animator controller mask on KivAnimator with a null mask");
        return;
    }
    KivLayer* layer = FindLayer(m_animControllerLayer);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to set the animator controller mask but the layer is not valid.");
        return;
    }
    layer->SetMask(std::move(a_mask));
}

// A removed layer leaves the cross-fade list and its fade stops with it.
void KivAnimator::DropLayer(int a_layerId, KivLayer& a_layer)
{
    // Stopped before the weight is set to 0, since a running fade would raise it again on its next
    // step.
    StopRoutine(a_layer.FadeCoroutine);
    m_graph.AnimationLayerMixer.SetInputWeight(a_layerId, 0.0f);
    a_layer.ClearLayer();
    auto& list = m_layers.Transitioning;
    // The map entry is left to the caller, because RemoveAllLayers calls this while iterating over
    // the map.
    list.erase(std::remove(list.begin(), list.end(), a_layerId), list.end());
}

// Returns false for an unknown id. The second parameter has no name and no effect on the result.
bool KivAnimator::RemoveLayer(int a_layerId, bool)
{
    KivLayer* layer = FindLayer(a_layerId);
    if (!layer)
    {
        Engine::Log::Warning("KivAnimator: Trying to remove a layer but the layerId is invalid. Aborting");
        return false;
    }
    DropLayer(a_layerId, *layer);
    // Erasing destroys the layer, so it comes after DropLayer has finished with the reference.
    m_layers.Layers.erase(a_layerId);
    return true;
}

void KivAnimator::RemoveAllLayers(bool)
{
    for (auto& [id, layer] : m_layers.Layers)
        DropLayer(id, *layer);
    // The map is emptied in one go after the loop, as erasing single entries inside it would
    // invalidate the iterator in use.
    m_layers.Layers.clear();
}

void KivAnimator::SetLayerSpeed(int a_layerId, float a_playbackSpeed)
{
    if (KivLayer* layer = FindLayer(a_layerId))
        layer->SetPlaybackSpeed(a_playbackSpeed);
    else
        Engine::Log::Warning("KivAnimator: Trying to set a layer playback speed by the layerId is invalid. Aborting.");
}

// The weight is handed to the layer as given. Unlike SetControllerLayerWeight, this call does not
// limit it to 0 to 1 itself.
void KivAnimator::SetLayerWeight(int a_layerId, float a_weight)
{
    if (KivLayer* layer = FindLayer(a_layerId))
        layer->SetWeight(a_weight);
    else
        Engine::Log::Warning("KivAnimator: Trying to set a layer weight by the layerId is invalid. Aborting.");
}

void KivAnimator::SetLayerAdditive(int a_layerId, bool a_additive)
{
    if (KivLayer* layer = FindLayer(a_layerId))
        layer->SetAdditive(a_additive);
    else
        Engine::Log::Warning("KivAnimator: Trying to set layer additive but the layerId is invalid. Aborting.");
}

// Leaves only the base on input 0 audible in the blend. The controller's input goes to 0 as well,
// while the layers and their content stay and can be faded in again.
void KivAnimator::ResetLayerWeights()
{
    Engine::AnimationNode mixer = m_graph.AnimationLayerMixer;
    if (!mixer.IsValid())
        return;
    mixer.SetInputWeight(0, 1.0f);
    for (int input = 1; input < mixer.InputCount(); ++input)
        mixer.SetInputWeight(input, 0.0f);
}

// Advances the running content cross-fades and drops an id once its layer reports the end or no
// longer exists. The step is the plain frame time, without the animator's speed that
// FadeLayerWeight applies.
void KivAnimator::UpdateLayerTransitions()
{
    auto& list = m_layers.Transitioning;
    for (std::size_t i = 0; i < list.size();)
    {
        KivLayer* layer = FindLayer(list[i]);
        if (!layer || layer->UpdateTransition(m_timing.CurrentDeltaTime))
            list.erase(list.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}
} // namespace Kiv
