/*
 * Polls the shared isEnded flag every frame and destroys its own object once it is set.
 */
#include "gameplay/EndsWithLevel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "gameplay/GameController.h"

REGISTER_COMPONENT(EndsWithLevel);

void EndsWithLevel::Update() {
    GameController* game = GameController::instance.get();
    if (game && game->isEnded) Destroy(gameObject());
}
