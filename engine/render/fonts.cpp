/*
 * Sets text with SDL_ttf and hands it back as bare alpha coverage or as a size in pixels. Fonts
 * are opened on first use and kept by size and weight in one process-wide cache. Get, Render and
 * Measure take the cache's mutex and then call helpers ending in Locked, which expect it to be
 * held already. Failures come back as null or as empty results.
 */
#include "engine/render/fonts.h"

#include "engine/core/log.h"
#include "engine/render/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace Engine
{
namespace Fonts
{
namespace
{
struct Library
{
    std::mutex Mutex;
    bool Started = false;
    bool Failed = false;
    std::map<std::pair<int, bool>, TTF_Font*> Open;

    // Fonts must be closed before TTF_Quit; closing one after the library has shut down is
    // invalid.
    ~Library()
    {
        for (auto& [key, font] : Open)
            TTF_CloseFont(font);
        if (Started)
            TTF_Quit();
    }
};

Library& Shared()
{
    static Library library;
    return library;
}

// Needs a_library.Mutex held, since it both reads and fills the cache. A failed start or a font
// that does not open is remembered in Failed, so later calls return null at once instead of trying
// and logging again.
TTF_Font* GetLocked(Library& a_library, int a_size, bool a_bold)
{
    if (!a_library.Started && !a_library.Failed)
    {
        a_library.Started = TTF_Init() == 0;
        a_library.Failed = !a_library.Started;
        if (a_library.Failed)
            Log::Error("Cannot start the text library: {}", TTF_GetError());
    }
    if (a_library.Failed)
        return nullptr;
    const auto key = std::make_pair(a_size, a_bold);
    if (const auto found = a_library.Open.find(key); found != a_library.Open.end())
        return found->second;
    const char* path = a_bold ? PARKOUR_UI_FONT_BOLD : PARKOUR_UI_FONT;
    TTF_Font* font = TTF_OpenFont(path, a_size);
    if (!font)
    {
        Log::Error("Cannot open the font {}: {}", path, TTF_GetError());
        a_library.Failed = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    a_library.Open[key] = font;
    return font;
}
} // namespace

int ClampSize(float a_pixelSize)
{
    // 15.6 becomes 16 and 2 is raised to 4; NaN and infinity are caught first, because lround has
    // no meaningful result for them.
    return std::isfinite(a_pixelSize) ? std::clamp(int(std::lround(a_pixelSize)), 4, 256) : 16;
}

int WrapAlign(TextAlign a_align)
{
    return a_align == TextAlign::Start    ? TTF_WRAPPED_ALIGN_LEFT
           : a_align == TextAlign::Centre ? TTF_WRAPPED_ALIGN_CENTER
                                          : TTF_WRAPPED_ALIGN_RIGHT;
}

_TTF_Font* Get(int a_pixelSize, bool a_bold)
{
    Library& library = Shared();
    const std::lock_guard lock{library.Mutex};
    return GetLocked(library, std::clamp(a_pixelSize, 4, 256), a_bold);
}

namespace
{
bool Multiline(const TextRequest& a_request)
{
    return a_request.Wrap > 0 || a_request.Text.find('\n') != std::string::npos;
}

SDL_Surface* RenderLocked(TTF_Font* a_font, const TextRequest& a_request)
{
    // The plain call does not break lines, so text with '\n' must take the wrapped one, where a
    // width of 0 breaks only at line breaks.
    if (!Multiline(a_request))
        return TTF_RenderUTF8_Blended(a_font, a_request.Text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontWrappedAlign(a_font, std::clamp(a_request.Align, 0, 2));
    return TTF_RenderUTF8_Blended_Wrapped(a_font, a_request.Text.c_str(), SDL_Color{255, 255, 255, 255},
                                          Uint32(std::max(a_request.Wrap, 0)));
}
} // namespace

Coverage Render(const TextRequest& a_request)
{
    Coverage coverage;
    if (a_request.Text.empty())
        return coverage;
    Library& library = Shared();
    const std::lock_guard lock{library.Mutex};
    TTF_Font* font = GetLocked(library, std::clamp(a_request.Size, 4, 256), a_request.Bold);
    if (!font)
        return coverage;
    SDL_Surface* rendered = RenderLocked(font, a_request);
    if (!rendered)
        return coverage;
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, so alpha is byte 3 of a
    // pixel: for x = 2 it is row[11].
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
        return coverage;
    coverage.Width = surface->w;
    coverage.Height = surface->h;
    coverage.Alpha.resize(std::size_t(surface->w) * std::size_t(surface->h));
    SDL_LockSurface(surface);
    // Rows are padded: step by the surface's pitch, not by its width.
    for (int y = 0; y < surface->h; ++y)
    {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            coverage.Alpha[std::size_t(y) * std::size_t(surface->w) + std::size_t(x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return coverage;
}

Vec2 Measure(const TextRequest& a_request)
{
    if (a_request.Text.empty())
        return Vec2{0.0f};
    // Wrapped text is measured by rendering it. This must come before the lock below: Render takes
    // the same mutex, and one thread cannot lock a std::mutex twice.
    if (Multiline(a_request))
    {
        const Coverage coverage = Render(a_request);
        return {float(coverage.Width), float(coverage.Height)};
    }
    Library& library = Shared();
    const std::lock_guard lock{library.Mutex};
    TTF_Font* font = GetLocked(library, std::clamp(a_request.Size, 4, 256), a_request.Bold);
    int width = 0, height = 0;
    if (!font || TTF_SizeUTF8(font, a_request.Text.c_str(), &width, &height) != 0)
        return Vec2{0.0f};
    return {float(width), float(height)};
}
} // namespace Fonts

Vec2 MeasureText(std::string_view a_text, float a_pixelSize, bool a_bold, float a_wrapWidth)
{
    // A negative width counts as 0, which means no wrapping; 120.6 rounds to 121.
    return Fonts::Measure(
        {std::string(a_text), Fonts::ClampSize(a_pixelSize), a_bold, int(std::lround(std::max(a_wrapWidth, 0.0f))), 0});
}
} // namespace Engine
