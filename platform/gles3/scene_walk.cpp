// The scene walk: meshes, shadows, trails and particles seen by the main camera, then every
// canvas's UI, in the order they are drawn.
#include "platform/gles3/scene_walk.h"

#include <algorithm>
#include <functional>

#include "platform/effects.h"
#include "platform/gles3/text_layout.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace platform::gles3 {
namespace {

// The world as `cam` sees it; what every pixel depends on goes into `view`.
void collect_scene(Engine& engine, const Camera& cam, Meshes& meshes, Frame& f, Hash& view) {
    const int width = f.width, height = f.height;
    const Transform& ct = cam.transform();
    f.eye = ct.position();
    Quaternion rot = ct.rotation();
    f.view_proj = Matrix4::perspective(cam.field_of_view, float(width) / float(height),
                                       cam.near_plane, cam.far_plane) *
                  Matrix4::view(f.eye, rot);
    f.light = Vector3{-0.35f, -1.0f, 0.45f}.normalized();
    // The camera's own axes in world space; the particle corners below are spread along them, so
    // each square faces the viewer.
    f.right = rot * Vector3{1, 0, 0};
    f.up = rot * Vector3{0, 1, 0};
    // Only what moves the whole picture is added here. A single mesh goes into its own key
    // instead, so one that moves does not make the view differ.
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
            const GpuCustomMesh& g = meshes.custom(r->custom_mesh);
            // Maps the unit cube onto the box lo..hi and then through the model matrix. With lo
            // (0,0,0) and hi (2,4,0) the cube is scaled by (2, 4, 0.001) and centred on (1, 2, 0);
            // the floor of 1e-3 keeps a flat mesh from collapsing the box to no thickness.
            auto rect = [&](Vector3 lo, Vector3 hi, float& depth) {
                Matrix4 box =
                    m * Matrix4::trs((lo + hi) * 0.5f, {},
                                     {std::max(hi.x - lo.x, 1e-3f), std::max(hi.y - lo.y, 1e-3f),
                                      std::max(hi.z - lo.z, 1e-3f)});
                return screen_rect(vp, box.m, width, height, depth);
            };
            p.rect = rect(g.lo, g.hi, p.depth);
            // A pointer into the mesh cache, so the entry has to stay in place until the frame is
            // painted; render() and draw() free unused meshes only in end_frame(), after painting.
            p.custom = &g;
            p.kind = kind;
            // An index, not a pointer: f.pieces may still grow and f.custom is sorted later, and
            // neither disturbs it. The pieces follow in the order of g.pieces, and are stored even
            // when the mesh itself turns out to be off the screen.
            p.first_piece = f.pieces.size();
            for (const GpuCustomMesh::Piece& piece : g.pieces) {
                float depth = 0;
                f.pieces.push_back(rect(piece.lo, piece.hi, depth));
            }
            if (!p.rect.empty() && g.gpu.index_count > 0) {
                Hash h;
                // The first number keeps the keys of the three sorts of item apart: -2 for custom
                // meshes, -1 for shadows, and the kind, an index from 0 up, for built-in ones. A
                // mesh and a shadow with equal instance data therefore still hash different input.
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
        // Judged apart from the mesh's own rectangle, since a mesh outside the picture can still
        // have its shadow in it. The disc ignores height and rotation: a mesh at (5, 7, 1) with
        // scale (2, 3, 4) gets one at (5, 0.03, 1), scaled 2.5 by 5.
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
        // Equal depths fall back on the key, so the order of two such meshes depends on what they
        // are and not on where they stood in the render list.
        return a.depth != b.depth ? a.depth < b.depth : a.key < b.key;
    };
    for (auto& b : f.meshes)
        std::sort(b.begin(), b.end(), nearest_first);
    std::sort(f.custom.begin(), f.custom.end(), nearest_first);
    for (const Placed& p : f.custom) {
        ++f.draw_calls;
        f.triangles += p.custom->gpu.index_count / 3;
    }
    std::sort(f.shadows.begin(), f.shadows.end(),
              [](const Placed& a, const Placed& b) { return a.key < b.key; });
    // A kind is one instanced call however many meshes it has, while each custom mesh above counts
    // as a call of its own. Three meshes of 36 indices add one call and 36 / 3 * 3 = 36 triangles.
    for (int k = 0; k < kMeshKinds; ++k)
        if (!f.meshes[k].empty()) {
            ++f.draw_calls;
            f.triangles += meshes.of(k).index_count / 3 * static_cast<int>(f.meshes[k].size());
        }
    if (!f.shadows.empty()) {
        ++f.draw_calls;
        f.triangles +=
            meshes.of(MeshKind::Disc).index_count / 3 * static_cast<int>(f.shadows.size());
    }

    // Trails as ribbons lying on the ground plane of their points.
    for (TrailRenderer* tr : list.trails) {
        // A ribbon needs a direction, which a single point does not give.
        const auto& pts = tr->points();
        if (pts.size() < 2 || !tr->is_active_and_enabled()) continue;
        Color tint = tr->material ? tr->material->color() : Color::white();
        if (!f.flat.empty()) {  // degenerate joint between ribbons
            f.flat.insert(f.flat.end(), f.flat.end() - 7, f.flat.end());
        }
        Bounds b;
        bool seen = true;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The direction at a point runs from its neighbour before to its neighbour after; at
            // the ends the point stands in for the missing one. Of three points, the first uses 0
            // to 1, the middle one 0 to 2 and the last 1 to 2, which turns the ribbon evenly
            // through a bend.
            Vector3 a = pts[i > 0 ? i - 1 : i].position,
                    c = pts[i + 1 < pts.size() ? i + 1 : i].position;
            Vector3 dir = (c - a).normalized();
            Vector3 side = Vector3::cross(dir, {0, 1, 0}).normalized();
            // Runs from 1 for a fresh point to 0 for one as old as the trail's time, and drives
            // both colour and width. With a time of 0.5, a point aged 0.2 has 0.6 left, so a trail
            // 1 wide reaches 0.3 to each side there. The floor of 1e-3 avoids a division by zero.
            float life = 1 - pts[i].age / std::max(tr->time, 1e-3f);
            Color col = Color::lerp(tr->end_color, tr->start_color, life);
            col = {col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * tint.a * 0.6f};
            float w = tr->width * 0.5f * life;
            Vector3 p = pts[i].position + Vector3{0, -0.2f, 0};
            for (float sgn : {-1.0f, 1.0f}) {
                Vector3 q = p + side * (w * sgn);
                f.flat.insert(f.flat.end(), {q.x, q.y, q.z, col.r, col.g, col.b, col.a});
                seen = add_point(b, vp, q, width, height) && seen;
            }
        }
        // If add_point() turned down even one corner, the bounds do not describe the ribbon, so it
        // claims the whole frame. Effects carry a rectangle but no key.
        f.effects.push_back(seen ? b.pixels(width, height) : PixelRect{0, 0, width, height});
    }
    if (!f.flat.empty()) ++f.draw_calls;

