// Lines of text and input fields as glyph quads in the UI batch.
#include "platform/gles3/text_layout.h"

#include <algorithm>

namespace platform::gles3 {

float TextLayout::line(std::string_view s, float font_size, TextAlign align, Color c, const Rect& r,
                       bool shrink_to_fit, GLuint icon) {
    float scale = font_size / kBakePx;
    // The icon's side and the gap after it, in font units (they shrink with the text); the gap
    // keeps the icon clear of the letters' rim.
    const float side = icon ? kBakePx * 0.95f : 0, gap = icon ? kBakePx * 0.45f : 0;
    float width = glyphs_.text_width(s, scale) + (side + gap) * scale;
    if (shrink_to_fit && width > r.size().x && width > 0) {  // rather than spill out
        scale *= r.size().x / width;
        width = r.size().x;
    }
    float x = align == TextAlign::Left    ? r.min.x
              : align == TextAlign::Right ? r.max.x - width
                                          : r.center().x - width * 0.5f;
    if (icon) {
        const float h = side * scale, y = r.center().y;
        if (icon != kIconSpace)
            ui_.quad({{x, y - h * 0.5f}, {x + h, y + h * 0.5f}}, 0, 4, Color{1, 1, 1, c.a},
                     Rect{{0, 1}, {1, 0}}, icon);
        x += (side + gap) * scale;
    }
    float baseline = r.center().y - (glyphs_.ascent() + glyphs_.descent()) * 0.5f * scale;
    float pen = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = next_code_point(s, i);
        if (cp < 32) continue;
        GlyphQuad q;
        if (!glyphs_.glyph(cp, pen, q)) continue;
        // Glyph rows run down from the baseline; canvas points run up.
        Rect at{{x + q.x0 * scale, baseline - q.y1 * scale},
                {x + q.x1 * scale, baseline - q.y0 * scale}};
        ui_.glyph(at, Rect{{q.s0, q.t1}, {q.s1, q.t0}}, c, q.texture);
    }
    return x + width;
}

void TextLayout::text(const Text& t, const Rect& r, float alpha, GLuint icon) {
    if (t.text.empty()) return;
    Color c = t.color;
    c.a *= alpha;
    if (t.outline_width > 0 && t.outline.a > 0) {
        // The letters in the rim's colour all round under them: eight copies a rim apart.
        Color rim = t.outline;
        rim.a *= alpha;
        const float w = t.outline_width, d = w * 0.7071f;
        const Vector2 offsets[] = {{w, 0}, {-w, 0}, {0, w},  {0, -w},
                                   {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (Vector2 o : offsets)
            line(t.text, t.font_size, t.alignment, rim, {r.min + o, r.max + o}, true,
                 icon ? kIconSpace : 0);
    }
    line(t.text, t.font_size, t.alignment, c, r, true, icon);
}

void TextLayout::field(const InputField& f, const Rect& r, float alpha) {
    Rect inner{{r.min.x + f.padding, r.min.y}, {r.max.x - f.padding, r.max.y}};
    float room = inner.size().x, scale = f.font_size / kBakePx;
    Color c = f.text_color;
    c.a *= alpha;
    float end = inner.min.x;
    if (!f.text.empty()) {
        // What does not fit scrolls out on the left: the end being typed stays in view.
        std::string_view shown = f.text;
        float width = glyphs_.text_width(shown, scale);
        while (!shown.empty() && width > room) {
            size_t i = 0;
            next_code_point(shown, i);
            width -= glyphs_.text_width(shown.substr(0, i), scale);
            shown.remove_prefix(i);
        }
        end = line(shown, f.font_size, TextAlign::Left, c, inner, false);
    } else if (!f.placeholder.empty()) {
        Color dim = c;
        dim.a *= 0.45f;
        line(f.placeholder, f.font_size, TextAlign::Left, dim, inner, true);
    }
    if (f.caret_visible()) {
        float h = (glyphs_.ascent() - glyphs_.descent()) * scale,
              w = std::max(2.0f, f.font_size * 0.07f);
        float x = std::min(end + w * 0.5f, r.max.x - w);
        float y = r.center().y;
        ui_.quad({{x, y - h * 0.5f}, {x + w, y + h * 0.5f}}, 0, 0, c);
    }
}

}  // namespace platform::gles3
