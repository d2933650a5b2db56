#include "gameplay/OnMouseDownScript.h"

#include "engine/core/ComponentRegistry.h"
#include "gameplay/PlayerMove.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(OnMouseDownScript);

void OnMouseDownScript::OnPointerDown(PointerEventData& /*e*/) {
    if (PlayerMove::instance) PlayerMove::instance->ActiveMove();
    if (UIController::instance) UIController::instance->ButtonStart();
    if (AudioController::instance) AudioController::instance->PlaySound("engine");
}
