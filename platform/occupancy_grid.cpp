// Per-layer cell occupancy of the static collider grid.
#include "platform/occupancy_grid.h"

namespace platform {

// Stores one bit per cell and layer three times over, once along each axis, so that a scan along
// an axis reads neighbouring words. A layer gets its slot of slot_words_ words when set() first
// meets it. reset() fixes the layout and drops the slots, so it must come before set().
void OccupancyGrid::reset(int nx, int ny, int nz) {
    n_[0] = nx, n_[1] = ny, n_[2] = nz;
    slot_words_ = 0;
    for (int a = 0; a < 3; ++a) {
        // Rounds up to whole words: 64 cells take one word, 65 take two.
        line_words_[a] = (static_cast<std::size_t>(n_[a]) + 63) / 64;
        std::size_t lines =
            static_cast<std::size_t>(n_[(a + 1) % 3]) * static_cast<std::size_t>(n_[(a + 2) % 3]);
        plane_[a] = slot_words_;
        slot_words_ += lines * line_words_[a];
    }
    present_ = 0;
    slots_ = 0;
    bits_.clear();
}

void OccupancyGrid::put(std::size_t slot, int x, int y, int z, bool on) {
    const int cell[3] = {x, y, z};
    uint64_t* base = bits_.data() + slot * slot_words_;
    for (int a = 0; a < 3; ++a) {
        int along = cell[a];
        uint64_t& w = base[plane_[a] + line_start(a, cell[(a + 1) % 3], cell[(a + 2) % 3]) +
                           static_cast<std::size_t>(along >> 6)];
        uint64_t bit = uint64_t{1} << (along & 63);
        w = on ? (w | bit) : (w & ~bit);
    }
}

void OccupancyGrid::set(int x, int y, int z, int layer) {
    uint32_t bit = 1u << layer;
    if (!(present_ & bit)) {
        present_ |= bit;
        slot_[layer] = slots_++;
        base_[layer] = slot_[layer] * slot_words_;
        // Earlier slots keep their bits, and base_ stays valid because it holds offsets, not
        // pointers.
        bits_.resize(static_cast<std::size_t>(slots_) * slot_words_, 0);
    }
    put(slot_[layer], x, y, z, true);
}

void OccupancyGrid::clear(int x, int y, int z) {
    for (uint8_t s = 0; s < slots_; ++s)
        put(s, x, y, z, false);
}

}  // namespace platform
