/*
 * Computes what the fade and typewriter tracks show on their bound targets at each frame step.
 * Fade clips only work out a colour, and the mixer blends these and writes the image; typewriter
 * clips write the label themselves, cutting the text with the UTF-16 helpers. The clip assets copy
 * their settings into a fresh behaviour, so playing state never reaches the asset. On a pause the
 * mixer puts the image's own colour back, while the typewriter leaves the full text.
 */
#include "game/timeline_tracks.h"

#include "engine/scene/tween.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace
{
// The defaults, one byte and one unit, are also the answer for a malformed byte, so a loop over
// the text always moves forward.
struct Character
{
    std::size_t Bytes = 1;
    std::int32_t Units = 1; // 16-bit units
};

// The character at the start of a_text (not empty). A byte that does not begin a well-formed
// sequence (a stray continuation, an overlong form, a surrogate, a cut-off sequence) stands alone.
Character NextCharacter(std::string_view a_text)
{
    const auto lead = static_cast<unsigned char>(a_text[0]);
    std::size_t length = 1;
    char32_t code = lead;
    char32_t lowest = 0;
    if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        code = lead & 0x0fu;
        lowest = 0x800;
    }
    else if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        code = lead & 0x1fu;
        lowest = 0x80;
    }
    // ASCII and bytes that cannot lead a sequence matched no range above and still have length 1.
    // The size test must come before the loop, which reads up to length bytes.
    if (length == 1 || a_text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(a_text[i]);
        if ((next & 0xc0u) != 0x80u)
            return {};
        code = (code << 6) | (next & 0x3fu);
    }
    // The lowest value catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes must reach. The upper limit is needed because F4 90 80 80 would give 0x110000.
    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {};
    // F0 9F 98 80 decodes to 0x1F600 and gives 4 bytes and 2 units; C3 A9 decodes to 0xE9 and
    // gives 2 bytes and 1 unit.
    return {length, code >= 0x10000 ? 2 : 1};
}
} // namespace

std::int32_t Utf16Length(std::string_view a_text)
{
    std::int32_t units = 0;
    while (!a_text.empty())
    {
        const Character next = NextCharacter(a_text);
        units += next.Units;
        a_text.remove_prefix(next.Bytes);
    }
    return units;
}

// For "a", a two-unit character and "b", a limit of 2 returns just "a", since the second character
// would bring the count to 3. The result is a view into a_text and lives no longer than its
// storage.
std::string_view Utf16Prefix(std::string_view a_text, std::int32_t a_units)
{
    std::size_t bytes = 0;
    std::int32_t units = 0;
    while (bytes < a_text.size())
    {
        const Character next = NextCharacter(a_text.substr(bytes));
        if (units + next.Units > a_units)
            break;
        units += next.Units;
        bytes += next.Bytes;
    }
    return a_text.substr(0, bytes);
}

Vec4 ImageFadeBehaviour::GetCurrentColor(const Playable& a_playable) const
{
    if (!a_playable.IsValid() || a_playable.Duration() <= 0.0)
        return startColor;
    const auto t = static_cast<float>(std::clamp(a_playable.Time() / a_playable.Duration(), 0.0, 1.0));
    return startColor + (endColor - startColor) * t;
}

void ImageFadeBehaviour::OnBehaviourPlay(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/)
{
    isFirstFrame = true;
}

void ImageFadeBehaviour::ProcessFrame(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/,
                                      const TrackTarget& /*a_target*/)
{
    isFirstFrame = false;
}

std::unique_ptr<TimelineBehaviour> ImageFadeAsset::CreateBehaviour() const
{
    auto behaviour = std::make_unique<ImageFadeBehaviour>();
    behaviour->startColor = startColor;
    behaviour->endColor = endColor;
    return behaviour;
}

void ImageFadeMixerBehaviour::OnPlayableCreate(const Playable& /*a_playable*/) { initialized = false; }

// Clearing the flag marks defaultColor as out of date, so the next frame step reads the image's
// colour again.
void ImageFadeMixerBehaviour::OnGraphStart(const Playable& /*a_playable*/) { initialized = false; }

