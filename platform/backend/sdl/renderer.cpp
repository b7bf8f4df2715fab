// GL resources and the per-frame draw of scene and UI.
#include "platform/backend/sdl/renderer.h"

#include <GLES3/gl3.h>
#include <stb_truetype.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/text_entry.h"
#include "platform/effects.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "platform/utf8.h"

namespace platform::sdl {
namespace {

// --- Shaders -----------------------------------------------------------------------------

// Lighting per vertex: the meshes are flat-faced and low-poly, so it looks the same as per
// pixel and leaves the fragment stage (the cost under software rendering) almost free.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in float i_shine;  // 0 matte .. 1 glossy
uniform mat4 u_view_proj;
uniform vec3 u_light_dir;
uniform vec3 u_eye;
uniform float u_lit;
out vec4 v_color;
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = model * vec4(a_pos, 1.0);
    vec3 n = normalize(mat3(model) * a_normal);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    float sky = 0.5 + 0.5 * n.y;  // hemisphere ambient: brighter from above
    vec3 ambient = mix(vec3(0.55, 0.5, 0.5), vec3(0.85, 0.9, 1.0), sky) * 0.55;
    vec3 h = normalize(normalize(u_eye - world.xyz) - u_light_dir);
    // Glossier is a tighter and brighter highlight; matte has none.
    float spec = pow(max(dot(n, h), 0.0), 8.0 + 53.333 * i_shine) * 0.6 * i_shine;
    vec3 lit = i_color.rgb * (ambient + diffuse * 0.62) + spec;
    v_color = vec4(mix(i_color.rgb, lit, u_lit), i_color.a);
    gl_Position = u_view_proj * world;
})";

const char* kMeshFs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; })";

const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec3 p = i_pos_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_pos_size.w;
    v_color = i_color;
    v_uv = a_corner;
    gl_Position = u_view_proj * vec4(p, 1.0);
})";

const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
out vec4 frag;
void main() {
    float d = length(v_uv);
    float a = smoothstep(1.0, 0.7, d);
    frag = vec4(v_color.rgb, v_color.a * a);
})";

const char* kFlatVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_pos, 1.0);
})";

const char* kFlatFs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; })";

const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_shape;  // half size, radius, mode
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_local;
out vec4 v_shape;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_local = a_local;
    v_shape = a_shape;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
})";

// Modes: 0 (rounded) rectangle, 1 circle, 3 soft shadow; 4 added: the shape shows the picture
// bound to u_image, tinted. Output is premultiplied, like the pictures. Text is a picture of
// the font texture, whose one channel of coverage u_coverage spreads to all four (a uniform
// rather than a texture swizzle, which WebGL lacks). Shapes and pictures have
// a program each: a software renderer runs both sides of a branch, so one program for both
// would read a texture for every pixel. Both read every input, all of it (`inputs_kept` is
// 1 for any real values): a software renderer builds its triangle set-up code for each set
// of inputs a program reads, and one set shared by the two is built once.
#define MOWMAZE_UI_INPUTS                                                          \
    "#version 300 es\n"                                                            \
    "precision mediump float;\n"                                                   \
    "in vec2 v_local;\n"                                                           \
    "in vec4 v_shape;\n"                                                           \
    "in vec2 v_uv;\n"                                                              \
    "in vec4 v_color;\n"                                                           \
    "out vec4 frag;\n"                                                             \
    "float inputs_kept() {\n"                                                      \
    "    float all_of_them = v_local.x + v_local.y + v_uv.x + v_uv.y +\n"          \
    "                        dot(v_shape, vec4(1.0)) + dot(v_color, vec4(1.0));\n" \
    "    return all_of_them < -1e30 ? 0.0 : 1.0;\n"                                \
    "}\n"                                                                          \
    "vec4 premultiplied() { return vec4(v_color.rgb * v_color.a, v_color.a) * inputs_kept(); }\n"

#define MOWMAZE_UI_SHAPE                                                                 \
    "float shape_alpha(float mode) {\n"                                                  \
    "    vec2 half_size = v_shape.xy;\n"                                                 \
    "    float r = v_shape.z;\n"                                                         \
    "    float d;\n"                                                                     \
    "    if (mode > 0.5 && mode < 1.5) {\n"                                              \
    "        d = length(v_local) - min(half_size.x, half_size.y);\n" /* circle */        \
    "    } else {\n"                                                                     \
    "        vec2 q = abs(v_local) - (half_size - vec2(r));\n"                           \
    "        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;\n"                   \
    "    }\n"                                                                            \
    "    float aa = mode > 2.5 ? 14.0 : max(fwidth(d), 0.001);\n" /* 3: a soft shadow */ \
    "    return clamp(0.5 - d / aa, 0.0, 1.0);\n"                                        \
    "}\n"

// Plain shapes and soft shadows: no texture read.
const char* kUiShapeFs = MOWMAZE_UI_INPUTS MOWMAZE_UI_SHAPE
    "void main() { frag = premultiplied() * shape_alpha(v_shape.w); }\n";

// Pictures: the image, cut to its shape.
const char* kUiPictureFs = MOWMAZE_UI_INPUTS MOWMAZE_UI_SHAPE
    "uniform sampler2D u_image;\n"
    "uniform float u_coverage;\n"
    "void main() {\n"
    "    vec4 t = texture(u_image, v_uv);\n"
    "    frag = premultiplied() * mix(t, t.rrrr, u_coverage) * shape_alpha(v_shape.w - 4.0);\n"
    "}\n";
#undef MOWMAZE_UI_SHAPE
#undef MOWMAZE_UI_INPUTS

const char* kSkyVs = R"(#version 300 es
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.999, 1.0);
})";

const char* kSkyFs = R"(#version 300 es
precision mediump float;
in float v_t;
uniform vec4 u_top;
uniform vec4 u_bottom;
out vec4 frag;
void main() { frag = mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_t)); })";

GLuint compile(GLenum kind, const char* src, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// `retrievable`: the driver is asked to keep the linked program's binary for the cache.
GLuint build_program(const char* vs, const char* fs, bool retrievable, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        return 0;
    }
    return p;
}

// FNV-1a, 64 bits: keys and checksums of the program cache.
uint64_t fnv1a(const void* data, size_t size, uint64_t h = 14695981039346656037ull) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A binary the driver refuses raises an error as well as failing to link: cleared, so that
// it is not taken for a later call's (bounded: a lost context may keep reporting itself).
void drain_gl_errors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Linked programs kept from run to run in the data folder. Under a software renderer
// compiling a run's first shader costs milliseconds even where the driver keeps its own
// cache; loading a linked binary skips the compiler. The file holds the driver it was made
// by (vendor, renderer, version) and, for each program, a hash of its sources, the binary's
// format and bytes and a checksum of them. Whatever does not match, does not read whole or
// does not link is built from source instead, and the file is written anew (a temporary
// file renamed over it, so a run that stops half-way leaves the old one or the new one).
//
// Layout, in the machine's byte order: "MMPB", u32 version, u32 length + driver text,
// u32 count, then per program: u64 source hash, u32 format, u32 size, u64 checksum, bytes.
class ProgramBinaries {
  public:
    static constexpr uint32_t kVersion = 1;

