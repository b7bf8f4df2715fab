// The renderer: the GL resources, and each frame gathered, compared with the kept picture
// and drawn where it changed.
#include "platform/gles3/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdint>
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

    // What render() keeps between frames, and what it shows.
    struct Kept {
        // When edges are smoothed: the world without the UI, multisampled in a framebuffer of
        // our own, and resolved where it changed into the picture under the UI that moves
        // (one sample a pixel, with the still UI over it). Where only the UI above changed,
        // that picture is copied back instead of the world and the still UI drawn.
        GLuint world = 0, world_color = 0, world_depth = 0;
        GLuint under = 0, under_color = 0;
        Under held;  // what `under` holds
        UnderPlan plan;
        int width = 0, height = 0, samples = 0, asked = 0;
        bool world_to_screen = false;  // made for copying straight to the screen
        // Where the screen forgets its pixels: the composed picture, copied to it whole.
        GLuint picture = 0, picture_color = 0, picture_depth = 0;
        int failed_width = 0, failed_height = 0;  // a size the driver would not make
        bool made = false;                        // whatever of the above is needed
        GLuint target = 0;                        // where the picture was last composed
        bool layer_behind = false;  // the last frame went straight on: the layer is older
        Shown shown;
    } kept;
    int smoothing = 0;  // samples asked for the world's edges

    // `programs_file`: where linked programs are kept between runs (none when empty).
    bool init(const Resources& res, const std::filesystem::path& programs_file,
              std::string& error) {
        programs.open(programs_file);
        // Every frame draws the UI: its programs for plain shapes are made now, so that a
        // driver that cannot build them fails here, with the reason (those of text and
        // pictures are made on first use).
        if (!programs.make(Program::UiShape, error) || !programs.make(Program::UiFlat, error))
            return false;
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
    // Draws that part of the gathered frame into the bound framebuffer: all of it, or (with
    // `clip`) only what falls into that rectangle.
    void paint(const PixelRect* clip, Painter::Part part = Painter::Part::All, UiItems items = {}) {
        painter.paint(frame, clip, part, programs, meshes, glyphs, items);
    }
    // Where this frame differs from the kept picture. Makes the frame its description.
    void damage(Damage& out);
    // The framebuffers of our own at the frame's size, for the bound screen that keeps its
    // pixels or not: the world's layer when smoothed, and a picture of its own where the
    // screen forgets. False when they cannot be made.
    bool keep_layers(bool screen_keeps_pixels);
    void free_layers();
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

void Renderer::set_smoothing(int samples) {
    impl_->smoothing = std::max(0, samples);
    impl_->kept.shown.valid = false;
}

int Renderer::smoothing() const {
    return impl_->kept.world ? impl_->kept.samples : 0;
}

void Renderer::render() {
    Impl& g = *impl_;
    Impl::Kept& k = g.kept;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const GLuint screen = static_cast<GLuint>(bound);
    g.collect(engine_, width_, height_);
    stats_ = g.stats();
    const bool kept = g.keep_layers(screen_keeps_pixels_);
    // Whether the picture under the moving UI is as the last frame left it: the plan below
    // takes it up either way.
    const bool under_kept = k.held.valid;
    Damage d;
    g.damage(d);
    k.held.valid = false;  // unless composed below
    if (!kept) {
        // No framebuffer of our own: every frame drawn whole, straight on the screen.
        k.shown.valid = false;
        g.paint(nullptr);
        stats_.regions = -1;
        stats_.redrawn_pixels = int64_t(width_) * height_;
        g.end_frame();
        return;
    }
    const GLuint target = screen_keeps_pixels_ ? screen : k.picture;
    k.shown.valid = true;
    if (!partial_ || k.target != target) d.whole = true;
    if (!k.world) {
        // One sample a pixel: where anything changed, the world and the UI over it.
        const PixelRect all{0, 0, width_, height_};
        const bool whole = d.whole || d.world_whole;
        const std::vector<PixelRect> rects = whole ? std::vector<PixelRect>{all} : d.screen;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        for (const PixelRect& r : rects) {
            g.paint(whole ? nullptr : &r);
            stats_.redrawn_pixels += r.area();
        }
        stats_.regions = whole ? -1 : static_cast<int>(rects.size());
    } else if (d.world_whole) {
        // The world drawn again whole (the camera moving, most of it changing) goes straight
        // on with one sample a pixel: resolving a multisampled picture costs more than the
        // world itself, and in motion its edges are not what the eye follows. The first frame
        // after draws the layer whole again, smoothed.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        g.paint(nullptr);
        k.layer_behind = true;
        stats_.regions = -1;
        stats_.redrawn_pixels = int64_t(width_) * height_;
    } else {
        if (!partial_ || k.layer_behind || !under_kept) d.world_whole = d.whole = true;
        k.layer_behind = false;
        k.held.valid = true;
        compose(d, target);
    }
    k.target = target;
    if (!screen_keeps_pixels_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.picture);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    g.end_frame();
}

void Renderer::compose(const Damage& d, unsigned target) {
    Impl& g = *impl_;
    Impl::Kept& k = g.kept;
    const UnderPlan& plan = k.plan;
    const bool whole = d.whole || d.world_whole;
    // The world where it changed, into its layer.
    glBindFramebuffer(GL_FRAMEBUFFER, k.world);
    if (d.world_whole) {
        g.paint(nullptr, Painter::Part::World);
    } else {
        for (const PixelRect& r : d.world)
            g.paint(&r, Painter::Part::World);
    }
    // Under the moving UI, where the world changed or elements came out of it: the world
    // resolved into it, with the still UI over it. One rectangle after the other: where two
    // overlap, the second starts again from the world, so nothing is blended twice.
    const PixelRect all{0, 0, width_, height_};
    std::vector<PixelRect> under{all};
    if (!whole) {
        under = d.world;
        under.insert(under.end(), plan.redraw.begin(), plan.redraw.end());
    }
    const UiItems still{0, whole ? plan.split : plan.added_from};
    for (const PixelRect& r : under) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.world);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, k.under);
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, k.under);
        g.paint(whole ? nullptr : &r, Painter::Part::Ui, still);
    }
    // The elements that stayed as they were long enough join it.
    if (!whole && !plan.added.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, k.under);
        g.paint(&plan.added, Painter::Part::Ui, {plan.added_from, plan.split});
    }
    // Then the screen where anything changed: that picture copied onto it and the moving UI
    // drawn over it.
    const std::vector<PixelRect> rects = d.whole ? std::vector<PixelRect>{all} : d.screen;
    for (const PixelRect& r : rects) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.under);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        g.paint(d.whole ? nullptr : &r, Painter::Part::Ui, {plan.split, UINT32_MAX});
    }
    stats_.regions = d.whole ? -1 : static_cast<int>(rects.size());
    for (const PixelRect& r : rects)
        stats_.redrawn_pixels += r.area();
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

