// Vertex arrays, per-frame uploads and the draw calls of a frame.
#include "platform/gles3/paint.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform::gles3 {
namespace {

// Floats a particle takes in the frame's list (Frame::particles).
constexpr int kParticleFloats = 10;
// The order opaque meshes are drawn in: every kind once.
constexpr MeshKind kOpaqueOrder[] = {MeshKind::RoundedBox, MeshKind::Spikes, MeshKind::Sphere,
                                     MeshKind::Cylinder,   MeshKind::Disc,   MeshKind::BandedTile,
                                     MeshKind::Cube};
// Only the lengths are compared: raising kMeshKindCount without listing the new kind here stops
// the build, but listing one kind twice in place of another does not.
static_assert(std::size(kOpaqueOrder) == kMeshKindCount, "every mesh kind is drawn");

}  // namespace

// A vertex array remembers, for each attribute, the buffer that was bound when its pointer was
// set. That is why each buffer is bound just before its pointers, and why upload() can later
// refill the buffers under the same names without touching the arrays.
void Painter::init() {
    // Billboard corners, shared by every particle.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particle_instances_);
    // Attribute 0 keeps reading the corners from quad_vbo_; the pointers set from here on read
    // this buffer instead.
    glBindBuffer(GL_ARRAY_BUFFER, particle_instances_);
    for (int a = 1; a <= 3; ++a) {  // position and size, colour, turn and look
        glEnableVertexAttribArray(a);
        // Attributes 1, 2 and 3 start at floats 0, 4 and 8 and take 4, 4 and 2 of them, which adds
        // up to kParticleFloats. A change to the particle's layout has to change both.
        glVertexAttribPointer(a, a < 3 ? 4 : 2, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
        // Steps once per particle, while attribute 0, left without a divisor, runs through the six
        // corners for each of them.
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &flat_vao_);
    glBindVertexArray(flat_vao_);
    glGenBuffers(1, &flat_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo_);
    glEnableVertexAttribArray(0);
    // Seven floats a vertex, three of position and then four for attribute 1; paint_world()
    // divides the list's size by the same seven.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &ui_vao_);
    glBindVertexArray(ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    // Floats per attribute, in the order UiVertex must store them without gaps: the offsets come
    // out as 0, 8, 16, 32 and 40 bytes.
    const int sizes[] = {2, 2, 4, 2, 4};
    size_t offset = 0;
    for (int a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offset));
        offset += sizes[a] * sizeof(float);
    }
    // No attribute is enabled on this one: the sky's three vertices read no buffer, so the shader
    // can tell them apart only by their index.
    glGenVertexArrays(1, &sky_vao_);
    glBindVertexArray(0);
}

// An empty list leaves the old contents in its buffer, which are not drawn because the paint
// checks the same lists or their runs. Otherwise glBufferData replaces the whole storage, so a
// list may grow or shrink freely between frames.
void Painter::upload(const Frame& f) {
    if (!f.flat.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, flat_vbo_);
        glBufferData(GL_ARRAY_BUFFER, f.flat.size() * sizeof(float), f.flat.data(), GL_STREAM_DRAW);
    }
    if (!f.particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, particle_instances_);
        glBufferData(GL_ARRAY_BUFFER, f.particles.size() * sizeof(float), f.particles.data(),
                     GL_STREAM_DRAW);
    }
    if (!f.ui.vertices().empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
        const std::vector<UiVertex>& ui = f.ui.vertices();
        glBufferData(GL_ARRAY_BUFFER, ui.size() * sizeof(UiVertex), ui.data(), GL_STREAM_DRAW);
    }
}

