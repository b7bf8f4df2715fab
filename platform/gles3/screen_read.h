// Reads a drawn frame back from the GPU, for screen captures.
#pragma once

#include "platform/texture.h"

namespace platform::gles3 {

// The bound framebuffer's pixels from its corner up to `width` x `height`, opaque.
Texture read_screen(int width, int height);

}  // namespace platform::gles3
