#include "bot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "bot/TemplateHitBox.h"
#include "engine/core/Time.h"
#include "engine/input/InputQueue.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/Viewport.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameController.h"
#include "gameplay/Level.h"
#include "gameplay/ObstacleMove.h"
#include "gameplay/PathTrafficSpawner.h"
#include "gameplay/PlayerMove.h"
#include "gameplay/SpawningPoint.h"
#include "gameplay/SpawningPoint2.h"

namespace {
// Half the end trigger of a stream (1.5 x 1.5): a car is caught when its box reaches it.
constexpr float kCatchHalf = 0.75f;
// How far ahead of a train's middle the nose that its end trigger catches reaches.
constexpr float kTrainNose = 1.23f;
constexpr double kTapEvery = 0.5;
constexpr double kEndScreenWait = 1.0;  // let the end screen count up before leaving it
constexpr int kBehind = 10;             // route samples behind the car that still count
constexpr float kCarReach = 4.5f;       // from where a lane puts a car to the far end of its box
// Added to a car's reach when telling that it is far from the screen, for rounding.
constexpr float kLookSlack = 0.1f;

// Where a collider's box is from its object turned `angle` degrees.
Vec2 OffsetOf(const BoxCollider2D& c, float angle) {
    Vec3 scale = c.transform().lossyScale();
    return TurnDegrees({c.offset.x * scale.x, c.offset.y * scale.y}, angle);
}

// The world box of a collider on an object at `centre` turned `angle` degrees.
OrientedBox BoxOf(const BoxCollider2D& c, Vec2 centre, float angle, float margin) {
    Vec3 scale = c.transform().lossyScale();
    Vec2 off = OffsetOf(c, angle);
    return {{centre.x + off.x, centre.y + off.y},
            {std::abs(c.size.x * scale.x) / 2 + margin, std::abs(c.size.y * scale.y) / 2 + margin},
            angle};
}

OrientedBox BoxNow(const BoxCollider2D& c, float margin) {
    Vec3 p = c.transform().position();
    return BoxOf(c, {p.x, p.y}, c.transform().rotation(), margin);
}

BoxCollider2D* HitBox(GameObject* car) {
    static thread_local std::vector<BoxCollider2D*> boxes;
    boxes.clear();
    car->GetComponentsInChildren(boxes);
    for (BoxCollider2D* b : boxes)
        if (!b->isTrigger && b->enabled() &&
            (b->gameObject()->CompareTag("Obstacle") || b->gameObject()->CompareTag("Obstacle_AI")))
            return b;
    return nullptr;
}

// A position on a chain of paths (of these lengths), moved on the way the car moves.
struct ChainPos {
    int path = 0;
    float distance = 0;
    void Advance(const std::vector<float>& lengths, float by) {
        distance += by;
        if (distance >= lengths[static_cast<size_t>(path)]) {
            path = path + 1 >= static_cast<int>(lengths.size()) ? 0 : path + 1;
            distance = 0;
        }
    }
};

// The part of the world the camera shows.
struct View {
    bool valid = false;
    Vec2 lo, hi;
    bool Overlaps(Vec2 a, Vec2 b) const {
        return valid && a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y;
    }
    // A box by its centre and the half extents along its turned sides.
    bool Shows(Vec2 centre, Vec2 u, Vec2 v) const {
        if (!valid) return false;
        // Its corners, the middles of its sides and its centre.
        for (float sx : {-1.0f, 0.0f, 1.0f})
            for (float sy : {-1.0f, 0.0f, 1.0f}) {
                Vec2 p = centre + u * sx + v * sy;
                if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return true;
            }
        return false;
    }
    bool Shows(const OrientedBox& b) const {
        return Shows(b.centre, TurnDegrees({b.half.x, 0}, b.angle), TurnDegrees({0, b.half.y}, b.angle));
    }
};

// The glide eases out (the tweening library's default): fast at first, slowing towards the end.
float Eased(float age, float glide) {
    float u = std::clamp(age / glide, 0.0f, 1.0f);
    return 1 - (1 - u) * (1 - u);
}
// How long a glide has been going when it is `done` of the way along.
float AgeAt(float done, float glide) {
    return (1 - std::sqrt(1 - std::clamp(done, 0.0f, 1.0f))) * glide;
}

bool Stopped(const GameController* game) {
    return game && (game->isPickUp || game->isDestination);
}

// Where a path car is looked for on screen: the mark at or before it on its chain (a point
// every `spacing` along each path, those of path p from first[p] on).
Vec2 MarkOf(const std::vector<Vec2>& marks, const std::vector<int>& first, float spacing,
            const ObstacleMove& move) {
    const int paths = static_cast<int>(first.size()) - 1;
    if (paths <= 0) return {};
    const size_t path = static_cast<size_t>(std::clamp(move.iPath, 0, paths - 1));
    const int count = first[path + 1] - first[path];
    if (count <= 0) return {};
    const int k = std::clamp(static_cast<int>(move.distance / spacing), 0, count - 1);
    return marks[static_cast<size_t>(first[path] + k)];
}
}  // namespace

