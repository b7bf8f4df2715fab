// WebGL 2 context, canvas size, page events and the data folder's copy in the browser.
#include "platform/backend/web/web_backend.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/backend/web/web_audio.h"
#include "platform/frame_readout.h"
#include "platform/frame_timing.h"
#include "platform/gles3/renderer.h"
#include "platform/gles3/screen_read.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace platform::web {

namespace {

// clang-format off
// The page's copy of the data folder: FS.syncfs to IndexedDB, one at a time; a request
// while one runs starts another when it ends. `Module.mmSynced` counts the finished ones.
EM_JS(void, mm_sync_data, (), {
    if (!Module.mmSyncReady) return;
    if (Module.mmSyncing) {
        // A flag rather than a count: however many requests arrive during one copy, a single
        // further copy picks up all their changes.
        Module.mmSyncAgain = true;
        return;
    }
    Module.mmSyncing = true;
    FS.syncfs(
        false, function(err) {
            // Cleared before the restart below; otherwise the new call would find a copy still
            // marked as running, set the flag again and never start.
            Module.mmSyncing = false;
            if (err)
                console.warn('mowmaze: saving to browser storage failed: ' + err);
            else
                Module.mmSynced = (Module.mmSynced || 0) + 1;
            // Reached after a failed copy too, so a waiting request is not lost with it.
            if (Module.mmSyncAgain) {
                Module.mmSyncAgain = false;
                _mm_sync_again();
            }
        });
});

EM_JS(void, mm_open_url, (const char* url), { window.open(UTF8ToString(url), '_blank'); });

// How far a phone's status bar, cut-out or home indicator (the page's
// env(safe-area-inset-*), read off a probe element) reaches into the canvas at edge `edge`
// (0 top, 1 bottom, 2 left, 3 right), in CSS pixels. Edge 0 reads the page; the others
// give what that read found.
EM_JS(double, mm_canvas_safe_inset, (const char* selector, int edge), {
    if (edge > 0) return Module.mmSafeInsets[edge];
    let probe = document.getElementById('mm-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'mm-safe-area';
        probe.style.cssText =
            'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
            'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    const s = getComputedStyle(probe);
    const c = document.querySelector(UTF8ToString(selector));
    const r = c ? c.getBoundingClientRect()
                : {top : 0, left : 0, bottom : innerHeight, right : innerWidth};
    Module.mmSafeInsets = [
        parseFloat(s.paddingTop) - r.top, parseFloat(s.paddingBottom) - (innerHeight - r.bottom),
        parseFloat(s.paddingLeft) - r.left, parseFloat(s.paddingRight) - (innerWidth - r.right)
    ].map((v) => Math.max(0, v || 0));
    return Module.mmSafeInsets[0];
});
// clang-format on

std::optional<Key> key_of(const EmscriptenKeyboardEvent& e) {
    std::string_view code = e.code;
    if (code == "Space") return Key::Space;
    if (code == "Escape") return Key::Escape;
    if (code == "Home") return Key::Home;
    if (code == "ArrowLeft") return Key::Left;
    if (code == "ArrowRight") return Key::Right;
    if (code == "ArrowUp") return Key::Up;
    if (code == "ArrowDown") return Key::Down;
    if (code == "KeyW") return Key::W;
    if (code == "KeyA") return Key::A;
    if (code == "KeyS") return Key::S;
    if (code == "KeyD") return Key::D;
    if (code == "Backspace") return Key::Backspace;
    if (code == "Enter" || code == "NumpadEnter") return Key::Return;
    if (code == "F3") return Key::F3;
    return std::nullopt;
}

// Whether a UI input field has the focus: typed characters are text for it.
bool typing(Engine& engine) {
    const UiSystem* ui = engine.system<UiSystem>();
    return ui && ui->focused_field() != nullptr;
}

}  // namespace

// C linkage keeps the name unmangled and KEEPALIVE stops the linker from dropping it: the callback
// in mm_sync_data reaches it from JavaScript as _mm_sync_again.
extern "C" EMSCRIPTEN_KEEPALIVE void mm_sync_again() {
    mm_sync_data();
}

void sync_data_folder() {
    mm_sync_data();
}

// Event positions come in CSS pixels of the canvas; the UI works in its drawing pixels.
struct Backend::Events {
    // Scales by drawing size over CSS size: on a canvas 400 CSS pixels wide with width_ at 800, x
    // = 100 becomes 200. The lower bound of 1 avoids a division by zero when the canvas has no
    // layout size.
    static Vector2 at(Backend& b, double x, double y) {
        double cw = 1, ch = 1;
        emscripten_get_element_css_size(b.canvas_.c_str(), &cw, &ch);
        return {float(x * b.width_ / std::max(cw, 1.0)), float(y * b.height_ / std::max(ch, 1.0))};
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& b = *static_cast<Backend*>(self);
        Input& in = Input::of(b.engine_);
        Vector2 p = at(b, e->targetX, e->targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                // Button 0 is the main one; the others stay with the browser.
                if (e->button != 0) return EM_FALSE;
                b.mouse_down_ = true;
                in.pointer({PointerEvent::Type::Down, 0, p});
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                // Moves count only during a press that began on the canvas, so hovering sends
                // nothing to the input.
                if (!b.mouse_down_) return EM_FALSE;
                in.pointer({PointerEvent::Type::Move, 0, p});
                return EM_TRUE;
            default:  // up, or the pointer left the canvas with the button held
                // Leaving the canvas already ended the press, so a later button release there must
                // not send a second Up.
                if (!b.mouse_down_) return EM_FALSE;
                b.mouse_down_ = false;
                in.pointer({PointerEvent::Type::Up, 0, p});
                return EM_TRUE;
        }
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& b = *static_cast<Backend*>(self);
        Input& in = Input::of(b.engine_);
        auto kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerEvent::Type::Down
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerEvent::Type::Move
                                                         : PointerEvent::Type::Up;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not cause this event. Without this test,
            // lifting one finger would send Up for those still resting on the screen.
            if (!t.isChanged) continue;
            // Touches get ids from 1 upwards because the mouse uses 0; identifier 1234 becomes
            // 235.
            in.pointer(
                {kind, 1 + static_cast<int>(t.identifier % 1000), at(b, t.targetX, t.targetY)});
        }
        return EM_TRUE;  // no mouse events made up from the touches, no scrolling
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto& b = *static_cast<Backend*>(self);
        Input& in = Input::of(b.engine_);
        bool text = typing(b.engine_);
        // Only key-down makes text, and combinations with Ctrl, Alt or Meta are left out so
        // shortcuts do not type. The length is in bytes, and one UTF-8 character takes at most
        // four.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && text && !e->ctrlKey && !e->metaKey && !e->altKey &&
            std::strlen(e->key) > 0 && std::strlen(e->key) <= 4 &&
            static_cast<unsigned char>(e->key[0]) >= 0x20) {
            // One character, as the keyboard layout made it ("ArrowLeft" and the like are
            // longer than any one character's UTF-8).
            bool one_char =
                std::strlen(e->key) == 1 || static_cast<unsigned char>(e->key[0]) >= 0x80;
            if (one_char) {
                in.text(e->key);
                // Returning here keeps a letter typed into a field from also pressing its game
                // key. Key-up events skip this branch, so a key held since before the field got
                // the focus is still released below.
                return EM_TRUE;
            }
        }
        std::optional<Key> k = key_of(*e);
        if (!k) return EM_FALSE;
        bool editing = *k == Key::Backspace || *k == Key::Return;
        // With no field focused, Backspace and Enter are left to the page.
        if (editing && !text) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_KEYUP)
            in.release(*k);
        else if (e->repeat)
            editing ? in.repeat(*k) : void();  // the mower's keys see no repeats
        else
            in.press(*k);
        return EM_TRUE;  // arrows and space do not scroll the page
    }
};

