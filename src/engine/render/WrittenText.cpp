/*
 * Stores a text with the source of its last write, borrowing the string's buffer from a shared
 * pool at construction and handing it back at destruction.
 */
#include "engine/render/WrittenText.h"

#include <nlohmann/json.hpp>

#include "engine/core/CapacityPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Trace.h"

WrittenText::WrittenText() {
    CapacityPool<std::string>::Take(text_);
    if (text_.capacity() < kRoom) text_.reserve(kRoom);
}

WrittenText::~WrittenText() {
    CapacityPool<std::string>::Give(text_);
}

void WrittenText::SetByGame(const GameObject* owner, std::string_view value) {
    if (gameWroteLast_ && value == text_) return;
    text_ = value;
    gameWroteLast_ = true;
    // Without an owner the text is still stored; only the trace line is left out.
    Trace* trace = owner ? owner->scene().traceIfAny() : nullptr;
    if (trace && trace->wanted())
        trace->Emit("text", {{"object", owner->name}, {"value", value}});
}

void WrittenText::SetByTerm(const std::string& value) {
    text_ = value;
    gameWroteLast_ = false;
}
