// Draws the render model and the UI model with OpenGL ES 3.0: meshes instanced and grouped
// by kind (a level is a handful of draw calls), particles as billboards, trails as ribbons,
// a gradient sky, soft contact shadows, and the UI as rounded quads, pictures and text in
// one batch per canvas, broken only where the picture changes. Also switches the system's
// text input on while an input field is focused.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/system.h"

namespace platform::sdl {

class Renderer : public System {
  public:
    // Needs a current GL context. Nothing (and `error`) when a shader or the font fails.
    static std::unique_ptr<Renderer> create(Engine& engine, std::string& error);
    ~Renderer() override;

    // The size of the framebuffer drawn to by render().
    void set_target_size(int width, int height);
    void render() override;
    // Draws one frame into the bound framebuffer of the given size.
    void draw(int width, int height);

    struct Stats {
        int draw_calls = 0;
        int triangles = 0;
    };
    const Stats& stats() const { return stats_; }
    // Pictures held on the GPU; a picture's copy is freed once nobody holds its texture.
    size_t texture_count() const;
    // Shader programs made so far: each is compiled the first time a frame draws with it.
    size_t program_count() const;

  private:
    explicit Renderer(Engine& engine);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    int width_ = 1, height_ = 1;
    Stats stats_;
};

}  // namespace platform::sdl
