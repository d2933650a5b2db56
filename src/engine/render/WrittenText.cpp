#include "engine/render/WrittenText.h"

#include <nlohmann/json.hpp>

#include "engine/core/CapacityPool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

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
    Engine* engine = Engine::Current();
    if (owner && engine && engine->trace().wanted())
        engine->trace().Emit("text", {{"object", owner->name}, {"value", value}});
}

void WrittenText::SetByTerm(const std::string& value) {
    text_ = value;
    gameWroteLast_ = false;
}
