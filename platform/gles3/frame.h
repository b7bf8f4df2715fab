// A frame as the scene walk gathers it and the GL paint draws it: gathered whole before any
// of it is drawn, so that it can be drawn all at once or in parts of the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gles3/meshes.h"
#include "platform/gles3/redraw_regions.h"
#include "platform/gles3/ui_batch.h"
#include "platform/math.h"

namespace platform::gles3 {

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

// A canvas: its projection and its runs of the UI batch.
struct CanvasDraw {
    Matrix4 proj;
    size_t first_run = 0, end_run = 0;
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
    std::vector<float> flat;         // trail ribbons, one strip: x, y, z, r, g, b, a a vertex
    std::vector<float> particles;    // x, y, z, size, r, g, b, a, turn, paper a particle
    std::vector<PixelRect> effects;  // where trails and particles draw
    UiBatch ui;
    std::vector<Drawn> ui_items;  // UI elements in drawing order
    std::vector<CanvasDraw> canvases;
    // The cover that fills the screen last, if any: nothing before it is drawn, and
    // the frame starts with a clear of its colour.
    bool covered = false;
    Color cover_color;
    uint64_t view = 0;  // what every pixel depends on: the camera, the sky, the size
    int draw_calls = 0, triangles = 0;  // of the whole frame
};

}  // namespace platform::gles3