Autopilot::Autopilot(Trace& trace, double startWait) : trace_(trace), startWait_(startWait) {
    trace_.AddListener([this](const std::string& kind, const nlohmann::json& line) {
        if (kind == "outcome") OnLevelEnd(line);
    });
}

void Autopilot::Tap(double now, InputQueue& queue, const char* element) {
    if (now - lastTap_ < kTapEvery) return;
    lastTap_ = now;
    queue.Tap(element);
}

void Autopilot::Poll(double now, InputQueue& queue) {
    GameController* game = GameController::instance.get();
    // End screens show only once play has ended; while it goes on nothing need be looked up.
    const char* screen = nullptr;
    if (!game || game->stateGame != GameController::PLAY || game->isEnded)
        for (const char* s : {"Victory", "EndGame", "GameOver", "GameOver_Video", "TapToContinue"})
            if (UIScreens::IsShown(s)) screen = s;
    if (screen != screen_) {
        screen_ = screen;
        screenSince_ = now;
    }
    if (screen) {
        if (held_) queue.Hold(held_ = false);
        if (now - screenSince_ < kEndScreenWait) return;
        std::string_view name = screen;
        if (name == "Victory") Tap(now, queue, "ButtonNextLevel");
        if (name == "EndGame") Tap(now, queue, "ButtonEndGame");
        if (name == "GameOver" || name == "GameOver_Video") Tap(now, queue, "ButtonRestart");
        if (name == "TapToContinue") Tap(now, queue, "TapToContinue");
        return;
    }
    if (!game) return;
    if (game->stateGame == GameController::START) {
        if (held_) queue.Hold(held_ = false);
        playStart_ = -1;
        if (startSince_ < 0) startSince_ = now;
        if (now - startSince_ >= startWait_) Tap(now, queue, "TapToStart");
        return;
    }
    startSince_ = -1;
    if (playStart_ < 0) {
        playStart_ = now;
        fares_ = 0;
        closest_ = 1e9f;
        warning_ = 1e9;
        planUntil_ = -1;
    }
    if (game->isDestination && !atDropoff_) ++fares_;
    atDropoff_ = game->isDestination;
    if (game->isEnded) return;
    Drive(now, queue);
}

