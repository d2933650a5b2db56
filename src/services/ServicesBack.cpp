/*
 * Offers the back key to the advert, then the leaderboard, then the consent question, and stops at
 * the first one showing, so one press acts on one screen.
 */
#include "services/ServicesBack.h"

#include "engine/ui/UIScreens.h"
#include "services/AdConsent.h"
#include "services/standins/LocalGameServices.h"
#include "services/standins/SimulatedAdNetwork.h"

bool ServicesBack::Handle() {
    if (SimulatedAdNetwork* ads = SimulatedAdNetwork::instance.get(); ads && ads->showing()) {
        ads->BackPressed();
        return true;
    }
    if (UIScreens::IsShown(LocalGameServices::kScreen)) {
        UIScreens::Hide(LocalGameServices::kScreen);
        return true;
    }
    if (UIScreens::IsShown(AdConsent::kScreen)) {
        if (AdConsent::Given()) UIScreens::Hide(AdConsent::kScreen);
        // The key counts as used even when the question stays up, so the game does not also act on
        // it.
        return true;
    }
    return false;
}
