#include "gameplay/Continue.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"

REGISTER_COMPONENT(Continue);

void Continue::OnPointerDown(PointerEventData& /*e*/) {
    UIScreens::Hide("TapToContinue");
    if (PlayerMove::instance) PlayerMove::instance->ActiveMove();
    if (PlayerController::instance) PlayerController::instance->EnablePlayerControll();
}