void ImageFadeMixerBehaviour::OnGraphStop(const Playable& /*a_playable*/) { Restore(); }

void ImageFadeMixerBehaviour::OnBehaviourPause(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/)
{
    Restore();
}

void ImageFadeMixerBehaviour::Restore()
{
    // Before the first frame step defaultColor was not read from the image, so it must not be
    // written. A pause followed by a stop writes the same colour twice, which does no harm.
    if (UiImage* image = cachedImage.Get(); image && initialized)
        image->Color = defaultColor;
}

void ImageFadeMixerBehaviour::ProcessFrame(const Playable& a_playable, const FrameInfo& /*a_info*/,
                                           const TrackTarget& a_target)
{
    UiImage* image = a_target.As<UiImage>();
    if (!image)
        return;
    if (cachedImage.Get() != image)
    {
        cachedImage = image;
        initialized = false;
    }
    if (!initialized)
    {
        // Has to be read before this step writes its blend; otherwise a faded colour would be kept
        // as the image's own.
        defaultColor = image->Color;
        initialized = true;
    }

    // Builds a weighted average: weights 0.2 and 0.6 total 0.8, so the two colours count for a
    // quarter and three quarters.
    Vec4 sum{0.0f};
    float total = 0.0f;
    for (int i = 0; i < a_playable.InputCount(); ++i)
    {
        const float weight = a_playable.InputWeight(i);
        const Playable input = a_playable.Input(i);
        const auto* clip = input.Behaviour<ImageFadeBehaviour>();
        if (weight <= 0.0f || !input.IsValid() || !clip)
            continue;
        sum += clip->GetCurrentColor(input) * weight;
        total += weight;
    }
    // Dividing by the total weight shows a lone clip in full as soon as it has any weight.
    image->Color = total > 0.0f ? sum / total : defaultColor;
}

std::unique_ptr<TimelineBehaviour> UIImageColorFadeTrack::CreateMixer() const
{
    return std::make_unique<ImageFadeMixerBehaviour>();
}

void TypewriterBehaviour::ProcessFrame(const Playable& /*a_playable*/, const FrameInfo& a_info,
                                       const TrackTarget& a_target)
{
    Text* label = a_target.As<Text>();
    if (!label || fullText.empty() || durationInSeconds <= 0.0f)
        return;
    cachedText = label;
    elapsedTime += static_cast<float>(a_info.DeltaTime);

    const float revealed = std::clamp(elapsedTime / durationInSeconds, 0.0f, 1.0f);
    // With 10 units over 2 seconds, 0.5 seconds gives 0.25 * 10 = 2.5, so 2 units show. Rounding
    // down keeps the last unit back until the full duration has passed.
    const auto count = static_cast<std::int32_t>(std::floor(revealed * static_cast<float>(Utf16Length(fullText))));
    // Avoids building a new string while the count stands still. The initial -1 differs even from
    // 0, so the first step clears the label.
    if (count == lastVisibleCharacter)
        return;
    label->Value = std::string(Utf16Prefix(fullText, count));
    lastVisibleCharacter = count;
}

void TypewriterBehaviour::OnBehaviourPause(const Playable& /*a_playable*/, const FrameInfo& /*a_info*/)
{
    // cachedText is set once a frame step has passed its checks, so a clip that never got that far
    // leaves the label as it was.
    if (Text* label = cachedText.Get())
        label->Value = fullText;
}

std::unique_ptr<TimelineBehaviour> TypewriterClip::CreateBehaviour() const
{
    auto behaviour = std::make_unique<TypewriterBehaviour>();
    behaviour->fullText = fullText;
    behaviour->durationInSeconds = durationInSeconds;
    return behaviour;
}

void TimelineEvent::OnEnable() { EnabelEvent.Raise(); }

void TimelineEvent::OnDisable()
{
    GetWorld().Tweens().DelayedCall(*this, 0.0f, [this] { DisabelEvent.Raise(); }).SetUnscaled();
}