    // Particles, facing the camera.
    for (ParticleSystem* ps : list.particles) {
        if (!ps->is_active_and_enabled() || ps->particles().empty()) continue;
        Color tint = ps->material ? ps->material->get_color(Material::kTintColor) : Color::white();
        Bounds b;
        bool seen = true;
        const float paper = ps->look == ParticleSystem::Look::Paper ? 1.0f : 0.0f;
        for (const Particle& p : ps->particles()) {
            // Ten floats a particle: position, size, tinted colour, turn and the paper flag.
            // Whatever reads f.particles relies on this count and order.
            f.particles.insert(
                f.particles.end(),
                {p.position.x, p.position.y, p.position.z, p.size, p.color.r * tint.r,
                 p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a, p.turn, paper});
            // The size is a half extent here: the corners lie that far from the centre along each
            // camera axis, so a size of 0.5 measures one unit across.
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                    seen = add_point(b, vp, p.position + (f.right * sx + f.up * sy) * p.size, width,
                                     height) &&
                           seen;
        }
        f.effects.push_back(seen ? b.pixels(width, height) : PixelRect{0, 0, width, height});
    }
    if (!f.particles.empty()) ++f.draw_calls;
}

// UI: every canvas in order, each element in hierarchy order, in as few runs of one
// program and picture as keep overlapping pieces in that order.
void collect_ui(Engine& engine, Textures& textures, Glyphs& glyphs, Frame& f) {
    const int width = f.width, height = f.height;
    TextLayout layout(f.ui, glyphs);
    f.ui.clear();
    f.ui_items.clear();
    f.canvases.clear();
    f.covered = false;
    std::vector<Canvas*> canvases = engine.find_objects_of_type<Canvas>();
    // Lower sort orders come first and so lie underneath. The sort is stable, so canvases of equal
    // order keep the order in which the engine found them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    for (Canvas* canvas : canvases) {
        Rect full = canvas->rect();
        Vector2 size = full.size();
        // Pixels per canvas unit on each axis. A canvas 640 units wide in a frame of 1280 pixels
        // gives px = 2, and with the same ratio in height the unit set below is 0.5, the canvas
        // length of one pixel. Where the ratios differ the longer length is taken, and a canvas
        // without a size falls back to 1.
        float px = size.x != 0 ? width / size.x : 0, py = size.y != 0 ? height / size.y : 0;
        f.ui.set_unit(px > 0 && py > 0 ? std::max(1 / px, 1 / py) : 1);
        CanvasDraw cd;
        cd.proj = Matrix4::ortho(full.min.x, full.max.x, full.min.y, full.max.y);
        size_t first_vertex = f.ui.vertices().size();
        // A std::function because the lambda has to call itself. Opacity and transform are passed
        // down by argument, so what an element changes reaches its children but not its siblings.
        std::function<void(const GameObject&, float, const Affine&)> walk =
            [&](const GameObject& o, float alpha, const Affine& parent_xf) {
                if (!o.active_in_hierarchy()) return;
                // Groups multiply down the tree: 0.5 on a parent and 0.5 on its child leave 0.25.
                // Once almost nothing is left, the return below drops the children as well.
                for (const CanvasGroup* grp : o.get_components<CanvasGroup>())
                    if (grp->enabled()) alpha *= grp->alpha;
                if (alpha <= 0.001f) return;
                Rect r = ui_rect(o);
                Affine xf = parent_xf;
                // The pivot is a fraction of the rectangle: with min (10, 20), size (100, 40) and
                // pivot (0.5, 0.5) the turn is about (60, 40). The canvas's own object is left
                // out, so its rotation never turns the UI.
                if (const RectTransform* rt = o.get_component<RectTransform>();
                    rt && rt->rotation != 0 && &o != &canvas->game_object()) {
                    Vector2 s = r.size();
                    xf = xf.turned({r.min.x + s.x * rt->pivot.x, r.min.y + s.y * rt->pivot.y},
                                   rt->rotation);
                }
                f.ui.set_turn(xf);
                // The number this element will have in f.ui_items. One that adds no vertices gets
                // no entry, and the next element takes the same number, so the numbers on vertices
                // stay in step with the list; Renderer::compose() splits the UI by these numbers.
                f.ui.set_item(static_cast<uint32_t>(f.ui_items.size()));
                size_t before = f.ui.vertices().size();
                uint64_t picture_key = 0;
                std::pair<size_t, size_t> pictured{0, 0};  // the picture's vertices
                Rect reach;
                if (const Image* img = o.get_component<Image>(); img && img->enabled()) {
                    Color c = img->color;
                    if (const Button* b = o.get_component<Button>()) {
                        Color t = b->tint();
                        c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
                    }
                    c.a *= alpha;
                    Rect shown = img->drawn_rect(r);
                    // c.a already holds the inherited opacity, so this asks whether the image's
                    // own colour is more than 0.9 opaque, and a fading panel keeps its shadow: at
                    // alpha 0.5 an opaque one has 0.5 > 0.45. The shadow goes in first, to lie
                    // under the panel.
                    if (img->shape == Shape::RoundedRectangle && !img->texture &&
                        c.a > 0.9f * alpha && r.size().y < 900) {
                        Rect shadow{r.min + Vector2{0, -10}, r.max + Vector2{0, -10}};
                        f.ui.quad(shadow, img->corner_radius, 3, Color{0, 0, 0, 0.16f * alpha});
                    }
                    float mode = img->shape == Shape::Circle ? 1.0f : 0.0f;
                    float radius = img->shape == Shape::Rectangle ? 0.0f : img->corner_radius;
                    GLuint picture =
                        img->texture && img->texture->width() > 0 ? textures.id(img->texture) : 0;
                    if (picture) {
                        // Read right after id(), as the text's icon further down may look up
                        // another texture. The key needs the serial because the vertices alone
                        // need not tell which picture is shown.
                        picture_key = textures.last_serial();
                        // Texture rows run top first: v = 0 at the top edge.
                        pictured = {f.ui.vertices().size(), 0};
                        f.ui.quad(shown, radius, mode + 4, c, Rect{{0, 1}, {1, 0}}, picture,
                                  &textures.last_hull());
                        pictured.second = f.ui.vertices().size();
                        // Turned, it reaches as far from its centre as it shows anything.
                        Vector2 mid = xf(shown.center());
                        float far = textures.last_hull().reach *
                                    std::max(shown.size().x, shown.size().y) * 0.5f;
                        reach = {mid - Vector2{far, far}, mid + Vector2{far, far}};
                    } else {
                        f.ui.quad(shown, radius, mode, c);
                    }
                }
                if (const Joystick* j = o.get_component<Joystick>(); j && j->visible()) {
                    float br = j->radius;
                    Vector2 b = j->base(), k = j->knob();
                    f.ui.quad({b - Vector2{br, br}, b + Vector2{br, br}}, 0, 1,
                              Color{1, 1, 1, 0.22f * alpha});
                    float kr = br * 0.45f;
                    f.ui.quad({k - Vector2{kr, kr}, k + Vector2{kr, kr}}, 0, 1,
                              Color{1, 1, 1, 0.75f * alpha});
                }
                if (const Text* t = o.get_component<Text>(); t && t->enabled()) {
                    GLuint icon = t->icon && t->icon->width() > 0 && !t->text.empty()
                                      ? textures.id(t->icon)
                                      : 0;
                    // The factor makes the order count: picture 3 with icon 5 gives 98, picture 5
                    // with icon 3 gives 158.
                    if (icon) picture_key = picture_key * 31 + textures.last_serial();
                    layout.text(*t, r, alpha, icon);
                }
                if (const InputField* fi = o.get_component<InputField>(); fi && fi->enabled())
                    layout.field(*fi, r, alpha);
                if (const std::vector<UiVertex>& ui = f.ui.vertices(); ui.size() > before) {
                    Hash h;
                    // Vertices are in canvas units, so the same ones land on other pixels when the
                    // canvas rectangle changes; hence it is part of the key. The vertices are
                    // hashed as raw bytes, so every byte of a UiVertex must be set the same way
                    // for the same look.
                    h.add(full), h.add(picture_key);
                    h.add(ui.data() + before, (ui.size() - before) * sizeof(UiVertex));
                    const bool turned = xf.a != 1 || xf.b != 0 || xf.c != 0 || xf.d != 1;
                    Bounds b, pic;
                    for (size_t i = before; i < ui.size(); ++i) {
                        // A turned picture's vertices are bounded apart from the rest, because
                        // their box can be larger than what the picture shows.
                        bool in_picture = turned && i >= pictured.first && i < pictured.second;
                        (in_picture ? pic : b)
                            .add((ui[i].x - full.min.x) * px, (ui[i].y - full.min.y) * py);
                    }
                    // Skipped when no vertex went into `pic`. Otherwise the overlap of the two
                    // boxes is added: vertices over 0..100 and a reach of 20..80 give 20..80, so
                    // less is redrawn when the element changes.
                    if (pic.x1 >= pic.x0) {
                        b.add(std::max(pic.x0, (reach.min.x - full.min.x) * px),
                              std::max(pic.y0, (reach.min.y - full.min.y) * py));
                        b.add(std::min(pic.x1, (reach.max.x - full.min.x) * px),
                              std::min(pic.y1, (reach.max.y - full.min.y) * py));
                    }
                    f.ui_items.push_back({h.h, b.pixels(width, height)});
                }
                // Children follow their parent's own pieces and so are drawn over them.
                for (size_t i = 0; i < o.child_count(); ++i)
                    walk(o.child(i), alpha, xf);
            };
        walk(canvas->game_object(), 1.0f, Affine{});
        f.ui.set_turn(Affine{});
        // Taken after the walk but before end_canvas(), so the canvas owns exactly the runs that
        // call adds, up to end_run.
        cd.first_run = f.ui.runs().size();
        Color cover;
        // Canvases gathered earlier are dropped, while this one is still added below. f.ui_items
        // keeps the entries of the dropped ones, so the numbers already given out stay right.
        if (f.ui.end_canvas(first_vertex, full, cover)) {
            f.covered = true;
            f.cover_color = cover;
            f.canvases.clear();  // hidden under the cover
        } else if (f.ui.vertices().size() == first_vertex) {
            continue;
        }
        cd.end_run = f.ui.runs().size();
        f.canvases.push_back(cd);
    }
    // Has to come before the loop that adds the canvases' runs, or their draw calls would be lost
    // as well.
    if (f.covered)
        f.draw_calls = f.triangles = 0;  // the scene and the canvases under it are not drawn
    for (const CanvasDraw& cd : f.canvases)
        f.draw_calls += static_cast<int>(cd.end_run - cd.first_run);
}

}  // namespace

