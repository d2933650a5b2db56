#pragma once

class InputQueue;

// Something that feeds the frame's input phase: the window's mouse, touch and keys, a scripted
// input file, an autopilot. The engine polls every registered source once per frame, in the
// order they were added, after the clocks have moved on to the frame's time.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // now: game time of the frame being run.
    virtual void Poll(double now, InputQueue& queue) = 0;
};
