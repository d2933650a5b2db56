/*
 * Keeps the player's answer on personalised adverts in PlayerPrefs and holds back work that must
 * wait for it. WhenGiven runs its function at once if an answer is stored, otherwise queues it on
 * the live instance and opens the screen. Both buttons there end in Choose, which stores the
 * answer before it runs the queue.
 */
#include "services/AdConsent.h"

#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/UIScreens.h"
#include "services/ServiceUi.h"

REGISTER_COMPONENT(AdConsent);

void AdConsent::Awake() {
    // The services' clone is made once a run; a second one would be a second clone.
    if (!RegisterFirst()) return;
    ServiceUi::OnClick(gameObject(), "ButtonConsentPersonalised", [] { Choose(true); });
    ServiceUi::OnClick(gameObject(), "ButtonConsentNotPersonalised", [] { Choose(false); });
}

bool AdConsent::Given() {
    return PlayerPrefs::HasKey(kKey);
}

bool AdConsent::Personalised() {
    return PlayerPrefs::GetInt(kKey, 0) == 1;
}

void AdConsent::Open() {
    if (!instance) {
        Debug::Log("AdConsent: no ad network to ask for");
        return;
    }
    UIScreens::Show(kScreen);
}

void AdConsent::Choose(bool personalised) {
    PlayerPrefs::SetInt(kKey, personalised ? 1 : 0);
    Debug::Log(std::string("AdConsent: ") + (personalised ? "personalised" : "not personalised"));
    if (!instance) return;
    UIScreens::Hide(kScreen);
    // Emptied before anything runs, so changing the answer later from the settings does not run
    // the same functions again.
    auto waiting = std::move(instance->waiting_);
    instance->waiting_.clear();
    for (auto& fn : waiting) fn();
}

void AdConsent::WhenGiven(std::function<void()> fn) {
    if (Given()) {
        fn();
        return;
    }
    if (instance) instance->waiting_.push_back(std::move(fn));
    Open();
}
