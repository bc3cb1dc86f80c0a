#include "content/look.h"

#include "engine/render/image.h"

#include <algorithm>

namespace Content
{
namespace
{
// Metres of ground one repeat of the grid picture covers: four one-metre squares a side.
constexpr float k_tileMetres = 4.0f;
constexpr int k_tilePixels = 256;

void Put(Engine::Image& a_image, int a_x, int a_y, std::uint32_t a_rgb)
{
    std::uint8_t* pixel = &a_image.Pixels[std::size_t(a_y * a_image.Width + a_x) * 4];
    pixel[0] = std::uint8_t(a_rgb >> 16);
    pixel[1] = std::uint8_t(a_rgb >> 8);
    pixel[2] = std::uint8_t(a_rgb);
    pixel[3] = 255;
}

// The ground's picture: thin lines every metre and stronger ones every four metres, on the ground
// colour. The strong lines lie half on each edge, so that repeats join them at full width.
Engine::Image GroundGrid()
{
    constexpr int metre = k_tilePixels / int(k_tileMetres);
    constexpr std::uint32_t shades[] = {Palette::Ground, Palette::GroundLine, Palette::GroundEdge};
    auto shade = [](int a_pixel)
    {
        if (std::min(a_pixel, k_tilePixels - 1 - a_pixel) < 2)
            return 2;
        return a_pixel % metre == 0 || a_pixel % metre == metre - 1 ? 1 : 0;
    };
    Engine::Image image{k_tilePixels, k_tilePixels, {}};
    image.Pixels.resize(std::size_t(k_tilePixels * k_tilePixels) * 4);
    for (int y = 0; y < k_tilePixels; ++y)
        for (int x = 0; x < k_tilePixels; ++x)
            Put(image, x, y, shades[std::max(shade(x), shade(y))]);
    return image;
}
} // namespace

float GroundTileMetres() { return k_tileMetres; }

Engine::MaterialLibrary& Materials()
{
    Engine::MaterialLibrary& library = Engine::MaterialLibrary::Shared();
    if (!library.Find(k_groundMaterial))
    {
        // The picture carries the colours; the material only lights it.
        Engine::MaterialPtr ground = Engine::MakeMaterial(k_groundMaterial, Engine::Vec4{1.0f});
        ground->Picture = Engine::MakeTexture(GroundGrid());
        ground->CastsShadow = false;
        library.Add(ground);
    }
    if (!library.Find(k_obstacleMaterial))
        library.Add(Engine::MakeMaterial(k_obstacleMaterial, Engine::Rgb(Palette::Accent)));
    return library;
}
} // namespace Content
