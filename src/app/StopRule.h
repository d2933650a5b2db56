#pragma once
#include <optional>
#include <string>

class Trace;

// When a run ends: after --frames N or --seconds S of game time, at the end of the frame of the
// first trace event matching --until, when the game asks to quit (a "quit" event), and for a
// headless run with neither --frames nor --seconds at kHeadlessSecondsLimit of game time (an
// --until that never matches ends there too). It also keeps how the level stands for the
// summary: the result of the last "outcome" event, "running" again after every scene load.
class StopRule {
  public:
    StopRule(std::optional<long long> frames, std::optional<double> seconds, std::string until,
             bool headless);
    // Listens for the --until event, the outcomes and the game's quit. The rule must outlive the
    // trace's last event.
    void Watch(Trace& trace);
    // Asked after every frame with the frames run so far.
    bool Done(long long frames) const;
    bool untilMatched() const { return untilMatched_; }
    // "victory", "endgame", "gameover" or "running".
    const std::string& result() const { return result_; }

  private:
    std::optional<long long> frames_;
    std::optional<double> seconds_;
    std::string until_;
    bool untilMatched_ = false;
    bool quitRequested_ = false;
    std::string result_ = "running";
};
