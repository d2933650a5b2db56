#pragma once

// Switches the app sets from its command line before the first scene loads.
struct AppFlags {
    // Shows the developer panel (add money, erase the store); never on a player's build.
    static inline bool dev = false;
};
