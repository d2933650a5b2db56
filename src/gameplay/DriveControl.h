#pragma once
#include <cstdint>

// Whether the player asks the car to drive. Normally that is the held screen (or space bar).
// With the tap-to-drive assist (stored "TapToDrive" = 1), for players who cannot hold a finger
// down, every press on the play area switches between driving and braking; a press on a
// button never does. Each run of the car starts braking.
class DriveControl {
  public:
    static constexpr const char* TAP_TO_DRIVE = "TapToDrive";

    static bool TapMode();
    static void SetTapMode(bool on);

    // Once per physics step. active: the car takes input now; while it doesn't, presses are
    // let go and the car brakes, so the press that starts (or resumes) the car is the first
    // that counts.
    bool Driving(bool active);

  private:
    std::uint64_t seen_ = 0;
    bool driving_ = false;
};
