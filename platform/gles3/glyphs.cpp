// Font loading, glyph packing and rasterising, and the advances text is measured by.
#include "platform/gles3/glyphs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/data_file.h"
#include "platform/gles3/textures.h"
#include "platform/log.h"
#include "platform/utf8.h"

namespace platform::gles3 {
namespace {

constexpr int kAtlas = 1024;
// The font textures, kFontTex wide and kAtlas high: one of Latin-1 glyphs and one of glyphs
// of the fallback font (CJK and the rest beyond Latin-1), each rasterised on first use.
constexpr int kFontTex = 2 * kAtlas;

// A whole font file's bytes; empty, with the reason in `why`, when it is no regular file of a
// font's size.
std::vector<unsigned char> read_bytes(const std::filesystem::path& file, std::string& why) {
    std::string bytes;
    if (read_data_file(file, size_t(64) << 20, bytes, why) != ReadOutcome::Read) {
        if (why.empty()) why = "it cannot be read";
        return {};
    }
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

uint32_t be32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Whether font `index` of `file` (a font or a collection) is whole enough for the font
// reader, which trusts what it reads: its table directory lies in the file, every table it
// lists lies in the file, and the tables text needs are there. The reason in `why` if not.
bool whole_font(const std::vector<unsigned char>& file, int index, std::string& why) {
    const size_t size = file.size();
    size_t at = 0;
    if (size >= 12 && std::memcmp(file.data(), "ttcf", 4) == 0) {
        const uint32_t fonts = be32(file, 8);
        if (index < 0 || uint32_t(index) >= fonts || 12 + 4 * size_t(fonts) > size) {
            why = "its collection header runs past its end";
            return false;
        }
        at = be32(file, 12 + 4 * size_t(index));
    }
    if (at + 12 > size) {
        why = "it ends before its table directory";
        return false;
    }
    const size_t tables = size_t(file[at + 4]) << 8 | file[at + 5];
    if (at + 12 + 16 * tables > size) {
        why = "its table directory runs past its end";
        return false;
    }
    bool cmap = false, head = false, hhea = false, hmtx = false, glyf = false, loca = false,
         cff = false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t rec = at + 12 + 16 * i;
        const uint64_t offset = be32(file, rec + 8), length = be32(file, rec + 12);
        const std::string tag(reinterpret_cast<const char*>(&file[rec]), 4);
        if (offset + length > size) {
            why = "its table \"" + tag + "\" runs past its end (the file is cut short)";
            return false;
        }
        cmap |= tag == "cmap";
        head |= tag == "head" && length >= 54;
        hhea |= tag == "hhea" && length >= 36;
        hmtx |= tag == "hmtx";
        glyf |= tag == "glyf";
        loca |= tag == "loca";
        cff |= tag == "CFF ";
    }
    if (!cmap || !head || !hhea || !hmtx || !((glyf && loca) || cff)) {
        why = "it lacks tables every font has";
        return false;
    }
    return true;
}

}  // namespace

// The next code point of a UTF-8 string; malformed bytes read as '?'.
uint32_t next_code_point(std::string_view s, size_t& i) {
    uint32_t cp = utf8::next(s, i);
    return cp == utf8::kInvalid ? '?' : cp;
}

Glyphs::~Glyphs() {
    if (packing_) stbtt_PackEnd(&pack_);
}

bool Glyphs::init(const Resources& res, std::string& error) {
    // The font: baked once into an atlas of the Latin-1 range.
    auto file = res.locate("fonts/Inter-Bold");
    if (!file) {
        error = "missing font " + (res.root() / "fonts" / "Inter-Bold.otf").string();
        return false;
    }
    std::string why;
    font_file_ = read_bytes(*file, why);
    if (font_file_.empty() || !whole_font(font_file_, 0, why) ||
        !stbtt_InitFont(&font_, font_file_.data(), 0)) {
        error = "cannot read font " + file->string() + (why.empty() ? "" : ": " + why);
        return false;
    }
    latin_pixels_.reset(new unsigned char[static_cast<size_t>(kFontTex) * kAtlas]);
    latin_.resize(224);
    latin_ready_.assign(224, false);
    // Packed one at a time, glyphs take more room than packed all at once: the packer has
    // the whole top half of the texture, where every Latin-1 glyph fits in any order.
    packing_ = stbtt_PackBegin(&pack_, latin_pixels_.get(), kFontTex, kAtlas, kFontTex, 2, nullptr);
    if (!packing_) {
        error = "cannot start the font atlas";
        return false;
    }
    stbtt_PackSetOversampling(&pack_, 2, 2);
    int a, d, gap;
    stbtt_GetFontVMetrics(&font_, &a, &d, &gap);
    float s = stbtt_ScaleForPixelHeight(&font_, kBakePx);
    ascent_ = a * s;
    descent_ = d * s;
    glGenTextures(1, &latin_tex_);
    glBindTexture(GL_TEXTURE_2D, latin_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kFontTex, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    clear_texture(latin_tex_, kFontTex, kAtlas, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    fallback_path_ = res.locate("fonts/wqy-microhei");
    return true;
}

const stbtt_packedchar& Glyphs::latin_glyph(uint32_t cp) {
    size_t i = cp - 32;
    if (latin_ready_[i]) return latin_[i];
    latin_ready_[i] = true;
    if (!stbtt_PackFontRange(&pack_, font_file_.data(), 0, kBakePx, static_cast<int>(cp), 1,
                             &latin_[i])) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        log_error(std::string("font: no room left for the glyph of ") + name + "; it is not drawn");
        latin_[i] = {};
        return latin_[i];
    }
    const stbtt_packedchar& g = latin_[i];
    if (g.x1 > g.x0 && g.y1 > g.y0) {
        glBindTexture(GL_TEXTURE_2D, latin_tex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, kFontTex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0, GL_RED,
                        GL_UNSIGNED_BYTE, latin_pixels_.get() + size_t(g.y0) * kFontTex + g.x0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return g;
}

bool Glyphs::load_fallback() {
    if (fallback_tried_) return has_fallback_;
    fallback_tried_ = true;
    if (!fallback_path_) return false;
    // Scaled so that both fonts span the same height from descender to ascender.
    std::string why;
    fallback_file_ = read_bytes(*fallback_path_, why);
    const bool whole = !fallback_file_.empty() && whole_font(fallback_file_, 0, why);
    int offset = whole ? stbtt_GetFontOffsetForIndex(fallback_file_.data(), 0) : -1;
    has_fallback_ = offset >= 0 && stbtt_InitFont(&fallback_, fallback_file_.data(), offset);
    if (!has_fallback_)
        log_error("cannot read font " + fallback_path_->string() + (why.empty() ? "" : ": " + why) +
                  "; text beyond Latin-1 is not drawn");
    else
        fallback_scale_ = stbtt_ScaleForPixelHeight(&fallback_, kBakePx);
    return has_fallback_;
}

float Glyphs::advance(uint32_t cp) {
    if (cp < 32) return 0;
    if (cp < 256) return latin_glyph(cp).xadvance;
    if (!load_fallback()) return 0;
    if (auto it = cached_.find(cp); it != cached_.end()) return it->second.advance;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&fallback_, static_cast<int>(cp), &adv, &lsb);
    return adv * fallback_scale_;
}

float Glyphs::text_width(std::string_view s, float scale) {
    float w = 0;
    for (size_t i = 0; i < s.size();)
        w += advance(next_code_point(s, i)) * scale;
    return w;
}

const Glyphs::CachedGlyph& Glyphs::fallback_glyph(uint32_t cp) {
    auto [it, added] = cached_.try_emplace(cp);
    CachedGlyph& g = it->second;
    if (!added) return g;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&fallback_, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * fallback_scale_;
    int glyph = stbtt_FindGlyphIndex(&fallback_, static_cast<int>(cp));
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBox(&fallback_, glyph, fallback_scale_, fallback_scale_, &ix0, &iy0, &ix1,
                            &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (glyph == 0 || w <= 0 || h <= 0) return g;
    // Shelves left to right, top to bottom, a pixel apart so filtering never bleeds.
    if (shelf_x_ + w + 1 > kFontTex) {
        shelf_x_ = 0;
        shelf_y_ += shelf_h_ + 1;
        shelf_h_ = 0;
    }
    if (shelf_y_ + h + 1 > kAtlas) {
        if (!told_full_)
            log_error("font: no room left for more glyphs; further new characters are not drawn");
        told_full_ = true;
        return g;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&fallback_, bitmap.data(), w, h, w, fallback_scale_, fallback_scale_,
                          glyph);
    if (!fallback_tex_) {
        glGenTextures(1, &fallback_tex_);
        glBindTexture(GL_TEXTURE_2D, fallback_tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kFontTex, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        clear_texture(fallback_tex_, kFontTex, kAtlas, GL_RED);
    }
    glBindTexture(GL_TEXTURE_2D, fallback_tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x_, shelf_y_, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g = {float(ix0),
         float(iy0),
         float(ix1),
         float(iy1),
         g.advance,
         float(shelf_x_) / kFontTex,
         float(shelf_y_) / kAtlas,
         float(shelf_x_ + w) / kFontTex,
         float(shelf_y_ + h) / kAtlas,
         true};
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h);
    return g;
}

bool Glyphs::glyph(uint32_t cp, float& pen, GlyphQuad& q) {
    if (cp >= 256) {
        if (!load_fallback()) {
            if (!told_no_fallback_)
                log_error(
                    "font: no fallback font fonts/wqy-microhei; text beyond Latin-1 is not drawn");
            told_no_fallback_ = true;
            return false;
        }
        const CachedGlyph& g = fallback_glyph(cp);
        q = {pen + g.x0, g.y0, pen + g.x1, g.y1, g.s0, g.t0, g.s1, g.t1, fallback_tex_};
        pen += g.advance;
        return g.drawn;
    }
    latin_glyph(cp);
    stbtt_aligned_quad a;
    float y = 0;
    stbtt_GetPackedQuad(latin_.data(), kFontTex, kAtlas, static_cast<int>(cp - 32), &pen, &y, &a,
                        0);
    q = {a.x0, a.y0, a.x1, a.y1, a.s0, a.t0, a.s1, a.t1, latin_tex_};
    return true;
}

}  // namespace platform::gles3
