#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "toolkit/Singleton.h"

// The player's answer to the ad network's privacy question: personalised adverts or not. It is
// asked once, on the first start, before the ad network starts, and can be changed at any time
// from the settings panel. The answer is stored as the int "AdConsent": 1 personalised, 0 not;
// no key means the player has not been asked yet. Every ad request carries the answer.
// Lives on the services' canvas, so without an ad network (no services attached) there is
// nothing to ask and Open only logs.
class AdConsent : public Component, public Singleton<AdConsent> {
  public:
    static constexpr const char* kKey = "AdConsent";
    static constexpr const char* kScreen = "AdConsent";

    // Shows the consent screen (the settings panel's entry, and the first start).
    static void Open();
    // The player has answered.
    static bool Given();
    // The stored answer is "personalised"; false while not asked.
    static bool Personalised();
    // Stores the answer, closes the screen and runs what was waiting for it.
    static void Choose(bool personalised);
    // Runs fn at once when the player has answered, otherwise opens the screen and runs fn
    // after the answer.
    static void WhenGiven(std::function<void()> fn);

    void Awake() override;

  private:
    std::vector<std::function<void()>> waiting_;
};
