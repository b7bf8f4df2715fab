// The GLSL sources of the renderer's programs, and their compiling, linking and caching.
#include "platform/gles3/shaders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace platform::gles3 {
namespace {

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

// Particles face the camera. A soft one is a round blur; a paper one a crisp piece twice as
// long as wide, turned in its plane and narrowed as it tumbles, its back a shade darker.
const char* kParticleVs = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_pos_size;
layout(location = 2) in vec4 i_color;
layout(location = 3) in vec2 i_turn;  // turn (radians), paper (1) or soft (0)
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec4 v_color;
out vec2 v_uv;
out float v_paper;
void main() {
    vec2 c = a_corner;
    vec4 color = i_color;
    if (i_turn.y > 0.5) {
        float tumble = cos(i_turn.x * 0.7);
        c *= vec2(1.0, 0.5 * max(abs(tumble), 0.15));
        float cs = cos(i_turn.x), sn = sin(i_turn.x);
        c = vec2(cs * c.x - sn * c.y, sn * c.x + cs * c.y);
        color.rgb *= tumble < 0.0 ? 0.78 : 1.0;
    }
    vec3 p = i_pos_size.xyz + (u_right * c.x + u_up * c.y) * i_pos_size.w;
    v_color = color;
    v_uv = a_corner;
    v_paper = i_turn.y;
    gl_Position = u_view_proj * vec4(p, 1.0);
})";

const char* kParticleFs = R"(#version 300 es
precision mediump float;
in vec4 v_color;
in vec2 v_uv;
in float v_paper;
out vec4 frag;
void main() {
    float soft = smoothstep(1.0, 0.7, length(v_uv));
    float edge = max(abs(v_uv.x), abs(v_uv.y));
    float crisp = clamp((1.0 - edge) / max(fwidth(edge), 1e-4), 0.0, 1.0);
    frag = vec4(v_color.rgb, v_color.a * mix(soft, crisp, v_paper));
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

// The flat ones: a software renderer has a fast path for such plain shading, and the insides
// of the UI's shapes are most of its pixels.
const char* kUiFlatFs = MOWMAZE_UI_INPUTS "void main() { frag = premultiplied(); }\n";
const char* kUiFlatPictureFs = MOWMAZE_UI_INPUTS
    "uniform sampler2D u_image;\n"
    "uniform float u_coverage;\n"
    "void main() {\n"
    "    vec4 t = texture(u_image, v_uv);\n"
    "    frag = premultiplied() * mix(t, t.rrrr, u_coverage);\n"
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

const std::array<std::array<const char*, 2>, kPrograms> kProgramSources{{
    {kMeshVs, kMeshFs},
    {kParticleVs, kParticleFs},
    {kFlatVs, kFlatFs},
    {kUiVs, kUiShapeFs},
    {kUiVs, kUiPictureFs},
    {kSkyVs, kSkyFs},
    {kUiVs, kUiFlatFs},
    {kUiVs, kUiFlatPictureFs},
}};

// What a program is kept under in the program file: a hash of both its sources.
uint64_t program_key(Program p) {
    const char* vs = kProgramSources[static_cast<int>(p)][0];
    const char* fs = kProgramSources[static_cast<int>(p)][1];
    return fnv1a(fs, std::strlen(fs) + 1, fnv1a(vs, std::strlen(vs) + 1));
}

}  // namespace

void Programs::open(const std::filesystem::path& cache_file) {
    std::vector<uint64_t> known;
    for (int i = 0; i < kPrograms; ++i)
        known.push_back(program_key(static_cast<Program>(i)));
    cache_.open(cache_file, std::move(known));
}

GLuint Programs::get(Program p) {
    int i = static_cast<int>(p);
    if (programs_[i] || failed_[i]) return programs_[i];
    std::string error;
    if (!make(p, error)) log_error("renderer: " + error + "; what it draws is not shown");
    return programs_[i];
}

size_t Programs::count() const {
    return static_cast<size_t>(
        std::count_if(programs_.begin(), programs_.end(), [](GLuint p) { return p; }));
}

bool Programs::make(Program p, std::string& error) {
    int i = static_cast<int>(p);
    const char* vs = kProgramSources[i][0];
    const char* fs = kProgramSources[i][1];
    const uint64_t key = program_key(p);
    GLuint id = cache_.load(key);
    if (!id) {
        id = build_program(vs, fs, cache_.enabled(), error);
        if (!id) {
            failed_[i] = true;
            return false;
        }
        cache_.store(key, id);
    }
    programs_[i] = id;
    switch (p) {
        case Program::Mesh:
            loc_.mesh_view_proj = glGetUniformLocation(id, "u_view_proj");
            loc_.mesh_light_dir = glGetUniformLocation(id, "u_light_dir");
            loc_.mesh_eye = glGetUniformLocation(id, "u_eye");
            loc_.mesh_lit = glGetUniformLocation(id, "u_lit");
            break;
        case Program::Particle:
            loc_.particle_view_proj = glGetUniformLocation(id, "u_view_proj");
            loc_.particle_right = glGetUniformLocation(id, "u_right");
            loc_.particle_up = glGetUniformLocation(id, "u_up");
            break;
        case Program::Flat:
            loc_.flat_view_proj = glGetUniformLocation(id, "u_view_proj");
            break;
        case Program::Sky:
            loc_.sky_top = glGetUniformLocation(id, "u_top");
            loc_.sky_bottom = glGetUniformLocation(id, "u_bottom");
            break;
        case Program::UiShape:
        case Program::UiFlat:
            loc_.ui_proj[i] = glGetUniformLocation(id, "u_proj");
            break;
        case Program::UiPicture:  // the picture on texture unit 1
        case Program::UiFlatPicture:
            loc_.ui_proj[i] = glGetUniformLocation(id, "u_proj");
            loc_.ui_coverage[i] = glGetUniformLocation(id, "u_coverage");
            glUseProgram(id);
            glUniform1i(glGetUniformLocation(id, "u_image"), 1);
            break;
    }
    return true;
}

}  // namespace platform::gles3