void Autopilot::Rebuild(Level& level) {
    level_ = level.id();
    lanes_.clear();
    camera_ = nullptr;
    viewSize_ = -1;
    routeLength_.clear();
    // A missing path is never left (as the car does not move on one).
    for (const auto& p : level.pathCreator) routeLength_.push_back(p ? p->length() : 1e30f);
    PlayerMove* move = PlayerMove::instance.get();
    auto* box = move ? move->gameObject()->GetComponent<BoxCollider2D>() : nullptr;
    playerBox_ = box;
    // The player's box relative to the route point its car stands on.
    OrientedBox player = box ? BoxOf(*box, {0, 0}, move->transform().rotation(), 0) : OrientedBox{};
    map_.Reset(level.pathCreator, player, kMargin, kNear);
    std::vector<GlideTrafficSpawner*> streams;
    std::vector<PathTrafficSpawner*> rings;
    level.gameObject()->GetComponentsInChildren(streams);
    level.gameObject()->GetComponentsInChildren(rings);
    for (GlideTrafficSpawner* s : streams) {
        if (!s->spawnPoint) continue;
        Vec3 from = s->spawnPoint->transform().position(), to = s->transform().position();
        Lane lane;
        lane.stream = s;
        lane.train = dynamic_cast<SpawningPoint2*>(s) != nullptr;
        lane.glide = lane.train ? SpawningPoint2::kGlideSeconds : SpawningPoint::kGlideSeconds;
        lane.length = std::hypot(to.x - from.x, to.y - from.y);
        lane.from = {from.x, from.y};
        if (lane.length <= 0) continue;
        lane.index = map_.AddGlideLane({from.x, from.y}, {to.x, to.y},
                                       s->spawnPoint->transform().rotation());
        // Where each kind of car it may send meets the route, before any is sent.
        for (Template t : s->listObstacles)
            if (TemplateHitBox box; TemplateHitBox::Read(t, &box))
                map_.ShapeOf(lane.index, {box.half, box.centre});
        lane.lo = {std::min(from.x, to.x) - kCarReach, std::min(from.y, to.y) - kCarReach};
        lane.hi = {std::max(from.x, to.x) + kCarReach, std::max(from.y, to.y) + kCarReach};
        lanes_.push_back(std::move(lane));
    }
    for (PathTrafficSpawner* s : rings) {
        if (s->pathCreatorObstacle.empty()) continue;
        Lane lane;
        lane.ring = s;
        lane.index = map_.AddChainLane(s->pathCreatorObstacle);
        for (Template t : s->listObstaclesAI)
            if (TemplateHitBox box; TemplateHitBox::Read(t, &box))
                map_.ShapeOf(lane.index, {box.half, box.offset});
        lane.lo = {1e30f, 1e30f};
        lane.hi = {-1e30f, -1e30f};
        for (const auto& ref : s->pathCreatorObstacle) {
            const PathCreator* p = ref.get();
            lane.markFirst.push_back(static_cast<int>(lane.marks.size()));
            for (int k = 0; p && k * kMarkSpacing <= p->length(); ++k) {
                Vec3 q = p->GetPointAtDistance(k * kMarkSpacing);
                lane.marks.push_back({q.x, q.y});
                lane.lo = {std::min(lane.lo.x, q.x - kCarReach), std::min(lane.lo.y, q.y - kCarReach)};
                lane.hi = {std::max(lane.hi.x, q.x + kCarReach), std::max(lane.hi.y, q.y + kCarReach)};
            }
        }
        lane.markFirst.push_back(static_cast<int>(lane.marks.size()));
        lanes_.push_back(std::move(lane));
    }
    watched_.clear();
    watched_.reserve(lanes_.size());
}

ObjectId Autopilot::LastSent(const Lane& lane) {
    if (GlideTrafficSpawner* s = lane.stream.get()) return s->cloneObstacle.id();
    if (PathTrafficSpawner* r = lane.ring.get()) return r->cloneObstacle.id();
    return {};
}



