#include "gameplay/CountDownTime.h"

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(CountDownTime);

void CountDownTime::Awake() {
    RegisterInstance();
}

void CountDownTime::Fields(FieldReader& r) {
    r.Field("countDownTime", countDownTime);
}

Routine CountDownTime::waitForEnableContinuePanel() {
    UIController* ui = UIController::instance.get();
    while (countDownTime > 0) {
        if (ui && ui->countDownText) ui->countDownText->SetText(std::to_string(countDownTime));
        Transform& t = transform();
        if (t.childCount() > 0)
            if (auto* anim = t.GetChild(0)->gameObject()->GetComponent<Animator>())
                anim->SetTrigger("countdown");
        if (AudioController::instance) AudioController::instance->PlaySound("countdown");
        co_await Wait(1.0f);
        --countDownTime;
        ui = UIController::instance.get();
    }
    if (AudioController::instance) AudioController::instance->PlaySound("drop_2");
    gameObject()->SetActive(false);
    if (ui && ui->panelTapToContinue) ui->panelTapToContinue->SetActive(true);
}
