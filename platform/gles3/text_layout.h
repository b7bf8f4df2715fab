// Text laid out into the UI batch: a line aligned in its rectangle, shrunk to fit, and an
// input field's text, placeholder and caret.
#pragma once

#include <string_view>

#include "platform/gles3/glyphs.h"
#include "platform/gles3/ui_batch.h"
#include "platform/ui.h"

namespace platform::gles3 {

class TextLayout {
  public:
    TextLayout(UiBatch& ui, Glyphs& glyphs) : ui_(ui), glyphs_(glyphs) {}
    // One line of text in `r`; returns where the pen ends (for a caret). With `icon` (a
    // picture, or kIconSpace for only its room), a square picture a line high goes before it
    // and the two are aligned as one.
    float line(std::string_view s, float font_size, TextAlign align, Color c, const Rect& r,
               bool shrink_to_fit, GLuint icon = 0);
    // `icon`: the picture of the text's icon, when it has one.
    void text(const Text& t, const Rect& r, float alpha, GLuint icon = 0);
    static constexpr GLuint kIconSpace = ~GLuint{0};
    void field(const InputField& f, const Rect& r, float alpha);

  private:
    UiBatch& ui_;
    Glyphs& glyphs_;
};

}  // namespace platform::gles3
