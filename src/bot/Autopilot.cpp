#include "bot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/loop/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputQueue.h"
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
constexpr float kPi = 3.14159265f;
// Half the end trigger of a stream (1.5 x 1.5): a car is caught when its box reaches it.
constexpr float kCatchHalf = 0.75f;
// How far ahead of a train's middle the nose that its end trigger catches reaches.
constexpr float kTrainNose = 1.23f;
constexpr double kTapEvery = 0.5;
constexpr double kEndScreenWait = 1.0;  // let the end screen count up before leaving it

Vec2 Turn(Vec2 v, float degrees) {
    float r = degrees * kPi / 180;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The world box of a collider on an object at `centre` turned `angle` degrees.
Autopilot::Box BoxOf(const BoxCollider2D& c, Vec2 centre, float angle, float margin) {
    Vec3 scale = c.transform().lossyScale();
    Vec2 off = Turn({c.offset.x * scale.x, c.offset.y * scale.y}, angle);
    return {{centre.x + off.x, centre.y + off.y},
            {std::abs(c.size.x * scale.x) / 2 + margin, std::abs(c.size.y * scale.y) / 2 + margin},
            angle};
}

Autopilot::Box BoxNow(const BoxCollider2D& c, float margin) {
    Vec3 p = c.transform().position();
    return BoxOf(c, {p.x, p.y}, c.transform().rotation(), margin);
}

const BoxCollider2D* HitBox(GameObject* car) {
    std::vector<BoxCollider2D*> boxes;
    car->GetComponentsInChildren(boxes);
    for (BoxCollider2D* b : boxes)
        if (!b->isTrigger && b->enabled() &&
            (b->gameObject()->CompareTag("Obstacle") || b->gameObject()->CompareTag("Obstacle_AI")))
            return b;
    return nullptr;
}

// A position on a chain of paths, moved on the way the car and the path cars move.
struct ChainPos {
    int path = 0;
    float distance = 0;
    void Advance(const std::vector<Ref<PathCreator>>& chain, float by) {
        distance += by;
        const PathCreator* p = chain[static_cast<size_t>(path)].get();
        if (p && distance >= p->length()) {
            path = path + 1 >= static_cast<int>(chain.size()) ? 0 : path + 1;
            distance = 0;
        }
    }
};

// Whether any part of a car's box is in the camera's picture.
bool OnScreen(const Autopilot::Box& b) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sy : {-1.0f, 0.0f, 1.0f}) {
            Vec2 o = Turn({b.half.x * sx, b.half.y * sy}, b.angle);
            Vec2 c = cam->WorldToCanvas({b.centre.x + o.x, b.centre.y + o.y, 0});
            if (c.x >= 0 && c.x <= Viewport::kWidth && c.y >= 0 && c.y <= Viewport::kHeight)
                return true;
        }
    return false;
}
}  // namespace

Autopilot::Autopilot(Trace& trace) : trace_(trace) {
    trace_.AddListener([this](const std::string& kind, const nlohmann::json& line) {
        if (kind == "outcome") OnLevelEnd(line);
    });
}

float Autopilot::Gap(const Box& a, const Box& b) {
    float best = -1e9f;
    for (const Box* owner : {&a, &b}) {
        for (int k = 0; k < 2; ++k) {
            Vec2 axis = Turn({k == 0 ? 1.0f : 0.0f, k == 0 ? 0.0f : 1.0f}, owner->angle);
            auto reach = [&axis](const Box& box) {
                Vec2 u = Turn({1, 0}, box.angle), v = Turn({0, 1}, box.angle);
                return box.half.x * std::abs(u.x * axis.x + u.y * axis.y) +
                       box.half.y * std::abs(v.x * axis.x + v.y * axis.y);
            };
            float d = std::abs((b.centre.x - a.centre.x) * axis.x +
                               (b.centre.y - a.centre.y) * axis.y);
            best = std::max(best, d - reach(a) - reach(b));
        }
    }
    return best;
}

void Autopilot::Tap(double now, InputQueue& queue, const char* element) {
    if (now - lastTap_ < kTapEvery) return;
    lastTap_ = now;
    queue.Tap(element);
}

