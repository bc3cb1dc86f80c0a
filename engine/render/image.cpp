/*
 * Moves pictures between image files and tightly packed RGBA memory through the stb libraries.
 * LoadPng copies stb's buffer and frees it, so the Image owns its pixels; SavePng checks the pixel
 * count before it writes.
 */
#include "engine/render/image.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Engine
{
std::uint32_t Image::At(int a_x, int a_y) const
{
    if (a_x < 0 || a_y < 0 || a_x >= Width || a_y >= Height)
        return 0;
    // In a picture 10 wide, (3, 2) is pixel 23 and starts at byte 92.
    const std::uint8_t* p = &Pixels[(std::size_t(a_y) * std::size_t(Width) + std::size_t(a_x)) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

ImageResult LoadPng(const std::string& a_path)
{
    ImageResult result;
    int width = 0, height = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* data = stbi_load(a_path.c_str(), &width, &height, &channels, 4);
    if (!data)
    {
        const char* reason = std::filesystem::exists(a_path) ? stbi_failure_reason() : "no such file";
        result.Error = fmt::format("{}: cannot read the picture: {}", a_path, reason ? reason : "unknown error");
        return result;
    }
    result.Picture.Width = width;
    result.Picture.Height = height;
    result.Picture.Pixels.assign(data, data + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(data);
    return result;
}

std::string SavePng(const Image& a_image, const std::string& a_path)
{
    // A 2 × 2 picture must hold 16 bytes; with fewer, stb would read past the end.
    if (a_image.Empty() || a_image.Pixels.size() != std::size_t(a_image.Width) * std::size_t(a_image.Height) * 4)
        return fmt::format("{}: no picture to write", a_path);
    // Cleared so that an errno left by an earlier call is not given as the reason.
    errno = 0;
    if (!stbi_write_png(a_path.c_str(), a_image.Width, a_image.Height, 4, a_image.Pixels.data(), a_image.Width * 4))
        return fmt::format("{}: cannot write the picture: {}", a_path, errno ? std::strerror(errno) : "write failed");
    return {};
}
} // namespace Engine
