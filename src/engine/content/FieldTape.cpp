#include "engine/content/FieldTape.h"

#include <cstring>

const FieldTape::Entry* FieldTape::Cursor::NextByName(const char* name, Kind kind) {
    if (next_ < tape_.entries_.size()) {
        const Entry& e = tape_.entries_[next_];
        // The same name from another place (an inlined copy of the reader's code).
        if (e.kind == kind && std::strcmp(e.name, name) == 0) {
            ++next_;
            return &e;
        }
    }
    // This reading asks for something else: it goes on from the content.
    mode_ = kOff;
    tape_.broken_ = true;
    return nullptr;
}

void FieldTape::Cursor::AddPrepared(const char* name, std::size_t mark,
                                    std::shared_ptr<const void> made) {
    if (mode_ != kRecord) return;
    Entry e;
    e.name = name;
    e.kind = kPrepared;
    e.prepared = made.get();
    e.i = static_cast<int>(taken_.size() - mark);
    taken_.insert(taken_.begin() + static_cast<std::ptrdiff_t>(mark), e);
    made_.push_back(std::move(made));
}

void FieldTape::Cursor::Finish(bool faultFree) {
    if (mode_ == kRecord && faultFree) {
        tape_.made_ = std::move(made_);
        tape_.entries_ = std::move(taken_);
        tape_.ready_ = true;
    } else if (mode_ == kPlay && next_ != tape_.entries_.size()) {
        tape_.broken_ = true;  // it read less than the tape holds
    }
    mode_ = kOff;
}
