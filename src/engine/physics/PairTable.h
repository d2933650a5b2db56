#pragma once
#include <cstdint>
#include <vector>

// An open-addressing map from a pair of proxy slots to an index, for the pairs of the
// overlap detection. Grows at half load and never shrinks, so a warm world inserts and removes
// pairs without touching the heap.
class PairTable {
  public:
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        return (static_cast<std::uint64_t>(a) << 32 | b) + 1;  // never 0, which marks a free cell
    }
    // Index stored for key, or -1.
    std::int64_t Find(std::uint64_t key) const;
    void Insert(std::uint64_t key, std::uint32_t index);
    // Changes the index stored for a key that is present.
    void Update(std::uint64_t key, std::uint32_t index);
    void Erase(std::uint64_t key);
    // Room for this many pairs without growing.
    void Reserve(std::size_t pairs);
    std::size_t size() const { return size_; }

  private:
    struct Cell {
        std::uint64_t key = 0;
        std::uint32_t index = 0;
    };
    std::size_t Home(std::uint64_t key) const;
    void Grow();
    std::vector<Cell> cells_;
    std::size_t size_ = 0;
};
