/*
 * Receives events that animation clips raise by name and turns them into footstep notifications or
 * sounds. The dispatcher's constructor binds the two event names; a footstep then passes the foot
 * choice and the per-foot time filter before it reaches the foot's own listeners and the shared
 * list, while a raw sound goes straight to the audio source. The random player stands apart: it
 * shuffles its clips once at start and then steps through that order.
 */
#include "character/footstep_events.h"

#include "engine/animation/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Vantrel
{
namespace
{
std::string Lower(std::string a_text)
{
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII text.
    std::transform(a_text.begin(), a_text.end(), a_text.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return a_text;
}

const char* TypeName(VZFootstepEvent::FootstepType a_type)
{
    switch (a_type)
    {
    case VZFootstepEvent::FootstepType::Step: return "Step";
    case VZFootstepEvent::FootstepType::Scuff: return "Scuff";
    case VZFootstepEvent::FootstepType::Slide: return "Slide";
    case VZFootstepEvent::FootstepType::Custom: return "Custom";
    }
    // Reached only by a number cast to the enumeration that matches none of its values.
    return "Step";
}
} // namespace

VZFootstepEvent::FootstepType VZFootstepEvent::TypeFromText(const std::string& a_text)
{
    // Three letters decide: "SCUFF_hard" becomes "scuff_hard" and gives Scuff, while "Slow" begins
    // with "slo", not "sli", and falls through to Step, as empty text does.
    const std::string lower = Lower(a_text);
    if (lower.starts_with("scu"))
        return FootstepType::Scuff;
    if (lower.starts_with("sli"))
        return FootstepType::Slide;
    if (lower.starts_with("cus"))
        return FootstepType::Custom;
    return FootstepType::Step;
}

std::string VZFootstepEvent::ToString() const
{
    const std::string foot = IsRight() ? "Right" : IsLeft() ? "Left" : std::to_string(footIndex);
    std::string text = fmt::format("VZFootstepEvent[{}, {}] tsl {:.2f}, dur {:.3f}", foot, TypeName(type),
                                   timeSinceLastSameFootEvent, duration);
    if (!customTypeString.empty())
        text += ", " + customTypeString;
    return text;
}

VZDispatchAnimationEvents::VZDispatchAnimationEvents()
{
    // The strings here are the names that clips call, so renaming one cuts off the clips authored
    // with it.
    RegisterMethod<Engine::AnimationEvent>(
        "VZFootstepEvent", [this](const Engine::AnimationEvent& a_event)
        { OnFootstepEvent(a_event.IntParameter, a_event.StringParameter, a_event.FloatParameter); });
    RegisterMethod<Engine::AnimationEvent>(
        "VZRawAudioEvent",
        [this](const Engine::AnimationEvent& a_event)
        {
            // The pointer form of any_cast gives null on a type mismatch instead of throwing. The
            // type must match exactly, a shared_ptr to AudioClip; one that holds null passes here
            // and is dropped by OnRawAudioEvent.
            const auto* clip = std::any_cast<std::shared_ptr<Engine::AudioClip>>(&a_event.ObjectParameter);
            if (!clip)
            {
                Engine::Log::Warning("VZDispatchAnimationEvents: a raw audio event on '{}' carries no sound", Name());
                return;
            }
            OnRawAudioEvent(*clip, a_event.FloatParameter);
        });
}

void VZDispatchAnimationEvents::Awake()
{
    if (!audioSource && debugMode)
        Engine::Log::Warning("audioSource not set in DispatchAnimationEvents SceneObject( {} )", Name());
}

void VZDispatchAnimationEvents::OnFootstepEvent(int a_foot, const std::string& a_type, float a_duration)
{
    VZFootstepEvent event(VZFootstepEvent::FootstepType::Step, a_foot, 0.0f, a_duration, a_type);
    if (!a_type.empty())
        event.type = VZFootstepEvent::TypeFromText(a_type);
    float* last = nullptr;
    FootstepListeners* listeners = nullptr;
    if (a_foot == RIGHT_FOOT)
    {
        last = &lastRight;
        listeners = &onRightFootstep;
    }
    else if (a_foot == LEFT_FOOT)
    {
        last = &lastLeft;
        listeners = &onLeftFootstep;
    }
    else
    {
        // Any other foot number is dropped whole, so onAnyFootstep does not hear of it either.
        return;
    }
    const auto now = static_cast<float>(Engine::Time::GameTime());
    const float elapsed = now - *last;
    // A dropped event leaves the stored time alone, so the gap counts from the last accepted one.
    // With 0.25 s and a step accepted at 10.0, one at 10.2 is dropped and one at 10.3 passes with
    // 0.3 elapsed.
    if (elapsed <= minTimeBetweenSameFootEvents)
        return;
    event.timeSinceLastSameFootEvent = elapsed;
    listeners->Raise(event);
    onAnyFootstep.Raise(event);
    *last = now;
}

void VZDispatchAnimationEvents::OnRawAudioEvent(const std::shared_ptr<Engine::AudioClip>& a_clip, float a_volume)
{
    auto* source = audioSource.Get();
    if (!playRawAudioEvents || !source || !a_clip)
        return;
    source->PlayOneShot(a_clip, RawEventVolume(a_volume));
}

void Helper_LogFootstepEvent::LogFootStepEvent(const VZFootstepEvent& evt) const
{
    Engine::Log::Message("{:.3f},{}: {}", Engine::Time::GameTime(), Engine::Time::FrameCount(), evt.ToString());
}

template <class T>
void PlayRandomAudio::Shuffle(std::vector<T>& a_items)
{
    auto& random = Engine::Random::Global();
    for (auto n = static_cast<int>(a_items.size()); n >= 2; --n)
    {
        // The 0.51 keeps the rounded draw inside the list: for n = 4 the top is 3.49, which rounds
        // to 3, whereas 3.5 would round to 4, one past the last index in play.
        const float r = random.Range(0.0f, static_cast<float>(n) - 0.51f);
        const auto k = static_cast<std::size_t>(std::nearbyint(r));
        std::swap(a_items[static_cast<std::size_t>(n - 1)], a_items[k]);
    }
}
// The template body lives in this source file, so callers elsewhere can link only to element types
// instantiated here.
template void PlayRandomAudio::Shuffle(std::vector<int>&);

void PlayRandomAudio::Start()
{
    // Shuffling a copy leaves clips in its authored order; clips added to it later are not picked
    // up.
    scrambledClips = clips;
    Shuffle(scrambledClips);
}

void PlayRandomAudio::PlayNext()
{
    auto* source = audioSource.Get();
    // Nothing to play from an empty list.
    if (!source || scrambledClips.empty())
        return;
    // currIndex is public and the list can shrink, so it is pulled into range first: 7 with three
    // clips plays index 2 and then wraps to 0. The order repeats without a new shuffle.
    currIndex = std::clamp(currIndex, 0, static_cast<int>(scrambledClips.size()) - 1);
    source->PlayOneShot(scrambledClips[static_cast<std::size_t>(currIndex)]);
    currIndex = (currIndex + 1) % static_cast<int>(scrambledClips.size());
}
} // namespace Vantrel
