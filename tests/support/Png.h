#pragma once

// Reading the PNG screenshots tests take. The decoder is compiled into each test file that uses it
// (static), so any number of test files in one binary can include this.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <filesystem>
#include <vector>

namespace zv::test {

// RGBA bytes, rows from the top; empty when the file cannot be read.
[[maybe_unused]] static std::vector<unsigned char> ReadPng(const std::filesystem::path& file, int& width, int& height)
{
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    std::vector<unsigned char> rgba;
    if (data != nullptr) {
        rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        stbi_image_free(data);
    }
    return rgba;
}

struct Pixel {
    int r, g, b;
};

// A decoded screenshot. At counts rows from the top, as the file does; AtFromBottom from the bottom,
// as UI layout does.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    Pixel At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Pixel AtFromBottom(int x, int yUp) const { return At(x, height - 1 - yUp); }
};

[[maybe_unused]] static Picture LoadPicture(const std::filesystem::path& file)
{
    Picture picture;
    picture.rgba = ReadPng(file, picture.width, picture.height);
    return picture;
}

} // namespace zv::test
