#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

struct UnitDef;

// What one reading of a component's fields took from its content, in the order its Fields()
// asked: the node of each key and the value made of it. Content built a second time (a level
// played again, a car that is cloned again) is taken down then, without a fault, and read from
// here from the third build on, so a clone looks up no key and converts no number; content built
// once (most of a start-up) keeps no tape. The content itself
// stays where it is, and a reading that asks for something else than the tape holds goes on from
// the content from that field on (and the tape is not used again).
class FieldTape {
  public:
    enum Kind : std::uint8_t { kBool, kInt, kFloat, kFloats, kString, kTemplate, kObject, kEnum,
                               kArray, kRecord, kPrepared };
    struct Entry {
        const char* name = nullptr;
        const nlohmann::json* node = nullptr;  // null: the key is absent
        union {
            float f[4] = {0, 0, 0, 0};  // up to four numbers (a vector or a colour)
            const UnitDef* t;           // a template, null for none
            const void* prepared;       // what a component made of its fields (Prepared)
        };
        // An integer, an enum's index, an array's length, how many numbers f holds, the
        // referred object's index in its unit (-1 for none), or how many entries a prepared
        // object's own reading took down after it.
        int i = 0;
        Kind kind = kBool;
        bool b = false;
    };
    // How one reading goes with the tape: taking it down, playing it back, or neither.
    class Cursor {
      public:
        // Plays the tape back if it holds a whole fault-free reading, takes one down if the
        // content was read once before; a tape found wrong once is left alone.
        explicit Cursor(FieldTape& tape)
            : tape_(tape),
              mode_(tape.broken_ ? kOff : tape.ready_ ? kPlay : tape.readOnce_ ? kRecord : kOff) {
            tape.readOnce_ = true;
        }
        bool playing() const { return mode_ == kPlay; }
        bool recording() const { return mode_ == kRecord; }
        // The next entry, if it is the one asked for (the same field and kind).
        const Entry* Next(const char* name, Kind kind) {
            if (mode_ != kPlay) return nullptr;
            // The names are the readers' literals: the same place in the code, the same pointer.
            if (next_ < tape_.entries_.size()) {
                const Entry& e = tape_.entries_[next_];
                if (e.kind == kind && e.name == name) {
                    ++next_;
                    return &e;
                }
            }
            return NextByName(name, kind);
        }
        void Add(const Entry& e) {
            if (mode_ == kRecord) taken_.push_back(e);
        }
        // Where the entries of a prepared object's own reading begin, while taking down.
        std::size_t Mark() const { return taken_.size(); }
        // Takes down what a component made of the entries from mark on, ahead of them.
        void AddPrepared(const char* name, std::size_t mark, std::shared_ptr<const void> made);
        // What an earlier reading made under name, its own entries passed over; null if the
        // tape holds nothing of the kind here.
        const void* PlayPrepared(const char* name) {
            const Entry* e = Next(name, kPrepared);
            if (e) next_ += static_cast<std::size_t>(e->i);
            return e ? e->prepared : nullptr;
        }
        // Something was wrong with the content: this reading is not taken down.
        void Spoil() {
            if (mode_ == kRecord) mode_ = kOff;
        }
        // The reading is over: a recording kept if it went without fault, a playback that
        // found what it expected left ready for the next.
        void Finish(bool faultFree);

      private:
        const Entry* NextByName(const char* name, Kind kind);
        enum Mode { kOff, kRecord, kPlay };
        FieldTape& tape_;
        Mode mode_;
        std::size_t next_ = 0;
        std::vector<Entry> taken_;
        std::vector<std::shared_ptr<const void>> made_;
    };

    bool ready() const { return ready_; }

  private:
    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<const void>> made_;  // what the prepared entries point at
    bool readOnce_ = false;
    bool ready_ = false;
    bool broken_ = false;
};
