#pragma once

// The player's choice of personalised or non-personalised ads, asked before the ad network
// starts on a first start and changeable from the settings panel.
class AdConsent {
  public:
    // Shows the consent step again.
    static void Open();
};
