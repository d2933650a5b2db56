/*
 * Hands the screens' interface around through the scene's own offer table, so asker and owner
 * share only the scene.
 */
#include "gameplay/GameUi.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

GameUi* GameUi::Of(const Component& asker) {
    return asker.gameObject()->scene().Offered<GameUi>();
}

void GameUi::Offer(GameUi* ui, const Component& owner) {
    owner.gameObject()->scene().Offer<GameUi>(ui, owner);
}
