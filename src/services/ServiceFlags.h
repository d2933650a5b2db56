#pragma once
#include <string>

#include "engine/core/Scene.h"

// How the app wants the outside services run, one set for each run: the app writes them from its
// command line (a test from its options) into the run's scene before the first scene loads, and
// the services read them from the scene of their object.
struct ServiceFlags {
    // fill: the simulated ad network fills every request; nofill: every load fails; off: no
    // services implementation is attached at all (the facade only logs).
    enum class Ads { Fill, NoFill, Off };
    Ads ads = Ads::Off;  // the app picks; tests that want services ask
    // Headless runs have nobody to watch a rewarded video: watched to its end, or closed early.
    bool watchRewards = true;
    // Folder of the analytics log; empty: the analytics stand-in writes no file.
    std::string dataDir;

    // The run's flags.
    static ServiceFlags& Of(Scene& scene) { return scene.Kept<ServiceFlags>(); }

    // "fill", "nofill", "off" -> the mode; false for anything else.
    static bool ParseAds(const std::string& text, Ads* out);
};
