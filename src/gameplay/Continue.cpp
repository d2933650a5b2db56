#include "gameplay/Continue.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"

REGISTER_COMPONENT(Continue);

void Continue::OnPointerDown(PointerEventData& /*e*/) {
    // Once the car is back on the road a second touch on the panel (it hides away for a moment)
    // must not set its speed back to a crawl.
    GameController* game = GameController::instance.get();
    if (game && !game->isEnded) return;
    UIScreens::Hide("TapToContinue");
    if (PlayerMove::instance) PlayerMove::instance->ActiveMove();
    if (PlayerController::instance) PlayerController::instance->EnablePlayerControll();
}
