#include "engine/physics/PairTable.h"

std::size_t PairTable::Home(std::uint64_t key) const {
    // Fibonacci hashing spreads the neighbouring slot numbers of one proxy's pairs.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (cells_.size() - 1);
}

std::int64_t PairTable::Find(std::uint64_t key) const {
    if (cells_.empty()) return -1;
    for (std::size_t i = Home(key);; i = (i + 1) & (cells_.size() - 1)) {
        if (cells_[i].key == key) return cells_[i].index;
        if (cells_[i].key == 0) return -1;
    }
}

void PairTable::Insert(std::uint64_t key, std::uint32_t index) {
    if ((size_ + 1) * 2 > cells_.size()) Grow();
    std::size_t i = Home(key);
    while (cells_[i].key != 0) i = (i + 1) & (cells_.size() - 1);
    cells_[i] = {key, index};
    ++size_;
}

void PairTable::Update(std::uint64_t key, std::uint32_t index) {
    for (std::size_t i = Home(key);; i = (i + 1) & (cells_.size() - 1))
        if (cells_[i].key == key) {
            cells_[i].index = index;
            return;
        }
}

void PairTable::Erase(std::uint64_t key) {
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = Home(key);
    while (cells_[i].key != key) {
        if (cells_[i].key == 0) return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion: pull later cells of the probe run into the gap, so lookups never
    // need tombstones.
    for (std::size_t j = (i + 1) & mask; cells_[j].key != 0; j = (j + 1) & mask) {
        std::size_t home = Home(cells_[j].key);
        // Move j into i when its home does not lie cyclically within (i, j].
        bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            cells_[i] = cells_[j];
            i = j;
        }
    }
    cells_[i] = {};
    --size_;
}

void PairTable::Reserve(std::size_t pairs) {
    while (cells_.size() < pairs * 2) Grow();
}

void PairTable::Grow() {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(old.empty() ? 64 : old.size() * 2, Cell{});
    size_ = 0;
    for (const Cell& c : old)
        if (c.key != 0) Insert(c.key, c.index);
}
