// Which cells of the static collider grid hold a collider of each layer, kept as lines of
// bits along each grid axis. A ray cast along an axis finds the next cell of its layers with
// a bit scan over one line instead of stepping through the empty cells in between.
//
// The grid knows cells and layers only; the physics world fills it when it builds its grid
// and keeps it in step when static colliders change (clear a cell, then set the layers of
// what the cell still holds).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class OccupancyGrid {
  public:
    // Empties the grid and sizes it to nx * ny * nz cells.
    void reset(int nx, int ny, int nz);
    // Marks cell (x, y, z) as holding a collider on `layer` (0..31).
    void set(int x, int y, int z, int layer);
    // Forgets every layer of cell (x, y, z).
    void clear(int x, int y, int z);

    // Layers with a collider in some cell (a layer may stay listed after its cells clear).
    uint32_t layers() const { return present_; }

    // The first cell holding a layer of `mask` on the line along axis `A` (0 x, 1 y, 2 z)
    // whose cells across are (b, c) on axes (A + 1) % 3 and (A + 2) % 3. The search runs
    // from cell `from` to cell `to` along the axis, both included, downwards when
    // to < from. -1 when there is none.
    template <int A>
    [[gnu::always_inline]] int find(int b, int c, int from, int to, uint32_t mask) const {
        const uint32_t m = mask & present_;
        if (!m) return -1;
        const std::size_t line = line_start<A>(b, c);
        constexpr uint64_t kAll = ~uint64_t{0};
        if (line_words_[A] == 1) {  // a line of up to 64 cells: one word, no loop
            const uint64_t bits = word<A>(line, m);
            if (from <= to) {
                const uint64_t in = bits & (kAll << from) & (kAll >> (63 - to));
                return in ? std::countr_zero(in) : -1;
            }
            const uint64_t in = bits & (kAll >> (63 - from)) & (kAll << to);
            return in ? 63 - std::countl_zero(in) : -1;
        }
        if (from <= to) {
            const int last = to >> 6;
            for (int w = from >> 6; w <= last; ++w) {
                uint64_t bits = word<A>(line + w, m);
                if (w == from >> 6) bits &= kAll << (from & 63);
                if (w == last) bits &= kAll >> (63 - (to & 63));
                if (bits) return w * 64 + std::countr_zero(bits);
            }
        } else {
            const int last = to >> 6;
            for (int w = from >> 6; w >= last; --w) {
                uint64_t bits = word<A>(line + w, m);
                if (w == from >> 6) bits &= kAll >> (63 - (from & 63));
                if (w == last) bits &= kAll << (to & 63);
                if (bits) return w * 64 + 63 - std::countl_zero(bits);
            }
        }
        return -1;
    }

    // The cells holding a layer of `mask` on a line as in find(), one bit per cell, on a
    // grid whose lines along `A` fit in one word (at most 64 cells).
    template <int A>
    [[gnu::always_inline]] uint64_t line(int b, int c, uint32_t mask) const {
        const uint32_t m = mask & present_;
        if (!m) return 0;
        return word<A>(static_cast<std::size_t>(c) * n_[(A + 1) % 3] + static_cast<std::size_t>(b),
                       m);
    }
    // Whether every line along axis `a` fits in one word.
    bool one_word_lines(int a) const { return line_words_[a] == 1; }

  private:
    // Word `i` of axis `a`'s lines, over the layers of `m` (all of them in present_).
    template <int A>
    [[gnu::always_inline]] uint64_t word(std::size_t i, uint32_t m) const {
        const uint64_t* line = bits_.data() + plane_[A] + i;
        uint64_t v = line[base_[std::countr_zero(m)]];  // the first layer, then any others
        for (m &= m - 1; m; m &= m - 1)
            v |= line[base_[std::countr_zero(m)]];
        return v;
    }
    template <int A>
    std::size_t line_start(int b, int c) const {
        return (static_cast<std::size_t>(c) * n_[(A + 1) % 3] + static_cast<std::size_t>(b)) *
               line_words_[A];
    }
    std::size_t line_start(int a, int b, int c) const {
        return (static_cast<std::size_t>(c) * n_[(a + 1) % 3] + static_cast<std::size_t>(b)) *
               line_words_[a];
    }
    // Sets or clears the bit of cell (x, y, z) on each axis's line, in one layer's slot.
    void put(std::size_t slot, int x, int y, int z, bool on);

    int n_[3] = {0, 0, 0};
    std::size_t line_words_[3] = {0, 0, 0};  // 64-bit words per line along each axis
    std::size_t plane_[3] = {0, 0, 0};       // where each axis's lines start in a slot
    std::size_t slot_words_ = 0;
    // Each present layer has a slot of slot_words_ words in bits_.
    uint32_t present_ = 0;
    uint8_t slot_[32] = {};
    std::size_t base_[32] = {};  // where each present layer's slot starts in bits_
    uint8_t slots_ = 0;
    std::vector<uint64_t> bits_;
};

}  // namespace platform
