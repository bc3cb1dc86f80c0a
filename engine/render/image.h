#pragma once

// Pictures in memory: 8-bit RGBA rows from the top, and their PNG files.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
struct Image
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // Width × Height × 4 bytes, rows from the top

    bool Empty() const { return Width <= 0 || Height <= 0; }
    // The pixel at (x, y) from the top left as 0xRRGGBBAA; 0 outside the picture.
    std::uint32_t At(int a_x, int a_y) const;
};

struct ImageResult
{
    Image Picture;
    std::string Error; // empty on success; otherwise names the file and the reason
};

ImageResult LoadPng(const std::string& a_path);
// Writes the picture, replacing any file of that name. Returns an empty string on success,
// otherwise one line that names the file and the reason.
std::string SavePng(const Image& a_image, const std::string& a_path);
} // namespace Engine
