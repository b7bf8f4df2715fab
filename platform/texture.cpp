// PNG reading and writing through libpng's simplified API.
#include "platform/texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

#include "platform/check.h"

namespace platform {
namespace {
uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4) {
    MM_CHECK(width > 0 && height > 0, "a texture has at least one pixel");
    for (int y = 0; y < height; ++y)
        fill_span(0, width, y, fill);
}

std::optional<Texture> Texture::read_png(const std::filesystem::path& file, std::string& error,
                                         int max_width, int max_height) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str())) {
        error = file.string() + ": " + img.message;
        return std::nullopt;
    }
    img.format = PNG_FORMAT_RGBA;
    // begin_read has read the header only; the pixels are not allocated yet.
    const auto max_w = static_cast<png_uint_32>(std::clamp(max_width, 1, kMaxSide));
    const auto max_h = static_cast<png_uint_32>(std::clamp(max_height, 1, kMaxSide));
    if (img.width == 0 || img.height == 0 || img.width > max_w || img.height > max_h) {
        error = file.string() + ": an image of " + std::to_string(img.width) + "x" +
                std::to_string(img.height) + " pixels, at most " + std::to_string(max_w) + "x" +
                std::to_string(max_h) + " is read";
        png_image_free(&img);
        return std::nullopt;
    }
    Texture t;
    t.width_ = static_cast<int>(img.width);
    t.height_ = static_cast<int>(img.height);
    t.rgba_.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, t.rgba_.data(), 0, nullptr)) {
        error = file.string() + ": " + img.message;
        png_image_free(&img);
        return std::nullopt;
    }
    return t;
}

bool Texture::write_png(const std::filesystem::path& file, std::string& error) const {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, file.c_str(), 0, rgba_.data(), 0, nullptr)) {
        error = file.string() + ": " + img.message;
        return false;
    }
    return true;
}

bool Texture::write_png(std::FILE* out, std::string& error) const {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_stdio(&img, out, 0, rgba_.data(), 0, nullptr)) {
        error = img.message;
        return false;
    }
    return true;
}

Color Texture::pixel(int x, int y) const {
    MM_CHECK(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
    const uint8_t* p = &rgba_[offset(x, y)];
    return Color::from_bytes(p[0], p[1], p[2], p[3]);
}

void Texture::set_pixel(int x, int y, Color c) {
    MM_CHECK(x >= 0 && y >= 0 && x < width_ && y < height_, "pixel outside the texture");
    uint8_t* p = &rgba_[offset(x, y)];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

void Texture::fill_span(int x0, int x1, int y, Color c) {
    MM_CHECK(x0 >= 0 && x0 <= x1 && x1 <= width_ && y >= 0 && y < height_,
             "span outside the texture");
    // The colour is converted once: pictures drawn in code fill whole rows at a time.
    const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    uint8_t* p = rgba_.data() + offset(x0, y);
    for (int x = x0; x < x1; ++x, p += 4)
        std::copy(px, px + 4, p);
}

}  // namespace platform
