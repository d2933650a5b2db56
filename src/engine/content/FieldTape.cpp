#include "engine/content/FieldTape.h"

#include <cstring>

const FieldTape::Entry* FieldTape::Cursor::Next(const char* name, Kind kind) {
    if (mode_ != kPlay) return nullptr;
    if (next_ < tape_.entries_.size()) {
        const Entry& e = tape_.entries_[next_];
        // The names are the readers' literals: the same place in the code, the same pointer.
        if (e.kind == kind && (e.name == name || std::strcmp(e.name, name) == 0)) {
            ++next_;
            return &e;
        }
    }
    // This reading asks for something else: it goes on from the content.
    mode_ = kOff;
    tape_.broken_ = true;
    return nullptr;
}

void FieldTape::Cursor::Finish(bool faultFree) {
    if (mode_ == kRecord && faultFree) {
        tape_.entries_ = std::move(taken_);
        tape_.ready_ = true;
    } else if (mode_ == kPlay && next_ != tape_.entries_.size()) {
        tape_.broken_ = true;  // it read less than the tape holds
    }
    mode_ = kOff;
}
