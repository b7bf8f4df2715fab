// Text entry in the browser: the page's key events give the typed characters and the
// editing keys (web_backend.cpp) while an input field has the focus, so there is no system
// text input to switch here.
#include "platform/backend/sdl/text_entry.h"

namespace platform::sdl {

TextEntry::TextEntry(Engine& engine) : engine_(engine), main_thread_(std::this_thread::get_id()) {}

TextEntry::~TextEntry() = default;

void TextEntry::update() {}

}  // namespace platform::sdl