    // Reads the file (when there is one) for the driver of the current context, keeping
    // the programs of the `known` source hashes: those of other builds are dropped, and
    // leave the file the next time it is written. An empty path, or a driver without binary
    // formats, keeps nothing.
    void open(std::filesystem::path file, std::vector<uint64_t> known) {
        known_ = std::move(known);
        GLint formats = 0;
#ifndef __EMSCRIPTEN__  // WebGL has no program binaries
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
#endif
        if (file.empty() || formats <= 0) return;
        file_ = std::move(file);
        for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
            const char* text = reinterpret_cast<const char*>(glGetString(what));
            driver_ += text ? text : "";
            driver_ += '\n';
        }
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!parse(bytes)) {
            entries_.clear();
            log_info("renderer: the program cache " + file_.string() +
                     " is not this driver's or is damaged; programs are built from source");
        }
    }
    bool enabled() const {
        return !file_.empty();
    }
    // The program kept under `key`, linked; 0 when there is none or it does not link.
    GLuint load(uint64_t key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return 0;
        const Entry& e = it->second;
        GLuint p = glCreateProgram();
        glProgramBinary(p, e.format, e.bytes.data(), static_cast<GLsizei>(e.bytes.size()));
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        drain_gl_errors();
        if (!ok) {
            glDeleteProgram(p);
            return 0;  // built from source, and replaced in the file
        }
        ++loaded_;
        return p;
    }
    // Keeps the binary of `program`, just linked from source, for the next flush.
    void store(uint64_t key, GLuint program) {
        if (!enabled()) return;
        GLint size = 0;
        glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &size);
        if (size <= 0) return;
        Entry e;
        e.bytes.resize(static_cast<size_t>(size));
        GLsizei got = 0;
        glGetProgramBinary(program, size, &got, &e.format, e.bytes.data());
        drain_gl_errors();
        if (got <= 0) return;
        e.bytes.resize(static_cast<size_t>(got));
        entries_[key] = std::move(e);
        changed_ = true;
    }
    // Writes the file when programs were kept since the last flush: once per frame that
    // built any, not once per program.
    void flush() {
        if (!std::exchange(changed_, false)) return;
        write();
    }
    size_t loaded() const {
        return loaded_;
    }

  private:
    struct Entry {
        GLenum format = 0;
        std::vector<unsigned char> bytes;
    };

    bool parse(const std::string& bytes) {
        size_t at = 0;
        auto take = [&](void* out, size_t n) {
            if (bytes.size() - at < n) return false;
            std::memcpy(out, bytes.data() + at, n);
            at += n;
            return true;
        };
        char magic[4];
        uint32_t version = 0, length = 0, count = 0;
        if (!take(magic, 4) || std::memcmp(magic, "MMPB", 4) != 0) return false;
        if (!take(&version, 4) || version != kVersion || !take(&length, 4)) return false;
        if (bytes.size() - at < length || bytes.compare(at, length, driver_) != 0 ||
            length != driver_.size())
            return false;
        at += length;
        if (!take(&count, 4)) return false;
        for (uint32_t i = 0; i < count; ++i) {
            uint64_t key = 0, sum = 0;
            uint32_t format = 0, size = 0;
            if (!take(&key, 8) || !take(&format, 4) || !take(&size, 4) || !take(&sum, 8))
                return false;
            if (bytes.size() - at < size) return false;
            Entry e;
            e.format = format;
            e.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
            if (fnv1a(e.bytes.data(), e.bytes.size()) != sum) return false;
            if (std::find(known_.begin(), known_.end(), key) != known_.end())
                entries_[key] = std::move(e);
        }
        return at == bytes.size();
    }

    void write() const {
        std::string out("MMPB");
        auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
        uint32_t version = kVersion, length = static_cast<uint32_t>(driver_.size()),
                 count = static_cast<uint32_t>(entries_.size());
        put(&version, 4);
        put(&length, 4);
        out += driver_;
        put(&count, 4);
        for (const auto& [key, e] : entries_) {
            uint32_t format = e.format, size = static_cast<uint32_t>(e.bytes.size());
            uint64_t sum = fnv1a(e.bytes.data(), e.bytes.size());
            put(&key, 8);
            put(&format, 4);
            put(&size, 4);
            put(&sum, 8);
            put(e.bytes.data(), e.bytes.size());
        }
        // A temporary name of this process's own: two games sharing a data folder each
        // write theirs whole before renaming it.
        std::filesystem::path temp = file_;
        temp += "." + std::to_string(::getpid()) + ".tmp";
        std::error_code ec;
        {
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            f.write(out.data(), static_cast<std::streamsize>(out.size()));
            f.close();
            if (!f) {
                std::filesystem::remove(temp, ec);
                return;  // a folder we cannot write to: programs are built each run
            }
        }
        std::filesystem::rename(temp, file_, ec);
        if (ec) std::filesystem::remove(temp, ec);
    }

    std::filesystem::path file_;
    std::vector<uint64_t> known_;
    std::string driver_;
    std::unordered_map<uint64_t, Entry> entries_;
    size_t loaded_ = 0;
    bool changed_ = false;
};

// The programs, each compiled and linked the first time a frame draws with it: under a
// software renderer a program costs milliseconds, and the first frames need only a few.
enum class Program { Mesh, Particle, Flat, UiShape, UiPicture, Sky };
constexpr int kPrograms = 6;
const std::array<std::array<const char*, 2>, kPrograms> kProgramSources{{
    {kMeshVs, kMeshFs},
    {kParticleVs, kParticleFs},
    {kFlatVs, kFlatFs},
    {kUiVs, kUiShapeFs},
    {kUiVs, kUiPictureFs},
    {kSkyVs, kSkyFs},
}};

// What a program is kept under in the program file: a hash of both its sources.
uint64_t program_key(Program p) {
    const char* vs = kProgramSources[static_cast<int>(p)][0];
    const char* fs = kProgramSources[static_cast<int>(p)][1];
    return fnv1a(fs, std::strlen(fs) + 1, fnv1a(vs, std::strlen(vs) + 1));
}

// A whole file's bytes; empty when it cannot be read.
std::vector<unsigned char> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return {};
    return bytes;
}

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

// Clears a texture (of pixel format GL_RED or GL_RGBA) to transparent black: drawn by the
// driver through a framebuffer, rather than megabytes of zeros built here and copied. Where
// the format cannot be drawn to, the zeros are uploaded after all.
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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
    GLsizei index_count = 0;
};

void delete_mesh(const GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    GLuint buffers[] = {g.vbo, g.ebo, g.instances};
    glDeleteBuffers(3, buffers);
}

// A mesh of the caller's own on the GPU, and the mesh it was made from (told apart from a
// new one at a reused address by the weak reference, as pictures are). `lo`..`hi` bound it.
// Its triangles are sorted into pieces by where they lie across x and z, each a stretch of
// the index buffer with bounds of its own: a redraw of part of the screen draws only the
// pieces there, not the vertices of a whole board.
struct GpuCustomMesh {
    struct Piece {
        GLsizei first = 0, count = 0;  // indices
        Vector3 lo, hi;
    };
    std::weak_ptr<const MeshData> source;
    GpuMesh gpu;
    uint64_t serial = 0;  // new for every upload: what the frame comparison knows it by
    Vector3 lo, hi;
    std::vector<Piece> pieces;
};
constexpr int kPiecesAcross = 8;  // a custom mesh is cut into at most 8 x 8 pieces

struct Instance {
    float model[16];
    float color[4];
    float shine = 0;
};

struct UiVertex {
    float x, y, lx, ly, hw, hh, radius, mode, u, v, r, g, b, a;
};

// A 2D affine map of canvas points: the turn of a rotated element and its parents.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 operator()(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after a turn of `degrees` around `pivot`.
    Affine turned(Vector2 pivot, float degrees) const {
        float r = degrees * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        Affine t{cs,
                 sn,
                 -sn,
                 cs,
                 pivot.x - cs * pivot.x + sn * pivot.y,
                 pivot.y - sn * pivot.x - cs * pivot.y};
        return {a * t.a + c * t.b, b * t.a + d * t.b,        a * t.c + c * t.d,
                b * t.c + d * t.d, a * t.tx + c * t.ty + tx, b * t.tx + d * t.ty + ty};
    }
};

// A picture on the GPU, and the texture it was made from. The weak reference tells when the
// picture is no longer used by anyone, and tells a new texture at a reused address apart.
struct GpuTexture {
    std::weak_ptr<const Texture> source;
    GLuint id = 0;
    uint64_t serial = 0;  // new for every upload: what the frame comparison knows it by
};

// A stretch of the UI batch drawn with one program and (for pictures) one picture bound.
struct UiRun {
    Program program = Program::UiShape;
    GLuint texture = 0;
    size_t first = 0, end = 0;  // vertices of the batch
};

// One quad of the UI, as gathered in hierarchy order: what draws it and the canvas area it
// covers. A cover is an opaque, unturned plain rectangle: when it fills the canvas, a clear
// of its colour draws it and hides everything drawn before it.
struct UiPiece {
    size_t first = 0;  // its six vertices
    Program program = Program::UiShape;
    GLuint texture = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool cover = false;
    Color color;
    bool overlaps(const UiPiece& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

constexpr int kMeshKinds = kMeshKindCount;
// The order opaque meshes are drawn in: every kind once.
constexpr MeshKind kOpaqueOrder[] = {MeshKind::RoundedBox, MeshKind::Spikes, MeshKind::Sphere,
                                     MeshKind::Cylinder,   MeshKind::Disc,   MeshKind::BandedTile,
                                     MeshKind::Cube};
static_assert(std::size(kOpaqueOrder) == kMeshKindCount, "every mesh kind is drawn");
constexpr float kBakePx = 64.0f;
constexpr int kAtlas = 1024;
// The font textures, kFontTex wide and kAtlas high: one of Latin-1 glyphs and one of glyphs
// of the fallback font (CJK and the rest beyond Latin-1), each rasterised on first use.
constexpr int kFontTex = 2 * kAtlas;

// A glyph of the fallback font in the font texture: offsets from the pen on the baseline (y
// down) and the advance, in pixels at kBakePx; texture coordinates s0..s1, t0..t1.
struct CachedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    bool drawn = false;  // false: blank (a space, or no room left in the texture)
};

// A rectangle of pixels in GL window coordinates (rows counted from the bottom), the far
// edges excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool overlaps(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect united(const PixelRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// The pixels that points spread over, grown by a pixel each way (rasterisation at the edges)
// and clipped to the target.
struct Bounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void add(float x, float y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    PixelRect pixels(int width, int height) const {
        if (x1 < x0) return {};
        auto clip = [](float v, int hi) {
            return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1));
        };
        PixelRect r{clip(std::floor(x0) - 1, width), clip(std::floor(y0) - 1, height),
                    clip(std::ceil(x1) + 2, width), clip(std::ceil(y1) + 2, height)};
        r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, width), r.y1 = std::min(r.y1, height);
        return r;
    }
};

// FNV-1a over 32-bit words: tells apart what is drawn from one frame to the next.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 4 <= bytes; i += 4) {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

// A mesh or shadow instance of the frame, with the pixels it can cover, its distance from
// the eye and what it draws.
struct Placed {
    Instance in;
    PixelRect rect;
    float depth = 0;
    uint64_t key = 0;
    const GpuCustomMesh* custom = nullptr;  // a mesh of the caller's own, drawn by itself
    int kind = 0;                           // the renderer's mesh kind, whose turn it is drawn in
    size_t first_piece = 0;                 // its pieces' screen rectangles in the frame's `pieces`
};

// Something drawn, as the frame-to-frame comparison sees it.
struct Drawn {
    uint64_t key = 0;
    PixelRect rect;
};