void Autopilot::Refresh(Lane& lane) {
    if (GlideTrafficSpawner* s = lane.stream.get()) {
        lane.lastSent = s->cloneObstacle.id();
        lane.cars.clear();
        lane.unseen = 0;
        GameObject* obj = s->cloneObstacle.get();
        BoxCollider2D* hit = obj && !obj->destroyRequested() ? HitBox(obj) : nullptr;
        if (!hit) return;
        Car car;
        car.object = obj;
        car.hit = hit;
        // The car keeps the heading it set off with; its box sits where the collider says.
        OrientedBox now = BoxNow(*hit, 0);
        Vec3 p = obj->transform().position();
        float heading = obj->transform().rotation();
        Vec2 off = TurnDegrees(now.centre - Vec2{p.x, p.y}, -heading);
        car.shape = map_.ShapeOf(lane.index, {now.half, off});
        car.reach = std::hypot(off.x, off.y) + std::hypot(now.half.x, now.half.y) + kLookSlack;
        if (hit->gameObject() == obj) {
            car.steady = true;
            car.offset = OffsetOf(*hit, now.angle);
            car.u = TurnDegrees({now.half.x, 0}, now.angle);
            car.v = TurnDegrees({0, now.half.y}, now.angle);
        }
        // Caught when its box reaches the end trigger (a train by the nose); the next one
        // starts at the spawn point.
        float reach = lane.train ? kTrainNose : now.half.x;
        float caughtAt = 1 - (kCatchHalf + reach) / lane.length;
        car.caught = caughtAt > 0 ? AgeAt(caughtAt, lane.glide) : 0;
        lane.cars.push_back(car);
        lane.unseen = 1;
        return;
    }
    PathTrafficSpawner* s = lane.ring.get();
    if (!s) return;
    lane.lastSent = s->cloneObstacle.id();
    // The cars already known keep what was seen of them.
    oldCars_.assign(lane.cars.begin(), lane.cars.end());
    lane.cars.clear();
    lane.unseen = 0;
    moves_.clear();
    s->gameObject()->GetComponentsInChildren(moves_);
    for (ObstacleMove* m : moves_) {
        BoxCollider2D* hit = HitBox(m->gameObject());
        if (!hit || m->gameObject()->destroyRequested()) continue;
        Car car;
        bool known = false;
        for (const Car& o : oldCars_)
            if (o.move == m) car = o, known = true;
        car.object = m->gameObject();
        car.hit = hit;
        car.move = m;
        OrientedBox box = BoxOf(*hit, {0, 0}, 0, 0);
        car.shape = map_.ShapeOf(lane.index, {box.half, box.centre});
        if (!known) {
            // How far its box is from the mark it is looked for by: the box's corner from its
            // centre, the centre from where it drives, and that from the mark before it.
            const Vec2 at = MarkOf(lane.marks, lane.markFirst, kMarkSpacing, *m);
            const Vec2 centre = BoxNow(*hit, 0).centre;
            car.reach = std::hypot(centre.x - at.x, centre.y - at.y) +
                        std::hypot(box.half.x, box.half.y) + kMarkSpacing + kLookSlack;
        }
        lane.unseen += car.firstSeen < 0;
        lane.cars.push_back(car);
    }
}

bool Autopilot::TrafficChanged() {
    // A stream sends its next car as it catches the last; a ring makes its cars one by one.
    // Before the first look every lane is read; after it only those in reach are watched, and
    // the others are read again when they come into reach (Forecast).
    if (planUntil_ < 0) {
        for (Lane& lane : lanes_)
            if (LastSent(lane) != lane.lastSent) Refresh(lane);
        return true;
    }
    bool changed = false;
    for (int i : watched_) {
        Lane& lane = lanes_[static_cast<size_t>(i)];
        if (LastSent(lane) == lane.lastSent) continue;
        Refresh(lane);
        changed = true;
    }
    return changed;
}

float Autopilot::LaneAt(const Lane& lane, const Car& car, int k, bool* next) const {
    *next = false;
    if (car.piece >= 0) {
        const Piece* p = &pieces_[static_cast<size_t>(car.piece)];
        for (int n = 1; n < car.pieces && p[1].step <= k; ++n) ++p;
        return p->at + (k - p->step) * car.perStep;
    }
    // A stream car `age` seconds into its glide; once caught, the next one sets off.
    float t = car.age + k * kStep;
    if (car.caught <= 0 || t < car.caught) return Eased(t, lane.glide);
    *next = true;
    return Eased(std::fmod(t - car.caught, car.caught), lane.glide);
}

