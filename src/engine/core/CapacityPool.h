#pragma once
#include <utility>
#include <vector>

// Room of vectors and strings kept across the lives of components. The scene recycles the
// memory of destroyed objects and components, but a component's vectors and strings are freed
// with it; one that takes a buffer from here when made and gives it back when it goes fills the
// room its predecessor had instead of allocating (particle bursts, long texts of clones).
// Single-threaded, like the object model; one pool per container type.
template <class C>
class CapacityPool {
  public:
    // Gives c (empty) the room of a buffer given back earlier, if there is one.
    static void Take(C& c) {
        std::vector<C>& kept = Kept();
        if (kept.empty()) return;
        c.swap(kept.back());
        kept.pop_back();
    }
    // Keeps c's room for the next Take; c is left empty. Room an empty container has anyway (a
    // short string's) is not worth keeping.
    static void Give(C& c) {
        if (c.capacity() <= C().capacity()) return;
        c.clear();
        Kept().push_back(std::move(c));
        c = C();
    }

  private:
    static std::vector<C>& Kept() {
        static std::vector<C> kept = [] {
            std::vector<C> v;
            v.reserve(64);  // more than the game's clones alive at once: giving back never grows it
            return v;
        }();
        return kept;
    }
};