// Where a unit cube centred on the origin lands on screen through `model` and `view_proj`
// (every mesh fits in one). The whole screen when part of it lies behind the eye; empty
// when it is off screen.
PixelRect screen_rect(const Matrix4& view_proj, const float model[16], int width, int height,
                      float& depth) {
    Matrix4 m;
    std::copy(model, model + 16, m.m);
    Matrix4 c = view_proj * m;
    depth = c.m[15];
    Bounds b;
    bool left = true, right = true, below = true, above = true;
    for (int i = 0; i < 8; ++i) {
        float sx = i & 1 ? 0.5f : -0.5f, sy = i & 2 ? 0.5f : -0.5f, sz = i & 4 ? 0.5f : -0.5f;
        float x = c.m[0] * sx + c.m[4] * sy + c.m[8] * sz + c.m[12];
        float y = c.m[1] * sx + c.m[5] * sy + c.m[9] * sz + c.m[13];
        float w = c.m[3] * sx + c.m[7] * sy + c.m[11] * sz + c.m[15];
        if (w <= 1e-4f) return {0, 0, width, height};
        left = left && x < -w, right = right && x > w;
        below = below && y < -w, above = above && y > w;
        b.add((x / w * 0.5f + 0.5f) * width, (y / w * 0.5f + 0.5f) * height);
    }
    if (left || right || below || above) return {};
    return b.pixels(width, height);
}

// Adds where a world point lands on screen to `b`; false when it lies behind the eye.
bool add_point(Bounds& b, const Matrix4& view_proj, Vector3 p, int width, int height) {
    Vector4 c = view_proj * Vector4{p.x, p.y, p.z, 1};
    if (c.w <= 1e-4f) return false;
    b.add((c.x / c.w * 0.5f + 0.5f) * width, (c.y / c.w * 0.5f + 0.5f) * height);
    return true;
}

// Joins rectangles where one pass over their union costs about what two passes would (a
// pass costs `pass_cost` pixels' worth besides its own), then the closest pairs until at most
// `most` are left.
void merge_regions(std::vector<PixelRect>& rs, size_t most, int64_t pass_cost) {
    std::erase_if(rs, [](const PixelRect& r) { return r.empty(); });
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                PixelRect u = rs[i].united(rs[j]);
                if (u.area() <= rs[i].area() + rs[j].area() + pass_cost) {
                    rs[i] = u;
                    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
    }
    while (rs.size() > most) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                int64_t growth = rs[i].united(rs[j]).area() - rs[i].area() - rs[j].area();
                if (growth < best) best = growth, bi = i, bj = j;
            }
        rs[bi] = rs[bi].united(rs[bj]);
        rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// Adds to `out` the rectangles of what was drawn before or is drawn now but not both, for
// lists in drawing order; when what both draw comes in another order, everything of both.
void order_sensitive_changes(const std::vector<Drawn>& before, const std::vector<Drawn>& now,
                             std::vector<PixelRect>& out) {
    std::unordered_map<uint64_t, int> count;
    for (const Drawn& d : now)
        ++count[d.key];
    std::vector<uint64_t> kept_before, kept_now;
    for (const Drawn& d : before) {
        auto it = count.find(d.key);
        if (it != count.end() && it->second > 0) {
            --it->second;
            kept_before.push_back(d.key);
        } else {
            out.push_back(d.rect);
        }
    }
    count.clear();
    for (uint64_t k : kept_before)
        ++count[k];
    for (const Drawn& d : now) {
        auto it = count.find(d.key);
        if (it != count.end() && it->second > 0) {
            --it->second;
            kept_now.push_back(d.key);
        } else {
            out.push_back(d.rect);
        }
    }
    if (kept_before == kept_now) return;
    for (const Drawn& d : before)
        out.push_back(d.rect);
    for (const Drawn& d : now)
        out.push_back(d.rect);
}

// The same for lists sorted by key, where order does not change what is drawn.
void changes(const std::vector<Drawn>& before, const std::vector<Drawn>& now,
             std::vector<PixelRect>& out) {
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
            out.push_back(before[i++].rect);
        } else if (i == before.size() || now[j].key < before[i].key) {
            out.push_back(now[j++].rect);
        } else {
            ++i, ++j;
        }
    }
}

}  // namespace

struct Renderer::Impl {
    std::array<GLuint, kPrograms> programs{};
    std::array<bool, kPrograms> program_failed{};
    ProgramBinaries binaries;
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
        GLint ui_shape_proj = -1;
        GLint ui_picture_proj = -1;
        GLint ui_picture_coverage = -1;
    } loc;
    std::array<GpuMesh, kMeshKinds> meshes;
    // Freed one by one as nobody holds their meshes any more, like pictures.
    std::unordered_map<const MeshData*, GpuCustomMesh> custom_meshes;
    uint64_t custom_uploads = 0;
    GLuint quad_vao = 0, quad_vbo = 0, particle_instances = 0;
    GLuint flat_vao = 0, flat_vbo = 0;
    GLuint ui_vao = 0, ui_vbo = 0, font_tex = 0, sky_vao = 0;
    // The glyphs of the fallback font, kFontTex by kAtlas like the Latin-1 texture, made
    // with the first of them: most screens never need it.
    GLuint fallback_tex = 0;
    std::vector<unsigned char> font_file;
    stbtt_fontinfo font{};
    // Code points 32..255, each packed and rasterised into the atlas on first use (a screen
    // needs a few dozen of them), from a packer kept open on a copy of the atlas.
    std::vector<stbtt_packedchar> glyphs;
    std::vector<bool> glyph_ready;
    // The Latin-1 texture's kAtlas rows of kFontTex; the packer clears it when it starts.
    std::unique_ptr<unsigned char[]> latin_pixels;
    stbtt_pack_context pack{};
    bool packing = false;
    // The font for everything beyond Latin-1 (fonts/wqy-microhei, from its Debian package);
    // without it such text is not drawn, with one error line.
    // Read on the first character that needs it: most screens never do, and the file is
    // several megabytes.
    std::optional<std::filesystem::path> fallback_path;
    std::vector<unsigned char> fallback_file;
    stbtt_fontinfo fallback{};
    bool fallback_tried = false, has_fallback = false, told_no_fallback = false, told_full = false;
    float fallback_scale = 0;
    std::unordered_map<uint32_t, CachedGlyph> cached;
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;  // where the next cached glyph goes
    float ascent = 0, descent = 0;
    std::array<std::vector<Instance>, kMeshKinds> buckets;
    std::vector<Instance> shadows;
    std::vector<float> particles, flat;
    std::vector<UiVertex> ui;
    std::vector<UiRun> runs;
    std::vector<UiPiece> pieces;     // of the canvas being gathered
    std::vector<UiVertex> ui_order;  // its vertices again, in the order they are drawn
    Affine xf;                       // the turn of the element being drawn
    // Freed one by one as their textures go; whatever is left goes with the GL context.
    std::unordered_map<const Texture*, GpuTexture> textures;
    GLint max_texture_size = 2048;
    std::unique_ptr<TextEntry> text_entry;
    uint64_t uploads = 0;         // pictures uploaded so far
    uint64_t picture_serial = 0;  // of the picture texture_id() last returned

    // What one frame draws, gathered whole before any of it is drawn, so that it can be
    // drawn all at once or in parts of the screen.
    struct CanvasDraw {
        Matrix4 proj;
        size_t first_run = 0, end_run = 0;  // runs of `runs`
    };
    struct Frame {
        int width = 1, height = 1;
        bool has_camera = false;
        Matrix4 view_proj;
        Vector3 eye, light, right, up;
        Color top, bottom;
        std::array<std::vector<Placed>, kMeshKinds> meshes;  // nearest first
        std::vector<Placed> custom;                          // nearest first
        std::vector<PixelRect> pieces;                       // of the custom meshes
        std::vector<Placed> shadows;
        std::vector<PixelRect> effects;  // where trails and particles draw
        std::vector<Drawn> ui_items;     // UI elements in drawing order
        std::vector<CanvasDraw> canvases;
        // The cover that fills the screen last, if any: nothing before it is drawn, and
        // the frame starts with a clear of its colour.
        bool covered = false;
        Color cover_color;
        uint64_t view = 0;  // what every pixel depends on: the camera, the sky, the size
        Stats stats;
    } frame;
    std::vector<Instance> staging;

    // The picture kept between frames of render(), and what it shows.
    struct Kept {
        GLuint fbo = 0, color = 0, depth = 0;  // the framebuffer of our own, when one is needed
        int fbo_width = 0, fbo_height = 0;
        int failed_width = 0, failed_height = 0;  // a size the driver would not make
        GLuint target = 0;  // where the picture is: that framebuffer, or the screen
        int width = 0, height = 0;
        bool valid = false;
        uint64_t view = 0;
        std::vector<Drawn> scene;  // by key
        std::vector<Drawn> ui;
        std::vector<PixelRect> effects;
    } kept;

    // Gathers the frame of the engine's render model and UI at that size, and uploads what
    // every part of it shares.
    void collect(Engine& engine, int width, int height);
    // Draws the gathered frame into the bound framebuffer: all of it, or (with `clip`) only
    // what falls into that rectangle, which is cleared first.
    void paint(const PixelRect* clip);
    // The rectangles where this frame differs from the kept picture; true when it must be
    // drawn whole. Makes the frame the kept picture's description.
    bool damage(std::vector<PixelRect>& out);
    // The kept picture's framebuffer at the frame's size; false when it cannot be made.
    bool keep_target();

    ~Impl() {
        if (packing) stbtt_PackEnd(&pack);
    }
    // `programs_file`: where linked programs are kept between runs (none when empty).
    bool init(const Resources& res, const std::filesystem::path& programs_file, std::string& error);
    // A Latin-1 glyph (32..255), rasterised into the font texture the first time.
    const stbtt_packedchar& latin_glyph(uint32_t cp);
    // The program, made on first use; 0 (and one error line) when it cannot be.
    GLuint program(Program p);
    // Makes the program, from the kept binaries or else from source, and looks up its
    // uniforms; false (and why) when it cannot be built.
    bool make_program(Program p, std::string& error);
    // Whether the fallback font is there, reading it the first time it is asked for.
    bool load_fallback();
    // The vertices of `d`, drawn by `indices` (d's own or an order of them).
    void upload_mesh(GpuMesh& g, const MeshData& d, const std::vector<uint32_t>& indices);
    // The GPU copy of a mesh of the caller's own, uploaded on first use.
    const GpuCustomMesh& custom_mesh(const std::shared_ptr<const MeshData>& m);
    float text_width(std::string_view s, float scale);
    // The advance of a code point at kBakePx, from whichever font draws it.
    float advance(uint32_t cp);
    // A fallback glyph, rasterised into the font texture on first use.
    const CachedGlyph& fallback_glyph(uint32_t cp);
    // One line of text in `r`; returns where the pen ends (for a caret).
    float line(std::string_view s, float font_size, TextAlign align, Color c, const Rect& r,
               bool shrink_to_fit);
    void text(const Text& t, const Rect& r, float alpha);
    void field(const InputField& f, const Rect& r, float alpha);
    // `uv` gives the picture's coordinates at r.min and r.max; `picture` is drawn in modes 4
    // and up.
    void quad(const Rect& r, float radius, float mode, Color c, Rect uv = {}, GLuint picture = 0);
    // Records the quad of the last six vertices of `ui` as a piece of the canvas.
    void add_piece(Program program, GLuint texture);
    // Sorts the canvas's pieces into as few runs as keep what overlaps in hierarchy order,
    // and puts its vertices in that order; true when a cover fills `full`, in which case
    // the runs start after the last such cover, whose colour goes to `cover`.
    bool batch_canvas(size_t first_vertex, const Rect& full, Color& cover);
    // The GL texture of a picture, uploaded on first use; 0 (and one error line) for a
    // picture the GPU cannot hold.
    GLuint texture_id(const std::shared_ptr<const Texture>& t);
    // Frees the GPU copies of pictures and meshes nobody holds any more.
    void free_unused_textures();
    // After each frame: what nobody holds is freed, programs built in it are kept on disk.
    void end_frame() {
        free_unused_textures();
        binaries.flush();
    }
};