void Autopilot::Forecast() {
    PlayerMove* move = PlayerMove::instance.get();
    const int here = move ? map_.SampleAt(move->iPath, move->distance) : 0;
    // As far as the car can get within the look ahead, and a little behind it.
    const int reach = static_cast<int>(PlayerMove::kCruiseSpeed * lookSteps_ * kStep /
                                       CrossingMap::kSpacing) + 1;
    pieces_.clear();
    watched_.clear();
    for (Lane& lane : lanes_) {
        lane.inReach = map_.LaneWithin(lane.index, here - kBehind, reach + kBehind);
        if (lane.inReach) {
            watched_.push_back(static_cast<int>(&lane - lanes_.data()));
            if (LastSent(lane) != lane.lastSent) Refresh(lane);
        }
        for (Car& car : lane.cars) {
            car.piece = -1;
            if (!lane.inReach) continue;
            GameObject* obj = car.object.get();
            if (!obj) continue;
            if (lane.stream) {
                Vec3 p = obj->transform().position();
                car.age = AgeAt(std::hypot(p.x - lane.from.x, p.y - lane.from.y) / lane.length,
                                lane.glide);
                continue;
            }
            ObstacleMove* m = car.move.get();
            const std::vector<Ref<PathCreator>>* chain = m ? m->PathList() : nullptr;
            if (!chain || chain->empty()) continue;
            // It drives each path of its chain at one speed; where one ends, what ran past the
            // end is dropped and the next starts at 0.
            car.piece = static_cast<int>(pieces_.size());
            car.perStep = m->isMoving ? m->targetSpeed * kStep : 0;
            int path = std::clamp(m->iPath, 0, static_cast<int>(chain->size()) - 1);
            float distance = m->distance;
            int step = 0;
            pieces_.push_back({0, map_.ChainDistance(lane.index, path, distance)});
            while (car.perStep > 0) {
                const PathCreator* p = (*chain)[static_cast<size_t>(path)].get();
                if (!p) break;
                step += std::max(1, static_cast<int>(std::ceil((p->length() - distance) / car.perStep)));
                if (step > lookSteps_) break;
                path = path + 1 >= static_cast<int>(chain->size()) ? 0 : path + 1;
                distance = 0;
                pieces_.push_back({step, map_.ChainDistance(lane.index, path, 0)});
            }
            car.pieces = static_cast<int>(pieces_.size()) - car.piece;
        }
    }
}

Autopilot::Hit Autopilot::FirstHit(int release, int steps) const {
    PlayerMove* move = PlayerMove::instance.get();
    Level* level = Level::instance.get();
    if (!move || !level || routeLength_.empty()) return {steps};
    const bool stopped = Stopped(GameController::instance.get());
    float speed = move->realSpeed;
    ChainPos pos{std::clamp(move->iPath, 0, static_cast<int>(routeLength_.size()) - 1),
                 move->distance};
    // On this path, up to this distance, the route's samples have no stretch.
    int quietPath = -1;
    float quietUntil = 0;
    for (int k = 1; k <= steps; ++k) {
        if (!stopped) {
            float target = k <= release ? PlayerMove::kCrawlSpeed : PlayerMove::kCruiseSpeed;
            speed += std::clamp(target - speed, -PlayerMove::kSpeedStep, PlayerMove::kSpeedStep);
            pos.Advance(routeLength_, speed * kStep);
        }
        if (pos.path == quietPath && pos.distance < quietUntil) {
            // Standing where no car can touch it, nothing will.
            if (stopped) return {steps};
            // At a steady speed, on to the end of the stretch (or the path, or the speed).
            const float target = k <= release ? PlayerMove::kCrawlSpeed : PlayerMove::kCruiseSpeed;
            if (speed != target) continue;
            const float by = speed * kStep, end = routeLength_[static_cast<size_t>(pos.path)];
            const int until = k <= release ? std::min(release, steps) : steps;
            while (k < until && pos.distance + by < quietUntil && pos.distance + by < end) {
                pos.distance += by;
                ++k;
            }
            continue;
        }
        const int at = map_.Unwrapped(pos.path, pos.distance);
        const int sample = map_.Wrap(at);
        if (const int busy = map_.NextBusy(sample); busy != sample) {
            // A little short of where the next sample a car can touch begins, so that rounding
            // never skips it.
            quietPath = pos.path;
            quietUntil = map_.SampleStart(at + busy - sample, pos.path) - 1e-3f;
            continue;
        }
        for (const CrossingMap::Stretch& st : map_.At(sample)) {
            if (st.touch0 > st.touch1) continue;
            const Lane& lane = lanes_[static_cast<size_t>(st.lane)];
            if (!lane.inReach) continue;
            for (size_t c = 0; c < lane.cars.size(); ++c) {
                const Car& car = lane.cars[c];
                if (car.shape != st.shape || (lane.ring && car.piece < 0)) continue;
                bool next;
                float u = LaneAt(lane, car, k, &next);
                if (u >= st.touch0 && u <= st.touch1)
                    return {k - 1, st.lane, static_cast<int>(c), next};
            }
        }
    }
    return {steps};
}

