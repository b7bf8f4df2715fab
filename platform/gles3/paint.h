// The GL paint: draws a gathered frame, whole or only what falls into one rectangle of the
// screen, with the buffers every frame streams its vertices through.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "platform/gles3/frame.h"
#include "platform/gles3/glyphs.h"
#include "platform/gles3/meshes.h"
#include "platform/gles3/redraw_regions.h"
#include "platform/gles3/shaders.h"

namespace platform::gles3 {

// Of the UI, the elements a paint draws: those from `from` up to `to` in drawing order.
struct UiItems {
    uint32_t from = 0, to = UINT32_MAX;
};

class Painter {
  public:
    // Makes the vertex arrays and buffers; needs a current GL context.
    void init();
    // What every part of the frame draws alike goes up once, before the first paint of it.
    void upload(const Frame& f);
    // What a paint draws: the world under the UI (the sky or clear colour first), the UI
    // over what the framebuffer holds, or both.
    enum class Part { World, Ui, All };
    // Draws that part of the frame into the bound framebuffer: all of it, or (with `clip`)
    // only what falls into that rectangle, which the world clears first.
    void paint(const Frame& f, const PixelRect* clip, Part part, Programs& programs,
               const Meshes& meshes, const Glyphs& glyphs, UiItems items = {});

  private:
    void paint_world(const Frame& f, const PixelRect* clip, Programs& programs,
                     const Meshes& meshes);
    void paint_ui(const Frame& f, Programs& programs, const Glyphs& glyphs, UiItems items);

    GLuint quad_vao_ = 0, quad_vbo_ = 0, particle_instances_ = 0;
    GLuint flat_vao_ = 0, flat_vbo_ = 0;
    GLuint ui_vao_ = 0, ui_vbo_ = 0, sky_vao_ = 0;
    std::vector<Instance> staging_;
};

}  // namespace platform::gles3