namespace {

// The next code point of a UTF-8 string; malformed bytes read as '?'.
uint32_t next_code_point(std::string_view s, size_t& i) {
    uint32_t cp = utf8::next(s, i);
    return cp == utf8::kInvalid ? '?' : cp;
}

}  // namespace

bool Renderer::Impl::init(const Resources& res, const std::filesystem::path& programs_file,
                          std::string& error) {
    std::vector<uint64_t> known;
    for (int i = 0; i < kPrograms; ++i)
        known.push_back(program_key(static_cast<Program>(i)));
    binaries.open(programs_file, std::move(known));
    // Every frame draws the UI: its program is made now, so that a driver that cannot build
    // it fails here, with the reason.
    // (that of plain shapes; those of text and pictures are made on first use).
    if (!make_program(Program::UiShape, error)) return false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    for (int k = 0; k < kMeshKinds; ++k) {
        MeshKind kind = static_cast<MeshKind>(k);
        const MeshData m = build_mesh(kind, drawn_segments(kind));
        upload_mesh(meshes[k], m, m.indices);
    }

    // Billboard corners, shared by every particle.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quad_vao);
    glBindVertexArray(quad_vao);
    glGenBuffers(1, &quad_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particle_instances);
    glBindBuffer(GL_ARRAY_BUFFER, particle_instances);
    for (int a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &flat_vao);
    glBindVertexArray(flat_vao);
    glGenBuffers(1, &flat_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &ui_vao);
    glBindVertexArray(ui_vao);
    glGenBuffers(1, &ui_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    const int sizes[] = {2, 2, 4, 2, 4};
    size_t offset = 0;
    for (int a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offset));
        offset += sizes[a] * sizeof(float);
    }
    glGenVertexArrays(1, &sky_vao);
    glBindVertexArray(0);

    // The font: baked once into an atlas of the Latin-1 range.
    auto file = res.locate("fonts/Inter-Bold");
    if (!file) {
        error = "missing font " + (res.root() / "fonts" / "Inter-Bold.otf").string();
        return false;
    }
    font_file = read_bytes(*file);
    if (font_file.empty() || !stbtt_InitFont(&font, font_file.data(), 0)) {
        error = "cannot read font " + file->string();
        return false;
    }
    latin_pixels.reset(new unsigned char[static_cast<size_t>(kFontTex) * kAtlas]);
    glyphs.resize(224);
    glyph_ready.assign(224, false);
    // Packed one at a time, glyphs take more room than packed all at once: the packer has
    // the whole top half of the texture, where every Latin-1 glyph fits in any order.
    packing = stbtt_PackBegin(&pack, latin_pixels.get(), kFontTex, kAtlas, kFontTex, 2, nullptr);
    if (!packing) {
        error = "cannot start the font atlas";
        return false;
    }
    stbtt_PackSetOversampling(&pack, 2, 2);
    int a, d, gap;
    stbtt_GetFontVMetrics(&font, &a, &d, &gap);
    float s = stbtt_ScaleForPixelHeight(&font, kBakePx);
    ascent = a * s;
    descent = d * s;
    glGenTextures(1, &font_tex);
    glBindTexture(GL_TEXTURE_2D, font_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kFontTex, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    clear_texture(font_tex, kFontTex, kAtlas, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    fallback_path = res.locate("fonts/wqy-microhei");
    return true;
}

const stbtt_packedchar& Renderer::Impl::latin_glyph(uint32_t cp) {
    size_t i = cp - 32;
    if (glyph_ready[i]) return glyphs[i];
    glyph_ready[i] = true;
    if (!stbtt_PackFontRange(&pack, font_file.data(), 0, kBakePx, static_cast<int>(cp), 1,
                             &glyphs[i])) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
        log_error(std::string("font: no room left for the glyph of ") + name + "; it is not drawn");
        glyphs[i] = {};
        return glyphs[i];
    }
    const stbtt_packedchar& g = glyphs[i];
    if (g.x1 > g.x0 && g.y1 > g.y0) {
        glBindTexture(GL_TEXTURE_2D, font_tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, kFontTex);
        glTexSubImage2D(GL_TEXTURE_2D, 0, g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0, GL_RED,
                        GL_UNSIGNED_BYTE, latin_pixels.get() + size_t(g.y0) * kFontTex + g.x0);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    return g;
}

GLuint Renderer::Impl::program(Program p) {
    int i = static_cast<int>(p);
    if (programs[i] || program_failed[i]) return programs[i];
    std::string error;
    if (!make_program(p, error)) log_error("renderer: " + error + "; what it draws is not shown");
    return programs[i];
}

bool Renderer::Impl::make_program(Program p, std::string& error) {
    int i = static_cast<int>(p);
    const char* vs = kProgramSources[i][0];
    const char* fs = kProgramSources[i][1];
    const uint64_t key = program_key(p);
    GLuint id = binaries.load(key);
    if (!id) {
        id = build_program(vs, fs, binaries.enabled(), error);
        if (!id) {
            program_failed[i] = true;
            return false;
        }
        binaries.store(key, id);
    }
    programs[i] = id;
    switch (p) {
        case Program::Mesh:
            loc.mesh_view_proj = glGetUniformLocation(id, "u_view_proj");
            loc.mesh_light_dir = glGetUniformLocation(id, "u_light_dir");
            loc.mesh_eye = glGetUniformLocation(id, "u_eye");
            loc.mesh_lit = glGetUniformLocation(id, "u_lit");
            break;
        case Program::Particle:
            loc.particle_view_proj = glGetUniformLocation(id, "u_view_proj");
            loc.particle_right = glGetUniformLocation(id, "u_right");
            loc.particle_up = glGetUniformLocation(id, "u_up");
            break;
        case Program::Flat:
            loc.flat_view_proj = glGetUniformLocation(id, "u_view_proj");
            break;
        case Program::Sky:
            loc.sky_top = glGetUniformLocation(id, "u_top");
            loc.sky_bottom = glGetUniformLocation(id, "u_bottom");
            break;
        case Program::UiShape:
            loc.ui_shape_proj = glGetUniformLocation(id, "u_proj");
            break;
        case Program::UiPicture:  // the picture on texture unit 1
            loc.ui_picture_proj = glGetUniformLocation(id, "u_proj");
            loc.ui_picture_coverage = glGetUniformLocation(id, "u_coverage");
            glUseProgram(id);
            glUniform1i(glGetUniformLocation(id, "u_image"), 1);
            break;
    }
    return true;
}

bool Renderer::Impl::load_fallback() {
    if (fallback_tried) return has_fallback;
    fallback_tried = true;
    if (!fallback_path) return false;
    // Scaled so that both fonts span the same height from descender to ascender.
    fallback_file = read_bytes(*fallback_path);
    int offset = fallback_file.empty() ? -1 : stbtt_GetFontOffsetForIndex(fallback_file.data(), 0);
    has_fallback = offset >= 0 && stbtt_InitFont(&fallback, fallback_file.data(), offset);
    if (!has_fallback)
        log_error("cannot read font " + fallback_path->string());
    else
        fallback_scale = stbtt_ScaleForPixelHeight(&fallback, kBakePx);
    return has_fallback;
}

const GpuCustomMesh& Renderer::Impl::custom_mesh(const std::shared_ptr<const MeshData>& m) {
    auto [it, added] = custom_meshes.try_emplace(m.get());
    GpuCustomMesh& g = it->second;
    if (!added && !g.source.owner_before(m) && !m.owner_before(g.source)) return g;
    // New, or a new mesh where a freed one was.
    if (!added) {
        delete_mesh(g.gpu);
        g = {};
    }
    g.source = m;
    g.serial = ++custom_uploads;
    auto grow = [](Vector3& lo, Vector3& hi, Vector3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    g.lo = g.hi = m->positions.empty() ? Vector3{} : m->positions.front();
    for (Vector3 p : m->positions)
        grow(g.lo, g.hi, p);
    // Each triangle goes to the piece its middle falls in.
    const float w = std::max(g.hi.x - g.lo.x, 1e-3f), d = std::max(g.hi.z - g.lo.z, 1e-3f);
    std::vector<std::vector<uint32_t>> bins(kPiecesAcross * kPiecesAcross);
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        Vector3 c = (m->positions[m->indices[t]] + m->positions[m->indices[t + 1]] +
                     m->positions[m->indices[t + 2]]) *
                    (1.0f / 3);
        int i =
            std::clamp(static_cast<int>((c.x - g.lo.x) / w * kPiecesAcross), 0, kPiecesAcross - 1);
        int k =
            std::clamp(static_cast<int>((c.z - g.lo.z) / d * kPiecesAcross), 0, kPiecesAcross - 1);
        bins[i * kPiecesAcross + k].insert(bins[i * kPiecesAcross + k].end(),
                                           m->indices.begin() + t, m->indices.begin() + t + 3);
    }
    std::vector<uint32_t> sorted;
    sorted.reserve(m->indices.size());
    for (const auto& bin : bins) {
        if (bin.empty()) continue;
        GpuCustomMesh::Piece piece;
        piece.first = static_cast<GLsizei>(sorted.size());
        piece.count = static_cast<GLsizei>(bin.size());
        piece.lo = piece.hi = m->positions[bin.front()];
        for (uint32_t v : bin)
            grow(piece.lo, piece.hi, m->positions[v]);
        g.pieces.push_back(piece);
        sorted.insert(sorted.end(), bin.begin(), bin.end());
    }
    upload_mesh(g.gpu, *m, sorted);
    return g;
}

void Renderer::Impl::upload_mesh(GpuMesh& g, const MeshData& d,
                                 const std::vector<uint32_t>& indices) {
    std::vector<float> v;
    for (size_t i = 0; i < d.positions.size(); ++i)
        v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, d.normals[i].x,
                           d.normals[i].y, d.normals[i].z});
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(float), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                 GL_STATIC_DRAW);
    g.index_count = static_cast<GLsizei>(indices.size());
    glGenBuffers(1, &g.instances);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    for (int c = 0; c < 6; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(2 + c, c < 5 ? 4 : 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(c * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + c, 1);
    }
    glBindVertexArray(0);
}