void Autopilot::Plan(double now, InputQueue& queue) {
    Forecast();
    Hit hold = FirstHit(0, lookSteps_);
    // How long a car that holding on would hit has been in view before that hit; one not in
    // view yet counts from now, once the hit is less than the warning time away.
    if (hold.step < steps_ && hold.lane >= 0 && !hold.next) {
        Car& car = lanes_[static_cast<size_t>(hold.lane)].cars[static_cast<size_t>(hold.car)];
        double ahead = (hold.step + 1) * kStep;
        if (car.firstSeen >= 0) {
            warning_ = std::min(warning_, now - car.firstSeen + ahead);
        } else {
            if (ahead < kWarning) warning_ = std::min(warning_, ahead);
            car.hitAt = now + ahead;
        }
    }
    bool hold_on = true;
    if (hold.step >= steps_) {
        // Nothing in the way within the horizon: look again when the next hit found beyond it
        // comes within it.
        planUntil_ = now + (std::min(hold.step, lookSteps_) - steps_ + 1) * kStep;
    } else {
        // Let go for the shortest time that gets by; if nothing does, what hits last.
        int best = hold.step, bestRelease = 0;
        for (int release = kPlanStride; release <= steps_; release += kPlanStride) {
            int h = FirstHit(release, steps_).step;
            if (h > best) best = h, bestRelease = release;
            if (h == steps_) break;
        }
        hold_on = bestRelease == 0;
        // Nothing gets by: decide again next frame.
        planUntil_ = hold_on ? now : now + bestRelease * kStep;
    }
    if (hold_on != held_) queue.Hold(held_ = hold_on);
}

