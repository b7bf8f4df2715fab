// The UI font on the GPU: Latin-1 glyphs packed into one texture and those of the fallback
// font (CJK and the rest beyond Latin-1) into another, each glyph rasterised on first use.
#pragma once

#include <GLES3/gl3.h>
#include <stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/resources.h"

namespace platform::gles3 {

// The size glyphs are rasterised at; text of other sizes is that, scaled.
constexpr float kBakePx = 64.0f;

// The next code point of a UTF-8 string; malformed bytes read as '?'.
uint32_t next_code_point(std::string_view s, size_t& i);

// Where a glyph lies: offsets from the pen on the baseline (y down), in pixels at kBakePx,
// and its texture coordinates s0..s1, t0..t1 in `texture`.
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    GLuint texture = 0;
};

class Glyphs {
  public:
    Glyphs() = default;
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;
    ~Glyphs();

    // Reads the font (fonts/Inter-Bold) and makes the Latin-1 texture; false (and why) when
    // the font is missing or unreadable. Needs a current GL context.
    bool init(const Resources& res, std::string& error);
    // The advance of a code point at kBakePx, from whichever font draws it.
    float advance(uint32_t cp);
    float text_width(std::string_view s, float scale);
    // The glyph of `cp` for the pen at `pen`, which moves on by its advance; false when
    // nothing is drawn for it (a blank, or a character no font here has).
    bool glyph(uint32_t cp, float& pen, GlyphQuad& q);
    // The font's extent above and below the baseline at kBakePx (descent is negative).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    // Whether a texture is one of the font's: its one channel is coverage.
    bool is_font_texture(GLuint t) const { return t == latin_tex_ || t == fallback_tex_; }

  private:
    // A glyph of the fallback font in its texture: offsets and advance at kBakePx.
    struct CachedGlyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0;
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        bool drawn = false;  // false: blank (a space, or no room left in the texture)
    };

    // A Latin-1 glyph (32..255), rasterised into the font texture the first time.
    const stbtt_packedchar& latin_glyph(uint32_t cp);
    // Whether the fallback font is there, reading it the first time it is asked for.
    bool load_fallback();
    // A fallback glyph, rasterised into the fallback texture on first use.
    const CachedGlyph& fallback_glyph(uint32_t cp);

    GLuint latin_tex_ = 0;
    // The glyphs of the fallback font, made with the first of them: most screens never need
    // it.
    GLuint fallback_tex_ = 0;
    std::vector<unsigned char> font_file_;
    stbtt_fontinfo font_{};
    // Code points 32..255, each packed and rasterised into the atlas on first use (a screen
    // needs a few dozen of them), from a packer kept open on a copy of the atlas.
    std::vector<stbtt_packedchar> latin_;
    std::vector<bool> latin_ready_;
    // The Latin-1 texture's pixels; the packer clears them when it starts.
    std::unique_ptr<unsigned char[]> latin_pixels_;
    stbtt_pack_context pack_{};
    bool packing_ = false;
    // The font for everything beyond Latin-1 (fonts/wqy-microhei, from its Debian package);
    // without it such text is not drawn, with one error line.
    // Read on the first character that needs it: most screens never do, and the file is
    // several megabytes.
    std::optional<std::filesystem::path> fallback_path_;
    std::vector<unsigned char> fallback_file_;
    stbtt_fontinfo fallback_{};
    bool fallback_tried_ = false, has_fallback_ = false, told_no_fallback_ = false,
         told_full_ = false;
    float fallback_scale_ = 0;
    std::unordered_map<uint32_t, CachedGlyph> cached_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;  // where the next cached glyph goes
    float ascent_ = 0, descent_ = 0;
};

}  // namespace platform::gles3
