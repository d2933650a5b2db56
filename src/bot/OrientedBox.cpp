/*
 * Turns vectors and measures how far two boxes are apart with the separating axis test, trying the
 * two axes of each box.
 */
#include "bot/OrientedBox.h"

#include <algorithm>
#include <cmath>

Vec2 TurnDegrees(Vec2 v, float degrees) {
    float r = degrees * 3.14159265f / 180;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float OrientedBox::Gap(const OrientedBox& a, const OrientedBox& b) {
    const Vec2 au = TurnDegrees({1, 0}, a.angle), av{-au.y, au.x};
    const Vec2 bu = TurnDegrees({1, 0}, b.angle), bv{-bu.y, bu.x};
    const Vec2 d{b.centre.x - a.centre.x, b.centre.y - a.centre.y};
    auto dot = [](Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; };
    float best = -1e9f;
    for (Vec2 axis : {au, av, bu, bv}) {
        float reach = a.half.x * std::abs(dot(au, axis)) + a.half.y * std::abs(dot(av, axis)) +
                      b.half.x * std::abs(dot(bu, axis)) + b.half.y * std::abs(dot(bv, axis));
        // For two unturned boxes with half extents of 1 and centres 5 apart along x, x gives 3 and
        // y gives -2, so the result is 3.
        best = std::max(best, std::abs(dot(d, axis)) - reach);
    }
    return best;
}