float Renderer::Impl::advance(uint32_t cp) {
    if (cp < 32) return 0;
    if (cp < 256) return latin_glyph(cp).xadvance;
    if (!load_fallback()) return 0;
    if (auto it = cached.find(cp); it != cached.end()) return it->second.advance;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&fallback, static_cast<int>(cp), &adv, &lsb);
    return adv * fallback_scale;
}

float Renderer::Impl::text_width(std::string_view s, float scale) {
    float w = 0;
    for (size_t i = 0; i < s.size();)
        w += advance(next_code_point(s, i)) * scale;
    return w;
}

const CachedGlyph& Renderer::Impl::fallback_glyph(uint32_t cp) {
    auto [it, added] = cached.try_emplace(cp);
    CachedGlyph& g = it->second;
    if (!added) return g;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&fallback, static_cast<int>(cp), &adv, &lsb);
    g.advance = adv * fallback_scale;
    int glyph = stbtt_FindGlyphIndex(&fallback, static_cast<int>(cp));
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBox(&fallback, glyph, fallback_scale, fallback_scale, &ix0, &iy0, &ix1,
                            &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (glyph == 0 || w <= 0 || h <= 0) return g;
    // Shelves left to right, top to bottom, a pixel apart so filtering never bleeds.
    if (shelf_x + w + 1 > kFontTex) {
        shelf_x = 0;
        shelf_y += shelf_h + 1;
        shelf_h = 0;
    }
    if (shelf_y + h + 1 > kAtlas) {
        if (!told_full)
            log_error("font: no room left for more glyphs; further new characters are not drawn");
        told_full = true;
        return g;
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&fallback, bitmap.data(), w, h, w, fallback_scale, fallback_scale, glyph);
    if (!fallback_tex) {
        glGenTextures(1, &fallback_tex);
        glBindTexture(GL_TEXTURE_2D, fallback_tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kFontTex, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        clear_texture(fallback_tex, kFontTex, kAtlas, GL_RED);
    }
    glBindTexture(GL_TEXTURE_2D, fallback_tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelf_x, shelf_y, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g = {float(ix0),
         float(iy0),
         float(ix1),
         float(iy1),
         g.advance,
         float(shelf_x) / kFontTex,
         float(shelf_y) / kAtlas,
         float(shelf_x + w) / kFontTex,
         float(shelf_y + h) / kAtlas,
         true};
    shelf_x += w + 1;
    shelf_h = std::max(shelf_h, h);
    return g;
}

void Renderer::Impl::add_piece(Program program, GLuint texture) {
    UiPiece p;
    p.first = ui.size() - 6;
    p.program = program;
    p.texture = texture;
    p.x0 = p.y0 = 1e30f, p.x1 = p.y1 = -1e30f;
    for (size_t i = p.first; i < ui.size(); ++i) {
        p.x0 = std::min(p.x0, ui[i].x), p.y0 = std::min(p.y0, ui[i].y);
        p.x1 = std::max(p.x1, ui[i].x), p.y1 = std::max(p.y1, ui[i].y);
    }
    pieces.push_back(p);
}

bool Renderer::Impl::batch_canvas(size_t first_vertex, const Rect& full, Color& cover) {
    // The last cover that fills the canvas hides every piece before it.
    size_t start = 0;
    bool covered = false;
    for (size_t i = pieces.size(); i-- > 0;) {
        const UiPiece& p = pieces[i];
        if (p.cover && p.x0 <= full.min.x && p.y0 <= full.min.y && p.x1 >= full.max.x &&
            p.y1 >= full.max.y) {
            start = i + 1;
            covered = true;
            cover = p.color;
            break;
        }
    }
    // A piece joins the latest run of its kind that comes no earlier than the last run
    // holding a piece it overlaps: it is then still drawn after everything under it.
    struct Batch {
        Program program;
        GLuint texture;
        UiPiece bounds;
        std::vector<size_t> pieces;
    };
    std::vector<Batch> batches;
    for (size_t i = start; i < pieces.size(); ++i) {
        const UiPiece& p = pieces[i];
        size_t floor = 0;
        for (size_t b = batches.size(); b-- > 0 && floor == 0;) {
            if (!batches[b].bounds.overlaps(p)) continue;
            for (size_t k : batches[b].pieces)
                if (pieces[k].overlaps(p)) {
                    floor = b + 1;
                    break;
                }
        }
        // `floor` is one past the last run it overlaps (0: none).
        size_t into = batches.size();
        for (size_t b = batches.size(); b-- > 0 && b + 1 >= floor;) {
            const Batch& t = batches[b];
            if (t.program == p.program &&
                (p.program != Program::UiPicture || t.texture == p.texture)) {
                into = b;
                break;
            }
            if (b + 1 == floor) break;
        }
        if (into == batches.size()) batches.push_back({p.program, p.texture, p, {}});
        Batch& t = batches[into];
        t.bounds.x0 = std::min(t.bounds.x0, p.x0), t.bounds.y0 = std::min(t.bounds.y0, p.y0);
        t.bounds.x1 = std::max(t.bounds.x1, p.x1), t.bounds.y1 = std::max(t.bounds.y1, p.y1);
        t.pieces.push_back(i);
    }
    ui_order.clear();
    for (const Batch& b : batches) {
        runs.push_back({b.program, b.texture, first_vertex + ui_order.size(), 0});
        for (size_t k : b.pieces)
            ui_order.insert(ui_order.end(),
                            ui.begin() + static_cast<std::ptrdiff_t>(pieces[k].first),
                            ui.begin() + static_cast<std::ptrdiff_t>(pieces[k].first + 6));
        runs.back().end = first_vertex + ui_order.size();
    }
    ui.resize(first_vertex);
    ui.insert(ui.end(), ui_order.begin(), ui_order.end());
    pieces.clear();
    return covered;
}

void Renderer::Impl::quad(const Rect& r, float radius, float mode, Color c, Rect uv,
                          GLuint picture) {
    Vector2 ctr = r.center(), h = r.size() * 0.5f;
    float rad = std::min(radius, std::min(h.x, h.y));
    auto v = [&](float x, float y, float u, float vv) {
        Vector2 p = xf({x, y});
        return UiVertex{p.x,  p.y, x - ctr.x, y - ctr.y, h.x, h.y, rad,
                        mode, u,   vv,        c.r,       c.g, c.b, c.a};
    };
    UiVertex a = v(r.min.x, r.min.y, uv.min.x, uv.min.y),
             b = v(r.max.x, r.min.y, uv.max.x, uv.min.y),
             cc = v(r.max.x, r.max.y, uv.max.x, uv.max.y),
             d = v(r.min.x, r.max.y, uv.min.x, uv.max.y);
    ui.insert(ui.end(), {a, b, cc, a, cc, d});
    add_piece(mode > 3.5 ? Program::UiPicture : Program::UiShape, picture);
    bool turned = xf.a != 1 || xf.b != 0 || xf.c != 0 || xf.d != 1;
    if (mode == 0 && rad <= 0 && c.a >= 1 && !turned) {
        pieces.back().cover = true;
        pieces.back().color = c;
    }
}

float Renderer::Impl::line(std::string_view s, float font_size, TextAlign align, Color c,
                           const Rect& r, bool shrink_to_fit) {
    float scale = font_size / kBakePx;
    float width = text_width(s, scale);
    if (shrink_to_fit && width > r.size().x && width > 0) {  // rather than spill out
        scale *= r.size().x / width;
        width = r.size().x;
    }
    float x = align == TextAlign::Left    ? r.min.x
              : align == TextAlign::Right ? r.max.x - width
                                          : r.center().x - width * 0.5f;
    float baseline = r.center().y - (ascent + descent) * 0.5f * scale;
    float pen = 0, dummy_y = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = next_code_point(s, i);
        if (cp < 32) continue;
        stbtt_aligned_quad q;
        GLuint texture;
        if (cp >= 256) {
            if (!load_fallback()) {
                if (!told_no_fallback)
                    log_error(
                        "font: no fallback font fonts/wqy-microhei; text beyond Latin-1 "
                        "is not drawn");
                told_no_fallback = true;
                continue;
            }
            const CachedGlyph& g = fallback_glyph(cp);
            texture = fallback_tex;
            q = {pen + g.x0, g.y0, g.s0, g.t0, pen + g.x1, g.y1, g.s1, g.t1};
            pen += g.advance;
            if (!g.drawn) continue;
        } else {
            latin_glyph(cp);
            stbtt_GetPackedQuad(glyphs.data(), kFontTex, kAtlas, static_cast<int>(cp - 32), &pen,
                                &dummy_y, &q, 0);
            texture = font_tex;
        }
        float x0 = x + q.x0 * scale, x1 = x + q.x1 * scale;
        float y0 = baseline - q.y1 * scale, y1 = baseline - q.y0 * scale;
        auto v = [&](float px, float py, float u, float vv) {
            Vector2 p = xf({px, py});
            // A picture rectangle far larger than the glyph: all of the quad is inside it.
            return UiVertex{p.x, p.y, 0, 0, 1e4f, 1e4f, 0, 4, u, vv, c.r, c.g, c.b, c.a};
        };
        UiVertex a = v(x0, y0, q.s0, q.t1), b = v(x1, y0, q.s1, q.t1), cc = v(x1, y1, q.s1, q.t0),
                 d = v(x0, y1, q.s0, q.t0);
        ui.insert(ui.end(), {a, b, cc, a, cc, d});
        add_piece(Program::UiPicture, texture);
    }
    return x + width;
}

void Renderer::Impl::text(const Text& t, const Rect& r, float alpha) {
    if (t.text.empty()) return;
    Color c = t.color;
    c.a *= alpha;
    line(t.text, t.font_size, t.alignment, c, r, true);
}

void Renderer::Impl::field(const InputField& f, const Rect& r, float alpha) {
    Rect inner{{r.min.x + f.padding, r.min.y}, {r.max.x - f.padding, r.max.y}};
    float room = inner.size().x, scale = f.font_size / kBakePx;
    Color c = f.text_color;
    c.a *= alpha;
    float end = inner.min.x;
    if (!f.text.empty()) {
        // What does not fit scrolls out on the left: the end being typed stays in view.
        std::string_view shown = f.text;
        float width = text_width(shown, scale);
        while (!shown.empty() && width > room) {
            size_t i = 0;
            next_code_point(shown, i);
            width -= text_width(shown.substr(0, i), scale);
            shown.remove_prefix(i);
        }
        end = line(shown, f.font_size, TextAlign::Left, c, inner, false);
    } else if (!f.placeholder.empty()) {
        Color dim = c;
        dim.a *= 0.45f;
        line(f.placeholder, f.font_size, TextAlign::Left, dim, inner, true);
    }
    if (f.caret_visible()) {
        float h = (ascent - descent) * scale, w = std::max(2.0f, f.font_size * 0.07f);
        float x = std::min(end + w * 0.5f, r.max.x - w);
        float y = r.center().y;
        quad({{x, y - h * 0.5f}, {x + w, y + h * 0.5f}}, 0, 0, c);
    }
}

GLuint Renderer::Impl::texture_id(const std::shared_ptr<const Texture>& t) {
    auto [it, added] = textures.try_emplace(t.get());
    GpuTexture& g = it->second;
    bool same = !added && !g.source.owner_before(t) && !t.owner_before(g.source);
    picture_serial = g.serial;
    if (same) return g.id;
    g.source = t;
    if (t->width() > max_texture_size || t->height() > max_texture_size) {
        log_error("picture of " + std::to_string(t->width()) + "x" + std::to_string(t->height()) +
                  " is larger than the GPU takes (" + std::to_string(max_texture_size) +
                  "); drawn without it");
        if (g.id) glDeleteTextures(1, &g.id);
        g.id = 0;
        return 0;
    }
    // A new texture for every upload: the storage of one is fixed at its first.
    if (g.id) glDeleteTextures(1, &g.id);
    glGenTextures(1, &g.id);
    g.serial = picture_serial = ++uploads;
    // Premultiplied, so that filtering never bleeds the colour of see-through pixels.
    std::vector<uint8_t> px = t->rgba();
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 255) continue;  // most pixels: unchanged
        for (size_t k = 0; k < 3; ++k)
            px[i + k] = static_cast<uint8_t>((px[i + k] * a + 127) / 255);
    }
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    upload_mipmaps(std::move(px), t->width(), t->height());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