void Renderer::Impl::free_layers() {
    Kept& k = kept;
    glDeleteFramebuffers(1, &k.world);
    glDeleteRenderbuffers(1, &k.world_color);
    glDeleteRenderbuffers(1, &k.world_depth);
    glDeleteFramebuffers(1, &k.under);
    glDeleteRenderbuffers(1, &k.under_color);
    glDeleteFramebuffers(1, &k.picture);
    glDeleteRenderbuffers(1, &k.picture_color);
    glDeleteRenderbuffers(1, &k.picture_depth);
    k.world = k.world_color = k.world_depth = k.under = k.under_color = 0;
    k.picture = k.picture_color = k.picture_depth = 0;
    k.held.valid = false;
    k.made = false;
    k.target = 0;
    k.shown.valid = false;
}

namespace {

// A renderbuffer of `samples` (0: one) attached to the bound framebuffer.
GLuint attach(GLenum attachment, GLenum format, int samples, int width, int height) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
    return rb;
}

}  // namespace

bool Renderer::Impl::keep_layers(bool screen_keeps_pixels) {
    Kept& k = kept;
    const int w = frame.width, h = frame.height;
    if (k.made && k.width == w && k.height == h && k.world_to_screen == screen_keeps_pixels &&
        k.asked == smoothing)
        return true;
    // A size the driver refused is not asked for again until the size changes.
    if (!k.made && k.failed_width == w && k.failed_height == h) return false;
    GLint screen = 0, max_samples = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    free_layers();
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    int samples = std::min(smoothing, static_cast<int>(max_samples));
    auto complete = [] {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    auto make = [&] {
        bool ok = true;
        if (!screen_keeps_pixels) {  // with a depth buffer: the world may go straight on it
            glGenFramebuffers(1, &k.picture);
            glBindFramebuffer(GL_FRAMEBUFFER, k.picture);
            k.picture_color = attach(GL_COLOR_ATTACHMENT0, GL_RGBA8, 0, w, h);
            k.picture_depth = attach(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, 0, w, h);
            ok = complete();
        }
        if (ok && samples > 0) {
            glGenFramebuffers(1, &k.world);
            glBindFramebuffer(GL_FRAMEBUFFER, k.world);
            k.world_color = attach(GL_COLOR_ATTACHMENT0, GL_RGBA8, samples, w, h);
            k.world_depth = attach(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24, samples, w, h);
            ok = complete();
            if (ok) {  // resolved into one of the same format, as a resolve must be
                glGenFramebuffers(1, &k.under);
                glBindFramebuffer(GL_FRAMEBUFFER, k.under);
                k.under_color = attach(GL_COLOR_ATTACHMENT0, GL_RGBA8, 0, w, h);
                ok = complete();
            }
            if (ok) {
                // The driver has the last word on whether the copies can go where they must.
                while (glGetError() != GL_NO_ERROR) {
                }
                glBindFramebuffer(GL_READ_FRAMEBUFFER, k.world);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, k.under);
                glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, k.under);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER,
                                  screen_keeps_pixels ? static_cast<GLuint>(screen) : k.picture);
                glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                ok = glGetError() == GL_NO_ERROR;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
        if (!ok) free_layers();
        return ok;
    };
    bool made = make();
    if (!made && samples > 0) {
        log_error("renderer: cannot keep a " + std::to_string(samples) +
                  "-sample picture of the world; its edges are not smoothed");
        samples = 0;
        made = make();
    }
    if (!made) {
        k.failed_width = w;
        k.failed_height = h;
        log_error("cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                  " framebuffer; every frame is drawn whole");
        return false;
    }
    k.made = true;
    k.width = w;
    k.height = h;
    k.samples = samples;
    k.asked = smoothing;
    k.world_to_screen = screen_keeps_pixels;
    return true;
}

void Renderer::Impl::damage(Damage& out) {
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
    // The picture under the moving UI is kept only beside the smoothed world's layer.
    if (kept.world) plan_under(kept.held, kept.shown.ui, now.ui, f.width, f.height, kept.plan);
    changed_regions(kept.shown, std::move(now), f.width, f.height, out);
}

}  // namespace platform::gles3
