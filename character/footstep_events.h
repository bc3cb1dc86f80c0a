#pragma once

// Footstep and raw-audio events of animation clips. Clips call "VZFootstepEvent" and
// "VZRawAudioEvent" by name on the animated object; VZDispatchAnimationEvents turns footsteps into
// typed events on per-foot listener lists, each foot debounced on its own, and plays raw audio as
// one-shots. Helper_LogFootstepEvent logs footsteps; PlayRandomAudio plays clips in a shuffled order.

#include "engine/core/listeners.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class AudioClip;
class AudioSource;
} // namespace Engine

namespace Vantrel
{
class VZFootstepEvent
{
public:
    enum class FootstepType : int
    {
        Step = 0,
        Scuff = 1,
        Slide = 2,
        Custom = 3,
    };
    enum class FootIndex : int
    {
        Right = 1,
        Left = 2,
    };

    FootstepType type = FootstepType::Step;
    int footIndex = 0;
    float timeSinceLastSameFootEvent = 0.0f; // seconds
    std::string customTypeString;            // as authored on the clip's event
    float duration = 0.0f;

    VZFootstepEvent() = default;
    VZFootstepEvent(FootstepType a_type, int a_footIndex, float a_timeSinceLastSameFootEvent, float a_duration,
                    std::string customTypeStr)
        : type(a_type),
          footIndex(a_footIndex),
          timeSinceLastSameFootEvent(a_timeSinceLastSameFootEvent),
          customTypeString(std::move(customTypeStr)),
          duration(a_duration)
    {
    }

    bool IsRight() const { return footIndex == static_cast<int>(FootIndex::Right); }
    bool IsLeft() const { return footIndex == static_cast<int>(FootIndex::Left); }
    // The type from the clip's text, by its first letters in any case; Step when none matches.
    static FootstepType TypeFromText(const std::string& a_text);
    std::string ToString() const;
};

using FootstepListeners = Engine::Listeners<const VZFootstepEvent&>;

class VZDispatchAnimationEvents : public Engine::Component
{
public:
    static constexpr int RIGHT_FOOT = 1;
    static constexpr int LEFT_FOOT = 2;

    Engine::Ref<Engine::AudioSource> audioSource;
    FootstepListeners onRightFootstep;
    FootstepListeners onLeftFootstep;
    FootstepListeners onAnyFootstep; // after the foot's own list
    bool playRawAudioEvents = false;
    float minTimeBetweenSameFootEvents = 0.25f; // seconds
    bool debugMode = false;
    float lastLeft = 0.0f;  // game time
    float lastRight = 0.0f; // game time

    VZDispatchAnimationEvents();

    // The clip event's int is the foot, its text the type, its float the duration.
    void OnFootstepEvent(int a_foot, const std::string& a_type, float a_duration);
    // The clip event's object is the sound, its float the volume (1 when not above 0).
    void OnRawAudioEvent(const std::shared_ptr<Engine::AudioClip>& a_clip, float a_volume);
    // The event's float as a volume: at most 1, and 1 when it is not above 0.
    static float RawEventVolume(float a_volume) { return a_volume > 0.0f ? (a_volume < 1.0f ? a_volume : 1.0f) : 1.0f; }

    void Awake() override;
};

class Helper_LogFootstepEvent : public Engine::Component
{
public:
    void LogFootStepEvent(const VZFootstepEvent& evt) const;
};

class PlayRandomAudio : public Engine::Component
{
public:
    std::vector<std::shared_ptr<Engine::AudioClip>> clips;
    std::vector<std::shared_ptr<Engine::AudioClip>> scrambledClips;
    Engine::Ref<Engine::AudioSource> audioSource;
    int currIndex = 0;

    // Each index n - 1 from the top swaps with a draw from [0, n - 0.51] rounded half to even, so
    // index 0 is half as likely as the others.
    template <class T>
    static void Shuffle(std::vector<T>& a_items);
    void PlayNext();

    void Start() override;
};
} // namespace Vantrel
