// The renderer's GL programs: their GLSL sources, and each program made the first time a
// frame draws with it, from the program cache or from source.
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/gles3/program_cache.h"

namespace platform::gles3 {

// The UI's programs come in pairs: one that cuts its quad to a shape with smooth edges, and
// a flat one, for the insides of shapes where every pixel is covered.
enum class Program { Mesh, Particle, Flat, UiShape, UiPicture, Sky, UiFlat, UiFlatPicture };
constexpr int kPrograms = 8;
constexpr bool is_picture(Program p) {
    return p == Program::UiPicture || p == Program::UiFlatPicture;
}

// Under a software renderer a program costs milliseconds, and the first frames need only a
// few: each is made on first use.
class Programs {
  public:
    // Uniform locations, looked up once when each program is made.
    struct Locations {
        GLint sky_top = -1;
        GLint sky_bottom = -1;
        GLint mesh_view_proj = -1;
        GLint mesh_light_dir = -1;
        GLint mesh_eye = -1;
        GLint mesh_lit = -1;
        GLint flat_view_proj = -1;
        GLint particle_view_proj = -1;
        GLint particle_right = -1;
        GLint particle_up = -1;
        // The UI programs': their projection, and the pictures' font switch.
        GLint ui_proj[kPrograms] = {};
        GLint ui_coverage[kPrograms] = {};
    };

    // `cache_file`: where linked programs are kept between runs (none when empty).
    void open(const std::filesystem::path& cache_file);
    // The program, made on first use; 0 (and one error line) when it cannot be.
    GLuint get(Program p);
    // Makes the program, from the kept binaries or else from source, and looks up its
    // uniforms; false (and why) when it cannot be built.
    bool make(Program p, std::string& error);
    const Locations& loc() const { return loc_; }
    // Programs made so far, and of those the ones loaded from the cache file.
    size_t count() const;
    size_t loaded() const { return cache_.loaded(); }
    // Keeps the programs built since the last call on disk.
    void flush() { cache_.flush(); }

  private:
    std::array<GLuint, kPrograms> programs_{};
    std::array<bool, kPrograms> failed_{};
    ProgramCache cache_;
    Locations loc_;
};

}  // namespace platform::gles3