void collect(Engine& engine, int width, int height, Meshes& meshes, Textures& textures,
             Glyphs& glyphs, Frame& f) {
    f.width = width;
    f.height = height;
    f.draw_calls = f.triangles = 0;
    Camera* cam = Camera::main();
    f.has_camera = cam != nullptr;
    f.top = cam ? cam->background : Color{0.55f, 0.8f, 0.95f, 1};
    f.bottom = cam ? cam->background_bottom : f.top;
    // The same Frame is filled again each time, so a list left uncleared would draw the last
    // frame's items once more. The UI's lists are cleared in collect_ui().
    for (auto& b : f.meshes)
        b.clear();
    f.custom.clear();
    f.pieces.clear();
    f.shadows.clear();
    f.effects.clear();
    f.flat.clear();
    f.particles.clear();
    Hash view;
    view.add(width), view.add(height), view.add(f.has_camera), view.add(f.top), view.add(f.bottom);

    if (cam) {
        collect_scene(engine, *cam, meshes, f, view);
    } else if (f.top.r != f.bottom.r || f.top.g != f.bottom.g || f.top.b != f.bottom.b) {
        ++f.draw_calls;  // the sky
    }
    // After the scene, because a cover found here resets the counts the scene has added.
    collect_ui(engine, textures, glyphs, f);
    // A cover takes the world's place: the world's layer then holds its colour.
    if (f.covered) view.add(f.covered), view.add(f.cover_color);
    // Stored last, once the cover is known. Renderer::Impl::damage() hands it on with the item
    // keys to be compared with the frame shown before.
    f.view = view.h;
}

}  // namespace platform::gles3
