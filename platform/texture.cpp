// PNG reading through libpng's full API (to skip what a picture does not need), writing
// through its simplified one.
#include "platform/texture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include "platform/check.h"
#include "platform/data_file.h"

namespace platform {
namespace {
// Out-of-range channels are clamped before scaling, so they can't wrap in the cast. The product is
// rounded, not truncated: 0.5 gives 127.5, stored as 128.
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

namespace {

// The bytes libpng reads from, already in memory.
struct PngSource {
    const std::string* bytes;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->bytes->size() - src->at < n) png_error(png, "the file ends early");
    std::memcpy(out, src->bytes->data() + src->at, n);
    src->at += n;
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Decodes a PNG to 8-bit RGBA, its sides at most `max_w` by `max_h` (`w` and `h` are set once
// read, also for one too large). Only what the picture needs is read: text, colour profiles
// and chunks libpng does not know are skipped unread, so a chunk that declares gigabytes
// costs nothing. Nothing here but plain values: libpng's errors jump back into this frame.
bool decode_png(const std::string& bytes, png_uint_32 max_w, png_uint_32 max_h,
                std::vector<uint8_t>& rgba, png_uint_32& w, png_uint_32& h, std::string& message) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        message = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        message = "out of memory";
        return false;
    }
    PngSource source{&bytes};
    std::vector<png_bytep> rows;
    w = h = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, read_bytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 7);
    // Any header is read, so that one too large is refused below in words of its own size;
    // nothing is allocated for the pixels before that.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, png_alloc_size_t(8) << 20);
    png_set_chunk_cache_max(png, 64);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > max_w || h > max_h) {
        png_destroy_read_struct(&png, &info, nullptr);
        message.clear();  // the caller words it
        return false;
    }
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparent) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparent) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "an unexpected pixel layout");
    rgba.assign(size_t(w) * h * 4, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::optional<Texture> Texture::read_png(const std::filesystem::path& file, std::string& error,
                                         int max_width, int max_height) {
    // The whole file at once, when it is a regular file of a size a picture may have.
    std::string bytes, why;
    switch (read_data_file(file, kMaxFileBytes, bytes, why)) {
        case ReadOutcome::Read:
            break;
        case ReadOutcome::Missing:
            error = file.string() + ": no such file";
            return std::nullopt;
        case ReadOutcome::Refused:
            error = file.string() + ": " + why;
            return std::nullopt;
    }
    const auto max_w = static_cast<png_uint_32>(std::clamp(max_width, 1, kMaxSide));
    const auto max_h = static_cast<png_uint_32>(std::clamp(max_height, 1, kMaxSide));
    Texture t;
    png_uint_32 w = 0, h = 0;
    std::string message;
    if (!decode_png(bytes, max_w, max_h, t.rgba_, w, h, message)) {
        if (message.empty())
            error = file.string() + ": an image of " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, at most " + std::to_string(max_w) + "x" + std::to_string(max_h) +
                    " is read";
        else
            error = file.string() + ": " + message;
        return std::nullopt;
    }
    t.width_ = static_cast<int>(w);
    t.height_ = static_cast<int>(h);
    return t;
}

bool Texture::write_png(const std::filesystem::path& file, std::string& error) const {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = file.string() + ": " + std::strerror(errno);
        return false;
    }
    bool written = write_png(out, error);
    written = std::fclose(out) == 0 && written;
    if (!written) error = file.string() + ": " + (error.empty() ? "cannot be written" : error);
    return written;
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
    // offset() flips y, because row 0 is the bottom one but is stored last: in a 4x3 texture,
    // pixel (1, 0) starts at byte (2 * 4 + 1) * 4 = 36.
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

// The span is half open, so x0 == x1 is allowed and writes nothing.
void Texture::fill_span(int x0, int x1, int y, Color c) {
    MM_CHECK(x0 >= 0 && x0 <= x1 && x1 <= width_ && y >= 0 && y < height_,
             "span outside the texture");
    // The colour is converted once: pictures drawn in code fill whole rows at a time.
    const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    // Pointer arithmetic instead of indexing: an empty span at x0 == width_ in row 0 gives an
    // offset equal to the buffer's size, which may be pointed at but not indexed.
    uint8_t* p = rgba_.data() + offset(x0, y);
    for (int x = x0; x < x1; ++x, p += 4)
        std::copy(px, px + 4, p);
}

}  // namespace platform
