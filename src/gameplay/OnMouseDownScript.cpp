#include "gameplay/OnMouseDownScript.h"

#include "engine/core/ComponentRegistry.h"
#include "gameplay/GameUi.h"
#include "gameplay/PlayerMove.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(OnMouseDownScript);

void OnMouseDownScript::OnPointerDown(PointerEventData& /*e*/) {
    if (PlayerMove::instance) PlayerMove::instance->ActiveMove();
    if (GameUi* ui = GameUi::Get()) ui->ButtonStart();
    if (AudioController::instance) AudioController::instance->PlaySound("engine");
}
