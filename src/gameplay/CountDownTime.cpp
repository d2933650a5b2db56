/*
 * Counts down one step a second in a routine, updating the text, animation and sound each time,
 * then hides its own object and opens the tap-to-continue panel.
 */
#include "gameplay/CountDownTime.h"

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "gameplay/GameUi.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(CountDownTime);

void CountDownTime::Awake() {
    RegisterInstance();
}

void CountDownTime::Fields(FieldReader& r) {
    r.Field("countDownTime", countDownTime);
}

Routine CountDownTime::waitForEnableContinuePanel() {
    while (countDownTime > 0) {
        if (GameUi* ui = GameUi::Of(*this); ui && ui->endScreens().countDownText)
            ui->endScreens().countDownText->SetText(std::to_string(countDownTime));
        Transform& t = transform();
        if (t.childCount() > 0)
            if (auto* anim = t.GetChild(0)->gameObject()->GetComponent<Animator>())
                anim->SetTrigger("countdown");
        if (AudioController::instance) AudioController::instance->PlaySound("countdown");
        // The field itself is the counter: 3 shows 3, 2, 1 over three seconds, and a second run
        // would find 0 and go straight to the ending.
        co_await Wait(1.0f);
        --countDownTime;
    }
    if (AudioController::instance) AudioController::instance->PlaySound("drop_2");
    // No wait follows, so the panel comes up in the same step.
    gameObject()->SetActive(false);
    if (GameUi* ui = GameUi::Of(*this); ui && ui->endScreens().panelTapToContinue)
        ui->endScreens().panelTapToContinue->SetActive(true);
}
