#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "bot/CrossingMap.h"
#include "bot/OrientedBox.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/input/InputSource.h"

class BoxCollider2D;
class Camera;
class GameObject;
class GlideTrafficSpawner;
class Level;
class ObstacleMove;
class PathTrafficSpawner;
class Trace;

// The autopilot (--bot): plays the game as a player would, level after level. It taps through
// the start screen, holds the screen to drive and lets go when holding on would run into
// traffic within the next two seconds, and on an end screen taps the next level, the end of the
// game or the restart.
//
// It knows the traffic's movement: a stream car glides in a straight line over a known time, a
// path car drives its chain at a known speed. Where the route meets a lane is worked out once a
// level (CrossingMap), so looking ahead is looking up where each car will be on its lane while
// the car goes by. It decides again only when something changes: a car sets off, a stop at a
// station begins or ends, a hit comes within the look-ahead, a release it chose runs out.
//
// At the end of every level it writes a "bot" trace line, with what the level asked of a player:
// {"kind":"bot","level":L,"result":R,"time":S,"fares":N,"closest":GAP,"warning":W}
// time: seconds from the tap that started play; closest: the smallest gap between the car and
// any traffic that came near it (world units; null if none did); warning: the shortest time a
// car that the car, driving on at full speed, would have hit was on screen before that hit
// (seconds; a car not yet on screen that would be hit sooner than kWarning counts from the
// moment it is found; null if no car ever stood in the way).
class Autopilot : public InputSource {
  public:
    // Follows the trace to see each level end. On every start screen it waits `startWait`
    // seconds before tapping, as a player who looks first would (the traffic moves meanwhile).
    explicit Autopilot(Trace& trace, double startWait = 0);

    void Poll(double now, InputQueue& queue) override;

    static constexpr float kHorizon = 2.0f;   // seconds played ahead
    static constexpr float kStep = 0.02f;     // the physics step
    static constexpr float kMargin = 0.25f;   // room kept around every car
    static constexpr float kNear = 1.0f;      // a car this close counts for the closest miss
    static constexpr int kPlanStride = 5;     // plans let go 0.1 s longer each
    static constexpr double kWarning = 1.0;   // how long a car must be in view before a hit
    // Beyond the horizon, how far ahead a look also finds the next hit, so that nothing needs
    // looking at again until that hit comes within the horizon.
    static constexpr float kLookBeyond = 1.0f;

  private:
    // A car under way and what is known of it.
    struct Car {
        Ref<GameObject> object;
        Ref<BoxCollider2D> hit;
        Ref<ObstacleMove> move;  // path cars
        int shape = -1;
        float caught = 0;        // stream cars: seconds from setting off to being caught
        float age = 0;           // stream cars: seconds since it set off, at the last look
        double firstSeen = -1;   // game time it first showed on screen
        double hitAt = -1;       // when holding on would hit it, found before it showed
        float reach = 0;         // from where it is looked for on screen to its box's far corner
        // Stream cars whose box is on the car's own object: the box keeps its turn, so it is
        // the car's position plus `offset`, reaching `u` and `v` from its centre.
        bool steady = false;
        Vec2 offset, u, v;
        // Path cars: its forecast, pieces of steady driving (one a path) in pieces_.
        int piece = -1, pieces = 0;
        float perStep = 0;       // distance it drives a step
    };
    struct Lane {
        int index = 0;  // in the map
        Ref<GlideTrafficSpawner> stream;
        Ref<PathTrafficSpawner> ring;
        ObjectId lastSent;  // the car the spawner sent last
        float glide = 0;    // stream: seconds of the glide
        bool train = false;
        float length = 0;   // stream: length of the glide
        Vec2 from;          // stream: where its cars set off
        bool inReach = false;
        Vec2 lo, hi;        // where on the map its cars can be
        // Path lanes: a point every kMarkSpacing along each path of the chain (from
        // markFirst[path] on), to tell cheaply that a car is far from the screen.
        std::vector<Vec2> marks;
        std::vector<int> markFirst;
        std::vector<Car> cars;
        int unseen = 0;  // cars not on screen yet
    };
    static constexpr float kMarkSpacing = 0.25f;
    struct Hit {
        int step;
        int lane = -1, car = -1;
        bool next = false;  // a stream's next car, not sent yet
    };

    void Drive(double now, InputQueue& queue);
    void Tap(double now, InputQueue& queue, const char* element);
    void Rebuild(Level& level);
    void Refresh(Lane& lane);
    static ObjectId LastSent(const Lane& lane);
    bool TrafficChanged();
    void Plan(double now, InputQueue& queue);
    void Forecast();
    // Where car c of the lane is on it after k steps; *next: a later car of the stream by then.
    float LaneAt(const Lane& lane, const Car& car, int k, bool* next) const;
    // First step at which the car, letting go for `release` steps and then holding, hits a car
    // within `steps` steps (steps if none).
    Hit FirstHit(int release, int steps) const;
    void Measure(double now);
    void OnLevelEnd(const nlohmann::json& line);

    Trace& trace_;
    const double startWait_;
    double startSince_ = -1;  // when the start screen showed
    bool held_ = false;
    double lastTap_ = -10;
    double screenSince_ = -1;
    const char* screen_ = nullptr;

    // The level the map was made for, and its traffic.
    ObjectId level_;
    Ref<BoxCollider2D> playerBox_;
    CrossingMap map_;
    std::vector<Lane> lanes_;
    std::vector<int> watched_;          // lanes in reach at the last look
    std::vector<float> routeLength_;    // of each path of the route
    Ref<Camera> camera_;
    // Where the screen's corners are from the camera, for the camera size they were worked out for.
    float viewSize_ = -1;
    Vec2 viewLo_, viewHi_;
    std::vector<ObstacleMove*> moves_;  // scratch
    std::vector<Car> oldCars_;          // scratch
    // From step `step` on, a path car is at `at` along its lane plus what it drives since.
    struct Piece {
        int step;
        float at;
    };
    std::vector<Piece> pieces_;
    const int steps_ = static_cast<int>(kHorizon / kStep + 0.5f);
    const int lookSteps_ = static_cast<int>((kHorizon + kLookBeyond) / kStep + 0.5f);

    // The plan: hold (or let go) until planUntil_, then decide again.
    double planUntil_ = -1;
    bool wasStopped_ = false;

    // This level's figures.
    double playStart_ = -1;
    int fares_ = 0;
    bool atDropoff_ = false;
    float closest_ = 1e9f;
    double warning_ = 1e9;
};
