/*
 * Turns the held pointer, or in tap mode the running press count, into a drive-or-brake answer.
 */
#include "gameplay/DriveControl.h"

#include "engine/input/Input.h"
#include "engine/store/PlayerPrefs.h"

bool DriveControl::TapMode() {
    return PlayerPrefs::GetInt(TAP_TO_DRIVE) == 1;
}

void DriveControl::SetTapMode(bool on) {
    PlayerPrefs::SetInt(TAP_TO_DRIVE, on ? 1 : 0);
}

bool DriveControl::Driving(bool active) {
    const std::uint64_t presses = Input::presses();
    if (!active) {
        seen_ = presses;
        driving_ = false;
        return false;
    }
    if (!TapMode()) {
        // Kept current in hold mode too, so switching to tap mode mid-run does not count old
        // presses.
        seen_ = presses;
        return driving_ = Input::GetMouseButton(0);
    }
    // Two presses between steps cancel out, as two quick taps would.
    if ((presses - seen_) % 2 == 1) driving_ = !driving_;
    seen_ = presses;
    return driving_;
}