void Autopilot::Poll(double now, InputQueue& queue) {
    // Which end screen is up, and since when.
    const char* screen = nullptr;
    for (const char* s : {"Victory", "EndGame", "GameOver", "GameOver_Video", "TapToContinue"})
        if (UIScreens::IsShown(s)) screen = s;
    std::string name = screen ? screen : "";
    if (name != screen_) {
        screen_ = name;
        screenSince_ = now;
    }
    GameController* game = GameController::instance.get();
    if (screen) {
        if (held_) queue.Hold(held_ = false);
        if (now - screenSince_ < kEndScreenWait) return;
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
        Tap(now, queue, "TapToStart");
        return;
    }
    if (playStart_ < 0) {
        playStart_ = now;
        fares_ = 0;
        closest_ = 1e9f;
        warning_ = 1e9;
        seen_.clear();
    }
    if (game->isDestination && !atDropoff_) ++fares_;
    atDropoff_ = game->isDestination;
    if (game->isEnded) return;
    Drive(now, queue);
}

void Autopilot::PredictTraffic() {
    cars_.clear();
    Level* level = Level::instance.get();
    if (!level) return;
    std::vector<GlideTrafficSpawner*> streams;
    std::vector<PathTrafficSpawner*> loops;
    level->gameObject()->GetComponentsInChildren(streams);
    level->gameObject()->GetComponentsInChildren(loops);
    for (GlideTrafficSpawner* s : streams) {
        GameObject* car = s->cloneObstacle.get();
        if (!car || car->destroyRequested() || !s->spawnPoint) continue;
        const BoxCollider2D* hit = HitBox(car);
        if (!hit) continue;
        float glide = dynamic_cast<SpawningPoint2*>(s) ? SpawningPoint2::kGlideSeconds
                                                       : SpawningPoint::kGlideSeconds;
        Vec3 from = s->spawnPoint->transform().position(), to = s->transform().position();
        // The glide eases out (the tweening library's default): the car starts fast and
        // slows down towards the end. How far along it is gives how long it has been going.
        Vec2 line{to.x - from.x, to.y - from.y};
        float length = std::hypot(line.x, line.y);
        if (length <= 0) continue;
        Box now = BoxNow(*hit, kMargin);
        Vec3 p = car->transform().position();
        Vec2 off{now.centre.x - p.x, now.centre.y - p.y};
        float done = std::clamp(std::hypot(p.x - from.x, p.y - from.y) / length, 0.0f, 1.0f);
        float elapsed = (1 - std::sqrt(1 - done)) * glide;
        // Caught when its box reaches the end trigger; the next one starts at the spawn point.
        // (A train is caught by the nose, the others by their box.)
        bool train = dynamic_cast<SpawningPoint2*>(s) != nullptr;
        float reach = train ? kTrainNose : now.half.x - kMargin;
        float caughtAt = 1 - (kCatchHalf + reach) / length;
        auto at = [&](float t) {
            float u = std::clamp(t / glide, 0.0f, 1.0f);
            float e = 1 - (1 - u) * (1 - u);
            return Vec2{from.x + line.x * e + off.x, from.y + line.y * e + off.y};
        };
        float caughtAfter = caughtAt <= 0 ? 0 : (1 - std::sqrt(1 - caughtAt)) * glide - elapsed;
        Car current{car->id(), {}}, next{ObjectId{}, {}};
        for (int k = 1; k <= steps_; ++k) {
            float t = k * kStep;
            if (t < caughtAfter) {
                current.at.push_back({at(elapsed + t), now.half, now.angle});
            } else {
                current.at.push_back({{1e6f, 1e6f}, now.half, now.angle});
                next.at.push_back({at(t - caughtAfter), now.half, now.angle});
            }
        }
        cars_.push_back(std::move(current));
        if (!next.at.empty()) {
            // Steps before the next car exists: far away.
            next.at.insert(next.at.begin(), static_cast<size_t>(steps_) - next.at.size(),
                           Box{{1e6f, 1e6f}, now.half, now.angle});
            cars_.push_back(std::move(next));
        }
    }
    for (PathTrafficSpawner* s : loops) {
        std::vector<ObstacleMove*> moves;
        s->gameObject()->GetComponentsInChildren(moves);
        for (ObstacleMove* m : moves) {
            const BoxCollider2D* hit = HitBox(m->gameObject());
            const std::vector<Ref<PathCreator>>* chain = m->PathList();
            if (!hit || !chain || chain->empty() || m->gameObject()->destroyRequested()) continue;
            Car car{m->gameObject()->id(), {}};
            ChainPos pos{std::clamp(m->iPath, 0, static_cast<int>(chain->size()) - 1),
                         m->distance};
            for (int k = 1; k <= steps_; ++k) {
                if (m->isMoving) pos.Advance(*chain, m->targetSpeed * kStep);
                const PathCreator* path = (*chain)[static_cast<size_t>(pos.path)].get();
                if (!path) break;
                Vec3 q;
                float heading = 0;
                path->GetPoseAtDistance(pos.distance, q, heading);
                car.at.push_back(BoxOf(*hit, {q.x, q.y}, heading, kMargin));
            }
            if (static_cast<int>(car.at.size()) == steps_) cars_.push_back(std::move(car));
        }
    }
}