std::unique_ptr<Backend> Backend::open(Engine& engine, const BackendOptions&, std::string& error,
                                       const char* canvas) {
    std::unique_ptr<Backend> b(new Backend(engine));
    b->canvas_ = canvas;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE;  // the renderer keeps its own picture and redraws what changed
    attrs.alpha = EM_FALSE;
    // Captures read the frame back after it was shown.
    attrs.preserveDrawingBuffer = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attrs);
    if (context <= 0) {
        error = "this browser has no WebGL 2 (error " + std::to_string(context) + ")";
        return nullptr;
    }
    b->context_ = context;
    emscripten_webgl_make_context_current(context);
    b->fit_canvas();
    engine.app().set_url_opener([](const std::string& url) {
        mm_open_url(url.c_str());
        return true;
    });
    auto renderer = gles3::Renderer::create(engine, error);
    if (!renderer) return nullptr;
    b->renderer_ = renderer.get();
    engine.add_system(std::move(renderer));
    engine.display().set_size(b->width_, b->height_);
    b->renderer_->set_target_size(b->width_, b->height_);
    // The drawing buffer is preserved: it keeps what was drawn on it between frames.
    b->renderer_->set_screen_keeps_pixels(true);
    b->audio_ = WebAudio::open(Audio::of(engine));

    Backend* self = b.get();
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, &Events::mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, &Events::mouse);
    emscripten_set_mouseup_callback(canvas, self, EM_TRUE, &Events::mouse);
    emscripten_set_mouseleave_callback(canvas, self, EM_TRUE, &Events::mouse);
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, &Events::touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, &Events::touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, &Events::touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, &Events::touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Events::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, &Events::key);
    FrameReadout::of(engine);  // F3
    b->last_ms_ = emscripten_get_now();
    b->synced_commits_ = engine.store().commits();
    log_info(std::string("video: WebGL 2, ") +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return b;
}

