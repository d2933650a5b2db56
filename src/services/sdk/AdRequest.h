#pragma once
#include <string>

// What every ad load sends to the ad network: the one test device whose requests get test
// adverts, and the player's privacy answer (false: non-personalised adverts only).
struct AdRequest {
    std::string testDevice;
    bool personalised = false;
};
