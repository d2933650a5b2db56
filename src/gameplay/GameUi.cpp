#include "gameplay/GameUi.h"

GameUi* GameUi::Get() {
    return owner_.get() ? ui_ : nullptr;
}

void GameUi::Register(GameUi* ui, Object* owner) {
    ui_ = ui;
    owner_ = owner;
}