// A null callback removes the handler registered for that target, which must happen before `self`
// dangles. The engine has to outlive this object, because closing the audio still calls into the
// engine's Audio.
Backend::~Backend() {
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseleave_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    audio_.reset();
    if (context_) emscripten_webgl_destroy_context(context_);
}

void Backend::fit_canvas() {
    double cw = 0, ch = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cw, &ch);
    double ratio = emscripten_get_device_pixel_ratio();
    // Rounded to whole pixels and at least 1: 375.5 CSS pixels at ratio 2 give 751, and a hidden
    // canvas gives 1 instead of an empty target.
    int w = std::max(1, static_cast<int>(std::lround(cw * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(ch * ratio)));
    // Assigning a canvas size clears its drawing buffer even when the value is the same, which
    // would wipe the picture the renderer counts on keeping. Hence only a real change gets
    // through.
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    }
}

void Backend::follow_safe_insets() {
    const double ratio = emscripten_get_device_pixel_ratio();
    Insets in;
    float* edges[] = {&in.top, &in.bottom, &in.left, &in.right};
    for (int e = 0; e < 4; ++e)
        *edges[e] = static_cast<float>(mm_canvas_safe_inset(canvas_.c_str(), e) * ratio);
    if (in.top == insets_.top && in.bottom == insets_.bottom && in.left == insets_.left &&
        in.right == insets_.right)
        return;
    insets_ = in;
    engine_.display().set_safe_insets(in);
    log_info("page: safe insets " + std::to_string(std::lround(in.top)) + ", " +
             std::to_string(std::lround(in.bottom)) + ", " + std::to_string(std::lround(in.left)) +
             ", " + std::to_string(std::lround(in.right)) + " px (top, bottom, left, right)");
}

bool Backend::begin_frame() {
    engine_.frame_timing().frame_starts();
    fit_canvas();
    // A phone turned, a page zoomed: the insets are read again twice a second.
    if (frames_++ % 30 == 0) follow_safe_insets();
    engine_.display().set_size(width_, height_);
    renderer_->set_target_size(width_, height_);
    return true;
}

float Backend::frame_delta() {
    double now = emscripten_get_now();
    // Milliseconds to seconds. After 10 s without a frame the result is 0.25, and the lost time is
    // not made up later because last_ms_ has moved on to now.
    double dt = (now - last_ms_) / 1000.0;
    last_ms_ = now;
    return static_cast<float>(std::clamp(dt, 0.0, 0.25));
}

void Backend::end_frame() {
    write_captures(engine_);
    if (audio_) audio_->update();
    if (uint64_t n = engine_.store().commits(); n != synced_commits_) {
        synced_commits_ = n;
        sync_data_folder();
    }
    // The page shows the frame when this returns: its work, and the time since the last
    // (the browser gives neither the present nor the CPU time).
    engine_.frame_timing().work_done();
    engine_.frame_timing().presented(false);
}

std::optional<Texture> Backend::capture(int scale, std::string& error) {
    if (scale != 1) {
        error = "the browser captures the frame at its own size only";
        return std::nullopt;
    }
    return gles3::read_screen(width_, height_);
}

}  // namespace platform::web

namespace platform {

std::unique_ptr<platform::Backend> open_window(Engine& engine, const BackendOptions& options,
                                               std::string& error) {
    return web::Backend::open(engine, options, error);
}

}  // namespace platform
