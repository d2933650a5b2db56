// traffic-50 with no Box2D: boxes with a 0.01 skin (Box2D's polygon radius), brute force over
// the pairs the filter allows.
#include <cmath>

#include "HandLoops.h"

namespace {

constexpr float kSkin = 0.01f;

// A box turned to its heading, plus the upright box around it. A car 2 long and 1 wide has ex =
// 1.01 and ey = 0.51; heading straight up (c = 0, s = 1), it has ax = 0.51 and ay = 1.01.
struct Box {
    float x, y, c, s;  // centre and unit heading
    float ex, ey;      // half extents along and across the heading, skin included
    float ax, ay;      // half extents of the bounding box
};

// Half the length of the box's shadow on a unit axis. Along its own heading the second term
// vanishes and ex is left.
float Reach(const Box& b, float axisX, float axisY) {
    return b.ex * std::abs(b.c * axisX + b.s * axisY) + b.ey * std::abs(b.c * axisY - b.s * axisX);
}

bool Separated(const Box& a, const Box& b, float dx, float dy, float axisX, float axisY) {
    return std::abs(dx * axisX + dy * axisY) > Reach(a, axisX, axisY) + Reach(b, axisX, axisY);
}

// The cheap test on the bounding boxes comes first. After it, two rectangles are apart exactly
// when one of their four side directions separates them. The comparisons are strict, so boxes that
// just meet count as touching.
bool Overlap(const Box& a, const Box& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    if (std::abs(dx) > a.ax + b.ax || std::abs(dy) > a.ay + b.ay) return false;
    return !Separated(a, b, dx, dy, a.c, a.s) && !Separated(a, b, dx, dy, -a.s, a.c) &&
           !Separated(a, b, dx, dy, b.c, b.s) && !Separated(a, b, dx, dy, -b.s, b.c);
}

class PlainLoop {
  public:
    PlainLoop(const Scenario& s, RunResult& out) : kin_(s), tally_{out} {
        for (int i = 0; i < Kinematics::kCount; ++i) {
            const PathPoint h = Kinematics::HalfSize(i);
            // The extents must be set before Place, which derives the bounding box from them.
            boxes_[static_cast<size_t>(i)].ex = h.x + kSkin;
            boxes_[static_cast<size_t>(i)].ey = h.y + kSkin;
            Place(i);
        }
        // Starting b at a + 1 lists each pair once. Slots are stored in 8 bits, so kCount may not
        // exceed 256.
        for (int a = 0; a < Kinematics::kCount; ++a)
            for (int b = a + 1; b < Kinematics::kCount; ++b)
                if (Scenario::Meet(Kinematics::BitsOf(a), Kinematics::BitsOf(b)))
                    pairs_.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
    }

    void Step() {
        kin_.Move();
        for (int i = 0; i < Kinematics::kMovers; ++i) Place(i);
        for (Pair& p : pairs_) {
            const bool touching = Overlap(boxes_[p.a], boxes_[p.b]);
            // Only the change from apart to touching counts, so a contact that lasts many steps is
            // reported once.
            if (touching && !p.touching) tally_.Begin(p.a, p.b);
            p.touching = touching;
        }
        // Cars are respawned after all pairs have been tested, so every test in a step sees the
        // same poses.
        for (size_t j = 0; j < tally_.recycle.size(); ++j) {
            if (!tally_.recycle[j]) continue;
            tally_.recycle[j] = false;
            const int slot = Kinematics::kStream + static_cast<int>(j);
            kin_.Respawn(static_cast<int>(j));
            Place(slot);
            // The new car takes over the slot, and old touching flags would hide its first
            // contacts.
            for (Pair& p : pairs_)
                if (p.a == slot || p.b == slot) p.touching = false;
            ++tally_.out.recycles;
        }
    }

  private:
    struct Pair {
        std::uint8_t a, b;
        bool touching = false;
    };
    void Place(int i) {
        const Kinematics::Pose& p = kin_.pose(i);
        Box& b = boxes_[static_cast<size_t>(i)];
        b.x = p.x;
        b.y = p.y;
        b.c = p.c;
        b.s = p.s;
        b.ax = b.ex * std::abs(p.c) + b.ey * std::abs(p.s);
        b.ay = b.ex * std::abs(p.s) + b.ey * std::abs(p.c);
    }
    Kinematics kin_;
    Tally tally_;
    std::array<Box, Kinematics::kCount> boxes_{};
    std::vector<Pair> pairs_;
};

}  // namespace

RunResult RunPlainLoop(const Scenario& s, int steps, int warmSteps) {
    RunResult out;
    PlainLoop loop(s, out);
    return TimeSteps(steps, warmSteps, out, loop);
}
