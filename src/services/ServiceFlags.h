#pragma once
#include <string>

// How the app wants the outside services run, set from its command line before the first scene
// loads.
struct ServiceFlags {
    // fill: the simulated ad network fills every request; nofill: every load fails; off: no
    // services implementation is attached at all (the facade only logs).
    enum class Ads { Fill, NoFill, Off };
    static inline Ads ads = Ads::Off;  // the app picks; tests that want services ask
    // Headless runs have nobody to watch a rewarded video: watched to its end, or closed early.
    static inline bool watchRewards = true;
    // Folder of the analytics log; empty: the analytics stand-in writes no file.
    static inline std::string dataDir;

    // "fill", "nofill", "off" -> the mode; false for anything else.
    static bool ParseAds(const std::string& text, Ads* out);
};
