#pragma once

// The game's own timeline tracks, for cut-scenes: a colour fade of a screen image and a typewriter
// that reveals a text label's text; and TimelineEvent, which turns an object's enabling and
// disabling (by an activation track, say) into two events that scene data binds.

#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/timeline.h"
#include "engine/ui/graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A fade clip: the image's colour runs from startColor at the clip's start to endColor at its end.
class ImageFadeBehaviour : public Engine::TimelineBehaviour
{
public:
    Engine::Vec4 startColor{1.0f}; // sRGB with alpha
    Engine::Vec4 endColor{1.0f};
    bool isFirstFrame = true; // set when the clip starts playing, cleared by each frame step

    // The colour at a_playable's local time; startColor when the playable is gone or has no length.
    Engine::Vec4 GetCurrentColor(const Engine::Playable& a_playable) const;

    void OnBehaviourPlay(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info) override;
    void ProcessFrame(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info,
                      const Engine::TrackTarget& a_target) override;
};

class ImageFadeAsset : public Engine::ClipAsset
{
public:
    Engine::Vec4 startColor{1.0f};
    Engine::Vec4 endColor{1.0f};

    std::unique_ptr<Engine::TimelineBehaviour> CreateBehaviour() const override;
};

// Blends the colours of the fade clips by their weights and sets them on the bound image. The
// image's own colour, read the first time the mixer runs for it, shows where no clip has weight and
// comes back when the mixer pauses or the graph stops.
class ImageFadeMixerBehaviour : public Engine::TimelineBehaviour
{
public:
    Engine::Vec4 defaultColor{1.0f};
    bool initialized = false;
    Engine::Ref<Engine::UiImage> cachedImage;

    void OnPlayableCreate(const Engine::Playable& a_playable) override;
    void OnGraphStart(const Engine::Playable& a_playable) override;
    void OnGraphStop(const Engine::Playable& a_playable) override;
    void OnBehaviourPause(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info) override;
    void ProcessFrame(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info,
                      const Engine::TrackTarget& a_target) override;

private:
    void Restore();
};

// Bound to a UiImage.
class UIImageColorFadeTrack : public Engine::Track
{
public:
    using Track::Track;
    std::unique_ptr<Engine::TimelineBehaviour> CreateMixer() const override;
};

// Reveals fullText over durationInSeconds of frame time, whatever the clip's own length. Lengths
// count 16-bit units, as the texts were authored, but a character that takes two units shows only
// once both are in, so the label never holds part of a character. When the clip pauses (the
// playhead leaves it or the timeline pauses) the label shows the whole text.
class TypewriterBehaviour : public Engine::TimelineBehaviour
{
public:
    std::string fullText; // UTF-8
    float durationInSeconds = 2.0f;
    float elapsedTime = 0.0f;               // seconds of frame steps since the behaviour was made
    std::int32_t lastVisibleCharacter = -1; // 16-bit units last shown; -1 before the first write
    Engine::Ref<Engine::Text> cachedText;

    void ProcessFrame(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info,
                      const Engine::TrackTarget& a_target) override;
    void OnBehaviourPause(const Engine::Playable& a_playable, const Engine::FrameInfo& a_info) override;
};

class TypewriterClip : public Engine::ClipAsset
{
public:
    std::string fullText; // UTF-8
    float durationInSeconds = 2.0f;

    std::unique_ptr<Engine::TimelineBehaviour> CreateBehaviour() const override;
};

// Bound to a Text label; its clips reach the label themselves, so it has no mixer.
class TypewriterTrack : public Engine::Track
{
public:
    using Track::Track;
};

// The length of a UTF-8 text in 16-bit units: two for a character beyond the basic plane, one for
// any other character and for each byte that does not begin a well-formed character.
std::int32_t Utf16Length(std::string_view a_text);
// The longest start of a_text that is at most a_units 16-bit units long and ends between characters.
std::string_view Utf16Prefix(std::string_view a_text, std::int32_t a_units);

// EnabelEvent is raised when the object is enabled; DisabelEvent at the tween pass after it is
// disabled, in unscaled time, so it arrives while the game is paused too. A disable whose call has
// not arrived when the component is destroyed raises nothing.
class TimelineEvent : public Engine::Component
{
public:
    Engine::Listeners<> EnabelEvent;
    Engine::Listeners<> DisabelEvent;

    void OnEnable() override;
    void OnDisable() override;
};
