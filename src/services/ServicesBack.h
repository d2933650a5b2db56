#pragma once

// The back key (Escape on a desktop) while a services screen is up: an advert that may be
// closed closes (one that may not yet swallows the key), the leaderboard closes, the consent
// question closes only when it was asked again from the settings (a first start must answer).
// The game's own back handling asks here first; true means the key was used.
class ServicesBack {
  public:
    static bool Handle();
};
