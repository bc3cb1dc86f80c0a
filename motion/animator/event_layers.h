#pragma once

// Events of the database played as overlays over the motion-matched base, each over its own bone
// mask, without the animator entering its event state. The overlays play in the slots of a layer
// mixer of their own, which sits on one extra layer of the animator. An overlay enters its event
// at the windup pose that best fits the character's current pose and trajectory (and, when asked,
// the desired time to the event's hit), and its weight rises over the blend-in time and falls over
// the blend-out time before the event's end, both in seconds of clip time.

#include "engine/animation/animation_graph.h"
#include "engine/core/listeners.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "motion/animator/extension.h"
#include "motion/animator/kiv_animator.h"
#include "motion/database/event_data.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
struct BoneMask;
}

namespace Kiv
{
class KivLayer;

enum class EEventLayerStatus : std::int32_t
{
    Inactive = 0,
    Active = 1,
    Cancelled = 2,
};

// One overlay slot. Times are clip times in seconds.
struct EventLayerData
{
    EEventLayerStatus LayerStatus = EEventLayerStatus::Inactive;
    Engine::AnimationNode ClipPlayable;
    float StartOffset = 0.0f; // the chosen pose's time past the event's start pose
    float StartTime = 0.0f;   // where playback began: the chosen pose's time
    float EndTime = 0.0f;
    float CancelTime = 0.0f;
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f; // the weight reaches 0 at EndTime
    float PlaybackRate = 1.0f;
    float Weight = 0.0f; // last computed
    std::shared_ptr<const Engine::BoneMask> Mask;
};

// Raised when an overlay finishes, with the number of overlays counted before it in the same update.
using LayerEventCompleteEvent = Engine::Listeners<int>;

class KivEventLayers : public Engine::Component, public IKivExtension
{
public:
    bool m_applyHumanoidFootIK = true;
    int m_maxActiveEvents = 4; // slots; at least one is made
    bool m_isAdditive = false; // the layer and every slot

    // Overlays that have not finished, as counted by the last update (and by starts since).
    int ActiveEventCount = 0;
    // The record, in the database's events, of the overlay started last; -1 for none.
    int CurrentEventId = -1;

    bool IsEnabled() const override { return Enabled(); }
    bool DoUpdatePhase1() const override { return false; }
    bool DoUpdatePhase2() const override { return true; }
    bool DoUpdatePost() const override { return false; }
    void Initialize() override;
    void UpdatePhase1() override {}
    // The weights of the slots and the layer, and the end of finished overlays.
    void UpdatePhase2() override;
    void UpdatePost() override {}
    void Terminate() override {}

    // A mask of none plays the overlay on the whole body.
    void BeginEvent(const KivEventDefinition* a_definition, std::shared_ptr<const Engine::BoneMask> a_mask,
                    float a_blendInTime, float a_blendOutTime, float a_playbackRate = 1.0f);
    void BeginEvent(const KivEventDefinition* a_definition, std::shared_ptr<const Engine::BoneMask> a_mask,
                    float a_blendTime);
    void BeginEvent(int a_eventId, std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendInTime,
                    float a_blendOutTime, bool a_matchPose = true, bool a_matchTrajectory = true,
                    float a_playbackRate = 1.0f);
    void BeginEvent(int a_eventId, std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendTime,
                    bool a_matchPose = true, bool a_matchTrajectory = true, float a_playbackRate = 1.0f);
    void BeginEvent(const std::string& a_eventName, std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendTime,
                    bool a_matchPose = true, bool a_matchTrajectory = true, float a_playbackRate = 1.0f);
    // Each overlay fades out from its weight at its blend-out rate (or over a_blendTime).
    void CancelAllEvents();
    void CancelAllEvents(float a_blendTime);

    // The first inactive slot, else the weakest (the lower index on a tie); -1 before Initialize.
    int FindEmptySlot() const;
    bool IsLayerEventActive() const { return ActiveEventCount > 0; }
    // The phase of the overlay started last; Recovery when there is none.
    EEventState CurrentEventState() const;

    // The animator layer that carries the slots; none once it was removed.
    KivLayer* BaseLayer() const;
    int LayerId() const { return m_layerId; }
    const std::vector<EventLayerData>& EventLayers() const { return m_eventLayers; }
    LayerEventCompleteEvent& OnLayerEventComplete() { return m_onLayerEventComplete; }

protected:
    void OnDestroy() override;

private:
    struct Entry
    {
        int Record = -1;
        int Windup = 0; // index among the record's windup poses
    };
    struct Match
    {
        int EventId = -1;
        bool RequireTags = true;
        bool Pose = true;
        bool Trajectory = true;
        bool Timing = false;
        float TimingWeight = 0.0f;
        float DesiredDelay = 0.0f; // seconds
    };

    // The animator and its database, or none (logged) when either is gone.
    KivAnimator* LiveAnimator(const char* a_operation);
    bool LayerAlive();
    Entry ChooseEntry(const KivAnimator& a_animator, const KivAnimData& a_data, const Match& a_match) const;
    void StartOverlay(KivAnimator& a_animator, const KivAnimData& a_data, const Entry& a_entry,
                      std::shared_ptr<const Engine::BoneMask> a_mask, float a_blendIn, float a_blendOut, float a_rate,
                      bool a_fullLayerWeight);
    void Cancel(const float* a_blendTime);
    void FreeSlot(EventLayerData& a_slot, int a_index);

    Engine::AnimationNode m_layerMixer;
    KivLayer* m_baseLayer = nullptr; // owned by the animator; read only while m_layerMixer lives
    std::vector<EventLayerData> m_eventLayers;
    Engine::Ref<KivAnimator> m_kivAnimator;
    int m_layerId = 2;
    int m_currentEventSlotId = -1;
    LayerEventCompleteEvent m_onLayerEventComplete;
    std::shared_ptr<const Engine::BoneMask> m_wholeBody;
};
} // namespace Kiv
