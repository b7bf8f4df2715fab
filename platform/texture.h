// Images readable per pixel: PNG files in and out (8-bit RGBA), with pixel (0, 0) at the
// bottom left, as level images are authored.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

class Texture {
  public:
    Texture() = default;
    Texture(int width, int height, Color fill = {0, 0, 0, 1});

    // Reads any PNG, converted to 8-bit RGBA. Nothing (and `error` set) when it cannot, or
    // when its header says it is wider or taller than the limits: that is refused before any
    // pixel memory is allocated, so a hostile header cannot ask for a gigabyte.
    static std::optional<Texture> read_png(const std::filesystem::path& file, std::string& error,
                                           int max_width = kMaxSide, int max_height = kMaxSide);
    static constexpr int kMaxSide = 16384;
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;  // a PNG file read, at most
    bool write_png(const std::filesystem::path& file, std::string& error) const;
    // The same into an open file (one made without following a link, say).
    bool write_png(std::FILE* out, std::string& error) const;

    int width() const { return width_; }
    int height() const { return height_; }
    // Four floats in 0..1; (0, 0) is the bottom-left pixel.
    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    // Pixels x0 .. x1 - 1 of row y, all set to `c`.
    void fill_span(int x0, int x1, int y, Color c);
    // The raw bytes, top row first, four per pixel.
    const std::vector<uint8_t>& rgba() const { return rgba_; }

  private:
    size_t offset(int x, int y) const {
        return (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    }
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace platform
