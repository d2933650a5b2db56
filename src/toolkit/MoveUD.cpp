#include "toolkit/MoveUD.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(MoveUD);

namespace {

float Distance(Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Owns a leg driven by hand, so it dies with the routine that drives it.
struct LegHandle {
    Routine::Handle h;
    explicit LegHandle(Routine r) : h(r.Release()) {}
    LegHandle(const LegHandle&) = delete;
    LegHandle& operator=(const LegHandle&) = delete;
    ~LegHandle() {
        if (h) h.destroy();
    }
};

}  // namespace

void MoveUD::Start() {
    startTime = Time::time();
    // A mover whose markers are missing stays where it was authored.
    if (!HasMarkers()) return;
    totalDistance =
        Distance(startPos->transform().localPosition, endPos->transform().localPosition);
    if (repeatable) StartCoroutine(BackAndForth());
}

Routine MoveUD::BackAndForth() {
    while (repeatable && HasMarkers()) {
        for (int leg = 0; leg < 2 && HasMarkers(); ++leg) {
            // Markers are read afresh at the start of every leg.
            Vec3 a = startPos->transform().localPosition, b = endPos->transform().localPosition;
            if (leg == 1) std::swap(a, b);
            // Legs only wait for the next frame, so resuming one by hand each frame runs it
            // exactly as the scheduler would, and the next leg starts in the frame this one ends.
            LegHandle run(RepeatLerp(a, b, kLegTime));
            for (run.h.resume(); !run.h.done(); run.h.resume()) co_await NextFrame();
        }
    }
}

Routine MoveUD::RepeatLerp(Vec3 a, Vec3 b, float time) {
    float i = 0;
    const float rate = (1.0f / time) * speed;
    while (i < 1) {
        i += Time::deltaTime() * rate;
        transform().localPosition = a + (b - a) * std::min(i, 1.0f);
        co_await NextFrame();
    }
}

void MoveUD::Update() {
    if (repeatable || !HasMarkers()) return;
    const Vec3 a = startPos->transform().localPosition, b = endPos->transform().localPosition;
    // Markers on the same spot: nothing to travel, stay on the start point.
    if (totalDistance == 0) {
        transform().localPosition = a;
        return;
    }
    float f = (Time::time() - startTime) * speed / totalDistance;
    transform().localPosition = a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}

void MoveUD::Fields(FieldReader& r) {
    r.Field("startPos", startPos);
    r.Field("endPos", endPos);
    r.Field("repeatable", repeatable);
    r.Field("speed", speed);
}