void Renderer::Impl::free_unused_textures() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = custom_meshes.begin(); it != custom_meshes.end();) {
        if (it->second.source.expired()) {
            delete_mesh(it->second.gpu);
            it = custom_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(engine) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(Engine& engine, std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer(engine));
    // Beside the settings store: the game's own data folder (none for a store in memory,
    // whose path names no folder).
    std::filesystem::path data = engine.store().path().parent_path();
    std::filesystem::path programs = data.empty() ? data : data / "gl_programs.bin";
    if (!r->impl_->init(engine.resources(), programs, error)) return nullptr;
    r->impl_->text_entry = std::make_unique<TextEntry>(engine);
    return r;
}

size_t Renderer::texture_count() const {
    return impl_->textures.size();
}

size_t Renderer::programs_loaded() const {
    return impl_->binaries.loaded();
}

size_t Renderer::program_count() const {
    return static_cast<size_t>(
        std::count_if(impl_->programs.begin(), impl_->programs.end(), [](GLuint p) { return p; }));
}

void Renderer::set_target_size(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
}

void Renderer::set_partial_redraw(bool on) {
    partial_ = on;
    impl_->kept.valid = false;
}

void Renderer::set_screen_keeps_pixels(bool kept) {
    screen_keeps_pixels_ = kept;
    impl_->kept.valid = false;
}

void Renderer::render() {
    impl_->text_entry->update();
    Impl& g = *impl_;
    GLint screen = 0, samples = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // A multisampled screen is drawn whole: a picture of our own would lose its smoothing,
    // and a blit cannot write into a multisampled framebuffer.
    if (!partial_ || samples > 0) {
        g.kept.valid = false;
        return draw(width_, height_);
    }
    g.collect(engine_, width_, height_);
    stats_ = g.frame.stats;
    std::vector<PixelRect> regions;
    bool whole = g.damage(regions);
    GLuint target = static_cast<GLuint>(screen);
    bool own = !screen_keeps_pixels_;
    if (own) {
        if (!g.keep_target()) {  // no framebuffer of our own: every frame drawn whole
            g.kept.valid = false;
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
    k.valid = true;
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
    if (static_cast<GLuint>(bound) == g.kept.target) g.kept.valid = false;  // drawn over
    g.collect(engine_, width, height);
    stats_ = g.frame.stats;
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
        k.valid = false;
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
    Frame& f = frame;
    Kept& k = kept;
    bool whole = !k.valid || k.view != f.view;
    std::vector<Drawn> scene;
    for (const auto& bucket : f.meshes)
        for (const Placed& p : bucket)
            scene.push_back({p.key, p.rect});
    for (const Placed& p : f.custom)
        scene.push_back({p.key, p.rect});
    for (const Placed& p : f.shadows)
        scene.push_back({p.key, p.rect});
    std::sort(scene.begin(), scene.end(),
              [](const Drawn& a, const Drawn& b) { return a.key < b.key; });
    if (!whole) {
        changes(k.scene, scene, out);
        // Trails and particles move every frame they live: where they were and where they are.
        out.insert(out.end(), k.effects.begin(), k.effects.end());
        out.insert(out.end(), f.effects.begin(), f.effects.end());
        order_sensitive_changes(k.ui, f.ui_items, out);
    }
    k.scene = std::move(scene);
    k.effects = f.effects;
    k.ui = f.ui_items;
    k.view = f.view;
    if (whole) return true;
    // A pass costs about what drawing a 128th of the screen does, whatever else it draws.
    merge_regions(out, 8, std::max<int64_t>(1024, int64_t(f.width) * f.height / 128));
    int64_t area = 0;
    for (const PixelRect& r : out)
        area += r.area();
    // Past about half the screen, drawing in parts costs more than drawing it all.
    return area * 2 > int64_t(f.width) * f.height;
}

void Renderer::Impl::collect(Engine& engine, int width, int height) {
    Frame& f = frame;
    f.width = width;
    f.height = height;
    f.stats = {};
    Camera* cam = Camera::main();
    f.has_camera = cam != nullptr;
    f.top = cam ? cam->background : Color{0.55f, 0.8f, 0.95f, 1};
    f.bottom = cam ? cam->background_bottom : f.top;
    for (auto& b : f.meshes)
        b.clear();
    f.custom.clear();
    f.pieces.clear();
    f.shadows.clear();
    f.effects.clear();
    flat.clear();
    particles.clear();
    Hash view;
    view.add(width), view.add(height), view.add(f.has_camera), view.add(f.top), view.add(f.bottom);

    if (cam) {
        Transform& ct = cam->transform();
        f.eye = ct.position();
        Quaternion rot = ct.rotation();
        f.view_proj = Matrix4::perspective(cam->field_of_view, float(width) / float(height),
                                           cam->near_plane, cam->far_plane) *
                      Matrix4::view(f.eye, rot);
        f.light = Vector3{-0.35f, -1.0f, 0.45f}.normalized();
        f.right = rot * Vector3{1, 0, 0};
        f.up = rot * Vector3{0, 1, 0};
        view.add(f.view_proj), view.add(f.eye), view.add(f.light);
        const Matrix4& vp = f.view_proj;

        RenderList& list = RenderList::of(engine);
        for (MeshRenderer* r : list.meshes) {
            if (!r->is_active_and_enabled()) continue;  // destroyed this frame
            const Transform& t = r->transform();
            Placed p;
            Matrix4 m = Matrix4::trs(t.position(), t.rotation(), t.lossy_scale());
            std::copy(std::begin(m.m), std::end(m.m), p.in.model);
            const Material& mat = r->drawn_material();
            Color c = mat.color();
            p.in.color[0] = c.r, p.in.color[1] = c.g, p.in.color[2] = c.b, p.in.color[3] = c.a;
            p.in.shine = std::clamp(mat.shininess, 0.0f, 1.0f);
            int kind = static_cast<int>(r->mesh);
            if (r->custom_mesh) {
                // Its bounds and those of its pieces, as the unit cube the screen rectangle
                // is found for.
                const GpuCustomMesh& g = custom_mesh(r->custom_mesh);
                auto rect = [&](Vector3 lo, Vector3 hi, float& depth) {
                    Matrix4 box = m * Matrix4::trs((lo + hi) * 0.5f, {},
                                                   {std::max(hi.x - lo.x, 1e-3f),
                                                    std::max(hi.y - lo.y, 1e-3f),
                                                    std::max(hi.z - lo.z, 1e-3f)});
                    return screen_rect(vp, box.m, width, height, depth);
                };
                p.rect = rect(g.lo, g.hi, p.depth);
                p.custom = &g;
                p.kind = kind;
                p.first_piece = f.pieces.size();
                for (const GpuCustomMesh::Piece& piece : g.pieces) {
                    float depth = 0;
                    f.pieces.push_back(rect(piece.lo, piece.hi, depth));
                }
                if (!p.rect.empty() && g.gpu.index_count > 0) {
                    Hash h;
                    h.add(-2), h.add(g.serial), h.add(p.in);
                    p.key = h.h;
                    f.custom.push_back(p);
                }
            } else {
                p.rect = screen_rect(vp, p.in.model, width, height, p.depth);
                if (!p.rect.empty()) {
                    Hash h;
                    h.add(kind), h.add(p.in);
                    p.key = h.h;
                    f.meshes[kind].push_back(p);
                }
            }
            if (r->casts_shadow) {
                Vector3 pos = t.position();
                Vector3 s = t.lossy_scale();
                Matrix4 sm = Matrix4::trs({pos.x, 0.03f, pos.z}, {}, {s.x * 1.25f, 1, s.z * 1.25f});
                Placed sh;
                std::copy(std::begin(sm.m), std::end(sm.m), sh.in.model);
                sh.in.color[0] = sh.in.color[1] = sh.in.color[2] = 0, sh.in.color[3] = 0.28f;
                sh.rect = screen_rect(vp, sh.in.model, width, height, sh.depth);
                if (!sh.rect.empty()) {
                    Hash h;
                    h.add(-1), h.add(sh.in);
                    sh.key = h.h;
                    f.shadows.push_back(sh);
                }
            }
        }
        // Opaque meshes nearest first, so that depth testing turns away what lies behind;
        // shadows blend, so they keep an order that does not hang on the list's.
        auto nearest_first = [](const Placed& a, const Placed& b) {
            return a.depth != b.depth ? a.depth < b.depth : a.key < b.key;
        };
        for (auto& b : f.meshes)
            std::sort(b.begin(), b.end(), nearest_first);
        std::sort(f.custom.begin(), f.custom.end(), nearest_first);
        for (const Placed& p : f.custom) {
            ++f.stats.draw_calls;
            f.stats.triangles += p.custom->gpu.index_count / 3;
        }
        std::sort(f.shadows.begin(), f.shadows.end(),
                  [](const Placed& a, const Placed& b) { return a.key < b.key; });
        for (int k = 0; k < kMeshKinds; ++k)
            if (!f.meshes[k].empty()) {
                ++f.stats.draw_calls;
                f.stats.triangles +=
                    meshes[k].index_count / 3 * static_cast<int>(f.meshes[k].size());
            }
        if (!f.shadows.empty()) {
            ++f.stats.draw_calls;
            f.stats.triangles += meshes[static_cast<int>(MeshKind::Disc)].index_count / 3 *
                                 static_cast<int>(f.shadows.size());
        }

        // Trails as ribbons lying on the ground plane of their points.
        for (TrailRenderer* tr : list.trails) {
            const auto& pts = tr->points();
            if (pts.size() < 2 || !tr->is_active_and_enabled()) continue;
            Color tint = tr->material ? tr->material->color() : Color::white();
            if (!flat.empty()) {  // degenerate joint between ribbons
                flat.insert(flat.end(), flat.end() - 7, flat.end());
            }
            Bounds b;
            bool seen = true;
            for (size_t i = 0; i < pts.size(); ++i) {
                Vector3 a = pts[i > 0 ? i - 1 : i].position,
                        c = pts[i + 1 < pts.size() ? i + 1 : i].position;
                Vector3 dir = (c - a).normalized();
                Vector3 side = Vector3::cross(dir, {0, 1, 0}).normalized();
                float life = 1 - pts[i].age / std::max(tr->time, 1e-3f);
                Color col = Color::lerp(tr->end_color, tr->start_color, life);
                col = {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a * 0.6f};
                float w = tr->width * 0.5f * life;
                Vector3 p = pts[i].position + Vector3{0, -0.2f, 0};
                for (float sgn : {-1.0f, 1.0f}) {
                    Vector3 q = p + side * (w * sgn);
                    flat.insert(flat.end(), {q.x, q.y, q.z, col.r, col.g, col.b, col.a});
                    seen = add_point(b, vp, q, width, height) && seen;
                }
            }
            f.effects.push_back(seen ? b.pixels(width, height) : PixelRect{0, 0, width, height});
        }
        if (!flat.empty()) ++f.stats.draw_calls;

        // Particles, facing the camera.
        for (ParticleSystem* ps : list.particles) {
            if (!ps->is_active_and_enabled() || ps->particles().empty()) continue;
            Color tint =
                ps->material ? ps->material->get_color(Material::kTintColor) : Color::white();
            Bounds b;
            bool seen = true;
            for (const Particle& p : ps->particles()) {
                particles.insert(particles.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                   p.color.r * tint.r, p.color.g * tint.g,
                                                   p.color.b * tint.b, p.color.a * tint.a});
                for (float sx : {-1.0f, 1.0f})
                    for (float sy : {-1.0f, 1.0f})
                        seen = add_point(b, vp, p.position + (f.right * sx + f.up * sy) * p.size,
                                         width, height) &&
                               seen;
            }
            f.effects.push_back(seen ? b.pixels(width, height) : PixelRect{0, 0, width, height});
        }
        if (!particles.empty()) ++f.stats.draw_calls;
    } else if (f.top.r != f.bottom.r || f.top.g != f.bottom.g || f.top.b != f.bottom.b) {
        ++f.stats.draw_calls;  // the sky
    }
    f.view = view.h;

    // UI: every canvas in order, each element in hierarchy order, in as few runs of one
    // program and picture as keep overlapping pieces in that order.
    ui.clear();
    runs.clear();
    pieces.clear();
    f.ui_items.clear();
    f.canvases.clear();
    f.covered = false;
    std::vector<Canvas*> canvases = engine.find_objects_of_type<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    for (Canvas* canvas : canvases) {
        Rect full = canvas->rect();
        Vector2 size = full.size();
        float px = size.x != 0 ? width / size.x : 0, py = size.y != 0 ? height / size.y : 0;
        CanvasDraw cd;
        cd.proj = Matrix4::ortho(full.min.x, full.max.x, full.min.y, full.max.y);
        size_t first_vertex = ui.size();
        std::function<void(const GameObject&, float, const Affine&)> walk =
            [&](const GameObject& o, float alpha, const Affine& parent_xf) {
                if (!o.active_in_hierarchy()) return;
                for (const CanvasGroup* grp : o.get_components<CanvasGroup>())
                    if (grp->enabled()) alpha *= grp->alpha;
                if (alpha <= 0.001f) return;
                Rect r = ui_rect(o);
                Affine xf = parent_xf;
                if (const RectTransform* rt = o.get_component<RectTransform>();
                    rt && rt->rotation != 0 && &o != &canvas->game_object()) {
                    Vector2 s = r.size();
                    xf = xf.turned({r.min.x + s.x * rt->pivot.x, r.min.y + s.y * rt->pivot.y},
                                   rt->rotation);
                }
                this->xf = xf;
                size_t before = ui.size();
                uint64_t picture_key = 0;
                if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
                    Color c = img->color;
                    if (const Button* b = o.get_component<Button>()) {
                        Color t = b->tint();
                        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
                    }
                    c.a *= alpha;
                    Rect shown = img->drawn_rect(r);
                    if (img->shape == Shape::RoundedRectangle && !img->texture &&
                        c.a > 0.9f * alpha && r.size().y < 900) {
                        Rect shadow{r.min + Vector2{0, -10}, r.max + Vector2{0, -10}};
                        quad(shadow, img->corner_radius, 3, Color{0, 0, 0, 0.16f * alpha});
                    }
                    float mode = img->shape == Shape::Circle ? 1.0f : 0.0f;
                    float radius = img->shape == Shape::Rectangle ? 0.0f : img->corner_radius;
                    GLuint picture =
                        img->texture && img->texture->width() > 0 ? texture_id(img->texture) : 0;
                    if (picture) {
                        picture_key = picture_serial;
                        // Texture rows run top first: v = 0 at the top edge.
                        quad(shown, radius, mode + 4, c, Rect{{0, 1}, {1, 0}}, picture);
                    } else {
                        quad(shown, radius, mode, c);
                    }
                }
                if (const Joystick* j = o.get_component<Joystick>(); j && j->visible()) {
                    float br = j->radius;
                    Vector2 b = j->base(), k = j->knob();
                    quad({b - Vector2{br, br}, b + Vector2{br, br}}, 0, 1,
                         Color{1, 1, 1, 0.22f * alpha});
                    float kr = br * 0.45f;
                    quad({k - Vector2{kr, kr}, k + Vector2{kr, kr}}, 0, 1,
                         Color{1, 1, 1, 0.75f * alpha});
                }
                if (const Text* t = o.get_component<Text>(); t && t->enabled()) text(*t, r, alpha);
                if (const InputField* fi = o.get_component<InputField>(); fi && fi->enabled())
                    field(*fi, r, alpha);
                if (ui.size() > before) {
                    Hash h;
                    h.add(full), h.add(picture_key);
                    h.add(ui.data() + before, (ui.size() - before) * sizeof(UiVertex));
                    Bounds b;
                    for (size_t i = before; i < ui.size(); ++i)
                        b.add((ui[i].x - full.min.x) * px, (ui[i].y - full.min.y) * py);
                    f.ui_items.push_back({h.h, b.pixels(width, height)});
                }
                for (size_t i = 0; i < o.child_count(); ++i)
                    walk(o.child(i), alpha, xf);
            };
        walk(canvas->game_object(), 1.0f, Affine{});
        this->xf = Affine{};
        cd.first_run = runs.size();
        Color cover;
        if (batch_canvas(first_vertex, full, cover)) {
            f.covered = true;
            f.cover_color = cover;
            f.canvases.clear();  // hidden under the cover
        } else if (ui.size() == first_vertex) {
            continue;
        }
        cd.end_run = runs.size();
        f.canvases.push_back(cd);
    }
    if (f.covered) f.stats = {};  // the scene and the canvases under the cover are not drawn
    for (const CanvasDraw& cd : f.canvases)
        f.stats.draw_calls += static_cast<int>(cd.end_run - cd.first_run);

    // What every part of the frame draws alike goes up once.
    if (!flat.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
        glBufferData(GL_ARRAY_BUFFER, flat.size() * sizeof(float), flat.data(), GL_STREAM_DRAW);
    }
    if (!particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, particle_instances);
        glBufferData(GL_ARRAY_BUFFER, particles.size() * sizeof(float), particles.data(),
                     GL_STREAM_DRAW);
    }
    if (!ui.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
        glBufferData(GL_ARRAY_BUFFER, ui.size() * sizeof(UiVertex), ui.data(), GL_STREAM_DRAW);
    }
}

