// The scene walk: gathers a frame of the engine's render model and UI, uploading the
// pictures, meshes and glyphs it meets the first time.
#pragma once

#include "platform/engine.h"
#include "platform/gles3/frame.h"
#include "platform/gles3/glyphs.h"
#include "platform/gles3/meshes.h"
#include "platform/gles3/textures.h"

namespace platform::gles3 {

// Fills `f` with what a frame of `width` x `height` draws.
void collect(Engine& engine, int width, int height, Meshes& meshes, Textures& textures,
             Glyphs& glyphs, Frame& f);

}  // namespace platform::gles3
