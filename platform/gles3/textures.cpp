// Texture upload, the mipmap chain made on the CPU, and texture clears.
#include "platform/gles3/textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace platform::gles3 {
namespace {

// The mipmap chain of premultiplied RGBA pixels, each level the 2 by 2 mean of the one
// above (edge pixels repeated on odd sides). Made here rather than by the driver, which
// under a software renderer compiles a blit program for it.
// The texture's storage is made whole, all levels at once, before the first is filled.
void upload_mipmaps(std::vector<uint8_t> px, int w, int h) {
    int levels = 1;
    while ((std::max(w, h) >> levels) > 0)
        ++levels;
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
    std::vector<uint8_t> next;
    for (int level = 0;; ++level) {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        if (w == 1 && h == 1) return;
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.resize(static_cast<size_t>(nw) * nh * 4);
        // The four channels of a pixel at once, two by two in 16-bit lanes: a sum of four
        // bytes and the rounding fit in a lane, so each channel comes out as it would alone.
        constexpr uint32_t kLanes = 0x00FF00FF, kHalf = 0x00020002;
        auto at = [](const uint8_t* row, int x) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            return v;
        };
        for (int y = 0; y < nh; ++y) {
            const uint8_t* r0 = px.data() + size_t(std::min(2 * y, h - 1)) * w * 4;
            const uint8_t* r1 = px.data() + size_t(std::min(2 * y + 1, h - 1)) * w * 4;
            uint8_t* out = next.data() + size_t(y) * nw * 4;
            for (int x = 0; x < nw; ++x, out += 4) {
                int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                uint32_t a = at(r0, x0), b = at(r0, x1), c = at(r1, x0), d = at(r1, x1);
                uint32_t even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
                uint32_t odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) +
                               ((d >> 8) & kLanes) + kHalf;
                uint32_t v = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
                std::memcpy(out, &v, 4);
            }
        }
        std::swap(px, next);
        w = nw;
        h = nh;
    }
}

}  // namespace

void clear_texture(GLuint texture, int width, int height, GLenum format) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        std::vector<unsigned char> zeros(static_cast<size_t>(width) * height *
                                         (format == GL_RED ? 1 : 4));
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                        zeros.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &fbo);
}

void Textures::init() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size_);
}

GLuint Textures::id(const std::shared_ptr<const Texture>& t) {
    auto [it, added] = textures_.try_emplace(t.get());
    Gpu& g = it->second;
    bool same = !added && !g.source.owner_before(t) && !t.owner_before(g.source);
    last_serial_ = g.serial;
    last_hull_ = g.hull;
    if (same) return g.id;
    g.source = t;
    if (t->width() > max_size_ || t->height() > max_size_) {
        log_error("picture of " + std::to_string(t->width()) + "x" + std::to_string(t->height()) +
                  " is larger than the GPU takes (" + std::to_string(max_size_) +
                  "); drawn without it");
        if (g.id) glDeleteTextures(1, &g.id);
        g.id = 0;
        return 0;
    }
    // A new texture for every upload: the storage of one is fixed at its first.
    if (g.id) glDeleteTextures(1, &g.id);
    glGenTextures(1, &g.id);
    g.serial = last_serial_ = ++uploads_;
    // Premultiplied, so that filtering never bleeds the colour of see-through pixels.
    std::vector<uint8_t> px = t->rgba();
    float reach2 = 0;
    const int tw = t->width(), th = t->height();
    PictureHull hull{1, 0, 1, 0, 2, 0, 1, -1, 0.5f, tw, th};
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a != 0) {  // the square it covers, in the picture's coordinates (v down)
            const size_t n = i / 4, column = n % size_t(tw), row = n / size_t(tw);
            const float u0 = float(column) / tw, u1 = u0 + 1.0f / tw;
            const float v0 = float(row) / th, v1 = v0 + 1.0f / th;
            hull.u0 = std::min(hull.u0, u0), hull.u1 = std::max(hull.u1, u1);
            hull.v0 = std::min(hull.v0, v0), hull.v1 = std::max(hull.v1, v1);
            hull.sum0 = std::min(hull.sum0, u0 + v0), hull.sum1 = std::max(hull.sum1, u1 + v1);
            hull.diff0 = std::min(hull.diff0, u0 - v1), hull.diff1 = std::max(hull.diff1, u1 - v0);
            const float du = std::max({0.0f, u0 - 0.5f, 0.5f - u1}),
                        dv = std::max({0.0f, v0 - 0.5f, 0.5f - v1});
            hull.hole = std::min(hull.hole, std::max(du, dv));
            // Its corner farthest from the centre, half sizes counting one.
            const float fu = std::max(std::abs(2 * u0 - 1), std::abs(2 * u1 - 1)),
                        fv = std::max(std::abs(2 * v0 - 1), std::abs(2 * v1 - 1));
            reach2 = std::max(reach2, fu * fu + fv * fv);
        }
        if (a == 255) continue;  // most pixels: unchanged
        for (size_t k = 0; k < 3; ++k)
            px[i + k] = static_cast<uint8_t>((px[i + k] * a + 127) / 255);
    }
    // Filtering spreads a pixel by one of the picture's at the most.
    hull.reach = std::sqrt(reach2) + 2.0f / std::min(t->width(), t->height());
    if (hull.u1 < hull.u0) hull = {};  // nothing shows: the quad is drawn as it is
    g.hull = last_hull_ = hull;
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload_mipmaps(std::move(px), t->width(), t->height());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

void Textures::free_unused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gles3