void Painter::paint(const Frame& f, const PixelRect* clip, Part part, Programs& programs,
                    const Meshes& meshes, const Glyphs& glyphs, UiItems items) {
    // The viewport covers the whole frame even with a clip, so everything lands on the same pixels
    // as in a full paint and the scissor merely cuts it.
    glViewport(0, 0, f.width, f.height);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        // GL wants a corner and a size where PixelRect holds edges: 10, 20, 110, 70 becomes 10,
        // 20, 100, 50. The scissor limits glClear too, so pixels outside the clip keep their
        // colour and depth.
        glScissor(clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
    }
    if (part != Part::Ui) paint_world(f, clip, programs, meshes);
    if (part != Part::World) paint_ui(f, programs, glyphs, items);
    // A paint without a clip does not turn the scissor off itself, so one left on would cut it.
    if (clip) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Painter::paint_world(const Frame& f, const PixelRect* clip, Programs& programs,
                          const Meshes& meshes) {
    const Programs::Locations& loc = programs.loc();
    // glClear leaves depth alone while depth writes are off, so they must be on before it.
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
        GLuint mesh_program = programs.get(Program::Mesh);
        glUseProgram(mesh_program);
        glUniformMatrix4fv(loc.mesh_view_proj, 1, GL_FALSE, f.view_proj.m);
        glUniform3f(loc.mesh_light_dir, f.light.x, f.light.y, f.light.z);
        glUniform3f(loc.mesh_eye, f.eye.x, f.eye.y, f.eye.z);
        // Only the instances that reach into the clip: the rest would cost their vertices.
        auto draw_placed = [&](const std::vector<Placed>& list, const GpuMesh& mesh) {
            if (!mesh_program) return;
            // Clearing keeps the vector's capacity, so the lists that follow reuse its memory.
            staging_.clear();
            for (const Placed& p : list)
                if (!clip || p.rect.overlaps(*clip)) staging_.push_back(p.in);
            if (staging_.empty()) return;
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
            glBufferData(GL_ARRAY_BUFFER, staging_.size() * sizeof(Instance), staging_.data(),
                         GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(staging_.size()));
        };
        // A uniform keeps its value in the program, and the shadows below leave this one at 0, so
        // each paint has to set it again.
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
                // Neighbouring pieces inside the clip share one draw: if pieces 1, 2 and 4 of five
                // reach into it, 1 and 2 go together and 4 alone. Without a clip the first run
                // takes them all.
                for (size_t i = 0; i < pieces.size();) {
                    // Rectangles of all custom meshes' pieces share f.pieces; this mesh's begin at
                    // first_piece, in the order of its own list.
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
                    // From the first index of the run to the last: pieces starting at 30 and 42
                    // with 12 and 6 indices give 42 + 6 - 30 = 18. This needs the pieces back to
                    // back in the index buffer, as indices in a gap would be drawn too.
                    GLsizei count = pieces[end - 1].first + pieces[end - 1].count - pieces[i].first;
                    // The offset is in bytes, so a run starting at index 30 begins at byte 120.
                    glDrawElementsInstanced(
                        GL_TRIANGLES, count, GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(pieces[i].first) *
                                                sizeof(uint32_t)),
                        1);
                    i = end;
                }
            }
            draw_placed(f.meshes[k], meshes.of(k));
        }

        // Soft shadows and everything see-through: blended, no depth writes.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test stays on, so opaque meshes still hide what lies behind them, but
        // see-through things do not hide one another.
        glDepthMask(GL_FALSE);
        glUniform1f(loc.mesh_lit, 0);
        draw_placed(f.shadows, meshes.of(MeshKind::Disc));
        glDisable(GL_CULL_FACE);

        // The list is checked first, so the program is not asked for until a frame has something
        // to draw with it.
        if (GLuint id = f.flat.empty() ? 0 : programs.get(Program::Flat)) {
            glUseProgram(id);
            glUniformMatrix4fv(loc.flat_view_proj, 1, GL_FALSE, f.view_proj.m);
            glBindVertexArray(flat_vao_);
            // The whole list is a single strip, so separate shapes in it need degenerate triangles
            // between them or they would be joined by visible ones.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(f.flat.size() / 7));
        }
        if (GLuint id = f.particles.empty() ? 0 : programs.get(Program::Particle)) {
            glUseProgram(id);
            glUniformMatrix4fv(loc.particle_view_proj, 1, GL_FALSE, f.view_proj.m);
            glUniform3f(loc.particle_right, f.right.x, f.right.y, f.right.z);
            glUniform3f(loc.particle_up, f.up.x, f.up.y, f.up.z);
            glBindVertexArray(quad_vao_);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6,
                                  static_cast<GLsizei>(f.particles.size() / kParticleFloats));
        }
        glDepthMask(GL_TRUE);
    } else if (GLuint sky = f.top.r != f.bottom.r || f.top.g != f.bottom.g || f.top.b != f.bottom.b
                                ? programs.get(Program::Sky)
                                : 0) {
        // The sky gradient behind everything, at the far depth (one of a single colour is
        // the clear colour already).
        glEnable(GL_DEPTH_TEST);
        // The gradient lies at the depth the clear leaves by default; a strict GL_LESS would
        // reject it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(sky);
        glUniform4f(loc.sky_top, f.top.r, f.top.g, f.top.b, 1);
        glUniform4f(loc.sky_bottom, f.bottom.r, f.bottom.g, f.bottom.b, 1);
        glBindVertexArray(sky_vao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void Painter::paint_ui(const Frame& f, Programs& programs, const Glyphs& glyphs, UiItems items) {
    const Programs::Locations& loc = programs.loc();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are expected already multiplied by their alpha, unlike in the world: half-opaque
    // white leaves the shader as 0.5 in all four channels and is added as it is.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!f.canvases.empty()) {
        // Pictures are bound on unit 1, so the texture on unit 0 stays bound; unit 0 is made
        // active again after the loop.
        glActiveTexture(GL_TEXTURE1);
        glBindVertexArray(ui_vao_);
        for (const CanvasDraw& cd : f.canvases) {
            GLuint used = 0;  // a canvas's projection is set on each program it uses
            for (size_t i = cd.first_run; i < cd.end_run; ++i) {
                const UiRun& run = f.ui.runs()[i];
                // A run holds its elements' vertices in drawing order: those asked for are
                // one stretch of it.
                const std::vector<uint32_t>& item = f.ui.vertex_items();
                auto from = item.begin() + static_cast<std::ptrdiff_t>(run.first),
                     end = item.begin() + static_cast<std::ptrdiff_t>(run.end);
                // The item numbers must not decrease within a run for this search to work. With 4
                // 4 4 5 5 5 7 7 7 and items from 5 up to 7, it finds the three vertices of item 5,
                // since `to` is excluded.
                from = std::lower_bound(from, end, items.from);
                end = std::lower_bound(from, end, items.to);
                if (from == end) continue;
                GLuint id = programs.get(run.program);
                if (!id) continue;
                const int which = static_cast<int>(run.program);
                if (id != used) {
                    glUseProgram(id);
                    glUniformMatrix4fv(loc.ui_proj[which], 1, GL_FALSE, cd.proj.m);
                    used = id;
                }
                if (is_picture(run.program)) {
                    glBindTexture(GL_TEXTURE_2D, run.texture);
                    // Set for every run, not just on a change of program, because two runs of one
                    // program may use a font texture and an ordinary picture.
                    glUniform1f(loc.ui_coverage[which],
                                glyphs.is_font_texture(run.texture) ? 1.0f : 0.0f);
                }
                // The first vertex counts from the start of the whole UI list, as run.first does,
                // since all canvases share one buffer.
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from - item.begin()),
                             static_cast<GLsizei>(end - from));
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }
}

}  // namespace platform::gles3
