// The renderer: the GL resources, and each frame gathered, compared with the kept picture
// and drawn where it changed.
#include "platform/gles3/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/gles3/frame.h"
#include "platform/gles3/glyphs.h"
#include "platform/gles3/meshes.h"
#include "platform/gles3/paint.h"
#include "platform/gles3/redraw_regions.h"
#include "platform/gles3/scene_walk.h"
#include "platform/gles3/shaders.h"
#include "platform/gles3/textures.h"
#include "platform/log.h"

namespace platform::gles3 {

struct Renderer::Impl {
    Programs programs;
    Meshes meshes;
    Textures textures;
    Glyphs glyphs;
    Painter painter;
    Frame frame;

    // The picture kept between frames of render(), and what it shows.
    struct Kept {
        GLuint fbo = 0, color = 0, depth = 0;  // the framebuffer of our own, when one is needed
        int fbo_width = 0, fbo_height = 0;
        int failed_width = 0, failed_height = 0;  // a size the driver would not make
        GLuint target = 0;  // where the picture is: that framebuffer, or the screen
        int width = 0, height = 0;
        Shown shown;
    } kept;

    // `programs_file`: where linked programs are kept between runs (none when empty).
    bool init(const Resources& res, const std::filesystem::path& programs_file,
              std::string& error) {
        programs.open(programs_file);
        // Every frame draws the UI: its program is made now, so that a driver that cannot
        // build it fails here, with the reason.
        // (that of plain shapes; those of text and pictures are made on first use).
        if (!programs.make(Program::UiShape, error)) return false;
        textures.init();
        meshes.init();
        painter.init();
        return glyphs.init(res, error);
    }
    // Gathers the frame of the engine's render model and UI at that size, and uploads what
    // every part of it shares.
    void collect(Engine& engine, int width, int height) {
        gles3::collect(engine, width, height, meshes, textures, glyphs, frame);
        painter.upload(frame);
    }
    // Draws the gathered frame into the bound framebuffer: all of it, or (with `clip`) only
    // what falls into that rectangle, which is cleared first.
    void paint(const PixelRect* clip) { painter.paint(frame, clip, programs, meshes, glyphs); }
    // The rectangles where this frame differs from the kept picture; true when it must be
    // drawn whole. Makes the frame the kept picture's description.
    bool damage(std::vector<PixelRect>& out);
    // The kept picture's framebuffer at the frame's size; false when it cannot be made.
    bool keep_target();
    // After each frame: what nobody holds is freed, programs built in it are kept on disk.
    void end_frame() {
        textures.free_unused();
        meshes.free_unused();
        programs.flush();
    }
    Stats stats() const { return {frame.draw_calls, frame.triangles}; }
};

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(Engine& engine, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer(engine));
    // Beside the settings store: the game's own data folder (none for a store in memory,
    // whose path names no folder).
    std::filesystem::path data = engine.store().path().parent_path();
    std::filesystem::path programs = data.empty() ? data : data / "gl_programs.bin";
    if (!r->impl_->init(engine.resources(), programs, error)) return nullptr;
    return r;
}

size_t Renderer::texture_count() const {
    return impl_->textures.count();
}

size_t Renderer::programs_loaded() const {
    return impl_->programs.loaded();
}

size_t Renderer::program_count() const {
    return impl_->programs.count();
}

void Renderer::set_target_size(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

void Renderer::set_partial_redraw(bool on) {
    partial_ = on;
    impl_->kept.shown.valid = false;
}

void Renderer::set_screen_keeps_pixels(bool kept) {
    screen_keeps_pixels_ = kept;
    impl_->kept.shown.valid = false;
}

void Renderer::render() {
    Impl& g = *impl_;
    GLint screen = 0, samples = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // A multisampled screen is drawn whole: a picture of our own would lose its smoothing,
    // and a blit cannot write into a multisampled framebuffer.
    if (!partial_ || samples > 0) {
        g.kept.shown.valid = false;
        return draw(width_, height_);
    }
    g.collect(engine_, width_, height_);
    stats_ = g.stats();
    std::vector<PixelRect> regions;
    bool whole = g.damage(regions);
    GLuint target = static_cast<GLuint>(screen);
    bool own = !screen_keeps_pixels_;
    if (own) {
        if (!g.keep_target()) {  // no framebuffer of our own: every frame drawn whole
            g.kept.shown.valid = false;
            g.paint(nullptr);
            g.end_frame();
            return;
        }
        target = g.kept.fbo;
    }
    Impl::Kept& k = g.kept;
    whole = whole || k.target != target || k.width != width_ || k.height != height_;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (whole) {
        g.paint(nullptr);
        stats_.regions = -1;
        stats_.redrawn_pixels = int64_t(width_) * height_;
    } else {
        for (const PixelRect& r : regions) {
            g.paint(&r);
            stats_.redrawn_pixels += r.area();
        }
        stats_.regions = static_cast<int>(regions.size());
    }
    k.shown.valid = true;
    k.target = target;
    k.width = width_;
    k.height = height_;
    if (own) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screen));
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    g.end_frame();
}

void Renderer::draw(int width, int height) {
    Impl& g = *impl_;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (static_cast<GLuint>(bound) == g.kept.target) g.kept.shown.valid = false;  // drawn over
    g.collect(engine_, width, height);
    stats_ = g.stats();
    stats_.regions = -1;
    stats_.redrawn_pixels = int64_t(width) * height;
    g.paint(nullptr);
    g.end_frame();
}

bool Renderer::Impl::keep_target() {
    Kept& k = kept;
    if (k.fbo && k.fbo_width == frame.width && k.fbo_height == frame.height) return true;
    // A size the driver refused is not asked for again until the size changes.
    if (!k.fbo && k.failed_width == frame.width && k.failed_height == frame.height) return false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (k.fbo) {
        glDeleteFramebuffers(1, &k.fbo);
        glDeleteRenderbuffers(1, &k.color);
        glDeleteRenderbuffers(1, &k.depth);
        k.fbo = k.color = k.depth = 0;
        k.shown.valid = false;
    }
    glGenFramebuffers(1, &k.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glGenRenderbuffers(1, &k.color);
    glBindRenderbuffer(GL_RENDERBUFFER, k.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frame.width, frame.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, k.color);
    glGenRenderbuffers(1, &k.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, k.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame.width, frame.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, k.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!ok) {
        k.failed_width = frame.width;
        k.failed_height = frame.height;
        log_error("cannot make a " + std::to_string(frame.width) + "x" +
                  std::to_string(frame.height) + " framebuffer; every frame is drawn whole");
        glDeleteFramebuffers(1, &k.fbo);
        glDeleteRenderbuffers(1, &k.color);
        glDeleteRenderbuffers(1, &k.depth);
        k.fbo = k.color = k.depth = 0;
        return false;
    }
    k.fbo_width = frame.width;
    k.fbo_height = frame.height;
    return true;
}
bool Renderer::Impl::damage(std::vector<PixelRect>& out) {
    const Frame& f = frame;
    Shown now;
    for (const auto& bucket : f.meshes)
        for (const Placed& p : bucket)
            now.scene.push_back({p.key, p.rect});
    for (const Placed& p : f.custom)
        now.scene.push_back({p.key, p.rect});
    for (const Placed& p : f.shadows)
        now.scene.push_back({p.key, p.rect});
    now.effects = f.effects;
    now.ui = f.ui_items;
    now.view = f.view;
    return changed_regions(kept.shown, std::move(now), f.width, f.height, out);
}

}  // namespace platform::gles3
