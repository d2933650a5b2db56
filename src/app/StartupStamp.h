#pragma once

// FARELANE_FIRST_FRAME_STAMP=1 makes a run print on stderr when it reached a start-up milestone,
// on the monotonic clock that a start-up benchmark reads before it starts the program, with the
// process's peak resident memory so far (VmHWM, in kB; 0 where the system does not tell):
//   farelane: first frame presented at 12345.678901 s (peak 9876 kB)
// Nothing is printed without the variable.
void StampStartup(const char* milestone);
