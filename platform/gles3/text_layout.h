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
    // One line of text in `r`; returns where the pen ends (for a caret).
    float line(std::string_view s, float font_size, TextAlign align, Color c, const Rect& r,
               bool shrink_to_fit);
    void text(const Text& t, const Rect& r, float alpha);
    void field(const InputField& f, const Rect& r, float alpha);

  private:
    UiBatch& ui_;
    Glyphs& glyphs_;
};

}  // namespace platform::gles3