void Renderer::Impl::paint(const PixelRect* clip) {
    const Frame& f = frame;
    glViewport(0, 0, f.width, f.height);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
    }
    glDepthMask(GL_TRUE);
    Color back = f.covered ? f.cover_color : f.bottom;
    glClearColor(back.r, back.g, back.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (f.covered) {
        // A screen-filling cover hides the world: the clear drew it.
    } else if (f.has_camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // meshes wind counter-clockwise in a left-handed world
        // A program that could not be built (told once, when first asked for) draws nothing.
        GLuint mesh_program = program(Program::Mesh);
        glUseProgram(mesh_program);
        glUniformMatrix4fv(loc.mesh_view_proj, 1, GL_FALSE, f.view_proj.m);
        glUniform3f(loc.mesh_light_dir, f.light.x, f.light.y, f.light.z);
        glUniform3f(loc.mesh_eye, f.eye.x, f.eye.y, f.eye.z);
        // Only the instances that reach into the clip: the rest would cost their vertices.
        auto draw_placed = [&](const std::vector<Placed>& list, const GpuMesh& mesh) {
            if (!mesh_program) return;
            staging.clear();
            for (const Placed& p : list)
                if (!clip || p.rect.overlaps(*clip)) staging.push_back(p.in);
            if (staging.empty()) return;
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
            glBufferData(GL_ARRAY_BUFFER, staging.size() * sizeof(Instance), staging.data(),
                         GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(staging.size()));
        };
        glUniform1f(loc.mesh_lit, 1);
        // What stands on the ground first, the ground last: its hidden pixels then fail the
        // depth test instead of being drawn and drawn over. A mesh of the caller's own is
        // drawn in the turn of its renderer's kind, before the instances of that kind.
        for (MeshKind kind : kOpaqueOrder) {
            int k = static_cast<int>(kind);
            for (const Placed& p : f.custom) {
                if (p.kind != k || !mesh_program || (clip && !p.rect.overlaps(*clip))) continue;
                const GpuMesh& mesh = p.custom->gpu;
                glBindVertexArray(mesh.vao);
                glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
                glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &p.in, GL_STREAM_DRAW);
                // In a clip, the runs of pieces that reach into it; whole, all at once.
                const auto& pieces = p.custom->pieces;
                for (size_t i = 0; i < pieces.size();) {
                    auto in = [&](size_t j) {
                        return !clip || f.pieces[p.first_piece + j].overlaps(*clip);
                    };
                    if (!in(i)) {
                        ++i;
                        continue;
                    }
                    size_t end = i + 1;
                    while (end < pieces.size() && in(end))
                        ++end;
                    GLsizei count = pieces[end - 1].first + pieces[end - 1].count - pieces[i].first;
                    glDrawElementsInstanced(
                        GL_TRIANGLES, count, GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(pieces[i].first) *
                                                sizeof(uint32_t)),
                        1);
                    i = end;
                }
            }
            draw_placed(f.meshes[k], meshes[k]);
        }

        // Soft shadows and everything see-through: blended, no depth writes.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUniform1f(loc.mesh_lit, 0);
        draw_placed(f.shadows, meshes[static_cast<int>(MeshKind::Disc)]);
        glDisable(GL_CULL_FACE);

        if (GLuint id = flat.empty() ? 0 : program(Program::Flat)) {
            glUseProgram(id);
            glUniformMatrix4fv(loc.flat_view_proj, 1, GL_FALSE, f.view_proj.m);
            glBindVertexArray(flat_vao);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(flat.size() / 7));
        }
        if (GLuint id = particles.empty() ? 0 : program(Program::Particle)) {
            glUseProgram(id);
            glUniformMatrix4fv(loc.particle_view_proj, 1, GL_FALSE, f.view_proj.m);
            glUniform3f(loc.particle_right, f.right.x, f.right.y, f.right.z);
            glUniform3f(loc.particle_up, f.up.x, f.up.y, f.up.z);
            glBindVertexArray(quad_vao);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles.size() / 8));
        }
        glDepthMask(GL_TRUE);
    } else if (GLuint sky = f.top.r != f.bottom.r || f.top.g != f.bottom.g || f.top.b != f.bottom.b
                                ? program(Program::Sky)
                                : 0) {
        // The sky gradient behind everything, at the far depth (one of a single colour is
        // the clear colour already).
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(sky);
        glUniform4f(loc.sky_top, f.top.r, f.top.g, f.top.b, 1);
        glUniform4f(loc.sky_bottom, f.bottom.r, f.bottom.g, f.bottom.b, 1);
        glBindVertexArray(sky_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!f.canvases.empty()) {
        glActiveTexture(GL_TEXTURE1);
        glBindVertexArray(ui_vao);
        for (const CanvasDraw& cd : f.canvases) {
            GLuint used = 0;  // a canvas's projection is set on each program it uses
            for (size_t i = cd.first_run; i < cd.end_run; ++i) {
                const UiRun& run = runs[i];
                GLuint id = program(run.program);
                if (!id) continue;
                if (id != used) {
                    glUseProgram(id);
                    GLint proj =
                        run.program == Program::UiPicture ? loc.ui_picture_proj : loc.ui_shape_proj;
                    glUniformMatrix4fv(proj, 1, GL_FALSE, cd.proj.m);
                    used = id;
                }
                if (run.program == Program::UiPicture) {
                    glBindTexture(GL_TEXTURE_2D, run.texture);
                    bool glyphs = run.texture == font_tex || run.texture == fallback_tex;
                    glUniform1f(loc.ui_picture_coverage, glyphs ? 1.0f : 0.0f);
                }
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                             static_cast<GLsizei>(run.end - run.first));
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }
    if (clip) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace platform::sdl
