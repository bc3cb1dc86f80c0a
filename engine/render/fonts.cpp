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
    return std::isfinite(a_pixelSize) ? std::clamp(int(std::lround(a_pixelSize)), 4, 256) : 16;
}

_TTF_Font* Get(int a_pixelSize, bool a_bold)
{
    Library& library = Shared();
    const std::lock_guard lock{library.Mutex};
    return GetLocked(library, std::clamp(a_pixelSize, 4, 256), a_bold);
}

Coverage Render(std::string_view a_text, int a_pixelSize, bool a_bold)
{
    Coverage coverage;
    if (a_text.empty())
        return coverage;
    Library& library = Shared();
    const std::lock_guard lock{library.Mutex};
    TTF_Font* font = GetLocked(library, std::clamp(a_pixelSize, 4, 256), a_bold);
    if (!font)
        return coverage;
    const std::string text{a_text};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return coverage;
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
} // namespace Fonts

Vec2 MeasureText(std::string_view a_text, float a_pixelSize, bool a_bold)
{
    if (a_text.empty())
        return Vec2{0.0f};
    TTF_Font* font = Fonts::Get(Fonts::ClampSize(a_pixelSize), a_bold);
    if (!font)
        return Vec2{0.0f};
    int width = 0, height = 0;
    const std::string text{a_text};
    TTF_SizeUTF8(font, text.c_str(), &width, &height);
    return {float(width), float(height)};
}
} // namespace Engine