void Autopilot::PredictPlayer(int release, std::vector<Box>& out) const {
    out.clear();
    PlayerMove* move = PlayerMove::instance.get();
    Level* level = Level::instance.get();
    if (!move || !level || level->pathCreator.empty()) return;
    auto* box = move->gameObject()->GetComponent<BoxCollider2D>();
    if (!box) return;
    GameController* game = GameController::instance.get();
    bool stopped = game && (game->isPickUp || game->isDestination);
    float speed = move->realSpeed;
    ChainPos pos{std::clamp(move->iPath, 0, static_cast<int>(level->pathCreator.size()) - 1),
                 move->distance};
    float angle = move->transform().rotation();
    for (int k = 1; k <= steps_; ++k) {
        if (!stopped) {
            float target = k <= release ? PlayerMove::kCrawlSpeed : PlayerMove::kCruiseSpeed;
            speed += std::clamp(target - speed, -PlayerMove::kSpeedStep, PlayerMove::kSpeedStep);
            pos.Advance(level->pathCreator, speed * kStep);
        }
        const PathCreator* path = level->pathCreator[static_cast<size_t>(pos.path)].get();
        if (!path) return;
        Vec3 q = path->GetPointAtDistance(pos.distance);
        out.push_back(BoxOf(*box, {q.x, q.y}, angle, 0));
    }
}

int Autopilot::FirstHit(const std::vector<Box>& player, int* who) const {
    const int steps = static_cast<int>(player.size());
    for (int k = 0; k < steps; ++k) {
        const Box& me = player[static_cast<size_t>(k)];
        for (size_t c = 0; c < cars_.size(); ++c) {
            const Box& car = cars_[c].at[static_cast<size_t>(k)];
            float dx = car.centre.x - me.centre.x, dy = car.centre.y - me.centre.y;
            float reach = car.half.x + car.half.y + me.half.x + me.half.y;
            if (dx * dx + dy * dy > reach * reach) continue;
            if (Gap(me, car) < 0) {
                if (who) *who = static_cast<int>(c);
                return k;
            }
        }
    }
    return steps;
}

Autopilot::Seen& Autopilot::SeenOf(ObjectId id) {
    for (Seen& s : seen_)
        if (s.id == id) return s;
    seen_.push_back({id});
    return seen_.back();
}

void Autopilot::Measure(double now) {
    PlayerMove* move = PlayerMove::instance.get();
    auto* box = move ? move->gameObject()->GetComponent<BoxCollider2D>() : nullptr;
    if (!box) return;
    Box me = BoxNow(*box, 0);
    for (const Car& car : cars_) {
        if (car.id == ObjectId{}) continue;
        Box at = car.at.front();
        at.half = {at.half.x - kMargin, at.half.y - kMargin};
        closest_ = std::min(closest_, Gap(me, at));
        Seen& s = SeenOf(car.id);
        if (s.firstSeen < 0 && OnScreen(at)) s.firstSeen = now;
    }
}

void Autopilot::Drive(double now, InputQueue& queue) {
    PredictTraffic();
    Measure(now);
    int who = -1;
    PredictPlayer(0, plan_);
    int hit = FirstHit(plan_, &who);
    // How long a car that holding on would hit has been in view before that hit; one not in
    // view yet counts from now, once the hit is less than the warning time away.
    if (who >= 0 && !(cars_[static_cast<size_t>(who)].id == ObjectId{})) {
        const Seen& s = SeenOf(cars_[static_cast<size_t>(who)].id);
        double ahead = (hit + 1) * kStep;
        if (s.firstSeen >= 0)
            warning_ = std::min(warning_, now - s.firstSeen + ahead);
        else if (ahead < kWarning)
            warning_ = std::min(warning_, ahead);
    }
    bool hold = true;
    if (hit < steps_) {
        // Let go for the shortest time that gets by; if nothing does, what hits last.
        int best = hit, bestRelease = 0;
        for (int release = kPlanStride; release <= steps_; release += kPlanStride) {
            PredictPlayer(release, plan_);
            int h = FirstHit(plan_, nullptr);
            if (h > best) best = h, bestRelease = release;
            if (h == steps_) break;
        }
        hold = bestRelease == 0;
    }
    if (hold != held_) queue.Hold(held_ = hold);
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
