// Draws the render model and the UI model with OpenGL ES 3.0: meshes instanced and grouped
// by kind (a level is a handful of draw calls), particles as billboards, trails as ribbons,
// a gradient sky, soft contact shadows, and the UI as rounded quads, pictures and text in
// one batch per canvas, broken only where the picture changes. A frame is drawn again only
// where it differs from the one before. Used by every backend that draws with GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/system.h"

namespace platform::gles3 {

struct Damage;

class Renderer : public System {
  public:
    // Needs a current GL context. Nothing (and `error`) when a shader or the font fails.
    static std::unique_ptr<Renderer> create(Engine& engine, std::string& error);
    ~Renderer() override;

    // The size of the framebuffer drawn to by render().
    void set_target_size(int width, int height);
    // Draws the frame into a picture kept from frame to frame (the screen itself where it
    // keeps its pixels, else a framebuffer of the renderer's own, copied to the bound one).
    // The world under the UI is kept in a layer of its own. Only the rectangles where what
    // is drawn changed since the last frame are drawn again, with everything that reaches
    // into them: a renderer's place, mesh, colour or presence, trails and particles wherever
    // they are and were, in the world; a UI element's look or drawing order on the screen,
    // over the world copied back from its layer. A camera, sky or size change, or changes
    // over half the screen, draw it whole.
    void render() override;
    // Draws one whole frame of the given size into the bound framebuffer. When that is where
    // render() keeps its picture, the next render() draws whole.
    void draw(int width, int height);
    // On (the default): render() draws only what changed. Off: every frame is drawn whole.
    void set_partial_redraw(bool on);
    // Samples a pixel of the world (the scene under the UI) is drawn with, for smooth edges;
    // 0 (the default) for one. The UI smooths its own edges. smoothing() is what the driver
    // gave (0 until the first frame).
    void set_smoothing(int samples);
    int smoothing() const;
    // True where the screen shows what was drawn on it until it is drawn over, presenting
    // included (an offscreen pbuffer, a window that preserves its buffer): render() then
    // composes the changes straight on it, with no picture of its own to copy whole. Nothing
    // else may draw on the screen between frames.
    void set_screen_keeps_pixels(bool kept);

    struct Stats {
        int draw_calls = 0;  // of the whole frame
        int triangles = 0;
        // The rectangles the last frame was drawn again in; -1: whole, 0: nothing changed.
        int regions = 0;
        int64_t redrawn_pixels = 0;
    };
    const Stats& stats() const { return stats_; }
    // Pictures held on the GPU; a picture's copy is freed once nobody holds its texture.
    size_t texture_count() const;
    // Shader programs made so far: each is made the first time a frame draws with it.
    size_t program_count() const;
    // Of those, the ones loaded as linked binaries kept in the data folder
    // (gl_programs.bin, beside the store) by an earlier run on the same driver.
    size_t programs_loaded() const;

  private:
    explicit Renderer(Engine& engine);
    // Composes the frame on `target` from the world's layer and the UI where `damage` says.
    void compose(const Damage& damage, unsigned target);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    int width_ = 1, height_ = 1;
    bool partial_ = true;
    bool screen_keeps_pixels_ = false;
    Stats stats_;
};

}  // namespace platform::gles3
