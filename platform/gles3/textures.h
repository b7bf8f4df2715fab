// Pictures on the GPU: each texture uploaded premultiplied with its mipmap chain the first
// time it is drawn, and freed once nobody holds it any more.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gles3/ui_batch.h"
#include "platform/texture.h"

namespace platform::gles3 {

// Clears a texture (of pixel format GL_RED or GL_RGBA) to transparent black: drawn by the
// driver through a framebuffer, rather than megabytes of zeros built here and copied. Where
// the format cannot be drawn to, the zeros are uploaded after all.
void clear_texture(GLuint texture, int width, int height, GLenum format);

class Textures {
  public:
    // Needs a current GL context: reads the largest size it takes.
    void init();
    // The GL texture of a picture, uploaded on first use; 0 (and one error line) for a
    // picture the GPU cannot hold.
    GLuint id(const std::shared_ptr<const Texture>& t);
    // What the frame comparison knows the picture of the last id() by: new for every upload.
    uint64_t last_serial() const { return last_serial_; }
    // Where the picture of the last id() shows anything.
    const PictureHull& last_hull() const { return last_hull_; }
    // Frees the copies of pictures nobody holds any more.
    void free_unused();
    size_t count() const { return textures_.size(); }

  private:
    // A picture on the GPU, and the texture it was made from. The weak reference tells when
    // the picture is no longer used by anyone, and tells a new texture at a reused address
    // apart.
    struct Gpu {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
        uint64_t serial = 0;
        PictureHull hull;
    };
    // Freed one by one as their textures go; whatever is left goes with the GL context.
    std::unordered_map<const Texture*, Gpu> textures_;
    GLint max_size_ = 2048;
    uint64_t uploads_ = 0;      // pictures uploaded so far
    uint64_t last_serial_ = 0;  // of the picture id() last returned
    PictureHull last_hull_;
};

}  // namespace platform::gles3
