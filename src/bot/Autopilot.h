#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/input/InputSource.h"

class Trace;

// The autopilot (--bot): plays the game as a player would, level after level. It taps through
// the start screen, holds the screen to drive and lets go when holding on would run into
// traffic, judged by playing the next two seconds ahead on the known traffic movement (stream
// cars glide in a straight line at a known speed, path cars drive their chain at a known speed),
// and on an end screen taps the next level, the end of the game or the restart.
//
// At the end of every level it writes a "bot" trace line, with what the level asked of a player:
// {"kind":"bot","level":L,"result":R,"time":S,"fares":N,"closest":GAP,"warning":W}
// time: seconds from the tap that started play; closest: the smallest gap between the car and
// any traffic (world units); warning: the shortest time a car that the car, driving on at full
// speed, would have hit was on screen before that hit (seconds; a car not yet on screen that
// would be hit sooner than kWarning counts from the moment it is found; null if no car ever
// stood in the way).
class Autopilot : public InputSource {
  public:
    // Follows the trace to see each level end.
    explicit Autopilot(Trace& trace);

    void Poll(double now, InputQueue& queue) override;

    // An oriented box: centre, half extents, heading in degrees.
    struct Box {
        Vec2 centre;
        Vec2 half;
        float angle = 0;
    };
    // Gap between two boxes along the axis that separates them most (negative: they overlap).
    static float Gap(const Box& a, const Box& b);

    static constexpr float kHorizon = 2.0f;   // seconds played ahead
    static constexpr float kStep = 0.02f;     // the physics step
    static constexpr float kMargin = 0.25f;   // room kept around every car
    static constexpr int kPlanStride = 5;     // plans let go 0.1 s longer each
    static constexpr double kWarning = 1.0;   // how long a car must be in view before a hit

  private:
    // One car as far as the prediction goes: where it will be at each step of the horizon.
    struct Car {
        ObjectId id;  // null for a stream's next car, not made yet
        std::vector<Box> at;
    };
    struct Seen {
        ObjectId id;
        double firstSeen = -1;  // game time it first showed on screen, -1 not yet
    };

    void Drive(double now, InputQueue& queue);
    void Tap(double now, InputQueue& queue, const char* element);
    void PredictTraffic();
    // The car's boxes over the horizon, holding after letting go for `release` steps.
    void PredictPlayer(int release, std::vector<Box>& out) const;
    // First step at which the car hits a predicted car, or steps (none); *who: that car.
    int FirstHit(const std::vector<Box>& player, int* who) const;
    void Measure(double now);
    void OnLevelEnd(const nlohmann::json& line);
    Seen& SeenOf(ObjectId id);

    Trace& trace_;
    bool held_ = false;
    double lastTap_ = -10;
    double screenSince_ = -1;
    std::string screen_;
    int steps_ = static_cast<int>(kHorizon / kStep + 0.5f);
    std::vector<Car> cars_;
    std::vector<Box> plan_;
    std::vector<Seen> seen_;
    // This level's figures.
    double playStart_ = -1;
    int fares_ = 0;
    bool atDropoff_ = false;
    float closest_ = 1e9f;
    double warning_ = 1e9;
};
