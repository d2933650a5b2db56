#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

struct UnitDef;

// What one reading of a component's fields took from its content, in the order its Fields()
// asked: the node of each key and the value made of it. A component read once without a fault
// is read again from here, so a clone looks up no key and converts no number; the content itself
// stays where it is, and a reading that asks for something else than the tape holds goes on from
// the content from that field on (and the tape is not used again).
class FieldTape {
  public:
    enum Kind : std::uint8_t { kBool, kInt, kFloat, kFloats, kString, kTemplate, kObject, kEnum,
                               kArray, kRecord };
    struct Entry {
        const char* name = nullptr;
        const nlohmann::json* node = nullptr;  // null: the key is absent
        Kind kind = kBool;
        bool b = false;
        // An integer, an enum's index, an array's length, how many numbers f holds, or the
        // referred object's index in its unit (-1 for none).
        int i = 0;
        float f[4] = {0, 0, 0, 0};     // up to four numbers (a vector or a colour)
        const UnitDef* t = nullptr;  // a template, null for none
    };
    // How one reading goes with the tape: taking it down, playing it back, or neither.
    class Cursor {
      public:
        // Plays the tape back if it holds a whole fault-free reading, takes one down if the
        // tape is still blank; a tape found wrong once is left alone.
        explicit Cursor(FieldTape& tape)
            : tape_(tape), mode_(tape.broken_ ? kOff : tape.ready_ ? kPlay : kRecord) {}
        bool playing() const { return mode_ == kPlay; }
        bool recording() const { return mode_ == kRecord; }
        // The next entry, if it is the one asked for (the same field and kind).
        const Entry* Next(const char* name, Kind kind);
        void Add(const Entry& e) {
            if (mode_ == kRecord) taken_.push_back(e);
        }
        // Something was wrong with the content: this reading is not taken down.
        void Spoil() {
            if (mode_ == kRecord) mode_ = kOff;
        }
        // The reading is over: a recording kept if it went without fault, a playback that
        // found what it expected left ready for the next.
        void Finish(bool faultFree);

      private:
        enum Mode { kOff, kRecord, kPlay };
        FieldTape& tape_;
        Mode mode_;
        std::size_t next_ = 0;
        std::vector<Entry> taken_;
    };

    bool ready() const { return ready_; }

  private:
    std::vector<Entry> entries_;
    bool ready_ = false;
    bool broken_ = false;
};