void Autopilot::Measure(double now) {
    PlayerMove* move = PlayerMove::instance.get();
    BoxCollider2D* box = playerBox_.get();
    if (!move || !box || lanes_.empty() || map_.samples() == 0) return;
    // The closest miss: cars of the lanes that come near where the car is.
    const auto& here = map_.At(map_.SampleAt(move->iPath, move->distance));
    if (!here.empty()) {
        OrientedBox me = BoxNow(*box, 0);
        for (const CrossingMap::Stretch& st : here) {
            const Lane& lane = lanes_[static_cast<size_t>(st.lane)];
            for (const Car& car : lane.cars) {
                BoxCollider2D* hit = car.hit.get();
                if (!hit || car.shape != st.shape) continue;
                // Only a car on the near stretch of its lane can be near.
                float u = 0;
                if (ObstacleMove* m = car.move.get()) {
                    u = map_.ChainDistance(lane.index, m->iPath, m->distance);
                } else if (GameObject* obj = car.object.get(); obj && lane.stream) {
                    Vec3 p = obj->transform().position();
                    u = std::hypot(p.x - lane.from.x, p.y - lane.from.y) / lane.length;
                }
                if (u < st.near0 || u > st.near1) continue;
                closest_ = std::min(closest_, OrientedBox::Gap(me, BoxNow(*hit, 0)));
            }
        }
    }
    // When the cars that may come in the way first show on screen.
    auto unseen = [this](int i) { return lanes_[static_cast<size_t>(i)].unseen > 0; };
    if (std::none_of(watched_.begin(), watched_.end(), unseen)) return;
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) camera_ = cam = Camera::main(move->gameObject()->scene());
    if (!cam) return;
    if (cam->orthographicSize != viewSize_) {
        // The corners as a camera at the origin sees them; the camera only moves after.
        viewSize_ = cam->orthographicSize;
        const Viewport port({0, 0}, viewSize_);
        Vec2 a = port.CanvasToWorld({0, 0});
        Vec2 b = port.CanvasToWorld({static_cast<float>(Viewport::kWidth),
                                     static_cast<float>(Viewport::kHeight)});
        viewLo_ = {std::min(a.x, b.x), std::min(a.y, b.y)};
        viewHi_ = {std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    const Vec3 eye = cam->transform().position();
    View view;
    view.valid = true;
    view.lo = {eye.x + viewLo_.x, eye.y + viewLo_.y};
    view.hi = {eye.x + viewHi_.x, eye.y + viewHi_.y};
    for (int i : watched_) {
        Lane& lane = lanes_[static_cast<size_t>(i)];
        if (lane.unseen == 0 || !view.Overlaps(lane.lo, lane.hi)) continue;
        for (Car& car : lane.cars) {
            if (car.firstSeen >= 0) continue;
            // Far from the screen, it does not show; near it, its box is looked at.
            Vec2 at;
            if (const ObstacleMove* m = car.move.get()) {
                at = MarkOf(lane.marks, lane.markFirst, kMarkSpacing, *m);
            } else if (const GameObject* obj = car.object.get()) {
                Vec3 p = obj->transform().position();
                at = {p.x, p.y};
            } else {
                continue;
            }
            const bool far = at.x + car.reach < view.lo.x || at.x - car.reach > view.hi.x ||
                             at.y + car.reach < view.lo.y || at.y - car.reach > view.hi.y;
            BoxCollider2D* hit = far ? nullptr : car.hit.get();
            if (!far && !hit) continue;
            const bool shows = !far && (car.steady ? view.Shows({at.x + car.offset.x, at.y + car.offset.y},
                                                                car.u, car.v)
                                                   : view.Shows(BoxNow(*hit, 0)));
            if (!shows) {
                if (car.hitAt >= 0 && car.hitAt < now) car.hitAt = -1;
                continue;
            }
            // A car found in the way before it showed: how long it now shows before the car,
            // driving on from here, would reach it.
            car.firstSeen = now;
            --lane.unseen;
            if (car.hitAt >= now) planUntil_ = now;
            car.hitAt = -1;
        }
    }
}

void Autopilot::Drive(double now, InputQueue& queue) {
    Level* level = Level::instance.get();
    if (!level) return;
    bool changed = false;
    if (level->id() != level_) {
        Rebuild(*level);
        planUntil_ = -1;
    }
    changed = TrafficChanged();
    const bool stopped = Stopped(GameController::instance.get());
    if (stopped != wasStopped_) wasStopped_ = stopped, changed = true;
    Measure(now);
    if (changed || now >= planUntil_) Plan(now, queue);
}

void Autopilot::OnLevelEnd(const nlohmann::json& line) {
    nlohmann::json out = {{"level", line.value("level", 0)},
                          {"result", line.value("result", "")},
                          {"time", playStart_ >= 0 ? Time::timeAsDouble() - playStart_ : 0.0},
                          {"fares", fares_},
                          {"closest", closest_ < 1e8f ? nlohmann::json(closest_) : nullptr},
                          {"warning", warning_ < 1e8 ? nlohmann::json(warning_) : nullptr}};
    trace_.Emit("bot", std::move(out));
}
