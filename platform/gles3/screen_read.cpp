// The GL read-back of a frame into a picture.
#include "platform/gles3/screen_read.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace platform::gles3 {

Texture read_screen(int width, int height) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    Texture t(width, height);
    for (int y = 0; y < height; ++y)  // GL rows start at the bottom, like Texture's pixel()
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rows[(static_cast<size_t>(y) * width + x) * 4];
            t.set_pixel(x, y, Color::from_bytes(p[0], p[1], p[2], 255));
        }
    return t;
}

}  // namespace platform::gles3
